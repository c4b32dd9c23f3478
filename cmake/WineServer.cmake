# A build for Windows runs its programs under Wine (the toolchain file's
# emulator): the example at build time, the tests' listing after each test
# program is linked, and the tests. Each of those finds the prefix's
# wineserver started, detached, by cmake/start-wineserver.sh: a build step
# before the first of them, and CTest before the tests.
set(kbc_wine_prefix ${CMAKE_BINARY_DIR}/wine)
set(kbc_start_wineserver sh ${CMAKE_CURRENT_LIST_DIR}/start-wineserver.sh ${kbc_wine_prefix})
add_custom_target(wine_server
  COMMAND ${kbc_start_wineserver}
  COMMENT "Starting the wineserver of ${kbc_wine_prefix}"
  VERBATIM)
add_dependencies(example wine_server)
add_dependencies(kbc_system wine_server)
list(JOIN kbc_start_wineserver " " kbc_pre_test)
file(WRITE ${CMAKE_BINARY_DIR}/CTestCustom.cmake "set(CTEST_CUSTOM_PRE_TEST \"${kbc_pre_test}\")\n")
