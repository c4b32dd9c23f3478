# Install rules and the Debian package.
#
#   cmake --install build --prefix /usr/local   installs bin/kbc and the man page
#   cd build && cpack -G DEB                    makes kbc_VERSION_ARCH.deb
#
# The package installs under /usr: /usr/bin/kbc, the man page in section 1,
# and the user documentation with the examples under /usr/share/doc/kbc.

include(GNUInstallDirs)

install(TARGETS kbc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/kbc.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES
          ${PROJECT_SOURCE_DIR}/docs/language.md
          ${PROJECT_SOURCE_DIR}/docs/compiled-base.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.kb
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.bz.expected
          ${PROJECT_SOURCE_DIR}/examples/mistake.kb
          ${PROJECT_SOURCE_DIR}/examples/mistake.out.expected
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(KBC_PACKAGE_MAINTAINER "kbc maintainers <kbc-maintainers@example.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "kbc")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KBC_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compiler for the knowledge bases of a rule-based expert system")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KBC_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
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
language and the compiled base are described in /usr/share/doc/kbc.")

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

# A source package (cpack --config CPackSourceConfig.cmake) holds the
# sources without .git and without the build trees.
set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/build-[^/]*/")

include(CPack)
