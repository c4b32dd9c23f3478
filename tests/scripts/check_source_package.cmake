# Builds the source package from the build tree and checks it: cpack
# prints no warning; the tarball unpacks into kbc-VERSION-Source/ laid out
# as the source tree, each file identical to the one it was made from,
# without .git or a build tree; the ignore patterns leave out what builds
# and libFuzzer leave in a tree and keep the sources; and the unpacked
# tree configures.
#
#   cmake -DCPACK=path/to/cpack -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree
#         -DWORK_DIR=dir -DVERSION=x.y.z -DGENERATOR=cmake-generator
#         -P check_source_package.cmake
#
# Everything it makes stays inside WORK_DIR.
cmake_minimum_required(VERSION 3.25)
foreach(variable CPACK BUILD_DIR SOURCE_DIR WORK_DIR VERSION GENERATOR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_source_package.cmake: ${variable} is not set")
  endif()
endforeach()

include("${CMAKE_CURRENT_LIST_DIR}/run_checked.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/unpacked")

run_cpack_without_warnings(--config "${BUILD_DIR}/CPackSourceConfig.cmake" -B "${WORK_DIR}/package")
set(name "kbc-${VERSION}-Source")
file(GLOB packages RELATIVE "${WORK_DIR}/package" "${WORK_DIR}/package/*.tar.gz")
if(NOT packages STREQUAL "${name}.tar.gz")
  message(FATAL_ERROR "expected ${name}.tar.gz, found: ${packages}")
endif()
run("${CMAKE_COMMAND}" -E chdir "${WORK_DIR}/unpacked" "${CMAKE_COMMAND}" -E tar xzf
    "${WORK_DIR}/package/${name}.tar.gz")

set(failures "")
file(GLOB top LIST_DIRECTORIES true RELATIVE "${WORK_DIR}/unpacked" "${WORK_DIR}/unpacked/*")
if(NOT top STREQUAL name)
  string(APPEND failures "the package holds ${top}, not one directory ${name}\n")
endif()
set(tree "${WORK_DIR}/unpacked/${name}")

# The repository's layout, and nothing of .git or a build.
foreach(path CMakeLists.txt CMakePresets.json README.md .gitattributes .gitignore .ci/run
             cmake/Packaging.cmake cmake/debian/changelog system/posix/io_layer.cpp driver/main.cpp
             docs/kbc.1 docs/language.md examples/diagnosis.kb tests/CMakeLists.txt
             tests/scripts/check_source_package.cmake scripts/install-debian-packages
             fuzz/regressions fuzz/seeds)
  if(NOT EXISTS "${tree}/${path}")
    string(APPEND failures "${path} is missing\n")
  endif()
endforeach()
file(GLOB unwanted LIST_DIRECTORIES true RELATIVE "${tree}"
     "${tree}/usr" "${tree}/.git" "${tree}/build*" "${tree}/fuzz/corpus" "${tree}/fuzz/artifacts")
if(unwanted)
  string(APPEND failures "the package holds ${unwanted}\n")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/*")
foreach(path IN LISTS files)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${tree}/${path}" "${SOURCE_DIR}/${path}"
                  RESULT_VARIABLE differs)
  if(differs)
    string(APPEND failures "${path} differs from the source tree's, or is not in it\n")
  endif()
endforeach()

# The ignore patterns, on paths of the source tree that need not exist.
include("${BUILD_DIR}/CPackSourceConfig.cmake")
function(ignored path result)
  set(${result} FALSE PARENT_SCOPE)
  foreach(pattern IN LISTS CPACK_SOURCE_IGNORE_FILES)
    if("${SOURCE_DIR}/${path}" MATCHES "${pattern}")
      set(${result} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
foreach(path .git/HEAD .git build/kbc build-fuzz/fuzz/corpus/0a1b build-x/CMakeCache.txt
             fuzz/corpus/0123456789abcdef fuzz/artifacts/crash-0a1b crash-da39a3ee5e6b4b0d
             fuzz/leak-0a1b timeout-0a1b oom-0a1b slow-unit-0a1b fuzz-0.log)
  ignored("${path}" left_out)
  if(NOT left_out)
    string(APPEND failures "the source package would hold ${path}\n")
  endif()
endforeach()
foreach(path CMakeLists.txt .gitignore .gitattributes fuzz/regressions/blank-line.txt
             fuzz/seeds/full-tables.txt fuzz/kbc_fuzz.cpp tests/e2e/fuzz_inputs_test.cpp
             examples/diagnosis.kb bench/run_benchmarks.sh build.sh)
  ignored("${path}" left_out)
  if(left_out)
    string(APPEND failures "the source package would leave out ${path}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${name}.tar.gz:\n${failures}")
endif()

# Everything a build needs is there: the unpacked tree configures.
run("${CMAKE_COMMAND}" -G "${GENERATOR}" -S "${tree}" -B "${WORK_DIR}/build"
    -DCMAKE_BUILD_TYPE=Release)
