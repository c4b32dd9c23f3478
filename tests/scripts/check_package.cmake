# Builds the Debian package from the build tree, unpacks it into a
# temporary root and runs the unpacked kbc on the examples.
#
#   cmake -DCPACK=path/to/cpack -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree
#         -DWORK_DIR=dir -P check_package.cmake
#
# Everything it makes stays inside WORK_DIR. cpack installs the project
# from the build tree as it is; in a build that is up to date its
# preinstall step has nothing to rebuild.
foreach(variable CPACK BUILD_DIR SOURCE_DIR WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_package.cmake: ${variable} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

run("${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
file(GLOB debs "${WORK_DIR}/package/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()

set(failures "")

# The control fields a Debian package must have, filled in.
# A statically linked program (STATIC) depends on no package.
set(fields Package Version Architecture Maintainer Section Priority Description)
if(NOT STATIC)
  list(APPEND fields Depends)
endif()
foreach(field ${fields})
  run(dpkg-deb --field "${debs}" ${field})
  string(STRIP "${output}" value)
  if(value STREQUAL "")
    string(APPEND failures "control field ${field} is empty\n")
  endif()
  set(field_${field} "${value}")
endforeach()
if(NOT field_Package STREQUAL "kbc")
  string(APPEND failures "Package is \"${field_Package}\"\n")
endif()
if(NOT field_Maintainer MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  string(APPEND failures "Maintainer is not \"Name <address>\": ${field_Maintainer}\n")
endif()
set(libraries libc6 libstdc\\+\\+6)
if(STATIC)
  set(libraries)
  run(dpkg-deb --field "${debs}" Depends)
  string(STRIP "${output}" depends)
  if(NOT depends STREQUAL "")
    string(APPEND failures "a static program depends on nothing, not on: ${depends}\n")
  endif()
endif()
foreach(library ${libraries})
  if(NOT field_Depends MATCHES "(^|, )${library}( |,|$)")
    string(APPEND failures "Depends lacks ${library}: ${field_Depends}\n")
  endif()
endforeach()
# A summary line, then an extended description of lines that start with a space.
if(NOT field_Description MATCHES "^[^\n]+\n ")
  string(APPEND failures "Description has no extended description: ${field_Description}\n")
endif()

# The files: the program and the man page at their Debian places.
set(root "${WORK_DIR}/root")
run(dpkg-deb -x "${debs}" "${root}")
if(NOT EXISTS "${root}/usr/bin/kbc")
  string(APPEND failures "the package has no usr/bin/kbc\n")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                        "${root}/usr/share/man/man1/kbc.1" "${SOURCE_DIR}/docs/kbc.1"
                RESULT_VARIABLE differs)
if(differs)
  string(APPEND failures "usr/share/man/man1/kbc.1 is missing or differs from docs/kbc.1\n")
endif()
if(failures)
  message(FATAL_ERROR "${debs}:\n${failures}")
endif()

# The unpacked program compiles the examples as the built one does.
set(examples "${SOURCE_DIR}/examples")
run("${CMAKE_COMMAND}" -DKBC=${root}/usr/bin/kbc -DSOURCE=${examples}/diagnosis.kb
    -DWORK_DIR=${WORK_DIR}/diagnosis -DEXPECTED_STATUS=0
    -DEXPECTED_OUT=${examples}/diagnosis.out.expected
    -DEXPECTED_BZ=${examples}/diagnosis.bz.expected
    -P "${CMAKE_CURRENT_LIST_DIR}/run_example.cmake")
run("${CMAKE_COMMAND}" -DKBC=${root}/usr/bin/kbc -DSOURCE=${examples}/mistake.kb
    -DWORK_DIR=${WORK_DIR}/mistake -DEXPECTED_STATUS=1
    -DEXPECTED_OUT=${examples}/mistake.out.expected
    -P "${CMAKE_CURRENT_LIST_DIR}/run_example.cmake")
