# The browser build (emscripten): the same engine, game and SDL backend, linked against the static
# SDL2 and Box2D that tools/web/build-deps.sh builds into its cache, with the browser's
# own entry point (app/web/) and glue (backends/web/). The built assets are packed beside it by
# tools/web/package_site.py. tools/web/build.sh configures and builds it; docs/web.md explains the pieces.
set(JF_WEB_PREFIX "" CACHE PATH
    "Where tools/web/build-deps.sh installed the browser build's libraries (it prints it with --print-prefix)")
if(NOT JF_WEB_PREFIX OR NOT EXISTS ${JF_WEB_PREFIX}/lib/libSDL2.a OR NOT EXISTS ${JF_WEB_PREFIX}/lib/libbox2d.a)
  message(FATAL_ERROR "web: the libraries are not built in ${JF_WEB_PREFIX}; run tools/web/build-deps.sh")
endif()

# The prefix is searched as it is, not inside emscripten's sysroot.
foreach(package SDL2 box2d)
  find_package(${package} REQUIRED CONFIG PATHS ${JF_WEB_PREFIX}/lib/cmake/${package}
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endforeach()
target_include_directories(box2d::box2d INTERFACE ${JF_WEB_PREFIX}/include)

# The backend links PkgConfig::SDL2 on the desktop; here it stands for the static library.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SDL2 INTERFACE SDL2::SDL2-static)
target_include_directories(PkgConfig::SDL2 INTERFACE ${JF_WEB_PREFIX}/include ${JF_WEB_PREFIX}/include/SDL2)

# Compiled and linked for size: the download is what a player waits for.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options(-Os)

# The engine reports faults by exception; emscripten leaves catching off unless asked. WebAssembly's
# own exceptions, not emscripten's JavaScript ones: those send every call that might throw through a
# JavaScript trampoline, a quarter of the engine's start and of many frames on a slow machine.
# Every browser from 2022 on runs them.
add_compile_options(-fwasm-exceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/backends/web/charconv_compat.h")
# The coroutine code builds on both compilers through engine/script/coroutine.h; clang 14 only
# warns that its experimental header will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Called where the desktop build defines its executable: `jamfactory` becomes jamfactory.js and
# jamfactory.wasm; the assets come in packs that the page loads into /assets.
function(jf_web_executable)
  if(NOT JF_ASSETS)
    message(FATAL_ERROR "web: the browser build packs the built assets; configure with JF_ASSETS=ON")
  endif()
  add_library(jf_web STATIC ${CMAKE_SOURCE_DIR}/backends/web/browser.cpp ${CMAKE_SOURCE_DIR}/backends/web/canvas.cpp
              ${CMAKE_SOURCE_DIR}/backends/web/images.cpp ${CMAKE_SOURCE_DIR}/backends/web/sounds.cpp)
  jf_layer(jf_web FOLDER backends/web)
  target_link_libraries(jf_web PUBLIC jf_sdl)
  add_executable(jamfactory ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
  target_link_libraries(jamfactory PRIVATE jf_app jf_web)
  set(libraries ${CMAKE_SOURCE_DIR}/backends/web/canvas.js ${CMAKE_SOURCE_DIR}/backends/web/images.js
      ${CMAKE_SOURCE_DIR}/backends/web/sounds.js)
  set_target_properties(jamfactory PROPERTIES SUFFIX ".js" LINK_DEPENDS "${libraries}")
  target_link_options(jamfactory PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=ccall
    # JavaScript that SDL's audio calls but emscripten links only on request; the first one
    # resumes the suspended audio on the first touch, click or key, as browsers require.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/backends/web/sdl_js_deps.json
    -lidbfs.js
    # The browser's own decoding of the game's pictures and clips, off the page's thread, and its
    # 2D canvas where there is no WebGL.
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/backends/web/canvas.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/backends/web/images.js"
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/backends/web/sounds.js"
    # The packs' loaders write their files with the runtime's file functions.
    -sFORCE_FILESYSTEM=1)
  include(${CMAKE_SOURCE_DIR}/cmake/assets.cmake)
endfunction()
