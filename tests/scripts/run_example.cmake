# Compiles one example source with a given kbc and compares what it did,
# byte for byte, with the expected files.
#
#   cmake -DKBC=path/to/kbc -DSOURCE=examples/NAME.kb -DWORK_DIR=dir
#         -DEXPECTED_STATUS=N -DEXPECTED_OUT=file [-DEXPECTED_BZ=file]
#         [-DEXPECTED_ERR=file] [-DEMULATOR=what-runs-it] -P run_example.cmake
#
# The source is copied into a fresh WORK_DIR and compiled there by its bare
# name, so the compiled base lands in WORK_DIR. Without EXPECTED_BZ no
# compiled base may be written; without EXPECTED_ERR nothing may go to
# standard error. Either way no temporary file may be left.
foreach(variable KBC SOURCE WORK_DIR EXPECTED_STATUS EXPECTED_OUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_example.cmake: ${variable} is not set")
  endif()
endforeach()

get_filename_component(source_name "${SOURCE}" NAME)
get_filename_component(base_name "${SOURCE}" NAME_WE)
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SOURCE}" DESTINATION "${WORK_DIR}")

execute_process(
  COMMAND ${EMULATOR} "${KBC}" "${source_name}"
  WORKING_DIRECTORY "${WORK_DIR}"
  INPUT_FILE /dev/null
  OUTPUT_FILE "${WORK_DIR}/stdout"
  ERROR_FILE "${WORK_DIR}/stderr"
  RESULT_VARIABLE status)

set(failures "")
if(NOT status STREQUAL "${EXPECTED_STATUS}")
  string(APPEND failures "exit status ${status}, expected ${EXPECTED_STATUS}\n")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                        "${WORK_DIR}/stdout" "${EXPECTED_OUT}"
                RESULT_VARIABLE differs)
if(differs)
  file(READ "${WORK_DIR}/stdout" got)
  string(APPEND failures "standard output differs from ${EXPECTED_OUT}; got:\n${got}\n")
endif()
if(DEFINED EXPECTED_ERR)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                          "${WORK_DIR}/stderr" "${EXPECTED_ERR}"
                  RESULT_VARIABLE differs)
  if(differs)
    file(READ "${WORK_DIR}/stderr" got)
    string(APPEND failures "standard error differs from ${EXPECTED_ERR}; got:\n${got}\n")
  endif()
else()
  file(SIZE "${WORK_DIR}/stderr" stderr_size)
  if(NOT stderr_size EQUAL 0)
    string(APPEND failures "kbc wrote to standard error\n")
  endif()
endif()

set(base "${WORK_DIR}/${base_name}.bz")
if(DEFINED EXPECTED_BZ)
  if(NOT EXISTS "${base}")
    string(APPEND failures "no compiled base ${base_name}.bz was written\n")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${base}" "${EXPECTED_BZ}"
                    RESULT_VARIABLE differs)
    if(differs)
      string(APPEND failures "${base_name}.bz differs from ${EXPECTED_BZ}\n")
    endif()
  endif()
elseif(EXISTS "${base}")
  string(APPEND failures "a compiled base ${base_name}.bz was written where none was expected\n")
endif()

file(GLOB leftovers "${WORK_DIR}/*.tmp")
if(leftovers)
  string(APPEND failures "temporary files left behind: ${leftovers}\n")
endif()

if(failures)
  message(FATAL_ERROR "${SOURCE}:\n${failures}")
endif()
