# An RPM package of the static program (the musl builds whose CPU's FORMATS
# name rpm make it beside their .tar.gz): installed under /usr, CPack's prefix for an RPM, it needs
# nothing of the system, so the one package installs and runs on every RPM
# distribution of its CPU, old or new.
# rpmlint's findings that are decisions, not defects, are filtered in
# rpmlintrc beside this file, each with its reason.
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
# The program is static: it needs no library and no loader of the system,
# so nothing is required of it.  rpmbuild's dependency generator would read
# the ELF file for the loader's features all the same (clang 19 links with
# only the GNU hash table, which it turns into rtld(GNU_HASH)), so it is
# not run on it; rpmbuild's own rpmlib() features stay, as rpm needs them.
set(CPACK_RPM_PACKAGE_AUTOREQ no)
# The directories the package shares with the system are the system's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/doc)
set(CPACK_RPM_USER_FILELIST
  "%doc /usr/${CMAKE_INSTALL_DOCDIR}/README.md"
  "%license /usr/${CMAKE_INSTALL_DOCDIR}/LICENSE")
# The same bytes from the same commit: the build time is the commit's
# (SOURCE_DATE_EPOCH, packaging/cpack-options.cmake.in), every file's mode
# and time are set (packaging/stage.cmake), and no build host goes into the
# header.  rpmbuild's own post-install steps are not run: the
# program is stripped already, by a strip that knows its CPU, and the
# manual page is compressed already, with gzip, which every man reads.
# The packager is the project: its CI builds what it publishes.  The
# package is in the format that every rpm since 4.14 (RHEL 8) reads, with
# a gzip payload, whatever the rpm that builds it would choose itself
# (rpm 6 writes format 6, with zstd).  Its signature header keeps no
# space for a signature to come (rpmbuild keeps 4 KiB by default, which
# rpmsign fills): the release's signing writes the header anew, and
# rpmsign --delsign then gives back these bytes exactly, which it does not
# when the signature took the kept space.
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
# rpmbuild where Debian's rpm puts it, which cpack runs (cpack-options.cmake).
# Without it the build configures, and only cpack stops: a build of the
# program alone needs no rpm.
idbanner_debian_program(CPACK_IDBANNER_RPMBUILD /usr/bin/rpmbuild rpm
  "cpack cannot make the RPM package without it; -DIDBANNER_PACKAGE_FORMATS=tgz makes none")
