# The manual page, made from its template and compressed as manual pages are.
if(WIN32)
  return()
endif()

# gzip makes shipped bytes: on Linux, Debian's, not the first on PATH.
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  idbanner_debian_program(IDBANNER_GZIP /usr/bin/gzip gzip)
else()
  find_program(IDBANNER_GZIP gzip REQUIRED)
endif()
add_custom_target(compressed-docs ALL)

# idbanner_gzip(NAME): NAME.gz in the build tree, from NAME there.
function(idbanner_gzip name)
  # -n: no name or time stamp in the header, so the bytes depend on the text alone.
  add_custom_command(OUTPUT ${name}.gz
    COMMAND ${IDBANNER_GZIP} -9nkf ${name}
    DEPENDS ${PROJECT_BINARY_DIR}/${name}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR} VERBATIM)
  target_sources(compressed-docs PRIVATE ${PROJECT_BINARY_DIR}/${name}.gz)
endfunction()

# The page's banner and its sizes come from the golden file.
# In roff, a backslash is \e and a hyphen-minus \-.
# A line that begins with a dot or a quote would be a request without \&.
set(banner_file ${PROJECT_SOURCE_DIR}/tests/banner.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${banner_file})
file(READ ${banner_file} banner)
file(SIZE ${banner_file} IDBANNER_BANNER_BYTES)
string(REGEX MATCHALL "\n" newlines "${banner}")
list(LENGTH newlines lines)
math(EXPR IDBANNER_BANNER_CRLF_BYTES "${IDBANNER_BANNER_BYTES} + ${lines}")
string(REPLACE "\\" "\\e" banner "${banner}")
string(REPLACE "-" "\\-" banner "${banner}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" banner "${banner}")
string(REGEX REPLACE "\n$" "" IDBANNER_BANNER_ROFF "${banner}")
configure_file(man/idbanner.1.in idbanner.1 @ONLY)
idbanner_gzip(idbanner.1)
