# The time of the commit being built, in seconds since the epoch, which
# every time stamp of the packages is, unless the caller sets
# SOURCE_DATE_EPOCH: two runs then give the same bytes, wherever the tree
# is.  (The source archive's are git archive's, the commit's, always.)  The source archive carries its commit's time in commit-time beside
# this file, which git archive fills in (export-subst in .gitattributes); a
# checkout of the project asks git, of its own repository only, never of
# one that a copy of the tree happens to lie in.
#
#   cmake -DSOURCE_DIR=DIR -P packaging/source/commit-time.cmake    prints it
#
# and packaging/cpack-options.cmake.in calls idbanner_commit_time().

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
