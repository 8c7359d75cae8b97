# The linker. LLVM's lld links one of our RelWithDebInfo test programs in about 1.5 s of CPU
# where GNU ld takes about 4.5 s, and the build links some thirty programs, so lld is the
# default wherever the compiler can drive it. SANDBOX_LINKER picks another one by name, or
# "default" for the compiler's own choice. Without lld the build links with the compiler's
# own linker and says so; any other linker named that does not work stops the configure.
set(sandbox_linkers default lld bfd gold mold)
string(REPLACE ";" ", " sandbox_linker_names "${sandbox_linkers}")
set(SANDBOX_LINKER lld CACHE STRING "Linker for the native build: ${sandbox_linker_names}")
set_property(CACHE SANDBOX_LINKER PROPERTY STRINGS ${sandbox_linkers})
if(NOT SANDBOX_LINKER IN_LIST sandbox_linkers)
  message(FATAL_ERROR "SANDBOX_LINKER is \"${SANDBOX_LINKER}\"; it must be one of: ${sandbox_linker_names}")
endif()

if(NOT EMSCRIPTEN AND NOT SANDBOX_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=${SANDBOX_LINKER}" sandbox_linker_${SANDBOX_LINKER}_works)
  if(sandbox_linker_${SANDBOX_LINKER}_works)
    add_link_options(-fuse-ld=${SANDBOX_LINKER})
  elseif(SANDBOX_LINKER STREQUAL "lld")
    message(STATUS "lld is not installed (tools/install-deps.sh): linking with the compiler's own linker")
  else()
    message(FATAL_ERROR "SANDBOX_LINKER=${SANDBOX_LINKER}: the compiler cannot link with it")
  endif()
endif()
