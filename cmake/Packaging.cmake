# Install rules, the Debian package and the source package.
#
#   cmake --install build --prefix /usr/local   installs the program, the man page and the docs
#   cd build && cpack -G DEB                    makes kbc_VERSION_ARCH.deb
#   cd build && cpack --config CPackSourceConfig.cmake   makes kbc-VERSION-Source.tar.gz
#
# Under a prefix (/usr in the package):
#   bin/kbc, bin/kbc-show, bin/kbc-lsp
#   share/man/man1/kbc.1.gz, kbc-show.1.gz, kbc-lsp.1.gz   docs/*.1, gzip -9n
#   share/vim/vimfiles/{ftdetect,ftplugin,syntax}/kb.vim   editors/vim, for Vim
#   share/nvim/site/{ftdetect,ftplugin,syntax}/kb.vim      the same, for Neovim
#   share/emacs/site-lisp/kbc/kb-mode.el                   editors/emacs
#   share/doc/kbc/editors/nvim/kbc-lsp.lua                 Neovim's client, to copy
#   share/doc/kbc/copyright, changelog.gz  from cmake/debian
#   share/doc/kbc/docs/                   docs/language.md, docs/compiled-base.md,
#                                         docs/kbc-show.md and its pictures
#   share/doc/kbc/examples/               examples/README.md, the sources and expected files
# The docs and the examples keep their places relative to each other as in
# the repository, so the links between them hold in both. The package adds
# share/lintian/overrides/kbc (component "debian", which a plain
# cmake --install leaves out).

# The Windows build installs and packs a layout of its own.
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/PackagingWindows.cmake)
  return()
endif()

include(GNUInstallDirs)

# Debian wants its man pages and changelogs compressed with gzip -9n.
find_program(KBC_GZIP gzip REQUIRED)
set(kbc_gzip_script ${CMAKE_CURRENT_LIST_DIR}/GzipFile.cmake)
set(kbc_debian_dir ${CMAKE_CURRENT_LIST_DIR}/debian)
foreach(pair "docs/kbc.1:kbc.1.gz" "docs/kbc-show.1:kbc-show.1.gz" "docs/kbc-lsp.1:kbc-lsp.1.gz"
             "cmake/debian/changelog:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 input)
  list(GET pair 1 output)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${KBC_GZIP} -DINPUT=${PROJECT_SOURCE_DIR}/${input}
            -DOUTPUT=${PROJECT_BINARY_DIR}/${output} -P ${kbc_gzip_script}
    DEPENDS ${PROJECT_SOURCE_DIR}/${input} ${kbc_gzip_script}
    COMMENT "Compressing ${input}"
    VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL
  DEPENDS ${PROJECT_BINARY_DIR}/kbc.1.gz ${PROJECT_BINARY_DIR}/kbc-show.1.gz ${PROJECT_BINARY_DIR}/kbc-lsp.1.gz
          ${PROJECT_BINARY_DIR}/changelog.gz)

install(TARGETS kbc kbc-show kbc-lsp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the package) also drops
# the compilers' .comment section, as Debian's own packages do.
if(CMAKE_OBJCOPY)
  foreach(program kbc kbc-show kbc-lsp)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
                        RESULT_VARIABLE kbc_objcopy_status)
        if(NOT kbc_objcopy_status EQUAL 0)
          message(FATAL_ERROR \"objcopy --remove-section=.comment failed: \${kbc_objcopy_status}\")
        endif()
      endif()")
  endforeach()
endif()
install(FILES ${PROJECT_BINARY_DIR}/kbc.1.gz ${PROJECT_BINARY_DIR}/kbc-show.1.gz ${PROJECT_BINARY_DIR}/kbc-lsp.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The editor files where Debian's Vim and Neovim find them on their
# runtime paths, and kb-mode.el in a directory of its own under site-lisp.
foreach(runtime vim/vimfiles nvim/site)
  foreach(kind ftdetect ftplugin syntax)
    install(FILES ${PROJECT_SOURCE_DIR}/editors/vim/${kind}/kb.vim
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/${runtime}/${kind})
  endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/kb-mode.el
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/emacs/site-lisp/kbc)
install(FILES ${PROJECT_SOURCE_DIR}/editors/nvim/kbc-lsp.lua
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/editors/nvim)
install(FILES ${kbc_debian_dir}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/docs/language.md
          ${PROJECT_SOURCE_DIR}/docs/compiled-base.md
          ${PROJECT_SOURCE_DIR}/docs/kbc-show.md
          ${PROJECT_SOURCE_DIR}/docs/diagnosis-network.svg
          ${PROJECT_SOURCE_DIR}/docs/engine-network.svg
          ${PROJECT_SOURCE_DIR}/docs/editors.md
          ${PROJECT_SOURCE_DIR}/docs/editors-nvim.svg
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/README.md
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.kb
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.bz.expected
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.out.expected
          ${PROJECT_SOURCE_DIR}/examples/mistake.kb
          ${PROJECT_SOURCE_DIR}/examples/mistake.out.expected
          ${PROJECT_SOURCE_DIR}/examples/mistake.err.expected
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# The static kbc is a choice (see KBC_STATIC), which the override states
# for lintian; a dynamically linked kbc needs none.
if(KBC_STATIC)
  install(FILES ${kbc_debian_dir}/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kbc
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()

set(KBC_PACKAGE_MAINTAINER "kbc maintainers <kbc-maintainers@example.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

# Every CPACK_ variable reaches cpack as written here (regular expressions
# and the description included), without a second round of escapes.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kbc")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KBC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compiler for the knowledge bases of a rule-based expert system")
set(CPACK_PACKAGE_VENDOR "the kbc authors")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The program with its files, and the package's own (the lintian override).
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};Unspecified;/"
    "${PROJECT_BINARY_DIR};${PROJECT_NAME};debian;/")
# The binary package installs under /usr; the source package keeps the
# repository's layout (cmake/PackagingPerGenerator.cmake).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackagingPerGenerator.cmake)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KBC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# kbc-show --dot writes what dot, of graphviz, draws.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "graphviz")
# The long description; CPack puts the summary line before it and indents
# it as deb-control(5) wants (an empty line becomes " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"kbc checks a knowledge-base source, written in a small line-oriented
language of statements, numeric statements with an interval, weighted
rules with up to four premises, contexts and negations, and groups of
statements, and writes the compiled base NAME.bz that the expert system
loads. It stops at the first line in error with a message (in Czech
without diacritics) naming the line, and warns about goals that no rule
mentions.

The manual page kbc(1) lists every message with its meaning; the
language and the compiled base are described in /usr/share/doc/kbc,
with two examples.")

# A statically linked kbc depends on nothing. Otherwise the dependencies
# are read from the binary by dpkg-shlibdeps (package dpkg-dev); without
# it they are stated: the C and C++ runtime libraries.
find_program(KBC_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KBC_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
elseif(KBC_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()

# The source package (cpack --config CPackSourceConfig.cmake) holds the
# source tree as it lies, without what version control and builds leave
# in it: .git, the build trees (build/, build-*/), and what libFuzzer
# writes when run by hand (its corpus and artifacts under fuzz/, crash-,
# leak-, timeout-, oom- and slow-unit- inputs, fuzz-N.log). The patterns
# are anchored at the source tree, whose path may hold any character.
set(CPACK_SOURCE_GENERATOR "TGZ")
function(kbc_regex_escape text result)
  string(REGEX REPLACE "([][.*+?^$()|{}\\])" "\\\\\\1" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()
kbc_regex_escape("${PROJECT_SOURCE_DIR}" kbc_source_regex)
set(CPACK_SOURCE_IGNORE_FILES
    "^${kbc_source_regex}/\\.git(/|$)"
    "^${kbc_source_regex}/build[^/]*/"
    "^${kbc_source_regex}/fuzz/(corpus|artifacts)/"
    "^${kbc_source_regex}/(.*/)?(crash|leak|timeout|oom|slow-unit)-[0-9a-f]+$"
    "^${kbc_source_regex}/(.*/)?fuzz-[0-9]+\\.log$")
# A build tree of another name inside the source tree is left out too.
cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" NORMALIZE kbc_build_inside)
if(kbc_build_inside AND NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  kbc_regex_escape("${PROJECT_BINARY_DIR}" kbc_binary_regex)
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${kbc_binary_regex}/")
endif()

include(CPack)
