# Installs the build tree into a fresh prefix and checks that the program
# and the man page are where a user looks for them, and that the installed
# kbc compiles the diagnosis example.
#
#   cmake -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree -DWORK_DIR=dir
#         -P check_install.cmake
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_install.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

if(NOT EXISTS "${prefix}/bin/kbc")
  message(FATAL_ERROR "bin/kbc was not installed:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                        "${prefix}/share/man/man1/kbc.1" "${SOURCE_DIR}/docs/kbc.1"
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "share/man/man1/kbc.1 is missing or differs from docs/kbc.1:\n${output}")
endif()

set(examples "${SOURCE_DIR}/examples")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -DKBC=${prefix}/bin/kbc -DSOURCE=${examples}/diagnosis.kb
          -DWORK_DIR=${WORK_DIR}/diagnosis -DEXPECTED_STATUS=0
          -DEXPECTED_OUT=${examples}/diagnosis.out.expected
          -DEXPECTED_BZ=${examples}/diagnosis.bz.expected
          -P "${CMAKE_CURRENT_LIST_DIR}/run_example.cmake"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed kbc:\n${output}")
endif()
