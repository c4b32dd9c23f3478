# Formats one manual page as a plain text file for Windows, which has no
# man(1): groff's ASCII device (the pages' messages are Czech without
# diacritics, so nothing is lost), without the overstrikes and escape
# sequences with which a terminal shows bold and underlined text, 80
# columns wide as man formats for a console, and with CR LF line ends, as
# Windows' own text files have them.
#
#   cmake -DGROFF=path/to/groff -DINPUT=docs/kbc.1 -DOUTPUT=kbc.txt -P ManPageText.cmake
#
# Any warning of groff fails the step, as it fails the man page's own test.
foreach(variable GROFF INPUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "ManPageText.cmake: ${variable} is not set")
  endif()
endforeach()
execute_process(COMMAND "${GROFF}" -man -Tascii -P-cbou -ww "${INPUT}"
                RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "${GROFF} -man -Tascii ${INPUT} failed (${status}): ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}.part" "${text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
