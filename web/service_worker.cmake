# Writes the service worker into the site: the list of the site's files and a version made of
# their bytes, so that any change to the site makes a new version. Any other file in the site
# folder (one an older build wrote, as nledit.data) is removed: the folder is the site, alone.
# Variables: SITE (the site folder), TEMPLATE (the worker with @SITE_VERSION@ and @SITE_FILES@),
# FILES (the site's file names, separated by commas).
string(REPLACE "," ";" names "${FILES}")
set(digests "")
set(quoted "")
foreach(name IN LISTS names)
  file(SHA256 ${SITE}/${name} digest)
  string(APPEND digests "${name} ${digest}\n")
  list(APPEND quoted "'${name}'")
endforeach()
string(SHA256 SITE_VERSION "${digests}")
string(SUBSTRING ${SITE_VERSION} 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file(${TEMPLATE} ${SITE}/service-worker.js @ONLY)

file(GLOB present LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM present ${names} service-worker.js)
foreach(name IN LISTS present)
  message(STATUS "Removing ${name} from the site: the build no longer makes it")
  file(REMOVE ${SITE}/${name})
endforeach()
