# Run by the build once the site is complete: writes the service worker with the site's version
# (a digest of every file) and list of files, then the zip for game sites, index.html at its root.
#   cmake -DSITE=DIR -DTEMPLATE=sw.js.in -DZIP=FILE -P site.cmake
file(GLOB_RECURSE files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digests "")
set(quoted "")
foreach(f ${files})
  file(SHA256 ${SITE}/${f} sum)
  string(APPEND digests "${f} ${sum}\n")
  list(APPEND quoted "'${f}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)

list(APPEND files sw.js)
file(REMOVE ${ZIP})
# A fixed time stamp: the same site gives the same zip.
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 -- ${files}
                WORKING_DIRECTORY ${SITE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot write ${ZIP}")
endif()
message(STATUS "site version ${SITE_VERSION}; ${ZIP}")
