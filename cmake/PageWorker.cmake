# cmake -DPAGE_DIR=... -DTEMPLATE=... -P PageWorker.cmake: writes PAGE_DIR/sw.js
# from its template, named after the page's files as built (a hash of their
# bytes), so that each build that changes them replaces the browsers' cache.
set(files index.html battle.js battle.wasm manifest.webmanifest icon-32.png icon-192.png
          icon-512.png)
set(bytes "")
foreach(file IN LISTS files)
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND bytes "${file} ${hash}\n")
endforeach()
string(SHA256 version "${bytes}")
string(SUBSTRING ${version} 0 16 BATTLE_PAGE_VERSION)
configure_file(${TEMPLATE} ${PAGE_DIR}/sw.js @ONLY)
