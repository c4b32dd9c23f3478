# What the Windows packages hold (cmake/PackagingWindows.cmake), and checks
# of such a tree shared by check_zip.cmake (the ZIP, unpacked) and
# check_installer.cmake (the installer's folder). Each check appends its
# findings to the variable FAILURES names, one per line.
cmake_policy(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/../scripts/installed_files.cmake")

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
    file(READ "${root}/${packaged}" text)
    string(ASCII 8 backspace)
    string(ASCII 27 escape)
    string(FIND "${text}" "${backspace}" at_backspace)
    string(FIND "${text}" "${escape}" at_escape)
    if(NOT at_backspace EQUAL -1 OR NOT at_escape EQUAL -1)
      string(APPEND found "${packaged} holds a backspace or an escape, as a terminal's bold or colour\n")
    endif()
    string(REPLACE "\r\n" "" without_crlf "${text}")
    if(without_crlf MATCHES "\n")
      string(APPEND found "${packaged} has a line that ends with LF alone\n")
    endif()
    string(REGEX MATCH "^[^\r]*\r\n" first "${text}")
    if(NOT text MATCHES "\r\nNAME\r\n +kbc(-show|-lsp)? - ")
      string(APPEND found "${packaged} begins with no NAME section:\n${first}\n")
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
