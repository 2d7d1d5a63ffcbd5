# Draws one SVG at the hi-res scale into its tile files, as the art tool plans them
# (one file when the picture fits in a texture, else side-by-side tiles).
#   cmake -DRSVG=rsvg-convert -DTOOL=bm_artmanifest -DSVG=in.svg -DOUTDIR=art -DSTAMP=art/2x/NAME.tiles
#         -P svg_to_png_tiles.cmake
# Writes STAMP last, listing the files, so a failed run leaves nothing that looks done.
foreach(var RSVG TOOL SVG OUTDIR STAMP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "svg_to_png_tiles.cmake: -D${var}=... is required")
  endif()
endforeach()

execute_process(COMMAND "${TOOL}" --tiles "${SVG}" RESULT_VARIABLE rc OUTPUT_VARIABLE plan ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  string(STRIP "${err}" why)
  message(FATAL_ERROR "${SVG}: no hi-res tiles: ${why}")
endif()
file(REMOVE "${STAMP}")
string(REPLACE "\n" ";" lines "${plan}")
set(files)
foreach(line IN LISTS lines)
  if(line STREQUAL "")
    continue()
  endif()
  string(REPLACE " " ";" f "${line}")
  list(GET f 0 rel)
  list(GET f 1 left)
  list(GET f 2 width)
  list(GET f 3 height)
  set(png "${OUTDIR}/${rel}")
  get_filename_component(dir "${png}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  set(tmp "${png}.tmp")
  execute_process(
    COMMAND "${RSVG}" --format=png --zoom=2 --page-width=${width} --page-height=${height} --left=-${left} --top=0
            --output "${tmp}" "${SVG}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${tmp}")
    string(STRIP "${err}${out}" why)
    message(FATAL_ERROR "${SVG}: cannot be drawn at hi-res: ${why}")
  endif()
  file(RENAME "${tmp}" "${png}")
  list(APPEND files "${rel}")
endforeach()
string(REPLACE ";" "\n" listing "${files}")
file(WRITE "${STAMP}" "${listing}\n")
