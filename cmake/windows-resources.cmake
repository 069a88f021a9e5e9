# The version resource of idbanner.exe, which Explorer's Properties show.
if(WIN32)
  enable_language(RC)
  configure_file(src/version.rc.in version.rc @ONLY)
  target_sources(idbanner PRIVATE ${PROJECT_BINARY_DIR}/version.rc)
endif()
