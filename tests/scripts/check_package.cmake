# Builds the Debian package from the build tree and checks it: cpack
# prints no warning; the control fields are filled in; lintian finds
# nothing but what the package overrides; unpacked, it holds exactly the
# files of installed_files.cmake under /usr (and the lintian override of a
# static kbc), the man page gzipped and formatting, the docs with every
# relative link resolving to a file of the package; and the unpacked kbc
# runs the examples as the built one does.
#
#   cmake -DCPACK=path/to/cpack -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree
#         -DWORK_DIR=dir -DGZIP=path/to/gzip -DSTATIC=ON|OFF
#         [-DLINTIAN=path/to/lintian] [-DMAN=path/to/man] -P check_package.cmake
#
# Without LINTIAN or MAN (not installed) those checks are skipped, with a
# message. Everything it makes stays inside WORK_DIR. cpack installs the
# project from the build tree as it is; in a build that is up to date its
# preinstall step has nothing to rebuild.
cmake_minimum_required(VERSION 3.25)
foreach(variable CPACK BUILD_DIR SOURCE_DIR WORK_DIR GZIP STATIC)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_package.cmake: ${variable} is not set")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/installed_files.cmake")

include("${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

run_cpack_without_warnings(-G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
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
# kbc-show --dot is drawn by dot, which the package suggests.
run(dpkg-deb --field "${debs}" Suggests)
string(STRIP "${output}" suggests)
if(NOT suggests STREQUAL "graphviz")
  string(APPEND failures "Suggests is \"${suggests}\", not graphviz\n")
endif()
# A summary line, then an extended description of lines that start with a space.
if(NOT field_Description MATCHES "^[^\n]+\n ")
  string(APPEND failures "Description has no extended description: ${field_Description}\n")
endif()

# lintian: every tag it prints (errors, warnings, and the informational
# ones, which include an override that no longer matches) is a failure;
# the overridden ones it does not print. A dynamically linked kbc (a
# developer's build, with the sanitizers say) is not built with Debian's
# hardening flags: its hardening-* notes are shown, not failed.
if(NOT LINTIAN)
  message(STATUS "lintian not found (Debian: lintian): the package is not checked with it")
else()
  execute_process(COMMAND "${LINTIAN}" --display-info "${debs}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX MATCHALL "(^|\n)[EWIXP]: [^\n]*" tags "${output}")
  set(findings "")
  foreach(tag IN LISTS tags)
    string(STRIP "${tag}" tag)
    if(NOT STATIC AND tag MATCHES "^I: kbc: hardening-")
      message(STATUS "lintian, on a dynamically linked kbc: ${tag}")
    else()
      string(APPEND findings "${tag}\n")
    endif()
  endforeach()
  if(findings OR NOT (status EQUAL 0 OR status EQUAL 1))
    string(APPEND failures "lintian (${status}):\n${findings}${output}\n")
  endif()
endif()

# The files: exactly those of an installation under /usr, with the
# lintian override of a static kbc.
set(root "${WORK_DIR}/root")
run(dpkg-deb -x "${debs}" "${root}")
set(expected ${kbc_installed_files})
if(STATIC)
  list(APPEND expected share/lintian/overrides/kbc)
endif()
file(GLOB outside LIST_DIRECTORIES true RELATIVE "${root}" "${root}/*")
if(NOT outside STREQUAL "usr")
  string(APPEND failures "the package installs outside /usr: ${outside}\n")
endif()
kbc_check_installation("${root}" "${root}/usr" "${SOURCE_DIR}" "${GZIP}" "${MAN}" "${field_Version}"
                       "${expected}" failures)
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
    -DEXPECTED_ERR=${examples}/mistake.err.expected
    -P "${CMAKE_CURRENT_LIST_DIR}/run_example.cmake")
# The unpacked kbc-show takes the example's compiled base as a good one.
run("${root}/usr/bin/kbc-show" --check "${examples}/diagnosis.bz.expected")
if(NOT output STREQUAL "")
  message(FATAL_ERROR "kbc-show --check printed for a good base:\n${output}")
endif()
