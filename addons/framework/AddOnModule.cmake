# vela_add_addon_module(<target> SOURCES <files...> [LIBS <targets...>])
# An add-on as the host component loads it: a MODULE library without the "lib" prefix, built into
# the add-on folder, with its private headers in src/, linked with the add-on framework and <LIBS>,
# and carrying the pictures of its images/ folder under its own name.
function(vela_add_addon_module target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE vela::addon_framework ${ARG_LIBS} vela::warnings)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${VELA_ADDON_FOLDER})
  vela_add_image_collection(${target} ${target} ${CMAKE_CURRENT_SOURCE_DIR}/images)
endfunction()
