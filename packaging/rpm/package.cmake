# An RPM package of the static program, installed under /usr.
# It needs nothing of the system, so the one package installs and runs on
# every RPM distribution of its CPU whose rpm is 4.14 or later.
list(APPEND CPACK_GENERATOR RPM)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT) # the SPDX name
set(CPACK_RPM_PACKAGE_GROUP "Applications/System")
set(CPACK_RPM_PACKAGE_SUMMARY "${IDBANNER_SUMMARY}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${IDBANNER_DESCRIPTION}

This build is a static program: it needs no library of the system.")
set(CPACK_RPM_PACKAGE_VENDOR ${IDBANNER_PUBLISHER})
if(IDBANNER_CPU_RPM)
  set(CPACK_RPM_PACKAGE_ARCHITECTURE ${IDBANNER_CPU_RPM}) # cmake/toolchains/cpus.cmake
endif()
# The static program requires nothing of the system.  rpmbuild's dependency
# generator would still ask for rtld(GNU_HASH), so it is not run.
# rpmbuild's own rpmlib() features stay, as rpm needs them.
set(CPACK_RPM_PACKAGE_AUTOREQ no)
# The directories the package shares with the system are the system's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/doc)
set(CPACK_RPM_USER_FILELIST
  "%doc /usr/${CMAKE_INSTALL_DOCDIR}/README.md"
  "%license /usr/${CMAKE_INSTALL_DOCDIR}/LICENSE")
# The same bytes from the same commit: the build time is the commit's, and
# no build host goes into the header.  rpmbuild's post-install steps are
# not run: the program is stripped and the manual page compressed already.
# The packager is the project: its CI builds what it publishes.
# The format is the one every rpm since 4.14 (RHEL 8) reads, with a gzip
# payload; rpm 6 would write format 6, with zstd.  No space is kept for a
# signature, so rpmsign --delsign gives back these bytes exactly.
set(CPACK_RPM_SPEC_MORE_DEFINE "\
%define packager ${IDBANNER_CONTACT_MAILBOX}
%define use_source_date_epoch_as_buildtime 1
%define clamp_mtime_to_source_date_epoch 1
%define _buildhost reproducible
%define _build_id_links none
%define __os_install_post %{nil}
%define _rpmformat 4
%define _binary_payload w9.gzdio
%define __gpg_reserved_space 0")
# rpmbuild where Debian's rpm puts it.  Without it only cpack stops, so a
# build of the program alone needs no rpm.
idbanner_debian_program(CPACK_IDBANNER_RPMBUILD /usr/bin/rpmbuild rpm
  "cpack cannot make the RPM package without it; -DIDBANNER_PACKAGE_FORMATS=tgz makes none")
