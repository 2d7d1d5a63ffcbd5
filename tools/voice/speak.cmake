# Speaks one voice line of the game: cmake -DTXT=line.txt -DWAV=out.wav -DWORK=dir -P speak.cmake
#
# This is the one place that says how the game's voices are made. The speech comes from
# Festival with the HTS voice of US English "slt" (Debian: festival, festvox-us-slt-hts):
# clear and warm, where a formant synthesiser sounds like a robot. sox then lifts the pitch
# and slows the tempo a little for a friendly, child-directed voice, trims the silence at
# both ends (so a line starts the moment it is played), makes it 44.1 kHz mono 16-bit like
# every other sound, and sets its loudness to the effects' (RMS about -14 dBFS), never
# peaking above -1 dBFS.
#
# A line's text file may start with settings for that line, one per line:
#   #pitch 400     cents up (default 300)
#   #tempo 0.95    speed factor (default 0.92)
# Everything else in the file is what is said.

set(BM_VOICE "voice_cmu_us_slt_arctic_hts")
set(pitch 300)
set(tempo 0.92)
set(target_rms -14)
set(max_peak -1)

foreach(v TXT WAV WORK TEXT2WAVE SOX)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "speak.cmake: ${v} is not set")
  endif()
endforeach()

file(STRINGS ${TXT} lines)
set(text "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#pitch[ \t]+(-?[0-9]+)[ \t]*$")
    set(pitch ${CMAKE_MATCH_1})
  elseif(line MATCHES "^#tempo[ \t]+([0-9.]+)[ \t]*$")
    set(tempo ${CMAKE_MATCH_1})
  elseif(line MATCHES "^#")
    message(FATAL_ERROR "${TXT}: unknown setting \"${line}\" (use #pitch N or #tempo X)")
  else()
    string(APPEND text "${line}\n")
  endif()
endforeach()
string(STRIP "${text}" text)
if(text STREQUAL "")
  message(FATAL_ERROR "${TXT}: nothing to say")
endif()

get_filename_component(name ${WAV} NAME_WE)
set(said ${WORK}/${name}.said.txt)
set(raw ${WORK}/${name}.raw.wav)
set(shaped ${WORK}/${name}.shaped.wav)
file(WRITE ${said} "${text}\n")

execute_process(COMMAND ${TEXT2WAVE} -eval "(${BM_VOICE})" ${said} -o ${raw}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${raw})
  message(FATAL_ERROR "${TXT}: speech failed (${rc}): ${err}")
endif()

# Pitch and tempo first, then the trims (a silence of -45 dB or quieter at either end goes),
# a gentle squeeze of the loud and soft syllables so the line can sit as loud as the effects,
# a breath of lead-in so nothing clicks, and the game's format.
execute_process(COMMAND ${SOX} ${raw} -r 44100 -c 1 ${shaped}
                  pitch ${pitch} tempo -s ${tempo}
                  silence 1 0.005 -45d reverse silence 1 0.005 -45d reverse
                  compand 0.01,0.15 -70,-70,-40,-24,-20,-13,-10,-8,0,-6 0 -70 0.02
                  pad 0.01 0.03
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TXT}: sox failed (${rc}): ${err}")
endif()

execute_process(COMMAND ${SOX} ${shaped} -n stats ERROR_VARIABLE stats RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT stats MATCHES "RMS lev dB +(-?[0-9.]+)" )
  message(FATAL_ERROR "${TXT}: could not measure the line: ${stats}")
endif()
set(rms ${CMAKE_MATCH_1})
string(REGEX MATCH "Pk lev dB +(-?[0-9.]+)" _ "${stats}")
set(peak ${CMAKE_MATCH_1})
# gain = min(target_rms - rms, max_peak - peak). CMake has integer maths only: the sum is
# done in centibels.
string(REPLACE "." ";" rp "${rms}.0")
list(GET rp 0 rms_i)
list(GET rp 1 rms_f)
string(SUBSTRING "${rms_f}00" 0 2 rms_f)
string(REPLACE "." ";" pp "${peak}.0")
list(GET pp 0 pk_i)
list(GET pp 1 pk_f)
string(SUBSTRING "${pk_f}00" 0 2 pk_f)
# Centibels, with the sign carried by the whole part.
macro(to_cb whole frac out)
  if(${whole} MATCHES "^-")
    math(EXPR ${out} "${whole} * 100 - ${frac}")
  else()
    math(EXPR ${out} "${whole} * 100 + ${frac}")
  endif()
endmacro()
to_cb(${rms_i} ${rms_f} rms_cb)
to_cb(${pk_i} ${pk_f} pk_cb)
math(EXPR by_rms "${target_rms} * 100 - ${rms_cb}")
math(EXPR by_peak "${max_peak} * 100 - ${pk_cb}")
set(gain_cb ${by_rms})
if(by_peak LESS gain_cb)
  set(gain_cb ${by_peak})
endif()
if(gain_cb LESS 0)
  math(EXPR g_abs "0 - ${gain_cb}")
  set(sign "-")
else()
  set(g_abs ${gain_cb})
  set(sign "")
endif()
math(EXPR g_i "${g_abs} / 100")
math(EXPR g_f "${g_abs} % 100")
if(g_f LESS 10)
  set(g_f "0${g_f}")
endif()

execute_process(COMMAND ${SOX} ${shaped} -b 16 ${WAV} gain ${sign}${g_i}.${g_f}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${TXT}: sox failed (${rc}): ${err}")
endif()
file(REMOVE ${said} ${raw} ${shaped})
