# Formats docs/kbc.1 with groff, all warnings on, for a UTF-8 terminal and
# for the ASCII one that man(1) formats for in the C locale (a fresh
# machine's), and fails on any warning or error: a man page that groff
# complains about renders badly in man(1).
#
#   cmake -DGROFF=path/to/groff -DMAN_PAGE=docs/kbc.1 -P check_man_page.cmake
foreach(variable GROFF MAN_PAGE)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_man_page.cmake: ${variable} is not set")
  endif()
endforeach()
foreach(device utf8 ascii)
  execute_process(COMMAND "${GROFF}" -man -T${device} -ww -z "${MAN_PAGE}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "groff -T${device} (${status}) on ${MAN_PAGE}:\n${output}")
  endif()
endforeach()
