# Precompiled headers. The standard library is most of what every file of ours parses
# (70,000-90,000 of its 80,000-110,000 lines), so it is compiled once for the whole build:
# one header for the engine, the game and the programs, one with GoogleTest for the tests.
# Every other target reuses them (REUSE_FROM), which asks for one compiler and one set of
# flags: on for GCC, the native compiler; the clang builds (fuzzers, browser) go without.
# Our own headers stay out, so touching one rebuilds only the files that include it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN)
  set(sandbox_pch_default ON)
else()
  set(sandbox_pch_default OFF)
endif()
option(SANDBOX_PCH "Precompile the standard library and GoogleTest headers" ${sandbox_pch_default})

# ccache caches a file compiled against a precompiled header only when told that the
# header's macros and time stamps may be ignored; whoever builds through it gets that here.
if(SANDBOX_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

set(SANDBOX_PCH_STD_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstdint> <cstdio> <cstdlib>
    <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <optional>
    <set> <sstream> <string> <string_view> <typeindex> <unordered_map> <utility> <vector>)

# Every C++ library and executable defined in `dir` and below.
function(sandbox_cxx_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    sandbox_cxx_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once, after every target is defined.
function(sandbox_use_precompiled_headers)
  if(NOT SANDBOX_PCH)
    return()
  endif()
  set(holder ${PROJECT_SOURCE_DIR}/cmake/precompiled_headers.cpp)
  add_library(sb_pch_std STATIC ${holder})
  target_precompile_headers(sb_pch_std PRIVATE ${SANDBOX_PCH_STD_HEADERS})
  set(test_pch_wanted OFF)
  find_package(GTest QUIET)
  if(TARGET GTest::gtest AND TARGET sb_test_support)
    set(test_pch_wanted ON)
    add_library(sb_pch_test STATIC ${holder})
    target_link_libraries(sb_pch_test PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(sb_pch_test PRIVATE ${SANDBOX_PCH_STD_HEADERS}
                              <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  sandbox_cxx_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(own_way ${target} DISABLE_PRECOMPILE_HEADERS)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^sb_pch_" OR own_way)
      continue()
    endif()
    # A vendored C library has no C++ header to share.
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(sources)
      continue()
    endif()
    if(test_pch_wanted AND target MATCHES "^(test_|sb_test_support$)")
      target_precompile_headers(${target} REUSE_FROM sb_pch_test)
    else()
      target_precompile_headers(${target} REUSE_FROM sb_pch_std)
    endif()
  endforeach()
endfunction()
