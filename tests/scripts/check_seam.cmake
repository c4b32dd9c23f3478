# Checks that the operating system stays behind the seam of system/:
#  - no file of the programs outside system/ (driver/, base/, text/,
#    compile/, output/, show/, lsp/) includes a header of an operating
#    system or the inside of an implementation (system/posix/,
#    system/windows/);
#  - no header of the seam itself (system/*.h) includes either.
# The tests and the fuzzers may include system/posix/backend.h to play the
# operating system.
#
#   cmake -DSOURCE_DIR=top-level-source-dir -P check_seam.cmake
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_seam.cmake: SOURCE_DIR is not set")
endif()

set(os_header "#include[ \t]*<(unistd|fcntl|poll|signal|termios|dirent|pthread|windows|io)\\.h>|#include[ \t]*<(sys|linux|asm)/[^>]*>")
set(posix_inside "#include[ \t]*\"system/(posix|windows)/[^\"]*\"")

set(checked "")
foreach(folder driver base text compile output show lsp)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  list(APPEND checked ${files})
endforeach()
file(GLOB seam_headers "${SOURCE_DIR}/system/*.h")
list(APPEND checked ${seam_headers})

set(failures "")
foreach(path ${checked})
  file(STRINGS "${path}" lines REGEX "#include")
  foreach(line ${lines})
    if(line MATCHES "${os_header}" OR line MATCHES "${posix_inside}")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
      string(APPEND failures "${shown}: ${line}\n")
    endif()
  endforeach()
endforeach()

list(LENGTH checked count)
if(count LESS 20)
  string(APPEND failures "found only ${count} files to check under ${SOURCE_DIR}\n")
endif()
if(failures)
  message(FATAL_ERROR "an operating system shows outside system/:\n${failures}")
endif()
