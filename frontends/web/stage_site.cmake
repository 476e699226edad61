# Stages the static site: copies the page, the manifest and its screenshots beside sumtrail.js / sumtrail.wasm and
# writes the service worker with the list of files to cache and a version made from their contents.
# Run as: cmake -DSOURCE=<frontends/web> -DSITE=<site dir> -P stage_site.cmake
foreach(file index.html manifest.json)
  configure_file(${SOURCE}/${file} ${SITE}/${file} COPYONLY)
endforeach()
# The install prompt's screenshots: pictures the headless runner drew (`make screenshots`).
foreach(file menu.png game_drag.png wide_game_drag.png)
  configure_file(${SOURCE}/../../docs/screenshots/${file} ${SITE}/screenshots/${file} COPYONLY)
endforeach()

set(files index.html manifest.json sumtrail.js sumtrail.wasm icons/icon-192.png icons/icon-512.png)
set(listed "'./'")
set(hashes "")
foreach(file ${files})
  if(NOT EXISTS ${SITE}/${file})
    message(WARNING "the site has no ${file} (icons come from `make web`)")
    continue()
  endif()
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file}:${hash};")
  string(APPEND listed ", './${file}'")
endforeach()
# The script faces are not cached ahead (a player needs at most one script's), but a new face
# is a new site all the same.
file(GLOB faces RELATIVE ${SITE} ${SITE}/fonts/*.woff2)
foreach(file ${faces})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${file}:${hash};")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SITE_VERSION)
set(SITE_FILES ${listed})
configure_file(${SOURCE}/sw.js.in ${SITE}/sw.js @ONLY)
