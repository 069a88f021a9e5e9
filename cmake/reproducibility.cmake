# The same source gives the same program, wherever it is built.
if(MSVC)
  # No time stamps in the objects or the image (/Brepro, the compiler's and
  # the linker's), and a debug directory that names the PDB without the
  # build machine's path.
  target_compile_options(idbanner_options INTERFACE /Brepro)
  target_link_options(idbanner_options INTERFACE /Brepro /PDBALTPATH:%_PDB%)
else()
  # Keep the build machine's paths out of the binary, debug information
  # included: the directories themselves (the compilation directory has no
  # trailing slash) become ".".  The build tree comes last, so that it wins
  # where it lies inside the source tree.
  target_compile_options(idbanner_options INTERFACE
    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=."
    "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
  if(WIN32)
    # The PE linker stamps the link time into the header unless told not to.
    target_link_options(idbanner_options INTERFACE "LINKER:--no-insert-timestamp")
  endif()
endif()
