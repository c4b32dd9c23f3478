# What an installation of kbc holds, and checks of it shared by
# check_install.cmake (cmake --install into a prefix) and
# check_package.cmake (the Debian package, unpacked). Each check appends
# its findings to the variable FAILURES names, one per line.
cmake_policy(VERSION 3.25)

# The files under the prefix, relative to it.
set(kbc_installed_files
  bin/kbc
  bin/kbc-show
  bin/kbc-lsp
  share/man/man1/kbc.1.gz
  share/man/man1/kbc-show.1.gz
  share/man/man1/kbc-lsp.1.gz
  share/vim/vimfiles/ftdetect/kb.vim
  share/vim/vimfiles/ftplugin/kb.vim
  share/vim/vimfiles/syntax/kb.vim
  share/nvim/site/ftdetect/kb.vim
  share/nvim/site/ftplugin/kb.vim
  share/nvim/site/syntax/kb.vim
  share/emacs/site-lisp/kbc/kb-mode.el
  share/doc/kbc/editors/nvim/kbc-lsp.lua
  share/doc/kbc/copyright
  share/doc/kbc/changelog.gz
  share/doc/kbc/docs/language.md
  share/doc/kbc/docs/compiled-base.md
  share/doc/kbc/docs/kbc-show.md
  share/doc/kbc/docs/diagnosis-network.svg
  share/doc/kbc/docs/engine-network.svg
  share/doc/kbc/docs/editors.md
  share/doc/kbc/docs/editors-nvim.svg
  share/doc/kbc/examples/README.md
  share/doc/kbc/examples/diagnosis.kb
  share/doc/kbc/examples/diagnosis.bz.expected
  share/doc/kbc/examples/diagnosis.out.expected
  share/doc/kbc/examples/mistake.kb
  share/doc/kbc/examples/mistake.out.expected
  share/doc/kbc/examples/mistake.err.expected)
# The installed copies of repository files, as PREFIX-RELATIVE=REPOSITORY-RELATIVE.
set(kbc_installed_copies
  share/doc/kbc/copyright=cmake/debian/copyright
  share/doc/kbc/docs/language.md=docs/language.md
  share/doc/kbc/docs/compiled-base.md=docs/compiled-base.md
  share/doc/kbc/docs/kbc-show.md=docs/kbc-show.md
  share/doc/kbc/docs/diagnosis-network.svg=docs/diagnosis-network.svg
  share/doc/kbc/docs/engine-network.svg=docs/engine-network.svg
  share/doc/kbc/docs/editors.md=docs/editors.md
  share/doc/kbc/docs/editors-nvim.svg=docs/editors-nvim.svg
  share/vim/vimfiles/ftdetect/kb.vim=editors/vim/ftdetect/kb.vim
  share/vim/vimfiles/ftplugin/kb.vim=editors/vim/ftplugin/kb.vim
  share/vim/vimfiles/syntax/kb.vim=editors/vim/syntax/kb.vim
  share/nvim/site/ftdetect/kb.vim=editors/vim/ftdetect/kb.vim
  share/nvim/site/ftplugin/kb.vim=editors/vim/ftplugin/kb.vim
  share/nvim/site/syntax/kb.vim=editors/vim/syntax/kb.vim
  share/emacs/site-lisp/kbc/kb-mode.el=editors/emacs/kb-mode.el
  share/doc/kbc/editors/nvim/kbc-lsp.lua=editors/nvim/kbc-lsp.lua
  share/doc/kbc/examples/README.md=examples/README.md
  share/doc/kbc/examples/diagnosis.kb=examples/diagnosis.kb
  share/doc/kbc/examples/diagnosis.bz.expected=examples/diagnosis.bz.expected
  share/doc/kbc/examples/diagnosis.out.expected=examples/diagnosis.out.expected
  share/doc/kbc/examples/mistake.kb=examples/mistake.kb
  share/doc/kbc/examples/mistake.out.expected=examples/mistake.out.expected
  share/doc/kbc/examples/mistake.err.expected=examples/mistake.err.expected)
# The compressed ones, the same way.
set(kbc_installed_gzipped
  share/man/man1/kbc.1.gz=docs/kbc.1
  share/man/man1/kbc-show.1.gz=docs/kbc-show.1
  share/man/man1/kbc-lsp.1.gz=docs/kbc-lsp.1
  share/doc/kbc/changelog.gz=cmake/debian/changelog)

# The files under PREFIX are exactly EXPECTED (relative paths), and the
# copies and compressed copies are those of the files in SOURCE_DIR.
function(kbc_check_installed_files prefix source_dir gzip expected kbc_failures)
  set(found "")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${prefix}" "${prefix}/*")
  foreach(path IN LISTS expected)
    if(NOT path IN_LIST files)
      string(APPEND ${kbc_failures} "${path} is not installed\n")
    endif()
  endforeach()
  foreach(path IN LISTS files)
    if(NOT path IN_LIST expected)
      string(APPEND ${kbc_failures} "${path} is installed, and should not be\n")
    endif()
  endforeach()
  foreach(pair IN LISTS kbc_installed_copies)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 original)
    if(EXISTS "${prefix}/${installed}")
      execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                              "${prefix}/${installed}" "${source_dir}/${original}"
                      RESULT_VARIABLE differs)
      if(differs)
        string(APPEND ${kbc_failures} "${installed} differs from ${original}\n")
      endif()
    endif()
  endforeach()
  foreach(pair IN LISTS kbc_installed_gzipped)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 installed)
    list(GET pair 1 original)
    if(EXISTS "${prefix}/${installed}")
      kbc_check_gzipped("${prefix}/${installed}" "${source_dir}/${original}" "${gzip}" ${kbc_failures})
    endif()
  endforeach()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# GZ is ORIGINAL compressed as gzip -9n makes it (decompressed into the
# caller's WORK_DIR to be compared): deflate, no file name,
# no time, best compression (the header bytes 1f 8b 08 00, four zero
# bytes of time, 02).
function(kbc_check_gzipped gz original gzip kbc_failures)
  file(READ "${gz}" header LIMIT 9 HEX)
  if(NOT header STREQUAL "1f8b08000000000002")
    string(APPEND ${kbc_failures}
           "${gz}: not compressed with gzip -9n (header ${header}, wanted 1f8b08000000000002)\n")
  endif()
  get_filename_component(name "${original}" NAME)
  set(plain "${WORK_DIR}/gunzipped-${name}")
  execute_process(COMMAND "${gzip}" -dc "${gz}" OUTPUT_FILE "${plain}"
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    string(APPEND ${kbc_failures} "${gz}: ${gzip} -dc failed (${status}): ${errors}\n")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${plain}" "${original}"
                    RESULT_VARIABLE differs)
    if(differs)
      string(APPEND ${kbc_failures} "${gz} does not decompress to ${original}\n")
    endif()
  endif()
  file(REMOVE "${plain}")
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# The installed man page formats with man -l (man-db), without a warning
# from it or from groff, and begins with its NAME section.
function(kbc_check_man_page man page kbc_failures)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80
                          "${man}" --warnings -l "${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    string(APPEND ${kbc_failures} "man -l ${page} (${status}):\n${errors}\n")
  elseif(NOT output MATCHES "NAME\n +kbc(-show|-lsp)? ")
    string(APPEND ${kbc_failures} "man -l ${page} gives no NAME section:\n${output}\n")
  endif()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# The newest entry of the changelog (compressed) is that of VERSION.
function(kbc_check_changelog gz gzip version kbc_failures)
  execute_process(COMMAND "${gzip}" -dc "${gz}" OUTPUT_VARIABLE changelog RESULT_VARIABLE status)
  string(REGEX MATCH "^kbc \\(([^)]*)\\)" top "${changelog}")
  if(NOT status EQUAL 0 OR NOT CMAKE_MATCH_1 STREQUAL "${version}")
    string(APPEND ${kbc_failures}
           "${gz}: the newest entry is \"${top}\", not kbc (${version}): add one to cmake/debian/changelog\n")
  endif()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# The anchors (#name) of a Markdown file's headings, as links name them:
# the heading in lower case, without punctuation, spaces turned into '-'.
function(kbc_markdown_anchors file result)
  file(READ "${file}" text)
  # ';', '[' and ']' would split or group list elements; none is kept.
  string(REGEX REPLACE "[][;]" "" text "${text}")
  string(REGEX MATCHALL "(^|\n)#+ [^\n]*" headings "${text}")
  set(anchors "")
  foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\n?#+ +" "" heading "${heading}")
    string(STRIP "${heading}" heading)
    string(TOLOWER "${heading}" heading)
    string(REGEX REPLACE "[^a-z0-9 _-]" "" heading "${heading}")
    string(REPLACE " " "-" heading "${heading}")
    list(APPEND anchors "${heading}")
  endforeach()
  set(${result} "${anchors}" PARENT_SCOPE)
endfunction()

# Every relative link of every Markdown file under DOC_DIR names a file or
# directory under ROOT (the installed tree), and an anchor in a link to a
# Markdown file names one of its headings. Links in code (fenced blocks,
# `spans`) are not links; links with a scheme (https:, mailto:) are not
# checked.
function(kbc_check_markdown_links root doc_dir kbc_failures)
  file(GLOB_RECURSE documents "${doc_dir}/*.md")
  if(NOT documents)
    string(APPEND ${kbc_failures} "no Markdown file under ${doc_dir}\n")
  endif()
  foreach(document IN LISTS documents)
    file(RELATIVE_PATH shown "${root}" "${document}")
    get_filename_component(directory "${document}" DIRECTORY)
    file(READ "${document}" text)
    # Lists are split at ';', so the text loses them first.
    string(REPLACE ";" " " text "${text}")
    string(REGEX REPLACE "\n```[^`]*\n```" "\n" text "${text}")
    string(REGEX REPLACE "`[^`\n]*`" "" text "${text}")
    # Nor may brackets stay, which group list elements: [TEXT](TARGET)
    # becomes {TEXT}(TARGET), and a reference [NAME]: TARGET {NAME}: TARGET.
    string(REPLACE "[" "{" text "${text}")
    string(REPLACE "]" "}" text "${text}")
    string(REGEX MATCHALL "}\\([^)\n]*\\)" inline "${text}")
    string(REGEX MATCHALL "\n{[^}\n]+}: *[^ \n]+" references "${text}")
    set(targets "")
    foreach(link IN LISTS inline)
      string(REGEX REPLACE "^}\\(<?([^ >)]*)>?( [^)]*)?\\)$" "\\1" link "${link}")
      list(APPEND targets "${link}")
    endforeach()
    foreach(link IN LISTS references)
      string(REGEX REPLACE "^\n{[^}]+}: *" "" link "${link}")
      list(APPEND targets "${link}")
    endforeach()
    foreach(target IN LISTS targets)
      if(target MATCHES "^[A-Za-z][A-Za-z0-9+.-]*:")
        continue()
      endif()
      if(target STREQUAL "")
        string(APPEND ${kbc_failures} "${shown}: a link without a target\n")
        continue()
      endif()
      string(REGEX REPLACE "#.*" "" path "${target}")
      string(REGEX MATCH "#.*" anchor "${target}")
      string(REGEX REPLACE "^#" "" anchor "${anchor}")
      if(path STREQUAL "")
        set(resolved "${document}")
      elseif(IS_ABSOLUTE "${path}")
        string(APPEND ${kbc_failures} "${shown}: the link ${target} is absolute\n")
        continue()
      else()
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${directory}" NORMALIZE
                   OUTPUT_VARIABLE resolved)
      endif()
      cmake_path(IS_PREFIX root "${resolved}" NORMALIZE inside)
      if(NOT inside OR NOT EXISTS "${resolved}")
        string(APPEND ${kbc_failures} "${shown}: the link ${target} names no installed file\n")
        continue()
      endif()
      if(NOT anchor STREQUAL "" AND resolved MATCHES "\\.md$")
        kbc_markdown_anchors("${resolved}" anchors)
        if(NOT anchor IN_LIST anchors)
          string(APPEND ${kbc_failures} "${shown}: the link ${target} names no heading (${anchors})\n")
        endif()
      endif()
    endforeach()
  endforeach()
  set(${kbc_failures} "${${kbc_failures}}" PARENT_SCOPE)
endfunction()

# Every check of an installation under PREFIX: the files, the links of the
# docs (which may lead anywhere under ROOT), the changelog of VERSION and
# the man pages (when MAN, man-db, is there).
function(kbc_check_installation root prefix source_dir gzip man version expected kbc_failures)
  set(found "")
  kbc_check_installed_files("${prefix}" "${source_dir}" "${gzip}" "${expected}" found)
  kbc_check_markdown_links("${root}" "${prefix}/share/doc/kbc" found)
  if(EXISTS "${prefix}/share/doc/kbc/changelog.gz")
    kbc_check_changelog("${prefix}/share/doc/kbc/changelog.gz" "${gzip}" "${version}" found)
  endif()
  if(NOT man)
    message(STATUS "man (man-db) not found: the installed man pages are not formatted")
  else()
    foreach(page kbc kbc-show kbc-lsp)
      if(EXISTS "${prefix}/share/man/man1/${page}.1.gz")
        kbc_check_man_page("${man}" "${prefix}/share/man/man1/${page}.1.gz" found)
      endif()
    endforeach()
  endif()
  set(${kbc_failures} "${${kbc_failures}}${found}" PARENT_SCOPE)
endfunction()
