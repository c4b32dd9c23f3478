# Checks that kbc-show sees the model and nothing of compiling: no file in
# show/ includes a header of base/ other than the model's
# (base/knowledge_base.h, base/largest_base.h), nor one of compile/,
# output/ or lsp/, nor of driver/ other than the one that compiles a source
# held in memory and hands over the model (driver/source_in_memory.h); and
# the model's headers, and that one, include nothing but text/ and the
# model's headers, so nothing of compiling comes in through them.
#
#   cmake -DSOURCE_DIR=top-level-source-dir -P check_model_only.cmake
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "check_model_only.cmake: SOURCE_DIR is not set")
endif()

set(model "base/knowledge_base.h|base/largest_base.h")
set(compiled_source "driver/source_in_memory.h")
set(project_include "#include[ \t]*\"([^\"]*)\"")

function(check_includes path allowed)
  file(STRINGS "${path}" lines REGEX "#include")
  foreach(line ${lines})
    if(line MATCHES "${project_include}")
      set(included "${CMAKE_MATCH_1}")
      if(NOT included MATCHES "^(${allowed})$")
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
        set(failures "${failures}${shown}: ${line}\n" PARENT_SCOPE)
      endif()
    endif()
  endforeach()
endfunction()

set(failures "")
file(GLOB show_files "${SOURCE_DIR}/show/*.h" "${SOURCE_DIR}/show/*.cpp")
foreach(path ${show_files})
  check_includes("${path}" "show/[^/]*|text/[^/]*|system/[^/]*|${model}|${compiled_source}")
endforeach()
foreach(header base/knowledge_base.h base/largest_base.h ${compiled_source})
  check_includes("${SOURCE_DIR}/${header}" "text/[^/]*|${model}")
endforeach()

list(LENGTH show_files count)
if(count LESS 10)
  string(APPEND failures "found only ${count} files to check under ${SOURCE_DIR}/show\n")
endif()
if(failures)
  message(FATAL_ERROR "kbc-show sees more than the model:\n${failures}")
endif()
