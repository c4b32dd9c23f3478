# Installs the build tree into a fresh prefix and checks what lands there:
# exactly the files of installed_files.cmake, the program, the man page
# gzipped (gzip -9n) and formatting with man -l, the docs and examples as
# in the repository with every relative link between them resolving to an
# installed file, the changelog's newest entry that of VERSION; and that
# the installed kbc compiles the diagnosis example.
#
#   cmake -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree -DWORK_DIR=dir
#         -DGZIP=path/to/gzip -DVERSION=x.y.z [-DMAN=path/to/man]
#         -P check_install.cmake
#
# Without MAN (man-db not installed) the man page is not formatted.
cmake_minimum_required(VERSION 3.25)
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR GZIP VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_install.cmake: ${variable} is not set")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(failures "")
kbc_check_installation("${prefix}" "${prefix}" "${SOURCE_DIR}" "${GZIP}" "${MAN}" "${VERSION}"
                       "${kbc_installed_files}" failures)
if(failures)
  message(FATAL_ERROR "cmake --install --prefix ${prefix}:\n${failures}")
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
