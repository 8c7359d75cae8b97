# The page: the game's WebAssembly, its loader, the shell page and the packed assets, all in
# ${CMAKE_BINARY_DIR}/site (index.html, index.js, index.wasm, index.data). tools/web/build.sh
# then gives them content-hashed names, adds the app's manifest, icons and service worker and
# precompresses what is worth it (tools/web/finish_site.mjs).
set(site_dir "${CMAKE_BINARY_DIR}/site")
set(web_dir "${CMAKE_SOURCE_DIR}/tools/web")

# The page carries its clips as Ogg Vorbis (tools/soundsynth encodes them): a tenth of the WAVs.
if(NOT SANDBOX_OGGENC)
  message(FATAL_ERROR "the browser build packs its sounds as Ogg Vorbis: install vorbis-tools (tools/web/install-web-deps.sh)")
endif()
set(packed_sounds "${CMAKE_BINARY_DIR}/generated-assets/sounds-ogg")

# Only the glyphs the game's text draws (both languages: the ranges of src/platform/ui/font.cpp),
# without hinting, which stb_truetype does not read: about 30 KB instead of 760 KB.
find_program(SANDBOX_PYFTSUBSET pyftsubset)
if(NOT SANDBOX_PYFTSUBSET)
  message(FATAL_ERROR "the browser build packs a subset of its font: install fonttools (tools/web/install-web-deps.sh)")
endif()
set(font_subset "${CMAKE_BINARY_DIR}/generated-assets/font/DejaVuSans.ttf")
add_custom_command(
  OUTPUT "${font_subset}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/generated-assets/font"
  COMMAND ${SANDBOX_PYFTSUBSET} "${SANDBOX_WEB_FONT}"
          --unicodes=U+0020-007E,U+00A0-00FF,U+0400-045F,U+2010-2027,U+2116
          --no-hinting --drop-tables+=FFTM "--output-file=${font_subset}"
  DEPENDS "${SANDBOX_WEB_FONT}"
  COMMENT "Cutting the font down to the game's glyphs"
  VERBATIM)
add_custom_target(web_font DEPENDS "${font_subset}")

# What both builds of the page link: WebGL 2, the saves' IndexedDB, the page's calls into the
# game and the packed assets.
function(sandbox_page_link target)
  add_dependencies(${target} sounds_ogg web_font)
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # The saves folder is kept in the page's IndexedDB.
    -lidbfs.js
    -sEXPORTED_FUNCTIONS=_main,_sandbox_status,_sandbox_locate,_sandbox_project,_sandbox_layout,_sandbox_saves_not_stored
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${packed_sounds}@/generated-assets/sounds"
    "SHELL:--preload-file ${font_subset}@${SANDBOX_WEB_FONT}"
    "SHELL:--preload-file ${web_dir}/scripts@/scripts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${font_subset}" ${packed}
                                                             "${packed_list}")
endfunction()
# Relink when anything packed changes, and when a file is added to the packed folders or
# removed from them: the pack follows the list of files, not only the files there.
file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*" "${web_dir}/scripts/*")
include(${CMAKE_SOURCE_DIR}/cmake/file_list.cmake)
set(packed_list "${CMAKE_BINARY_DIR}/packed-files.txt")
sandbox_write_file_list("${packed_list}" ${packed})

# The one-thread build, with the page itself: what every browser can run.
set_target_properties(sandbox PROPERTIES
  OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site_dir}")
sandbox_page_link(sandbox)
target_link_options(sandbox PRIVATE
  "--shell-file=${web_dir}/shell.html"
  # The generated page breaks Emscripten 3.1.6's HTML minifier.
  -sMINIFY_HTML=0)
set_property(TARGET sandbox APPEND PROPERTY LINK_DEPENDS "${web_dir}/shell.html")

# The threaded build (index-mt.js, .wasm, .worker.js, .data), which the page loads when it is
# cross-origin isolated: the same objects linked with shared memory. The page sets
# Module.sbPhysicsWorkers to the physics' worker count before it loads the script, and those
# workers are started before the game, so the physics' pool gets them at once.
add_executable(sandbox_mt ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(sandbox_mt PRIVATE sb_session sb_window)
set_target_properties(sandbox_mt PROPERTIES
  OUTPUT_NAME index-mt SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site_dir}")
sandbox_page_link(sandbox_mt)
target_link_options(sandbox_mt PRIVATE -pthread "-sPTHREAD_POOL_SIZE=Module.sbPhysicsWorkers")

# The same game for node, reading the real disk: headless runs and the scene checker of the
# WebAssembly build (tools/web/measure.sh compares its speed with the desktop build's).
add_executable(sandbox_node ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(sandbox_node PRIVATE sb_session sb_window)
target_link_options(sandbox_node PRIVATE -sNODERAWFS=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The threaded build for node, built on request (tools/web/same_dump.sh): the same script on
# the same thread count must leave the same dump in WebAssembly too. The runtime exits at the
# end of the run, or node would wait on the idle workers.
add_executable(sandbox_node_mt EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(sandbox_node_mt PRIVATE sb_session sb_window)
target_link_options(sandbox_node_mt PRIVATE -sNODERAWFS=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -pthread -sPTHREAD_POOL_SIZE=7 -sEXIT_RUNTIME=1)
