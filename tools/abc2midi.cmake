# Turns one tune of assets/music/ from ABC into MIDI; any error or warning of abc2midi stops the build.
execute_process(COMMAND ${ABC2MIDI} ${ABC} -o ${OUT} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "Error|Warning")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "abc2midi could not turn ${ABC} into MIDI:\n${output}")
endif()
