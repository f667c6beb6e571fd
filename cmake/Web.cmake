# The web program: lassoland.js + lassoland.wasm + lassoland.data beside our own page, all in
# ${CMAKE_BINARY_DIR}/lassoland-web, ready to be served as it is.
# lassoland_web_program(<executable target>)
set(LASSOLAND_WEB_DIR "${CMAKE_BINARY_DIR}/lassoland-web")
set(LASSOLAND_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

function(lassoland_web_program target)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME lassoland
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${LASSOLAND_WEB_DIR}")
  # The content folder is packed into lassoland.data and appears as /content in the page's file system.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${LASSOLAND_FONT}@/content/fonts/DejaVuSans-Bold.ttf")
  # Packing happens at link time: relink when content changes.
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files} "${LASSOLAND_FONT}")

  # The page and its glue, copied whenever they change.
  set(page_sources "${PROJECT_SOURCE_DIR}/web/index.html" "${PROJECT_SOURCE_DIR}/web/lassoland-shell.js")
  set(page_outputs "${LASSOLAND_WEB_DIR}/index.html" "${LASSOLAND_WEB_DIR}/lassoland-shell.js")
  add_custom_command(OUTPUT ${page_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${LASSOLAND_WEB_DIR}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_sources} "${LASSOLAND_WEB_DIR}"
    DEPENDS ${page_sources}
    COMMENT "Copying the web page")
  add_custom_target(${target}_page DEPENDS ${page_outputs})
  add_dependencies(${target} ${target}_page)
endfunction()

# Emscripten's tools need the packaged Python and Node modules when compiling and linking too, however the
# build is started (`cmake --build build/web` as well as the build preset).
if(EMSCRIPTEN)
  set(em_env "${CMAKE_COMMAND}" -E env EMSDK_PYTHON=/usr/bin/python3 NODE_PATH=/usr/share/nodejs)
  set(CMAKE_C_COMPILER_LAUNCHER ${em_env})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${em_env})
  set(CMAKE_CXX_LINKER_LAUNCHER ${em_env})
  # Its C++ library has coroutines only as <experimental/coroutine>, which clang 14 flags as deprecated.
  add_compile_options(-Wno-deprecated-experimental-coroutine)
  # CMake knows no whole-archive linking for Emscripten; its linker (wasm-ld) takes the usual flags.
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()
