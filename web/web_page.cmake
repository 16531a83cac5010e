# The browser page: build/web/index.html with its .js, .wasm and .data (the
# scenes, the assets and the font, preloaded before the game starts).
set_target_properties(fidgetbox PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set(_web ${CMAKE_SOURCE_DIR}/web)
# SHELL: keeps each flag with its value (CMake folds repeated options).
target_link_options(fidgetbox PRIVATE
  "SHELL:--shell-file ${_web}/shell.html"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${FIDGET_ASSET_DIR}/DejaVuSans.ttf@/assets/DejaVuSans.ttf"
  "SHELL:--pre-js ${_web}/prefs_storage.js"
  "SHELL:--pre-js ${_web}/audio_unlock.js"
  -lidbfs.js
  -O2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=['FS']
  # emcc's HTML minifier breaks at -O2 and above in this version.
  -sMINIFY_HTML=0
  "SHELL:--js-library ${_web}/page_library.js")
set_property(TARGET fidgetbox APPEND PROPERTY LINK_DEPENDS
  "${_web}/shell.html;${_web}/prefs_storage.js;${_web}/audio_unlock.js;${_web}/page_library.js")
