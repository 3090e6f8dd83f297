# Reads each line "name<TAB>text" of TABLE with espeak-ng (ESPEAK) into
# OUT/<name>.wav, then touches OUT/readings.stamp. Run with cmake -P.
file(STRINGS "${TABLE}" lines ENCODING UTF-8)
file(MAKE_DIRECTORY "${OUT}")
foreach(line IN LISTS lines)
  if(line MATCHES "^#" OR NOT line MATCHES "\t")
    continue()
  endif()
  string(REGEX REPLACE "\t.*$" "" name "${line}")
  string(REGEX REPLACE "^[^\t]*\t" "" text "${line}")
  execute_process(COMMAND "${ESPEAK}" -v en-us -s 140 -w "${OUT}/${name}.wav.part" "${text}"
                  RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR "espeak-ng could not read \"${text}\"")
  endif()
  file(RENAME "${OUT}/${name}.wav.part" "${OUT}/${name}.wav")
endforeach()
file(TOUCH "${OUT}/readings.stamp")
