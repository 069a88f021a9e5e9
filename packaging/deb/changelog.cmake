# The Debian changelog, made from CHANGELOG.md, where each release's entry is
# written once: a "## idbanner VERSION (YYYY-MM-DD)" section, newest first.
# Each paragraph and list item of a section becomes an item ("  * "), its
# lines as CHANGELOG.md has them; the entry's date is the section's, at
# midnight UTC.

# idbanner_rfc2822_date(<YYYY-MM-DD> <result>): the date as Debian's
# changelog writes it, "Wed, 16 Dec 2026 00:00:00 +0000".
function(idbanner_rfc2822_date date result)
  string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" ymd "${date}")
  if(NOT ymd)
    message(FATAL_ERROR "CHANGELOG.md: '${date}' is not a date as YYYY-MM-DD")
  endif()
  # The days since 1970-01-01 of a day of the proleptic Gregorian calendar.
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  string(REGEX REPLACE "^0" "" month ${month})
  string(REGEX REPLACE "^0" "" day ${day})
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR shifted_month "(${month} + 9) % 12")
  math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
  # string(TIMESTAMP) formats SOURCE_DATE_EPOCH where it is set.
  set(saved "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  string(TIMESTAMP formatted "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved}")
  set(${result} "${formatted}" PARENT_SCOPE)
endfunction()

# idbanner_debian_changelog(<CHANGELOG.md> <output> <maintainer>)
function(idbanner_debian_changelog markdown output maintainer)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${markdown})
  file(READ ${markdown} text)
  set(heading "\n## idbanner ([^ \n]+) \\(([^)\n]*)\\)\n")
  string(REGEX MATCHALL "${heading}" headings "\n${text}")
  if(NOT headings)
    message(FATAL_ERROR "${markdown}: no section '## idbanner VERSION (YYYY-MM-DD)'")
  endif()
  # Each section: from its heading to the next one's.
  string(REGEX REPLACE "${heading}" "@SECTION@\\1 \\2@BODY@" marked "\n${text}")
  string(APPEND marked "@SECTION@")
  set(changelog "")
  while(marked MATCHES "@SECTION@([^ ]+) ([^@]*)@BODY@(.*)$")
    set(version ${CMAKE_MATCH_1})
    set(date ${CMAKE_MATCH_2})
    set(rest "${CMAKE_MATCH_3}")
    string(FIND "${rest}" "@SECTION@" end)
    string(SUBSTRING "${rest}" 0 ${end} body)
    string(SUBSTRING "${rest}" ${end} -1 marked)
    # Markdown's list items and paragraphs, as items of the entry.
    string(STRIP "${body}" body)
    set(body "\n\n${body}")
    string(REGEX REPLACE "\n- " "\n@ITEM@" body "${body}")
    string(REGEX REPLACE "\n  ([^ \n])" "\n    \\1" body "${body}")
    string(REGEX REPLACE "\n([^ \n@])" "\n    \\1" body "${body}")
    string(REGEX REPLACE "\n\n    " "\n\n@ITEM@" body "${body}")
    string(REGEX REPLACE "\n\n+" "\n" body "${body}")
    string(REPLACE "@ITEM@" "  * " body "${body}")
    idbanner_rfc2822_date(${date} when)
    string(APPEND changelog "idbanner (${version}) unstable; urgency=medium\n"
      "${body}\n\n -- ${maintainer}  ${when}\n\n")
  endwhile()
  string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
  file(CONFIGURE OUTPUT ${output} CONTENT "${changelog}")
endfunction()
