# Built assets: everything the game reads at run time, in one folder
# (${JF_BUILT_ASSETS}): the scene files and settings copied from the source
# tree, PNGs rasterised from the SVG art (cmake/art.cmake) and sounds
# synthesised from their recipes (cmake/audio.cmake) and the libraries' licence texts
# (cmake/licences.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/art.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/audio.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/licences.cmake)

file(GLOB_RECURSE JF_DATA_FILES CONFIGURE_DEPENDS
  ${JF_SOURCE_ASSETS}/scenes/*.json ${JF_SOURCE_ASSETS}/config/*.json)
set(JF_DATA_STAMP ${CMAKE_BINARY_DIR}/assets-data.stamp)
add_custom_command(OUTPUT ${JF_DATA_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${JF_BUILT_ASSETS}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${JF_SOURCE_ASSETS}/scenes ${JF_BUILT_ASSETS}/scenes
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${JF_SOURCE_ASSETS}/config ${JF_BUILT_ASSETS}/config
  COMMAND ${CMAKE_COMMAND} -E touch ${JF_DATA_STAMP}
  DEPENDS ${JF_DATA_FILES}
  COMMENT "Copying scene files and settings")
add_custom_target(assets_data DEPENDS ${JF_DATA_STAMP})

add_custom_target(assets ALL DEPENDS assets_data art audio licences)
add_dependencies(jamfactory assets)
