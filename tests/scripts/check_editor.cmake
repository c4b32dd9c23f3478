# Runs an editor headless on a source with a warning and an error, and
# compares where it says they are with the expected list:
#  - Vim: :make with 'makeprg' set to kbc and the default 'errorformat';
#    quickfix.txt holds the valid entries as file|line|text;
#  - Emacs: M-x compile, then next-error twice; next-error.txt holds the
#    file and line each jump landed on and the message's type (1 warning,
#    2 error).
#
#   cmake -DEDITOR=vim|emacs -DPROGRAM=path/to/editor -DKBC=path/to/kbc
#         -DWORK_DIR=dir -P check_editor.cmake
#
# Without PROGRAM the test is skipped: its output starts with "SKIP".
foreach(variable EDITOR KBC WORK_DIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "check_editor.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT PROGRAM)
  message("SKIP: ${EDITOR} not found (Debian: ${EDITOR}-nox)")
  return()
endif()

set(editors "${CMAKE_CURRENT_LIST_DIR}/editors")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${editors}/kb.txt" DESTINATION "${WORK_DIR}")
set(ENV{KBC} "${KBC}")
set(ENV{SOURCE} "kb.txt")
if(EDITOR STREQUAL "vim")
  set(command "${PROGRAM}" -es -u NONE -i NONE -N -S "${editors}/quickfix.vim")
  set(result quickfix.txt)
  set(expected "${editors}/quickfix.expected")
elseif(EDITOR STREQUAL "emacs")
  set(command "${PROGRAM}" --batch -Q -l "${editors}/next_error.el")
  set(result next-error.txt)
  set(expected "${editors}/next-error.expected")
else()
  message(FATAL_ERROR "check_editor.cmake: no editor ${EDITOR}")
endif()

execute_process(COMMAND ${command}
                WORKING_DIRECTORY "${WORK_DIR}"
                INPUT_FILE /dev/null
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT EXISTS "${WORK_DIR}/${result}")
  message(FATAL_ERROR "${EDITOR} ended with ${status} and wrote no ${result}:\n${output}")
endif()
# Byte for byte: a stray CR in an entry's text fails it too.
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/${result}" "${expected}"
                RESULT_VARIABLE differs)
if(differs)
  file(READ "${WORK_DIR}/${result}" got)
  message(FATAL_ERROR "${EDITOR}: ${result} differs from ${expected}; got:\n${got}")
endif()
