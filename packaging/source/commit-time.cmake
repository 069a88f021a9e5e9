# The time of the commit being built, in seconds since the epoch, unless
# SOURCE_DATE_EPOCH is set.  Every time stamp of the packages is this one,
# so two runs give the same bytes.  A source archive carries it in
# commit-time, which git archive fills in.  A checkout asks git of its own
# repository only, never of one that a copy of the tree lies in.
#
#   cmake -DSOURCE_DIR=DIR -P packaging/source/commit-time.cmake    prints it

# idbanner_commit_time(<source dir> <git or empty> <result>)
function(idbanner_commit_time source_dir git result)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${result} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  set(epoch 1797379200) # 2026-12-16, for a tree that is neither
  file(READ "${source_dir}/packaging/source/commit-time" stamp)
  string(STRIP "${stamp}" stamp)
  if(stamp MATCHES "^[0-9]+$")
    set(epoch ${stamp})
  elseif(EXISTS "${git}" AND EXISTS "${source_dir}/.git")
    execute_process(COMMAND "${git}" log -1 --format=%ct
      WORKING_DIRECTORY "${source_dir}"
      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_time MATCHES "^[0-9]+$")
      set(epoch ${commit_time})
    endif()
  endif()
  set(${result} ${epoch} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  find_program(git git)
  idbanner_commit_time("${SOURCE_DIR}" "${git}" epoch)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${epoch})
endif()
