# Configures the source tree as if a Debian package were not installed
# (CMAKE_DISABLE_FIND_PACKAGE_<NAME>) and checks that the configure stops
# with a message that names the package and the script that installs it.
#
#   cmake -DSOURCE_DIR=source-tree -DWORK_DIR=dir -DGENERATOR=cmake-generator
#         -DFIND_NAME=nlohmann_json|GTest -DDEBIAN_PACKAGE=name
#         -P check_missing_package.cmake
cmake_minimum_required(VERSION 3.25)
foreach(variable SOURCE_DIR WORK_DIR GENERATOR FIND_NAME DEBIAN_PACKAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_missing_package.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}"
                        -DCMAKE_DISABLE_FIND_PACKAGE_${FIND_NAME}=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(REMOVE_RECURSE "${WORK_DIR}")
if(status EQUAL 0)
  message(FATAL_ERROR "without ${FIND_NAME} the configure went on:\n${output}")
endif()
foreach(named "(Debian: ${DEBIAN_PACKAGE})" "scripts/install-debian-packages")
  string(FIND "${output}" "${named}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "without ${FIND_NAME} the configure stopped without naming ${named}:\n${output}")
  endif()
endforeach()
