# Compresses one file as Debian wants it, gzip -9n: best compression, and
# neither the file's name nor its time in the header, so the result
# depends only on the content.
#
#   cmake -DGZIP=path/to/gzip -DINPUT=file -DOUTPUT=file.gz -P GzipFile.cmake
foreach(variable GZIP INPUT OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "GzipFile.cmake: ${variable} is not set")
  endif()
endforeach()
execute_process(COMMAND "${GZIP}" -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.part"
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}.part")
  message(FATAL_ERROR "${GZIP} -9n ${INPUT} failed (${status}): ${errors}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
