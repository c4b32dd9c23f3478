# Checks that the manual page keeps up with the program:
#  - every message text in base/messages.h appears in docs/kbc.1 verbatim;
#  - the code locations listed under "Runtime error" are exactly those of
#    kIoOperations in system/io_operations.cpp, and each operation's
#    failure note appears verbatim in the page of the program that says
#    it;
#  - every error number that system/posix/io_layer.cpp can end with is listed
#    under EXIT STATUS.
#
#   cmake -DSOURCE_DIR=top-level-source-dir -P check_docs.cmake
#
# With -DMAN_PAGE=docs/kbc-show.1 -DMESSAGES=show/show_messages.h (both
# relative to SOURCE_DIR) it checks only that every message of that header,
# and the failure note of each of kbc-show's operations, appears in that
# page.
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_docs.cmake: SOURCE_DIR is not set")
endif()
set(messages_only FALSE)
if(DEFINED MAN_PAGE)
  set(messages_only TRUE)
else()
  set(MAN_PAGE docs/kbc.1)
  set(MESSAGES base/messages.h)
endif()

file(READ "${SOURCE_DIR}/${MAN_PAGE}" man)
file(READ "${SOURCE_DIR}/${MESSAGES}" messages)
# A ';' would split the texts as CMake lists: both sides get a stand-in.
string(REPLACE ";" "<semicolon>" man "${man}")
string(REPLACE ";" "<semicolon>" messages "${messages}")
file(READ "${SOURCE_DIR}/system/io_operations.cpp" io_layer)
file(READ "${SOURCE_DIR}/system/posix/io_layer.cpp" error_mapping)
set(failures "")

# Messages: the string literal of every constant.
string(REGEX MATCHALL "constexpr std::string_view k[A-Za-z]+ *=[ \n]*\"[^\"]*\"" constants "${messages}")
list(LENGTH constants count)
if(count LESS 20)
  string(APPEND failures "found only ${count} messages in ${MESSAGES}\n")
endif()
foreach(constant IN LISTS constants)
  string(REGEX REPLACE ".*std::string_view (k[A-Za-z]+).*" "\\1" name "${constant}")
  string(REGEX REPLACE "[^\"]*\"([^\"]*)\"" "\\1" text "${constant}")
  string(FIND "${man}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND failures "${MAN_PAGE} lacks the message ${name}: \"${text}\"\n")
  endif()
endforeach()

# What failed, in the note after a Runtime error line: each operation's
# text, in the page of the program whose note says it (kbc-show's
# operations are those of the base it shows, named ...ShownBase).
string(REGEX MATCHALL "\\.operation = IoOperation::[A-Za-z]+,[^}]*\\.failureNote = \"[^\"]*\"" notes "${io_layer}")
list(LENGTH notes note_count)
if(note_count LESS 15)
  string(APPEND failures "found only ${note_count} failure notes in system/io_operations.cpp\n")
endif()
foreach(note IN LISTS notes)
  string(REGEX REPLACE ".*IoOperation::([A-Za-z]+),.*" "\\1" operation "${note}")
  string(REGEX REPLACE ".*failureNote = \"([^\"]*)\"" "\\1" text "${note}")
  if(operation MATCHES "ShownBase$")
    set(page docs/kbc-show.1)
  else()
    set(page docs/kbc.1)
  endif()
  if(page STREQUAL MAN_PAGE)
    string(FIND "${man}" "${text}" at)
    if(at EQUAL -1)
      string(APPEND failures "${MAN_PAGE} lacks the failure note of ${operation}: \"${text}\"\n")
    endif()
  endif()
endforeach()
if(messages_only)
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
  return()
endif()

# Code locations: the table of the I/O layer against the man page's list,
# whose entries are the lines ".B XXXX" of four hexadecimal digits.
string(REGEX MATCHALL "\\.location = 0x[0-9A-F][0-9A-F][0-9A-F][0-9A-F]" entries "${io_layer}")
set(program_locations "")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE ".*0x" "" location "${entry}")
  list(APPEND program_locations "${location}")
endforeach()
string(REGEX MATCHALL "\n\\.B [0-9A-F][0-9A-F][0-9A-F][0-9A-F]\n" lines "${man}")
set(man_locations "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(SUBSTRING "${line}" 3 4 location)
  list(APPEND man_locations "${location}")
endforeach()
# kbc-show's reading of its base shares kbc's locations for the source.
list(REMOVE_DUPLICATES program_locations)
list(SORT program_locations)
list(SORT man_locations)
if(NOT program_locations)
  string(APPEND failures "found no code locations in system/io_operations.cpp\n")
elseif(NOT program_locations STREQUAL man_locations)
  string(APPEND failures "code locations: program has ${program_locations}, docs/kbc.1 lists ${man_locations}\n")
endif()

# Error numbers: every "return N;" of ErrorNumberFor, and the fixed ones.
string(REGEX MATCH "int ErrorNumberFor[^}]*}" mapping "${error_mapping}")
string(REGEX MATCHALL "return [^;]*;" returns "${mapping}")
set(numbers 0 1 5 255)
foreach(statement IN LISTS returns)
  string(REGEX MATCHALL "[0-9]+" found "${statement}")
  list(APPEND numbers ${found})
endforeach()
list(REMOVE_DUPLICATES numbers)
string(FIND "${man}" ".SH EXIT STATUS" start)
string(FIND "${man}" ".SH FILES" end)
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${man}" ${start} ${length} exit_section)
foreach(number IN LISTS numbers)
  string(FIND "${exit_section}" "\n.B ${number}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "EXIT STATUS in docs/kbc.1 lacks ${number}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
