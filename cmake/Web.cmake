# The web version (DELVORA_PLATFORM=web, the `web` preset, emscripten's toolchain): the libraries built for
# WebAssembly from Debian's sources by tools/web/build_deps.sh (built on the first configure, then reused
# from their versioned cache folder), no libcurl or fontconfig (the analytics sender's HTTP calls go
# through the page's fetch(), the fonts ship in the bundle), and the bundle's page, fonts and offline cache.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "DELVORA_PLATFORM=web builds with emscripten: use `cmake --preset web`")
endif()

execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build_deps.sh
  OUTPUT_VARIABLE deps_out RESULT_VARIABLE deps_rc)
if(NOT deps_rc EQUAL 0)
  message(FATAL_ERROR "tools/web/build_deps.sh failed (its messages are above)")
endif()
string(STRIP "${deps_out}" deps_out)
string(REGEX REPLACE ".*\n" "" DELVORA_WEB_DEPS "${deps_out}")
message(STATUS "Web libraries: ${DELVORA_WEB_DEPS}")
# Emscripten's toolchain confines the package search to its sysroot; the libraries' prefix joins it,
# ahead of the sysroot, whose own SDL2 package is emscripten's download-on-demand port.
list(PREPEND CMAKE_FIND_ROOT_PATH ${DELVORA_WEB_DEPS})
list(PREPEND CMAKE_PREFIX_PATH ${DELVORA_WEB_DEPS})
foreach(lib SDL2 SDL2_image SDL2_ttf SDL2_mixer pugixml freetype)
  set(${lib}_DIR ${DELVORA_WEB_DEPS}/lib/cmake/${lib} CACHE PATH "${lib} for the web build" FORCE)
endforeach()

find_package(SDL2 REQUIRED CONFIG)
foreach(lib SDL2_image SDL2_ttf SDL2_mixer)
  find_package(${lib} REQUIRED CONFIG)
  # The static builds name their targets <lib>::<lib>-static; the rest of the build links the plain name.
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()

# nlohmann-json is header-only: a copy of Debian's headers in the build folder (the host's include folder
# must not reach the WebAssembly compiler), behind the usual target.
file(COPY /usr/include/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
set(json_config ${CMAKE_BINARY_DIR}/web-cmake/nlohmann_json)
file(WRITE ${json_config}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${CMAKE_BINARY_DIR}/web-include\")\n"
  "endif()\n")
set(nlohmann_json_DIR ${json_config} CACHE PATH "nlohmann-json for the web build" FORCE)

# libcurl's calls over fetch() (src/runtime/backend/web/include/curl/curl.h and WebCurl.cpp).
add_library(CURL::libcurl INTERFACE IMPORTED)
target_include_directories(CURL::libcurl INTERFACE ${CMAKE_SOURCE_DIR}/src/runtime/backend/web/include)

# This C++ library has no std::from_chars for floating point: a header of ours fills the gap.
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/src/runtime/backend/web/compat/charconv_float.h")

# C++ exceptions are part of the game's error handling: they must be caught on the web too.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The bundle: delvora.js, delvora.wasm, delvora.data (data/, assets/ and sounds/ at the root of the
# program's file system, where it looks for them) and the page around it.
function(delvora_web_bundle target)
  set(out ${CMAKE_BINARY_DIR})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(page ${CMAKE_SOURCE_DIR}/src/runtime/backend/web/page)
  set(pre_js ${page}/storage.js ${page}/fetch.js ${page}/loop.js ${page}/pre.js)
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/* ${CMAKE_SOURCE_DIR}/assets/*
    ${CMAKE_SOURCE_DIR}/sounds/*)
  set(options
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
    "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
    "SHELL:--js-library ${page}/library.js"
    "-sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,addRunDependency,removeRunDependency"
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/sounds@/sounds")
  foreach(js ${pre_js})
    list(APPEND options "SHELL:--pre-js ${js}")
  endforeach()
  target_link_options(${target} PRIVATE ${options})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${pre_js} ${page}/library.js ${packaged})
  # Run on every build: it copies only what changed, and prints the download's size.
  add_custom_target(${target}_bundle ALL
    COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/bundle.py --out ${out} --source ${CMAKE_SOURCE_DIR}
      --version ${PROJECT_VERSION}
    DEPENDS ${target} COMMENT "Finishing the web bundle" VERBATIM)
endfunction()

# The floor of the start-up benchmark (tools/web/bench_web.py): a bare SDL2 page in build/web/bench/.
function(delvora_web_bare_frame)
  add_executable(delvora_bare_web ${CMAKE_SOURCE_DIR}/tools/web/bare/BareFrame.cpp)
  target_link_libraries(delvora_bare_web PRIVATE SDL2::SDL2)
  set_target_properties(delvora_bare_web PROPERTIES OUTPUT_NAME bare SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_options(delvora_bare_web PRIVATE -sENVIRONMENT=web "SHELL:--js-library ${CMAKE_SOURCE_DIR}/src/runtime/backend/web/page/library.js")
  add_custom_command(TARGET delvora_bare_web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/tools/web/bare/bare.html ${CMAKE_BINARY_DIR}/bench/bare.html)
endfunction()
