# The window's English texts. The sources carry the Chinese texts; translations/dozozadur_en.ts
# holds their English. lrelease compiles it at build time into a catalogue built into the
# program (:/i18n/dozozadur_en.qm), so the package stays one binary.
set(qtBinDir ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
find_program(DOZOZADUR_LRELEASE NAMES lrelease-qt6 lrelease HINTS ${qtBinDir} REQUIRED)
find_program(DOZOZADUR_LUPDATE NAMES lupdate-qt6 lupdate HINTS ${qtBinDir} REQUIRED)

set(DOZOZADUR_TRANSLATION ${PROJECT_SOURCE_DIR}/translations/dozozadur_en.ts CACHE INTERNAL "The English texts")
set(catalogue ${CMAKE_CURRENT_BINARY_DIR}/i18n/dozozadur_en.qm)
add_custom_command(OUTPUT ${catalogue}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/i18n
  COMMAND ${DOZOZADUR_LRELEASE} -silent ${DOZOZADUR_TRANSLATION} -qm ${catalogue}
  DEPENDS ${DOZOZADUR_TRANSLATION} VERBATIM)
qt_add_resources(dozozadur_gui dozozadur_translations PREFIX /i18n BASE ${CMAKE_CURRENT_BINARY_DIR}/i18n
  FILES ${catalogue})

# `cmake --build build --target dozozadur_update_translations` takes new and changed texts of
# the sources into the .ts (without line numbers, so moving code leaves it alone); the
# translations test fails until each has its English.
add_custom_target(dozozadur_update_translations
  COMMAND ${DOZOZADUR_LUPDATE} -silent -locations none -no-obsolete ${PROJECT_SOURCE_DIR}/src -ts ${DOZOZADUR_TRANSLATION}
  VERBATIM)
