# The source archive, NAME.tar.gz in OUTPUT_DIR, with its .sha256 beside it.
# It holds the files that git tracks at HEAD, below NAME/, with the commit's
# time, so the same commit gives the same bytes.
#   cmake -DGIT=git -DSOURCE_DIR=. -DNAME=idbanner-VERSION -DOUTPUT_DIR=build -P archive.cmake
set(archive ${NAME}.tar.gz)
# The archive is the commit's, so a work tree that differs is refused.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
  OUTPUT_VARIABLE changes COMMAND_ERROR_IS_FATAL ANY)
if(NOT changes STREQUAL "")
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short HEAD
    OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE)
  message(FATAL_ERROR "dist archives the commit HEAD (${head}), but the work tree differs "
    "from it:\n${changes}Commit or stash the changes first.")
endif()
# Whatever the builder's Git configuration says: the modes that a umask of
# 022 gives (Git's own default umask is 002), and Git's own gzip.
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} -c tar.umask=022 -c "tar.tar.gz.command=git archive gzip"
    archive --format=tar.gz --prefix=${NAME}/
    --output=${OUTPUT_DIR}/${archive} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${OUTPUT_DIR}/${archive} digest)
# The form that sha256sum --check reads.
file(WRITE ${OUTPUT_DIR}/${archive}.sha256 "${digest}  ${archive}\n")
message(STATUS "Source archive: ${OUTPUT_DIR}/${archive}")
