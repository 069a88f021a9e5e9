# CHANGELOG.md's newest entry must be this version's.
# Its date is the release's date, IDBANNER_RELEASE_DATE, kept in the cache.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md idbanner_newest REGEX "^## " LIMIT_COUNT 1)
if(NOT idbanner_newest MATCHES "^## idbanner ([^ ]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
  message(FATAL_ERROR "CHANGELOG.md's first heading is not '## idbanner VERSION (YYYY-MM-DD)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest entry is ${CMAKE_MATCH_1}, not ${PROJECT_VERSION}")
endif()
set(IDBANNER_RELEASE_DATE ${CMAKE_MATCH_2} CACHE INTERNAL "CHANGELOG.md's newest date")
