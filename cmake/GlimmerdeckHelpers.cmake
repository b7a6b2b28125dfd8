# Shared build settings and one-line helpers for modules and tests.

# gd_module(NAME <target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per src/ folder; its folder's parent is on the include
# path so code includes "base/linefile.h", "project/projectfile.h", ...
function(gd_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${M_NAME} PUBLIC ${M_PUBLIC_LIBS} PRIVATE ${M_PRIVATE_LIBS})
  gd_warnings(${M_NAME})
endfunction()

function(gd_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
endfunction()

# gd_add_test(<name> SOURCES ... LIBS ... [PLATFORM offscreen|xcb] [ENV ...])
# offscreen (the default) runs without a display; xcb needs the X server that
# the test command starts (DISPLAY is inherited).
function(gd_add_test name)
  cmake_parse_arguments(T "" "PLATFORM;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_PLATFORM)
    set(T_PLATFORM offscreen)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test)
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  gd_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=${T_PLATFORM};GD_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;GD_BUILD_DIR=${CMAKE_BINARY_DIR};${T_ENV}")
  if(T_PLATFORM STREQUAL "xcb")
    # One X server serves every such test: one at a time, so that no test's
    # windows cover another's screenshots or steal its input.
    set_tests_properties(${name} PROPERTIES LABELS "x11" RESOURCE_LOCK x11display)
  endif()
endfunction()

# gd_test_loads_web_engine(<test>...): these tests, or programs they start,
# load Qt WebEngine. Its prebuilt Chromium frees objects through a base of
# another size inside ~WebContentsAdapter (allocation and release both in
# libQt6WebEngineCore), which AddressSanitizer's sized-delete check reports.
# That check is off for these tests only; every other check stays on.
function(gd_test_loads_web_engine)
  if(GD_SANITIZE)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
  endif()
endfunction()

# gd_test_draws_with_opengl(<test>...): these tests, or programs they start,
# draw with OpenGL on the X server. At exit Mesa unloads its driver (with the
# libraries it brought) before the leak check runs: the driver's own state,
# held only by its globals, then looks leaked, from code that can no longer be
# named, so no suppression can match it. Preloaded, the driver stays mapped
# and its globals are scanned like any other library's.
find_file(GD_MESA_DRIVER swrast_dri.so PATHS /usr/lib/x86_64-linux-gnu/dri /usr/lib64/dri /usr/lib/dri NO_DEFAULT_PATH)
function(gd_test_draws_with_opengl)
  if(GD_SANITIZE AND GD_MESA_DRIVER)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT_MODIFICATION
      "LD_PRELOAD=path_list_prepend:${GD_MESA_DRIVER}"
      # Preloaded before the AddressSanitizer runtime, which allows that here.
      "ASAN_OPTIONS=string_append::verify_asan_link_order=0")
  endif()
endfunction()

# gd_fuzz_target(<name> LIBS ...): the libFuzzer executable fuzz_<name> from
# fuzz_<name>.cpp in the calling folder of fuzz/, on the shared harness. The
# libraries it links are instrumented by the fuzz build (see CMakeLists.txt).
function(gd_fuzz_target name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  add_executable(fuzz_${name} fuzz_${name}.cpp "${PROJECT_SOURCE_DIR}/fuzz/fuzzsupport.h")
  # The harness makes a QGuiApplication for readers that need one.
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS} Qt6::Gui)
  target_include_directories(fuzz_${name} PRIVATE "${PROJECT_SOURCE_DIR}/fuzz")
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  gd_warnings(fuzz_${name})
  add_dependencies(fuzz_targets fuzz_${name})
endfunction()

# gd_fuzz_replay(<module> <name> LIBS ...): in the test build, feeds every seed
# of fuzz/<module>/corpus/<name>/ once through fuzz_<name>'s entry point, so a
# reader or decoder change that breaks on a seed fails in the normal test run.
function(gd_fuzz_replay module name)
  cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
  set(fuzz_dir "${PROJECT_SOURCE_DIR}/fuzz")
  add_executable(replay_fuzz_${name} "${fuzz_dir}/${module}/fuzz_${name}.cpp" "${fuzz_dir}/replaymain.cpp")
  target_link_libraries(replay_fuzz_${name} PRIVATE ${F_LIBS} Qt6::Gui)
  target_include_directories(replay_fuzz_${name} PRIVATE "${fuzz_dir}")
  gd_warnings(replay_fuzz_${name})
  add_test(NAME ${module}_replay_fuzz_${name} COMMAND replay_fuzz_${name} "${fuzz_dir}/${module}/corpus/${name}")
  set_tests_properties(${module}_replay_fuzz_${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# gd_bundled_program(<target> <runpath>)
# A program that runs from the bundled runtime: it finds the runtime's
# libraries through the relative RUNPATH (e.g. "$ORIGIN/runtime/lib") and
# prepares Qt for it before main().
function(gd_bundled_program target runpath)
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/src/base/bundledruntimestart.cpp")
  set_target_properties(${target} PROPERTIES
    BUILD_WITH_INSTALL_RPATH ON
    INSTALL_RPATH "${runpath}"
    SKIP_BUILD_RPATH OFF)
  target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
endfunction()
