# Runs the layer check on the fixture CASE (its tree and its layers.cmake) and passes when it fails with
# exactly the lines of CASE/expected.txt, in any order.
#
#   cmake -DCASE=<fixture folder> -P cmake/layer-check/run_case.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CASE} -DGRAPH=${CASE}/layers.cmake
          -P ${CMAKE_CURRENT_LIST_DIR}/../check_layers.cmake
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
message("${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed on ${CASE}, which breaks its graph")
endif()

file(STRINGS ${CASE}/expected.txt expected)
string(REPLACE "\n" ";" lines "${output}")
foreach(line IN LISTS expected)
  if(NOT line IN_LIST lines)
    message(FATAL_ERROR "the check did not report: ${line}")
  endif()
endforeach()
list(LENGTH expected count)
if(NOT output MATCHES "(^|\n) *${count} layer crossings in ")
  message(FATAL_ERROR "the check reported other crossings than the ${count} of ${CASE}/expected.txt")
endif()
