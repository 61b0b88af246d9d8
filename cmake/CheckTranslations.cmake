# cmake -DLUPDATE=… -DSOURCES=src -DTRANSLATION=….ts -DWORK=dir -P CheckTranslations.cmake
# Takes the texts of the sources into a copy of the .ts as the update target would: the
# check fails when that changes the copy (a text is new or gone) or leaves a text unfinished.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(name ${TRANSLATION} NAME)
set(copy ${WORK}/${name})
file(COPY_FILE ${TRANSLATION} ${copy})
execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete ${SOURCES} -ts ${copy}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "lupdate failed")
endif()
file(READ ${copy} updated)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"unfinished\"" unfinished "${updated}")
if(unfinished)
  string(REPLACE ";" "\n" unfinished "${unfinished}")
  message(FATAL_ERROR "Texts without English in ${name} (run the dozozadur_update_translations target, then "
    "translate them):\n${unfinished}")
endif()
file(READ ${TRANSLATION} committed)
if(NOT committed STREQUAL updated)
  message(FATAL_ERROR "${name} holds texts the sources no longer have, or misses new ones: "
    "run the dozozadur_update_translations target")
endif()
message(STATUS "Every text has its English")
