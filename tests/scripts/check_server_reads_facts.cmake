# Checks that kbc-lsp reads what the compiler tells and restates none of
# its messages: no file in lsp/ includes base/messages.h or names one of
# its texts (msg::), nor holds a copy of one (each text of 12 characters
# or more; the shorter ones, such as " : ", are no message of their own).
#
#   cmake -DSOURCE_DIR=top-level-source-dir -P check_server_reads_facts.cmake
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_server_reads_facts.cmake: SOURCE_DIR is not set")
endif()

file(READ "${SOURCE_DIR}/base/messages.h" messages)
string(REGEX MATCHALL "std::string_view k[A-Za-z]+ =[ \t\r\n]*\"[^\"]*\"" definitions "${messages}")
set(texts "")
foreach(definition ${definitions})
  string(REGEX REPLACE ".*\"([^\"]*)\"" "\\1" text "${definition}")
  string(LENGTH "${text}" length)
  if(length GREATER_EQUAL 12)
    list(APPEND texts "${text}")
  endif()
endforeach()

set(failures "")
file(GLOB server_files "${SOURCE_DIR}/lsp/*.h" "${SOURCE_DIR}/lsp/*.cpp")
foreach(path ${server_files})
  file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
  file(READ "${path}" content)
  if(content MATCHES "#include[ \t]*\"base/messages.h\"")
    string(APPEND failures "${shown} includes base/messages.h\n")
  endif()
  if(content MATCHES "[^_a-z]msg::")
    string(APPEND failures "${shown} names a compiler's message (msg::)\n")
  endif()
  foreach(text ${texts})
    string(FIND "${content}" "${text}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "${shown} holds the compiler's text \"${text}\"\n")
    endif()
  endforeach()
endforeach()

list(LENGTH texts text_count)
list(LENGTH server_files file_count)
if(text_count LESS 30 OR file_count LESS 10)
  string(APPEND failures "found only ${text_count} texts and ${file_count} files to check under ${SOURCE_DIR}\n")
endif()
if(failures)
  message(FATAL_ERROR "kbc-lsp restates the compiler's messages:\n${failures}")
endif()
