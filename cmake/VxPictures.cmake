# The packaged main bundle, assembled in the build tree.
#
# resources/ of the source tree holds the application's packaged files and,
# for its pictures, small hand-drawn SVG sources. The build makes the main
# bundle the program reads, ${VX_PACKAGED_RESOURCES_DIR}, in the same folder
# layout: every file that is not a picture source is copied as it is, and
# every "<name>.svg" becomes "<name>@2x.png" and "<name>@3x.png" beside it
# (the SVG's width and height are the picture's size in points). Rendering
# takes one rsvg-convert call per file and scale, and Ninja re-runs only the
# steps whose source changed; a new file is found on the next build.
#
# Targets that read the bundle call vx_use_packaged_resources(<target>): they
# are built after it and see its folder as VX_PACKAGED_RESOURCES_DIR.

find_program(VX_RSVG_CONVERT rsvg-convert)
if(NOT VX_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the pictures of resources/ are drawn with it "
                      "(Debian package librsvg2-bin, installed by tools/install-deps.sh)")
endif()

set(VX_PACKAGED_RESOURCES_SOURCE_DIR ${PROJECT_SOURCE_DIR}/resources)
set(VX_PACKAGED_RESOURCES_DIR ${PROJECT_BINARY_DIR}/resources)
# The scales the phone asks for; the image lookup takes the one of the screen
# and falls back to the others.
set(VX_PICTURE_SCALES 2 3)

file(GLOB_RECURSE vx_packaged_sources CONFIGURE_DEPENDS RELATIVE ${VX_PACKAGED_RESOURCES_SOURCE_DIR}
     ${VX_PACKAGED_RESOURCES_SOURCE_DIR}/*)
set(vx_packaged_outputs)
foreach(relative IN LISTS vx_packaged_sources)
  set(source ${VX_PACKAGED_RESOURCES_SOURCE_DIR}/${relative})
  get_filename_component(folder ${VX_PACKAGED_RESOURCES_DIR}/${relative} DIRECTORY)
  if(relative MATCHES "\\.svg$")
    get_filename_component(name ${relative} NAME_WE)
    foreach(scale IN LISTS VX_PICTURE_SCALES)
      set(output ${folder}/${name}@${scale}x.png)
      add_custom_command(OUTPUT ${output}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
                         COMMAND ${VX_RSVG_CONVERT} --zoom ${scale} --format png --output ${output} ${source}
                         DEPENDS ${source}
                         COMMENT "Drawing ${relative} at ${scale}x"
                         VERBATIM)
      list(APPEND vx_packaged_outputs ${output})
    endforeach()
  else()
    set(output ${VX_PACKAGED_RESOURCES_DIR}/${relative})
    add_custom_command(OUTPUT ${output}
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
                       DEPENDS ${source}
                       COMMENT "Packaging ${relative}"
                       VERBATIM)
    list(APPEND vx_packaged_outputs ${output})
  endif()
endforeach()
add_custom_target(vx_packaged_resources ALL DEPENDS ${vx_packaged_outputs})

# vx_use_packaged_resources(<target>): the target reads the assembled bundle.
function(vx_use_packaged_resources target)
  add_dependencies(${target} vx_packaged_resources)
  target_compile_definitions(${target} PRIVATE VX_PACKAGED_RESOURCES_DIR="${VX_PACKAGED_RESOURCES_DIR}")
endfunction()
