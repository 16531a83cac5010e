# The browser page: build/web/index.html with its .js, .wasm and .data (the
# scenes, the assets and the font, preloaded before the game starts).
set_target_properties(fidgetbox PROPERTIES OUTPUT_NAME index SUFFIX ".html")
set(_web ${CMAKE_SOURCE_DIR}/web)
target_link_options(fidgetbox PRIVATE
  --shell-file ${_web}/shell.html
  --preload-file ${CMAKE_SOURCE_DIR}/scenes@/scenes
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets
  --preload-file ${FIDGET_ASSET_DIR}/DejaVuSans.ttf@/assets/DejaVuSans.ttf
  --pre-js ${_web}/prefs_storage.js
  --pre-js ${_web}/audio_unlock.js
  -lidbfs.js
  -O2
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sEXPORTED_RUNTIME_METHODS=['FS']
  # emcc's HTML minifier breaks at -O2 and above in this version.
  -sMINIFY_HTML=0
  # SDL's audio and emscripten's OpenAL call these from JavaScript.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']")
set_property(TARGET fidgetbox APPEND PROPERTY LINK_DEPENDS "${_web}/shell.html;${_web}/prefs_storage.js;${_web}/audio_unlock.js")
