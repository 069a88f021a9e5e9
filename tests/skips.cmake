# Prints why each skipped case skipped, which CTest's summary does not say.
# SKIPS is the directory of the tests' records, a file a test, named as the
# test.
file(GLOB records LIST_DIRECTORIES false "${SKIPS}/*")
if(NOT records)
  return()
endif()
message(NOTICE "Why each case skipped:")
foreach(record IN LISTS records)
  get_filename_component(test "${record}" NAME)
  file(STRINGS "${record}" reasons)
  foreach(reason IN LISTS reasons)
    message(NOTICE "  ${test}: ${reason}")
  endforeach()
endforeach()
