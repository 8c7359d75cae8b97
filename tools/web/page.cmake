# The page: the game's WebAssembly, its loader, the shell page and the packed assets, all in
# ${CMAKE_BINARY_DIR}/site (index.html, index.js, index.wasm, index.data).
set(site_dir "${CMAKE_BINARY_DIR}/site")
set(web_dir "${CMAKE_SOURCE_DIR}/tools/web")
set(generated_sounds "${CMAKE_BINARY_DIR}/generated-assets/sounds")
set_target_properties(sandbox PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site_dir}")
add_dependencies(sandbox sounds)
target_link_options(sandbox PRIVATE
  "--shell-file=${web_dir}/shell.html"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The generated page breaks Emscripten 3.1.6's HTML minifier.
  -sMINIFY_HTML=0
  -sEXPORTED_FUNCTIONS=_main,_sandbox_status,_sandbox_locate,_sandbox_project,_sandbox_layout
  -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${generated_sounds}@/generated-assets/sounds"
  "SHELL:--preload-file ${SANDBOX_WEB_FONT}@${SANDBOX_WEB_FONT}"
  "SHELL:--preload-file ${web_dir}/scripts@/scripts")
# Relink when the page or anything packed changes.
file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${web_dir}/scripts/*")
set_property(TARGET sandbox APPEND PROPERTY LINK_DEPENDS "${web_dir}/shell.html" ${packed})

# The same game for node, reading the real disk: headless runs and the scene checker of the
# WebAssembly build (tools/web/measure.sh compares its speed with the desktop build's).
add_executable(sandbox_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(sandbox_node PRIVATE sb_session sb_window)
target_link_options(sandbox_node PRIVATE -sNODERAWFS=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
