# Installs the build into PREFIX and checks the package: the menu entry and the
# software-centre description validate, every icon size is there, the font travels with
# its licence, and the installed program runs from its own folder (it checks its content).
foreach(var BUILD_DIR PREFIX APP_ID DESKTOP_FILE_VALIDATE APPSTREAMCLI ICON_SIZES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_install.cmake: -D${var}=... is required")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

set(desktop ${PREFIX}/share/applications/${APP_ID}.desktop)
set(metainfo ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml)
run(${DESKTOP_FILE_VALIDATE} ${desktop})
run(${APPSTREAMCLI} validate --no-net --pedantic ${metainfo})

set(expected
  bin/boomanor
  share/boomanor/content/scenes/catalogue.json
  share/boomanor/content/sorting_layers.json
  share/boomanor/generated/art/manifest.json
  share/boomanor/generated/fonts/Andika-Regular.ttf
  share/boomanor/generated/fonts/Andika-LICENSE.txt
  share/boomanor/generated/icon.png
  share/doc/boomanor/LICENSE
  share/doc/boomanor/ASSETS-LICENSE.md
  share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(px IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${px}x${px}/apps/${APP_ID}.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB music ${PREFIX}/share/boomanor/generated/music/*)
foreach(m IN LISTS music)
  if(NOT m MATCHES "\\.ogg$")
    message(FATAL_ERROR "music that is not Ogg Vorbis: ${m}")
  endif()
endforeach()

# The installed program reads the installed data, not the build's or the source's.
execute_process(COMMAND ${PREFIX}/bin/boomanor --check RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                WORKING_DIRECTORY ${PREFIX})
if(NOT rc EQUAL 0 OR NOT out MATCHES "content OK")
  message(FATAL_ERROR "the installed program does not find its content (${rc}):\n${out}${err}")
endif()
execute_process(COMMAND ${PREFIX}/bin/boomanor --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^boomanor [0-9]" OR NOT out MATCHES "share/boomanor/content and .*share/boomanor/generated \\(beside the program\\)")
  message(FATAL_ERROR "--version: ${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
