# Makes the installer of the Windows build and runs it under Wine, four
# times, each installation silent (/S /D=...) into a folder with a space in
# its name, then removed by its uninstaller (/S):
#  1. as it comes: the folder holds exactly the ZIP's files and
#     Uninstall.exe; the uninstall key names it; the machine's PATH is what
#     it was with the folder's bin\ added; kbc, found through that PATH
#     (cmd /c kbc), compiles the examples byte for byte as the Linux build
#     does, and kbc-show and kbc-lsp start there too; after the
#     uninstaller, nothing is left: no file, no folder, no uninstall key,
#     and PATH is again exactly what it was, but for an entry added after
#     the installer's, which stays;
#  2. with /NOPATH: PATH is never changed;
#  3. with bin\ on PATH already (as BIN\): the installer adds it no second
#     time, and the uninstaller leaves the entry it did not add;
#  4. with a PATH longer than NSIS's 1024 characters: left as it was,
#     never cut.
# The installer itself is a 64-bit program (pei-x86-64), which the
# build's Wine runs (CPack's default, a 32-bit one, it could not).
#
#   cmake -DCPACK=path/to/cpack -DBUILD_DIR=build-tree -DSOURCE_DIR=source-tree
#         -DWORK_DIR=dir -DVERSION=x.y.z -DWINE=path/to/wine -DWINEPREFIX=dir
#         -DOBJDUMP=path/to/x86_64-w64-mingw32-objdump -P check_installer.cmake
#
# WINEPREFIX is the prefix whose wineserver runs already (see
# cmake/WineServer.cmake); the test changes its machine PATH, and puts it
# back as it was.
cmake_minimum_required(VERSION 3.25)
foreach(variable CPACK BUILD_DIR SOURCE_DIR WORK_DIR VERSION WINE WINEPREFIX OBJDUMP)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_installer.cmake: ${variable} is not set")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/windows_files.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/../../scripts/run_checked.cmake")
set(ENV{WINEPREFIX} "${WINEPREFIX}")
set(ENV{WINEDEBUG} "-all")
set(environment_key "HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment")
set(uninstall_key "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\kbc")
# How long the uninstaller may take: it copies itself away and runs from
# there, so its first process returns at once.
set(uninstall_seconds 60)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
run_cpack_without_warnings(-G NSIS --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/package")
set(installer "${WORK_DIR}/package/kbc-${VERSION}-win64.exe")
if(NOT EXISTS "${installer}")
  file(GLOB made "${WORK_DIR}/package/*")
  message(FATAL_ERROR "cpack -G NSIS made no ${installer}, but: ${made}")
endif()
run("${OBJDUMP}" -f "${installer}")
if(NOT output MATCHES "file format pei-x86-64")
  message(FATAL_ERROR "the installer is no 64-bit program:\n${output}")
endif()

# A value of the registry, into RESULT; FOUND is false when it is absent.
function(registry_value key name result found)
  execute_process(COMMAND "${WINE}" reg.exe query "${key}" /v "${name}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REGEX MATCH "\n    ${name}    REG_[A-Z_]+    ([^\r\n]*)" line "${output}")
  if(status EQUAL 0 AND line)
    set(${result} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(${found} TRUE PARENT_SCOPE)
  else()
    set(${result} "" PARENT_SCOPE)
    set(${found} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(registry_key_exists key result)
  execute_process(COMMAND "${WINE}" reg.exe query "${key}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Not through run(), whose arguments would be split at the value's ';'.
function(set_machine_path value)
  execute_process(COMMAND "${WINE}" reg.exe add "${environment_key}" /v Path /t REG_EXPAND_SZ /d "${value}" /f
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "wine reg add ... /v Path failed (${status}):\n${output}")
  endif()
endfunction()

# The folder installed into: a Windows name, with a space, as under
# Program Files. NSIS takes /D= as the rest of its command line, unquoted,
# so each word goes as an argument of its own and Wine joins them with
# spaces as they were.
set(folder "${WORK_DIR}/Program Files/kbc")
run("${WINE}" winepath.exe -w "${folder}")
string(STRIP "${output}" windows_folder)
string(REPLACE " " ";" directory_words "/D=${windows_folder}")
registry_value("${environment_key}" Path path_before found)
if(NOT found)
  message(FATAL_ERROR "the machine's PATH cannot be read: wine reg query \"${environment_key}\" /v Path")
endif()
# What a run stopped halfway may have left: its folder's bin\ on PATH.
set(entries "${path_before}")
list(REMOVE_ITEM entries "${windows_folder}\\bin")
list(JOIN entries ";" path_cleaned)
if(NOT path_cleaned STREQUAL path_before)
  set(path_before "${path_cleaned}")
  set_machine_path("${path_before}")
endif()

# Runs a program of the installer's: its output (it has none when silent)
# goes to no pipe, which the desktop process that Wine starts for a
# program with windows would keep open, and this script wait for, until
# that process ends, some ten seconds later.
function(run_silent_program)
  execute_process(COMMAND "${WINE}" ${ARGN} INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): wine ${ARGN}")
  endif()
endfunction()

set(failures "")
function(install_silently options)
  run_silent_program("${installer}" /S ${options} ${directory_words})
  if(NOT EXISTS "${folder}/bin/kbc.exe")
    message(FATAL_ERROR "the installer (/S ${options} /D=${windows_folder}) left no bin/kbc.exe in ${folder}")
  endif()
endfunction()

# Uninstalls silently and waits for the uninstaller to finish; nothing of
# the installation may remain.
function(uninstall_silently kbc_failures)
  run_silent_program("${folder}/Uninstall.exe" /S)
  string(TIMESTAMP start "%s")
  while(EXISTS "${folder}")
    string(TIMESTAMP now "%s")
    math(EXPR waited "${now} - ${start}")
    if(waited GREATER uninstall_seconds)
      file(GLOB_RECURSE left RELATIVE "${folder}" "${folder}/*")
      string(APPEND ${kbc_failures} "the uninstaller left ${folder}, with: ${left}\n")
      break()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.5)
  endwhile()
  # The key goes after the files.
  foreach(attempt RANGE 20)
    registry_key_exists("${uninstall_key}" key_left)
    if(NOT key_left)
      break()
    endif()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 0.5)
  endforeach()
  if(key_left)
    string(APPEND ${kbc_failures} "the uninstaller left the key ${uninstall_key}\n")
  endif()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

function(expect_machine_path expected when kbc_failures)
  registry_value("${environment_key}" Path path found)
  if(NOT path STREQUAL expected)
    string(APPEND ${kbc_failures} "${when}, PATH is\n  ${path}\nnot\n  ${expected}\n")
  endif()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# 1. As it comes.
install_silently("")
kbc_windows_check_tree("${folder}" "${SOURCE_DIR}" "${OBJDUMP}" "Uninstall.exe" failures)
registry_value("${uninstall_key}" DisplayName display_name found)
if(NOT display_name STREQUAL "kbc ${VERSION}")
  string(APPEND failures "the uninstall key's DisplayName is \"${display_name}\", not \"kbc ${VERSION}\"\n")
endif()
registry_value("${uninstall_key}" UninstallString uninstall_string found)
if(NOT uninstall_string STREQUAL "\"${windows_folder}\\Uninstall.exe\"")
  string(APPEND failures "the uninstall key's UninstallString is ${uninstall_string}\n")
endif()
expect_machine_path("${path_before};${windows_folder}\\bin" "installed" failures)
kbc_windows_check_examples("${WINE};cmd.exe;/c;kbc" "${WORK_DIR}/examples" "${SOURCE_DIR}" failures)
kbc_windows_check_other_programs("${WINE};cmd.exe;/c;kbc-show" "${WINE};cmd.exe;/c;kbc-lsp" "${folder}"
                                 "${VERSION}" failures)
# An entry the user adds meanwhile stays, after the one taken out.
set_machine_path("${path_before};${windows_folder}\\bin;C:\\Later")
uninstall_silently(failures)
expect_machine_path("${path_before};C:\\Later" "uninstalled" failures)
set_machine_path("${path_before}")

# 2. Without PATH.
install_silently(/NOPATH)
expect_machine_path("${path_before}" "installed with /NOPATH" failures)
uninstall_silently(failures)
expect_machine_path("${path_before}" "uninstalled after /NOPATH" failures)

# 3. With bin\ on PATH already, in other letters and with a final '\'.
set(path_with_folder "${path_before};${windows_folder}\\BIN\\")
set_machine_path("${path_with_folder}")
install_silently("")
expect_machine_path("${path_with_folder}" "installed with bin\\ on PATH already" failures)
uninstall_silently(failures)
expect_machine_path("${path_with_folder}" "uninstalled after an installation that found bin\\ on PATH" failures)
set_machine_path("${path_before}")

# 4. With a PATH longer than the installer's strings hold: left whole.
string(REPEAT "x" 1100 padding)
set(long_path "${path_before};C:\\${padding}")
set_machine_path("${long_path}")
install_silently("")
expect_machine_path("${long_path}" "installed with a PATH of more than 1024 characters" failures)
uninstall_silently(failures)
expect_machine_path("${long_path}" "uninstalled after an installation that found a long PATH" failures)
set_machine_path("${path_before}")

if(failures)
  message(FATAL_ERROR "${installer}:\n${failures}")
endif()
