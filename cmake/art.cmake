# The art: every SVG under assets/art/ becomes ${JF_BUILT_ASSETS}/art/NAME.png at its native
# size (one custom command per file, so only changed drawings are rasterised again), written
# again unfiltered for the game to decode it fast (build_art.py --pack), plus
# catalogue.json with each image's size and pivot in world units (tools/assets/build_art.py).
find_program(JF_RSVG_CONVERT rsvg-convert)
if(NOT JF_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: the art is rasterised with it "
                      "(Debian package librsvg2-bin, installed by tools/install-deps.sh)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(JF_ART_SOURCE ${JF_SOURCE_ASSETS}/art)
set(JF_ART_BUILT ${JF_BUILT_ASSETS}/art)
set(JF_ART_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/assets/build_art.py)
file(GLOB_RECURSE JF_ART_SVGS CONFIGURE_DEPENDS ${JF_ART_SOURCE}/*.svg)
file(MAKE_DIRECTORY ${JF_ART_BUILT})

set(JF_ART_PNGS "")
set(JF_ART_NAMES "")
foreach(svg ${JF_ART_SVGS})
  get_filename_component(name ${svg} NAME_WE)
  if(name IN_LIST JF_ART_NAMES)
    message(FATAL_ERROR "art: image name '${name}' is used by two SVG files (${svg})")
  endif()
  list(APPEND JF_ART_NAMES ${name})
  set(png ${JF_ART_BUILT}/${name}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${JF_RSVG_CONVERT} -o ${png} ${svg}
    COMMAND Python3::Interpreter ${JF_ART_TOOL} --pack ${png}
    DEPENDS ${svg} ${JF_ART_TOOL}
    COMMENT "Rasterising ${name}"
    VERBATIM)
  list(APPEND JF_ART_PNGS ${png})
endforeach()

set(JF_ART_CATALOGUE ${JF_ART_BUILT}/catalogue.json)
add_custom_command(OUTPUT ${JF_ART_CATALOGUE}
  COMMAND Python3::Interpreter ${JF_ART_TOOL} --catalogue ${JF_ART_SOURCE} ${JF_ART_BUILT}
  DEPENDS ${JF_ART_SVGS} ${JF_ART_TOOL}
  COMMENT "Writing the art catalogue"
  VERBATIM)
add_custom_target(art DEPENDS ${JF_ART_PNGS} ${JF_ART_CATALOGUE})
