# Bullet with threads for the native build. Debian's binary package is built without
# BULLET2_MULTITHREADING (its task scheduler runs every parallel loop inline), so Bullet is
# compiled once from Debian's source package (tools/get-bullet-source.sh fetches it) and the
# result is kept outside the build tree: every build tree of the checkout, the sanitizer one
# included, links the same Release copy.
set(sandbox_deps_dir "$ENV{WEB_DEPS_DIR}")
if(NOT sandbox_deps_dir)
  set(sandbox_deps_dir "${CMAKE_SOURCE_DIR}/.web-deps")
endif()
file(GLOB sandbox_bullet_sources LIST_DIRECTORIES true "${sandbox_deps_dir}/bullet-*")
list(SORT sandbox_bullet_sources)
set(sandbox_bullet_default_source "${sandbox_deps_dir}/bullet")
if(sandbox_bullet_sources)
  list(GET sandbox_bullet_sources 0 sandbox_bullet_default_source)
endif()
set(SANDBOX_BULLET_SOURCE "${sandbox_bullet_default_source}" CACHE PATH
    "Bullet's source tree (Debian's source package)")
# ThreadSanitizer sees races only in code it instruments: its build gets a copy of its own,
# unless told to link the plain one (CI: our own code on the physics threads is checked, and
# the instrumented copy's compile, longer than the tests, is saved).
option(SANDBOX_TSAN_BULLET "With SANDBOX_TSAN, instrument Bullet as well" ON)
set(sandbox_bullet_flags "")
set(sandbox_bullet_folder native-bullet-threads)
if(SANDBOX_TSAN AND SANDBOX_TSAN_BULLET)
  set(sandbox_bullet_flags -fsanitize=thread)
  set(sandbox_bullet_folder native-bullet-threads-tsan)
endif()
set(SANDBOX_BULLET_BUILD "${sandbox_deps_dir}/${sandbox_bullet_folder}" CACHE PATH
    "Bullet compiled with threads from that tree, shared by every build tree")
if(NOT EXISTS "${SANDBOX_BULLET_SOURCE}/src/btBulletDynamicsCommon.h")
  message(FATAL_ERROR "Bullet's source package is missing: run tools/install-deps.sh "
                      "(looked in ${sandbox_deps_dir})")
endif()

set(sandbox_bullet_libs
    "${SANDBOX_BULLET_BUILD}/src/BulletDynamics/libBulletDynamics.a"
    "${SANDBOX_BULLET_BUILD}/src/BulletCollision/libBulletCollision.a"
    "${SANDBOX_BULLET_BUILD}/src/LinearMath/libLinearMath.a")
list(GET sandbox_bullet_libs 0 sandbox_bullet_stamp)
if(NOT EXISTS "${sandbox_bullet_stamp}")
  # Two configures at once (two build trees) must not compile into one folder together.
  file(LOCK "${SANDBOX_BULLET_BUILD}.lock" GUARD FILE TIMEOUT 3600)
endif()
if(NOT EXISTS "${sandbox_bullet_stamp}")
  cmake_host_system_information(RESULT sandbox_cores QUERY NUMBER_OF_LOGICAL_CORES)
  if(sandbox_cores GREATER 4)
    set(sandbox_cores 4)
  endif()
  message(STATUS "Compiling Bullet with threads into ${SANDBOX_BULLET_BUILD} (once)")
  # The game's compiler and sanitizer settings stay out: one plain Release copy for all trees
  # (AddressSanitizer's included).
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CFLAGS --unset=CXXFLAGS
            ${CMAKE_COMMAND} -S "${SANDBOX_BULLET_SOURCE}" -B "${SANDBOX_BULLET_BUILD}" -G Ninja
            -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
            "-DCMAKE_C_FLAGS=${sandbox_bullet_flags}" "-DCMAKE_CXX_FLAGS=${sandbox_bullet_flags}"
            -DUSE_DOUBLE_PRECISION=OFF -DBULLET2_MULTITHREADING=ON
            -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF
            -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF
            -DINSTALL_LIBS=OFF
    OUTPUT_QUIET RESULT_VARIABLE sandbox_bullet_result)
  if(sandbox_bullet_result EQUAL 0)
    execute_process(
      COMMAND ${CMAKE_COMMAND} --build "${SANDBOX_BULLET_BUILD}" -j ${sandbox_cores}
              --target BulletDynamics BulletCollision LinearMath
      OUTPUT_QUIET RESULT_VARIABLE sandbox_bullet_result)
  endif()
  if(NOT sandbox_bullet_result EQUAL 0)
    message(FATAL_ERROR "compiling Bullet in ${SANDBOX_BULLET_BUILD} failed")
  endif()
endif()

find_package(Threads REQUIRED)
add_library(sb_bullet INTERFACE)
target_include_directories(sb_bullet SYSTEM INTERFACE "${SANDBOX_BULLET_SOURCE}/src")
target_link_libraries(sb_bullet INTERFACE ${sandbox_bullet_libs} Threads::Threads)
# Bullet's headers lock their pools and counters only when the including code says so too.
target_compile_definitions(sb_bullet INTERFACE BT_THREADSAFE=1)
