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
