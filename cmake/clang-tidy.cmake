# clang-tidy's findings fail the build only under the gate release.
# .clang-tidy takes whole families, so each clang-tidy release brings new checks.
# Under any other release the findings are warnings, and configure says so.
# A newer clang-tidy alone thus fails nothing.
set(IDBANNER_CLANG_TIDY_GATE "" CACHE STRING
  "The major version of clang-tidy whose findings fail the build (empty: every one's)")
if(CMAKE_CXX_CLANG_TIDY AND IDBANNER_CLANG_TIDY_GATE)
  list(GET CMAKE_CXX_CLANG_TIDY 0 clang_tidy)
  execute_process(COMMAND ${clang_tidy} --version OUTPUT_VARIABLE clang_tidy_version
    RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR NOT clang_tidy_version MATCHES "version ([0-9]+)")
    message(FATAL_ERROR "${clang_tidy} --version says no version")
  endif()
  if(NOT CMAKE_MATCH_1 EQUAL IDBANNER_CLANG_TIDY_GATE)
    message(STATUS "idbanner: clang-tidy ${CMAKE_MATCH_1} is not the gate "
      "(${IDBANNER_CLANG_TIDY_GATE}): its findings are warnings")
    list(APPEND CMAKE_CXX_CLANG_TIDY --warnings-as-errors=-*)
  endif()
endif()
