# Run by cpack once it has staged the install tree, before rpmbuild packs
# it (CPACK_PRE_BUILD_SCRIPTS): every file, link and directory gets the
# commit's time (SOURCE_DATE_EPOCH, packaging/cpack-options.cmake.in), since
# the RPM payload keeps each one's modification time, which a checkout or a
# build would otherwise have set.  (RPM packages are built on Linux, which
# has find and touch.)
execute_process(
  COMMAND find "${CPACK_TEMPORARY_INSTALL_DIRECTORY}" -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
  COMMAND_ERROR_IS_FATAL ANY)
