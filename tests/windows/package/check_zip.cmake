# Makes the ZIP of the Windows build and checks it: cpack prints no
# warning; the ZIP holds one folder, kbc-VERSION-win64, with exactly the
# files of windows_files.cmake (the programs importing Windows' own DLLs
# alone, the manual pages as CR LF text, the docs with every link whole);
# and its kbc.exe, run under Wine from the unpacked folder, compiles the
# examples byte for byte as the Linux build does, its kbc-show.exe takes
# the example's base and its kbc-lsp.exe tells its version.
#
#   cmake -DCPACK=path/to/cpack -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree
#         -DWORK_DIR=dir -DVERSION=x.y.z -DWINE=path/to/wine -DWINEPREFIX=dir
#         -DOBJDUMP=path/to/x86_64-w64-mingw32-objdump -P check_zip.cmake
#
# WINEPREFIX is the prefix whose wineserver runs already (see
# cmake/WineServer.cmake).
cmake_minimum_required(VERSION 3.25)
foreach(variable CPACK BUILD_DIR SOURCE_DIR WORK_DIR VERSION WINE WINEPREFIX OBJDUMP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_zip.cmake: ${variable} is not set")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/windows_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../scripts/run_checked.cmake")
set(ENV{WINEPREFIX} "${WINEPREFIX}")
set(ENV{WINEDEBUG} "-all")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_cpack_without_warnings(-G ZIP --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
set(zip "${WORK_DIR}/package/kbc-${VERSION}-win64.zip")
if(NOT EXISTS "${zip}")
  file(GLOB made "${WORK_DIR}/package/*")
  message(FATAL_ERROR "cpack -G ZIP made no ${zip}, but: ${made}")
endif()

set(unpacked "${WORK_DIR}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
run("${CMAKE_COMMAND}" -E chdir "${unpacked}" "${CMAKE_COMMAND}" -E tar xf "${zip}")
file(GLOB top RELATIVE "${unpacked}" "${unpacked}/*")
if(NOT top STREQUAL "kbc-${VERSION}-win64")
  message(FATAL_ERROR "the ZIP should hold the one folder kbc-${VERSION}-win64, not: ${top}")
endif()
set(root "${unpacked}/${top}")

set(failures "")
kbc_windows_check_tree("${root}" "${SOURCE_DIR}" "${OBJDUMP}" "" failures)
kbc_windows_check_examples("${WINE};${root}/bin/kbc.exe" "${WORK_DIR}/examples" "${SOURCE_DIR}" failures)
kbc_windows_check_other_programs("${WINE};${root}/bin/kbc-show.exe" "${WINE};${root}/bin/kbc-lsp.exe" "${root}"
                                 "${VERSION}" failures)
if(failures)
  message(FATAL_ERROR "${zip}:\n${failures}")
endif()
