# Runs the sandbox twice with the same arguments and fails unless both runs pass and leave
# the same dump. cmake -DSANDBOX=... -DARGS="a;b;c" -DOUT=prefix -P same_run_twice.cmake
foreach(run 1 2)
  execute_process(COMMAND ${SANDBOX} ${ARGS} --dump ${OUT}_${run}.json
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "run ${run} failed (${result}):\n${errors}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}_1.json ${OUT}_2.json
                RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "the two runs differ: ${OUT}_1.json and ${OUT}_2.json")
endif()
message(STATUS "both runs left the same dump")
