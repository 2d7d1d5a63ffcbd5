# Converts one SVG to a PNG at the size given by its width/height attributes.
#   cmake -DRSVG=/usr/bin/rsvg-convert -DSVG=in.svg -DPNG=out.png -P svg_to_png.cmake
# On failure the build stops with a message that names the SVG, and no
# (partial) PNG is left behind.
foreach(var RSVG SVG PNG)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "svg_to_png.cmake: -D${var}=... is required")
  endif()
endforeach()

set(tmp "${PNG}.tmp")
execute_process(
  COMMAND "${RSVG}" --format=png --output "${tmp}" "${SVG}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  string(STRIP "${err}${out}" why)
  message(FATAL_ERROR "${SVG}: cannot be converted to PNG: ${why}")
endif()
file(RENAME "${tmp}" "${PNG}")
