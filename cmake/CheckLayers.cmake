# Fails when a file of src/ includes a header of a higher layer: runtime (src/runtime) -> framework
# (src/zelk, src/movu) -> game (every other folder of src/) -> program (src/main.cpp). Inside the game,
# the rules (src/rules) include nothing of the screens (src/screens) nor of the session that wires the
# rules to their listeners (src/session): the rules announce, the others listen.
# Run with: cmake -DSOURCE_ROOT=<src folder> -P CheckLayers.cmake
if(NOT SOURCE_ROOT OR NOT IS_DIRECTORY "${SOURCE_ROOT}")
  message(FATAL_ERROR "LayerCheck: SOURCE_ROOT must name the src folder")
endif()
get_filename_component(SOURCE_ROOT "${SOURCE_ROOT}" REALPATH)

set(LAYER_NAMES runtime framework game program)

# The layer of a path relative to the source root, as an index into LAYER_NAMES.
function(layer_of relative out)
  if(relative MATCHES "^runtime/" OR relative STREQUAL "runtime")
    set(${out} 0 PARENT_SCOPE)
  elseif(relative MATCHES "^(zelk|movu)(/|$)")
    set(${out} 1 PARENT_SCOPE)
  elseif(relative STREQUAL "main.cpp")
    set(${out} 3 PARENT_SCOPE)
  else()
    set(${out} 2 PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*.h" "${SOURCE_ROOT}/*.hpp"
  "${SOURCE_ROOT}/*.cpp" "${SOURCE_ROOT}/*.inl")
list(SORT files)
set(violations 0)
foreach(file ${files})
  layer_of("${file}" own)
  get_filename_component(dir "${SOURCE_ROOT}/${file}" DIRECTORY)
  file(STRINGS "${SOURCE_ROOT}/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    # Where the compiler would find it among our sources: beside the file, then from the source root.
    # Our layer folders count even when the header does not exist (the build reports that itself).
    set(target "")
    if(EXISTS "${dir}/${included}")
      get_filename_component(resolved "${dir}/${included}" REALPATH)
      file(RELATIVE_PATH target "${SOURCE_ROOT}" "${resolved}")
      if(target MATCHES "^\\.\\./")
        set(target "")
      endif()
    endif()
    if(target STREQUAL "" AND (EXISTS "${SOURCE_ROOT}/${included}" OR
        included MATCHES "^(runtime|zelk|movu|screens|session)/"))
      set(target "${included}")
    endif()
    if(target STREQUAL "")
      continue()
    endif()
    layer_of("${target}" theirs)
    if(theirs GREATER own)
      list(GET LAYER_NAMES ${own} ownName)
      list(GET LAYER_NAMES ${theirs} theirName)
      message("${file}:${number}: the ${ownName} includes \"${included}\" of the ${theirName}")
      math(EXPR violations "${violations} + 1")
    elseif(file MATCHES "^rules/" AND target MATCHES "^(screens|session)/")
      string(REGEX REPLACE "/.*" "" theirFolder "${target}")
      message("${file}:${number}: the rules include \"${included}\" of ${theirFolder}/")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(violations GREATER 0)
  message(FATAL_ERROR "LayerCheck: ${violations} upward include(s) in ${count} files; a layer includes only "
    "itself and the layers below (runtime -> framework -> game), and the rules nothing of the screens or "
    "the session")
endif()
message("LayerCheck: ${count} files, no upward include")
