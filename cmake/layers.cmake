# The layers and which way they may look. Includes are written from the top of the tree
# ("engine/core/engine.h"), but no library is given the top of the tree: each gets an include root
# in the build tree that links to its own folder only, and sees another layer's folder only by
# linking that layer. So the engine including the game, or the game including a backend, does not
# compile. SDL and Box2D sit on the system path, where any file could reach them; a library that
# must not use them gets a folder of same-named headers that stop the build with the reason.
#
#   jf_layer(jf_game FOLDER game FORBID sdl box2d)
set(JF_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# The headers of one system library, each answered by an #error.
function(jf_forbidden_folder kind reason)
  set(folder ${JF_INCLUDE_ROOTS}/forbidden/${kind})
  foreach(header ${ARGN})
    file(CONFIGURE OUTPUT ${folder}/${header} CONTENT "#error \"${reason}\"\n")
  endforeach()
endfunction()

if(NOT EMSCRIPTEN)
  find_path(JF_SDL_HEADERS SDL.h HINTS ${SDL2_INCLUDE_DIRS} NO_DEFAULT_PATH)
  file(GLOB sdl_headers RELATIVE ${JF_SDL_HEADERS} ${JF_SDL_HEADERS}/*.h)
  set(sdl_names ${sdl_headers})
  list(TRANSFORM sdl_headers PREPEND SDL2/ OUTPUT_VARIABLE sdl_prefixed)
  jf_forbidden_folder(sdl "SDL belongs to the SDL backend (backends/sdl, backends/web); this layer never includes it"
                      ${sdl_names} ${sdl_prefixed})

  find_path(JF_BOX2D_HEADERS box2d/box2d.h)
  file(GLOB box2d_headers RELATIVE ${JF_BOX2D_HEADERS} ${JF_BOX2D_HEADERS}/box2d/*.h)
  jf_forbidden_folder(box2d "Box2D belongs to the engine's physics (engine/physics); this layer never includes it"
                      ${box2d_headers})
endif()

# jf_layer(<target> FOLDER <folder> [FORBID sdl|box2d ...]): <target>'s sources and its users see
# <folder> as "<folder>/..."; its own sources cannot reach the forbidden system headers.
function(jf_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "FORBID")
  set(root ${JF_INCLUDE_ROOTS}/${target})
  get_filename_component(parent ${root}/${arg_FOLDER} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${arg_FOLDER} ${root}/${arg_FOLDER} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
    return()
  endif()
  target_include_directories(${target} PUBLIC ${root})
  set(forbidden "")
  if(NOT EMSCRIPTEN)
    foreach(kind ${arg_FORBID})
      list(APPEND forbidden ${JF_INCLUDE_ROOTS}/forbidden/${kind})
    endforeach()
  endif()
  if(forbidden)
    target_include_directories(${target} BEFORE PRIVATE ${forbidden})
  endif()
  set_target_properties(${target} PROPERTIES JF_FORBIDDEN_FOLDERS "${forbidden}")
endfunction()
