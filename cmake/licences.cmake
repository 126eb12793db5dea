# The licence texts of the libraries the game ships: Debian's copyright file of each library in
# assets/licences/libraries.json that this build ships, and the common licences they refer to,
# copied into ${JF_BUILT_ASSETS}/licences with an index (tools/assets/build_licences.py). They are
# installed and packed with the rest of the built assets; the parents' about page lists them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
if(EMSCRIPTEN)
  set(JF_LICENCES_BUILD browser)
else()
  set(JF_LICENCES_BUILD desktop)
endif()
set(JF_LICENCES_TABLE ${JF_SOURCE_ASSETS}/licences/libraries.json)
set(JF_LICENCES_TOOL ${CMAKE_SOURCE_DIR}/tools/assets/build_licences.py)
set(JF_LICENCES_INDEX ${JF_BUILT_ASSETS}/licences/index.json)
add_custom_command(OUTPUT ${JF_LICENCES_INDEX}
  COMMAND Python3::Interpreter ${JF_LICENCES_TOOL} --build ${JF_LICENCES_BUILD} ${JF_LICENCES_TABLE}
          ${JF_BUILT_ASSETS}/licences
  DEPENDS ${JF_LICENCES_TABLE} ${JF_LICENCES_TOOL}
  COMMENT "Gathering the libraries' licence texts"
  VERBATIM)
add_custom_target(licences DEPENDS ${JF_LICENCES_INDEX})
