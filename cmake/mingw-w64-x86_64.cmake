# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (mingw-w64,
# g++-mingw-w64-x86-64-posix): the posix thread model, whose C++ runtime
# has std::thread and std::mutex. The programs and the tests run under
# Wine (wine64) on the build machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kbc_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kbc_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kbc_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${kbc_mingw}-windres)

# Only MinGW's own headers and libraries: never the build machine's /usr,
# whose glibc headers would shadow MinGW's.
set(CMAKE_FIND_ROOT_PATH /usr/${kbc_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What runs a built program or test: Wine, with a prefix of the build's
# own and without its debugging chatter. The tests start a detached
# wineserver first (cmake/WineServer.cmake): a Wine process that
# starts the server itself holds its output open until the server ends.
find_program(KBC_WINE NAMES wine)
if(KBC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${KBC_WINE})
endif()
