# What the Windows packages hold (cmake/PackagingWindows.cmake), and checks
# of such a tree shared by check_zip.cmake (the ZIP, unpacked) and
# check_installer.cmake (the installer's folder). Each check appends its
# findings to the variable FAILURES names, one per line.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../../scripts/installed_files.cmake")

# The files, relative to the package's folder.
set(kbc_windows_programs bin/kbc.exe bin/kbc-show.exe bin/kbc-lsp.exe)
set(kbc_windows_man_pages docs/kbc.txt=docs/kbc.1 docs/kbc-show.txt=docs/kbc-show.1 docs/kbc-lsp.txt=docs/kbc-lsp.1)
# The copies of repository files, as PACKAGED=REPOSITORY (relative paths).
set(kbc_windows_copies
  docs/language.md=docs/language.md
  docs/compiled-base.md=docs/compiled-base.md
  docs/kbc-show.md=docs/kbc-show.md
  docs/diagnosis-network.svg=docs/diagnosis-network.svg
  docs/engine-network.svg=docs/engine-network.svg
  docs/editors.md=docs/editors.md
  docs/editors-nvim.svg=docs/editors-nvim.svg
  docs/windows.md=docs/windows.md
  examples/README.md=examples/README.md
  examples/diagnosis.kb=examples/diagnosis.kb
  examples/diagnosis.bz.expected=examples/diagnosis.bz.expected
  examples/diagnosis.out.expected=examples/diagnosis.out.expected
  examples/mistake.kb=examples/mistake.kb
  examples/mistake.out.expected=examples/mistake.out.expected
  examples/mistake.err.expected=examples/mistake.err.expected
  editors/vim/ftdetect/kb.vim=editors/vim/ftdetect/kb.vim
  editors/vim/ftplugin/kb.vim=editors/vim/ftplugin/kb.vim
  editors/vim/syntax/kb.vim=editors/vim/syntax/kb.vim
  editors/emacs/kb-mode.el=editors/emacs/kb-mode.el
  editors/nvim/kbc-lsp.lua=editors/nvim/kbc-lsp.lua
  LICENSE.txt=LICENSE)

function(kbc_windows_expected_files result)
  set(files ${kbc_windows_programs})
  foreach(pair IN LISTS kbc_windows_man_pages kbc_windows_copies)
    string(REGEX REPLACE "=.*" "" packaged "${pair}")
    list(APPEND files "${packaged}")
  endforeach()
  set(${result} "${files}" PARENT_SCOPE)
endfunction()

# The DLLs a program may import: Windows' own, present on every Windows
# since 7. A MinGW runtime DLL (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll) is in no package, so a program that needs one
# would not start from it.
set(kbc_windows_system_dlls
  kernel32.dll msvcrt.dll advapi32.dll user32.dll shell32.dll ucrtbase.dll ntdll.dll
  ws2_32.dll bcrypt.dll)
function(kbc_windows_check_imports objdump program kbc_failures)
  execute_process(COMMAND "${objdump}" -p "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE dump)
  if(NOT status EQUAL 0)
    string(APPEND ${kbc_failures} "${objdump} -p ${program} failed (${status})\n")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST kbc_windows_system_dlls AND NOT dll MATCHES "^api-ms-win-")
      string(APPEND ${kbc_failures} "${program} imports ${dll}, which Windows does not have\n")
    endif()
  endforeach()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# The tree under ROOT holds exactly the package's files (and EXTRA, the
# installer's uninstaller say): the copies as in SOURCE_DIR, byte for byte;
# the manual pages as text, CR LF lines without a terminal's overstrikes or
# escapes, each beginning with its NAME section; every link of the
# Markdown docs leading to a file of the tree; the programs importing
# Windows' DLLs alone.
function(kbc_windows_check_tree root source_dir objdump extra kbc_failures)
  set(found "")
  kbc_windows_expected_files(expected)
  list(APPEND expected ${extra})
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
  foreach(path IN LISTS expected)
    if(NOT path IN_LIST files)
      string(APPEND found "${path} is missing\n")
    endif()
  endforeach()
  foreach(path IN LISTS files)
    if(NOT path IN_LIST expected)
      string(APPEND found "${path} is there, and should not be\n")
    endif()
  endforeach()
  foreach(pair IN LISTS kbc_windows_copies)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 packaged)
    list(GET pair 1 original)
    if(EXISTS "${root}/${packaged}")
      execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${root}/${packaged}" "${source_dir}/${original}"
                      RESULT_VARIABLE differs)
      if(differs)
        string(APPEND found "${packaged} differs from ${original}\n")
      endif()
    endif()
  endforeach()
  foreach(pair IN LISTS kbc_windows_man_pages)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 packaged)
    if(NOT EXISTS "${root}/${packaged}")
      continue()
    endif()
    # As bytes: file(READ) would drop the CRs.
    file(READ "${root}/${packaged}" hex HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${hex}")
    if(bytes MATCHES "(^| )(08|1b) ")
      string(APPEND found "${packaged} holds a backspace or an escape, as a terminal's bold or colour\n")
    endif()
    if(bytes MATCHES "(^|([^0].|0[^d]) )0a ")
      string(APPEND found "${packaged} has a line that ends with LF alone\n")
    endif()
    string(FIND "${hex}" "0d0a4e414d450d0a" name_at)
    math(EXPR name_odd "${name_at} % 2")
    if(name_at EQUAL -1 OR name_odd)
      string(APPEND found "${packaged} has no NAME section\n")
    endif()
  endforeach()
  kbc_check_markdown_links("${root}" "${root}/docs" found)
  foreach(program IN LISTS kbc_windows_programs)
    if(EXISTS "${root}/${program}")
      kbc_windows_check_imports("${objdump}" "${root}/${program}" found)
    endif()
  endforeach()
  set(${kbc_failures} "${${kbc_failures}}${found}" PARENT_SCOPE)
endfunction()

# Compiles the two examples with COMMAND (a list: Wine and a kbc.exe, say)
# in fresh folders under WORK_DIR and compares, byte for byte, what the
# Linux build is held to: standard output, standard error, the compiled
# base (none after the error) and the exit status; and that no other file
# is left beside them.
function(kbc_windows_check_examples command work_dir source_dir kbc_failures)
  set(found "")
  set(examples "${source_dir}/examples")
  foreach(case diagnosis:0 mistake:1)
    string(REPLACE ":" ";" case "${case}")
    list(GET case 0 name)
    list(GET case 1 expected_status)
    set(work "${work_dir}/${name}")
    file(REMOVE_RECURSE "${work}")
    file(MAKE_DIRECTORY "${work}")
    file(COPY "${examples}/${name}.kb" DESTINATION "${work}")
    execute_process(COMMAND ${command} ${name}.kb WORKING_DIRECTORY "${work}" INPUT_FILE /dev/null
                    OUTPUT_FILE "${work_dir}/${name}.out" ERROR_FILE "${work_dir}/${name}.err"
                    RESULT_VARIABLE status)
    if(NOT status STREQUAL expected_status)
      string(APPEND found "${name}.kb: exit status ${status}, expected ${expected_status}\n")
    endif()
    set(expected_err "${examples}/${name}.err.expected")
    if(NOT EXISTS "${expected_err}")
      set(expected_err "${work_dir}/empty")
      file(WRITE "${expected_err}" "")
    endif()
    foreach(pair "${name}.out=${examples}/${name}.out.expected" "${name}.err=${expected_err}")
      string(REPLACE "=" ";" pair "${pair}")
      list(GET pair 0 got)
      list(GET pair 1 wanted)
      execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${work_dir}/${got}" "${wanted}"
                      RESULT_VARIABLE differs)
      if(differs)
        file(READ "${work_dir}/${got}" text)
        string(APPEND found "${name}.kb: ${got} differs from ${wanted}:\n${text}\n")
      endif()
    endforeach()
    set(left "${name}.kb")
    if(EXISTS "${examples}/${name}.bz.expected")
      list(APPEND left "${name}.bz")
      execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${work}/${name}.bz" "${examples}/${name}.bz.expected"
                      RESULT_VARIABLE differs)
      if(differs)
        string(APPEND found "${name}.kb: ${name}.bz is not examples/${name}.bz.expected\n")
      endif()
    endif()
    file(GLOB files RELATIVE "${work}" "${work}/*" "${work}/.*")
    foreach(file IN LISTS files)
      if(NOT file IN_LIST left)
        string(APPEND found "${name}.kb: ${file} is left in its folder\n")
      endif()
    endforeach()
  endforeach()
  set(${kbc_failures} "${${kbc_failures}}${found}" PARENT_SCOPE)
endfunction()

# kbc-show (SHOW, a command as a list) takes the example's compiled base
# under ROOT as a good one, saying nothing, and kbc-lsp (LSP) tells its
# version: the other two programs start and read their files from where
# they are installed. (The base is named from ROOT: every name is cut to
# 79 bytes.)
function(kbc_windows_check_other_programs show lsp root version kbc_failures)
  set(found "")
  execute_process(COMMAND ${show} --check examples/diagnosis.bz.expected WORKING_DIRECTORY "${root}"
                  INPUT_FILE /dev/null RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "")
    string(APPEND found "kbc-show --check examples/diagnosis.bz.expected (${status}):\n${output}\n")
  endif()
  execute_process(COMMAND ${lsp} --version INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "kbc-lsp ${version}\n")
    string(APPEND found "kbc-lsp --version (${status}): ${output}${errors}\n")
  endif()
  set(${kbc_failures} "${${kbc_failures}}${found}" PARENT_SCOPE)
endfunction()
