# Precompiled headers: the headers nearly every file reads (the standard
# library, GoogleTest, the runtime's values and classes, the system layer's
# loops and queues) are parsed once per build instead of once per batch.
# With clang that saves about a seventh of a clean build; g++ gains nothing
# from it (measured), so it is on for clang only.
#
# The compile cache must still serve a second checkout in another folder,
# but a precompiled header records the absolute paths of its headers. So the
# header itself is never taken from the cache (it is made again, in seconds,
# in every build folder), and the cache hashes a checksum file beside it
# (ccache's pch_external_checksum) in its place: the checksum of the
# contents of the headers it was made from, named relative to the source
# root, the same in every checkout.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(vx_pch_default ON)
else()
  set(vx_pch_default OFF)
endif()
option(VX_PRECOMPILED_HEADERS "Parse the common headers once per build (clang)" ${vx_pch_default})

# The folders the precompiled headers include from. Every compile that reads
# one gets them too: the cache's preprocessor pass reads the headers again.
set(VX_PCH_INCLUDE_DIRS ${PROJECT_SOURCE_DIR}/platform/runtime/include ${PROJECT_SOURCE_DIR}/platform/sys/include)

# vx_precompiled_header(<kind> <header> [COMPILE_OPTIONS ...] [LINK ...]):
# the precompiled <header> as the one object of vx_pch_<kind>, compiled
# with the options of the targets that use it (a precompiled header serves
# only compiles with its own optimisation level and definitions).
function(vx_precompiled_header kind header)
  if(NOT VX_PRECOMPILED_HEADERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "COMPILE_OPTIONS;LINK" ${ARGN})
  set(target vx_pch_${kind})
  add_library(${target} OBJECT ${header})
  set_source_files_properties(${header} PROPERTIES LANGUAGE CXX
                              COMPILE_OPTIONS "-xc++-header;-Xclang;-fno-pch-timestamp")
  target_include_directories(${target} PRIVATE ${VX_PCH_INCLUDE_DIRS})
  target_link_libraries(${target} PRIVATE ${ARG_LINK})
  target_compile_options(${target} PRIVATE ${VX_WARNINGS} ${ARG_COMPILE_OPTIONS})
  # Made again in every build folder, never taken from the cache; the
  # launcher writes the checksum file.
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
    "${CMAKE_COMMAND};-E;env;VX_SOURCE_ROOT=${PROJECT_SOURCE_DIR};bash;${PROJECT_SOURCE_DIR}/cmake/pch/compile.sh")
  file(RELATIVE_PATH header_in_tree ${PROJECT_SOURCE_DIR} ${header})
  set(pch ${CMAKE_BINARY_DIR}/CMakeFiles/${target}.dir/${header_in_tree}.o)
  set_property(GLOBAL PROPERTY vx_pch_${kind}_file ${pch})
  # The compiles that read the header wait for it through this target: a
  # target dependency alone lets them start before its objects exist.
  add_custom_target(${target}_ready DEPENDS ${pch})
  add_dependencies(${target}_ready ${target})
endfunction()

# vx_use_precompiled_header(<target> <kind>)
function(vx_use_precompiled_header target kind)
  if(NOT VX_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(pch GLOBAL PROPERTY vx_pch_${kind}_file)
  target_compile_options(${target} PRIVATE "SHELL:-include-pch ${pch}")
  target_include_directories(${target} AFTER PRIVATE ${VX_PCH_INCLUDE_DIRS})
  add_dependencies(${target} vx_pch_${kind}_ready)
endfunction()
