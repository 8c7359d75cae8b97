# Settings of the browser build (included by the top-level CMakeLists.txt under Emscripten).
# Nothing here is downloaded: Bullet comes from Debian's source package, compiled by
# tools/web/build.sh; JSON, fmt and stb are header-only and come from the machine's packages.
set(SANDBOX_WEB_BULLET_SOURCE "" CACHE PATH "Bullet's source tree (Debian's source package)")
set(SANDBOX_WEB_BULLET_BUILD "" CACHE PATH "Bullet compiled for WebAssembly from that tree")
if(NOT EXISTS "${SANDBOX_WEB_BULLET_BUILD}/src/BulletDynamics/libBulletDynamics.a")
  message(FATAL_ERROR "the browser build needs Bullet compiled for WebAssembly: run tools/web/build.sh")
endif()

# The page reads its data from the files packed with it.
set(SANDBOX_ASSET_DIR "/assets")
set(SANDBOX_GENERATED_ASSET_DIR "/generated-assets")
set(SANDBOX_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

# The machine's /usr/include cannot be on the path (its C library is not Emscripten's): link
# just the header-only libraries into a folder of their own.
set(host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${host_include}")
foreach(dir nlohmann fmt stb)
  if(NOT EXISTS "${host_include}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_include}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${host_include}")
add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${host_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
# stb's headers are included as <stb/...> and, in the renderer, as <stb_image.h>.
include_directories(SYSTEM "${host_include}" "${host_include}/stb")

add_library(sb_web_bullet INTERFACE)
target_include_directories(sb_web_bullet SYSTEM INTERFACE "${SANDBOX_WEB_BULLET_SOURCE}/src")
# Bullet is compiled with its threads (BULLET2_MULTITHREADING); its headers lock their pools
# and counters only when the including code says so too.
target_compile_definitions(sb_web_bullet INTERFACE BT_THREADSAFE=1)
target_link_libraries(sb_web_bullet INTERFACE
  "${SANDBOX_WEB_BULLET_BUILD}/src/BulletDynamics/libBulletDynamics.a"
  "${SANDBOX_WEB_BULLET_BUILD}/src/BulletCollision/libBulletCollision.a"
  "${SANDBOX_WEB_BULLET_BUILD}/src/LinearMath/libLinearMath.a")

# Emscripten 3.1.6's libc++ keeps coroutines under std::experimental; compat/ names them in std.
include_directories(SYSTEM "${CMAKE_CURRENT_LIST_DIR}/compat")
# Clang 14 flags a capture that only some instantiations of an `if constexpr` use; GCC builds
# keep every other warning.
add_compile_options(-Wno-unused-lambda-capture)
# Everything is compiled once with atomics and bulk memory (-pthread): the page's two builds,
# with threads (for a cross-origin isolated page) and without, link the same objects. The
# one-thread link leaves threads out, and the game then steps its physics on the main thread.
add_compile_options(-pthread)
# Loaders report bad data by exception: without these a throw would end the page.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions -sALLOW_MEMORY_GROWTH=1)
