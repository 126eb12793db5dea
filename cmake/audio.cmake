# The sounds: every recipe under assets/audio/ becomes ${JF_BUILT_ASSETS}/audio/NAME.ogg (one
# custom command per recipe, so only changed recipes are made again), plus sounds.json, the
# catalogue of clip names (tools/assets/build_audio.py; docs/audio.md).
foreach(tool sox:sox text2wave:festival)
  string(REPLACE ":" ";" pair ${tool})
  list(GET pair 0 program)
  list(GET pair 1 package)
  string(MAKE_C_IDENTIFIER "JF_${program}" var)
  find_program(${var} ${program})
  if(NOT ${var})
    message(FATAL_ERROR "${program} not found: the sounds are made with it "
                        "(Debian package ${package}, installed by tools/install-deps.sh)")
  endif()
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(JF_AUDIO_SOURCE ${JF_SOURCE_ASSETS}/audio)
set(JF_AUDIO_BUILT ${JF_BUILT_ASSETS}/audio)
set(JF_AUDIO_TOOL ${CMAKE_SOURCE_DIR}/tools/assets/build_audio.py)
file(GLOB_RECURSE JF_AUDIO_RECIPES CONFIGURE_DEPENDS ${JF_AUDIO_SOURCE}/*.sox ${JF_AUDIO_SOURCE}/*.txt)
file(MAKE_DIRECTORY ${JF_AUDIO_BUILT})

set(JF_AUDIO_CLIPS "")
set(JF_AUDIO_NAMES "")
foreach(recipe ${JF_AUDIO_RECIPES})
  get_filename_component(name ${recipe} NAME_WE)
  if(name IN_LIST JF_AUDIO_NAMES)
    message(FATAL_ERROR "audio: sound name '${name}' is made by two recipes (${recipe})")
  endif()
  list(APPEND JF_AUDIO_NAMES ${name})
  set(clip ${JF_AUDIO_BUILT}/${name}.ogg)
  add_custom_command(OUTPUT ${clip}
    COMMAND Python3::Interpreter ${JF_AUDIO_TOOL} --clip ${recipe} ${clip}
    DEPENDS ${recipe} ${JF_AUDIO_TOOL}
    COMMENT "Making sound ${name}"
    VERBATIM)
  list(APPEND JF_AUDIO_CLIPS ${clip})
endforeach()

set(JF_AUDIO_CATALOGUE ${JF_AUDIO_BUILT}/sounds.json)
set(JF_AUDIO_ALIASES "")
if(EXISTS ${JF_AUDIO_SOURCE}/aliases.json)
  set(JF_AUDIO_ALIASES ${JF_AUDIO_SOURCE}/aliases.json)
endif()
add_custom_command(OUTPUT ${JF_AUDIO_CATALOGUE}
  COMMAND Python3::Interpreter ${JF_AUDIO_TOOL} --catalogue ${JF_AUDIO_SOURCE} ${JF_AUDIO_CATALOGUE}
  DEPENDS ${JF_AUDIO_CLIPS} ${JF_AUDIO_ALIASES} ${JF_AUDIO_TOOL}
  COMMENT "Writing the sound catalogue"
  VERBATIM)
add_custom_target(audio DEPENDS ${JF_AUDIO_CLIPS} ${JF_AUDIO_CATALOGUE})

if(JF_TESTS)
  add_test(NAME audio.recipes
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tests/assets/test_build_audio.py)
  add_test(NAME audio.clips
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/assets/check_audio.py ${JF_AUDIO_BUILT} ${CMAKE_SOURCE_DIR}/assets/audio)
endif()
