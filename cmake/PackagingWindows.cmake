# Install rules and packages of the Windows build (the windows preset):
#
#   cmake --install build-windows --prefix DIR   installs the Windows layout into DIR
#   cd build-windows && cpack -G ZIP             makes kbc-VERSION-win64.zip
#   cd build-windows && cpack -G NSIS            makes kbc-VERSION-win64.exe, the installer
#
# The layout, under the folder installed into (or the ZIP's one folder):
#   bin\kbc.exe, bin\kbc-show.exe, bin\kbc-lsp.exe   the programs alone, so that
#                                        the folder put on PATH holds nothing else
#   docs\kbc.txt, kbc-show.txt, kbc-lsp.txt   the manual pages as plain text,
#                                        formatted by groff at build time
#   docs\*.md and their pictures         as in the repository, windows.md among them
#   examples\                            the examples and their expected files
#   editors\vim\, editors\emacs\, editors\nvim\   the editor files, as in the repository
#   LICENSE.txt                          the licence
# The docs, the examples and the editor files keep their places relative
# to each other as in the repository, so the links between them hold.
#
# Windows has no man(1), so the manual pages come as text that any editor
# or `more` shows: groff's ASCII device loses nothing of pages written in
# Czech without diacritics, and groff-base is already what the man pages'
# own tests use. (HTML would need groff's full package or mandoc.)

find_program(KBC_GROFF groff)
if(NOT KBC_GROFF)
  message(FATAL_ERROR "groff not found (Debian: groff-base), which formats the manual pages as text for Windows; "
                      "scripts/install-debian-packages installs it and every other package the build needs")
endif()
set(kbc_man_text_script ${CMAKE_CURRENT_LIST_DIR}/ManPageText.cmake)
set(kbc_man_texts "")
foreach(page kbc kbc-show kbc-lsp)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/docs/${page}.txt
    COMMAND ${CMAKE_COMMAND} -DGROFF=${KBC_GROFF} -DINPUT=${PROJECT_SOURCE_DIR}/docs/${page}.1
            -DOUTPUT=${PROJECT_BINARY_DIR}/docs/${page}.txt -P ${kbc_man_text_script}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.1 ${kbc_man_text_script}
    COMMENT "Formatting docs/${page}.1 as text"
    VERBATIM)
  list(APPEND kbc_man_texts ${PROJECT_BINARY_DIR}/docs/${page}.txt)
endforeach()
add_custom_target(man_page_texts ALL DEPENDS ${kbc_man_texts})

install(TARGETS kbc kbc-show kbc-lsp RUNTIME DESTINATION bin)
install(FILES ${kbc_man_texts} DESTINATION docs)
install(FILES
          ${PROJECT_SOURCE_DIR}/docs/language.md
          ${PROJECT_SOURCE_DIR}/docs/compiled-base.md
          ${PROJECT_SOURCE_DIR}/docs/kbc-show.md
          ${PROJECT_SOURCE_DIR}/docs/diagnosis-network.svg
          ${PROJECT_SOURCE_DIR}/docs/engine-network.svg
          ${PROJECT_SOURCE_DIR}/docs/editors.md
          ${PROJECT_SOURCE_DIR}/docs/editors-nvim.svg
          ${PROJECT_SOURCE_DIR}/docs/windows.md
        DESTINATION docs)
install(FILES
          ${PROJECT_SOURCE_DIR}/examples/README.md
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.kb
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.bz.expected
          ${PROJECT_SOURCE_DIR}/examples/diagnosis.out.expected
          ${PROJECT_SOURCE_DIR}/examples/mistake.kb
          ${PROJECT_SOURCE_DIR}/examples/mistake.out.expected
          ${PROJECT_SOURCE_DIR}/examples/mistake.err.expected
        DESTINATION examples)
foreach(kind ftdetect ftplugin syntax)
  install(FILES ${PROJECT_SOURCE_DIR}/editors/vim/${kind}/kb.vim DESTINATION editors/vim/${kind})
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/editors/emacs/kb-mode.el DESTINATION editors/emacs)
install(FILES ${PROJECT_SOURCE_DIR}/editors/nvim/kbc-lsp.lua DESTINATION editors/nvim)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_GENERATOR "ZIP;NSIS")
set(CPACK_PACKAGE_NAME "kbc")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "the kbc authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "compiler for the knowledge bases of a rule-based expert system")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_SYSTEM_NAME "win64")
set(CPACK_STRIP_FILES ON)
# One folder, kbc, under Program Files, and one uninstall key of that name,
# whatever the version: a newer installer replaces the older one's files.
set(CPACK_PACKAGE_INSTALL_DIRECTORY "kbc")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "kbc")
set(CPACK_NSIS_PACKAGE_NAME "kbc ${PROJECT_VERSION}")
set(CPACK_NSIS_DISPLAY_NAME "kbc ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# The installer's own template (cmake/windows/NSIS.template.in): a 64-bit
# installer, which CPack's template is not, with PATH as a component that a
# silent installation takes too, and an uninstaller that removes the PATH
# entry it added.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)

include(CPack)
