# Fails when a folder of src/ includes from a folder above it. Run by CTest as
# layer_order:  cmake -DSOURCE_DIR=<tree> -P cmake/CheckLayers.cmake
#
# The layers, bottom first; folders on one line are one layer and may use one another.
# A new folder must be placed here before it builds a passing test.
set(layers
  "state platform prompt"   # records, platform services, the Prompter interface
  "wire"                    # sockets, frames, the GBK codec
  "protocol settings"       # message texts and parsers; set.ini
  "session"                 # who the phone is, its commands and listings
  "ui"                      # the window's pages and dialogs
  "browse fileops favorites textx applink" # the subsystems that drive the pages
  "app")                    # main, the command line, the wiring

set(rank 0)
foreach(layer IN LISTS layers)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB folders RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(faults "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/src/${folder})
    continue()
  endif()
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "src/${folder}/ is in no layer of cmake/CheckLayers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/src/${folder}/*.h ${SOURCE_DIR}/src/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" used "${line}")
      if(NOT DEFINED rank_${used} OR rank_${used} GREATER rank_${folder})
        file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
        string(APPEND faults "${shown}: ${line} (from a layer above ${folder}/)\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Includes against the layer order:\n${faults}")
endif()
