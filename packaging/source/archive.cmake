# The source archive, NAME.tar.gz in OUTPUT_DIR, with NAME.tar.gz.sha256
# beside it: exactly the files that git tracks at HEAD, below NAME/, each
# with the commit's time, so that the same commit gives the same bytes.
#   cmake -DGIT=git -DSOURCE_DIR=. -DNAME=idbanner-1.0.0 -DOUTPUT_DIR=build -P archive.cmake
set(archive ${NAME}.tar.gz)
execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} archive --format=tar.gz --prefix=${NAME}/
    --output=${OUTPUT_DIR}/${archive} HEAD
  COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 ${OUTPUT_DIR}/${archive} digest)
# The form that sha256sum --check reads.
file(WRITE ${OUTPUT_DIR}/${archive}.sha256 "${digest}  ${archive}\n")
message(STATUS "Source archive: ${OUTPUT_DIR}/${archive}")
