# The include graph check run on planted/, a tree with one fault of each
# kind: passes only when the check fails with exactly the findings of
# planted/findings.txt, so that a check which stopped seeing a fault (or
# began to see one that is not there) shows up here.
#   cmake -DCHECK=<include_graph program> -P expect_findings.cmake
execute_process(COMMAND ${CHECK} graph.md src
  WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/planted
  RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE errors)
file(READ ${CMAKE_CURRENT_LIST_DIR}/planted/findings.txt expected)
if(NOT status EQUAL 1 OR NOT found STREQUAL expected)
  message(FATAL_ERROR "include_graph on planted/ exited with ${status} ${errors}and printed:\n${found}"
                      "instead of exiting with 1 after:\n${expected}")
endif()
message(STATUS "include_graph reports every planted fault")
