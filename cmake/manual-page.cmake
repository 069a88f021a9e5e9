# The manual page carries the version, its date and the README's place;
# installed, it is compressed as manual pages are.  idbanner_gzip() serves
# the Debian changelog too.
if(WIN32)
  return()
endif()

find_program(IDBANNER_GZIP gzip REQUIRED)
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

configure_file(man/idbanner.1.in idbanner.1 @ONLY)
idbanner_gzip(idbanner.1)
