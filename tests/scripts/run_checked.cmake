# Commands for the check scripts that must succeed: a failure ends the
# script with the command and all it printed.

# Runs the command; `output` gets what it printed, standard error included.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Runs cpack with the arguments given, which must print no warning either.
function(run_cpack_without_warnings)
  run("${CPACK}" ${ARGN})
  string(TOLOWER "${output}" lower)
  if(lower MATCHES "warning")
    message(FATAL_ERROR "cpack ${ARGN} printed a warning:\n${output}")
  endif()
endfunction()
