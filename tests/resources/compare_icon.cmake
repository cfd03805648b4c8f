# Runs the icon's script into MADE and fails unless it equals COMMITTED.
execute_process(COMMAND ${PYTHON} ${SCRIPT} ${MADE} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${MADE} ${COMMITTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} is not what ${SCRIPT} draws: run it again and commit its output")
endif()
