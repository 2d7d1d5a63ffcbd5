# Lays out the browser's data: cmake -DCONTENT= -DGENERATED= -DSTAGE= -DOGGENC= -P stage.cmake
#   STAGE/main/content/     scenes, templates, clips, sorting layers
#   STAGE/main/generated/   art at 1x, fonts, music, voice, the icon, sounds as Ogg Vorbis
#   STAGE/hires/            art/2x (a package of its own)
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/main/content ${STAGE}/main/generated/sounds ${STAGE}/hires)
file(COPY ${CONTENT}/scenes ${CONTENT}/templates ${CONTENT}/anim ${CONTENT}/sorting_layers.json
     DESTINATION ${STAGE}/main/content)
foreach(dir fonts music voice)
  if(EXISTS ${GENERATED}/${dir})
    file(COPY ${GENERATED}/${dir} DESTINATION ${STAGE}/main/generated)
  endif()
endforeach()
file(COPY ${GENERATED}/icon.png DESTINATION ${STAGE}/main/generated)
file(COPY ${GENERATED}/art DESTINATION ${STAGE}/main/generated PATTERN 2x EXCLUDE)
file(COPY ${GENERATED}/art/2x/ DESTINATION ${STAGE}/hires)
# The game reads sounds/NAME.ogg as it reads sounds/NAME.wav; Ogg is a tenth of the size.
file(GLOB sounds ${GENERATED}/sounds/*)
foreach(f IN LISTS sounds)
  get_filename_component(name ${f} NAME_WE)
  get_filename_component(ext ${f} EXT)
  if(ext STREQUAL ".wav")
    execute_process(COMMAND ${OGGENC} -Q -q 4 -o ${STAGE}/main/generated/sounds/${name}.ogg ${f}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "oggenc failed on ${f}")
    endif()
  else()
    file(COPY ${f} DESTINATION ${STAGE}/main/generated/sounds)
  endif()
endforeach()
