# Helpers that give every module folder the same shape:
#   <folder>/include/   public headers
#   <folder>/src/*.cpp  the library
#   <folder>/tests/*.cpp one GoogleTest executable, registered with CTest
include(GoogleTest)

# vx_module(<target> [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
function(vx_module target)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
                                       PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_compile_options(${target} PRIVATE ${VX_WARNINGS})
  vx_unity_batches(${target})
  vx_use_precompiled_header(${target} library)
endfunction()

# vx_unity_batches(<target>): compile the target's sources in batches when
# VX_UNITY_BUILD is on. Names at file scope (also in anonymous namespaces)
# must then be unique within the target: a build with VX_UNITY_BATCH_SIZE 0
# (each target one batch) shows every clash at once.
function(vx_unity_batches target)
  if(VX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VX_UNITY_BATCH_SIZE})
  endif()
endfunction()

# vx_module_tests(<target> [DEPS ...]): tests/*.cpp -> <target>_tests
function(vx_module_tests target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT VX_BUILD_TESTS)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target}_tests ${sources})
  target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests
                                                     ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_DEPS} GTest::gmock vx_test_main)
  target_compile_options(${target}_tests PRIVATE ${VX_WARNINGS} ${VX_TEST_COMPILE_OPTIONS})
  vx_unity_batches(${target}_tests)
  vx_use_precompiled_header(${target}_tests tests)
  gtest_discover_tests(${target}_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT 120
                       ENVIRONMENT "VX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A benchmark or fuzz target that needs modules beyond the platform lists
# them, whitespace-separated, in a "<name>.libs" file beside its source.
function(vx_link_listed_modules target list_file)
  if(EXISTS ${list_file})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(READ ${list_file} listed)
    string(REGEX REPLACE "[ \t\r\n]+" ";" listed "${listed}")
    list(FILTER listed EXCLUDE REGEX "^$")
    target_link_libraries(${target} PRIVATE ${listed})
  endif()
endfunction()
