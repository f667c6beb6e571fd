# The web program: lassoland.js + lassoland.wasm + lassoland.data beside our own page, its service worker,
# manifest and icons, and gzip copies of them, all in ${CMAKE_BINARY_DIR}/lassoland-web, ready to be served as
# it is (scripts/serve.py).
# lassoland_web_program(<executable target>)
set(LASSOLAND_WEB_DIR "${CMAKE_BINARY_DIR}/lassoland-web")
set(LASSOLAND_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# The characters the game's font atlas holds (rt::Font): printable ASCII and the en dash, em dash and ellipsis.
# The shipped font keeps only these glyphs; scripts/web_check.py checks that every shown string is covered.
set(LASSOLAND_FONT_UNICODES "U+0020-007E,U+2013,U+2014,U+2026")
find_program(LASSOLAND_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(LASSOLAND_PYTHON NAMES python3)

function(lassoland_web_program target)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME lassoland
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${LASSOLAND_WEB_DIR}")

  # The content as packed: JSON without indentation, beside the font cut down to the glyphs the game draws
  # (fontTools' subsetter, from python3-fonttools). Both are made again when a content file changes.
  set(packed "${CMAKE_BINARY_DIR}/web-content")
  set(font "${packed}/fonts/DejaVuSans-Bold.ttf")
  set(packed_stamp "${CMAKE_BINARY_DIR}/web-content.stamp")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  add_custom_command(OUTPUT "${packed_stamp}"
    COMMAND "${LASSOLAND_PYTHON}" "${PROJECT_SOURCE_DIR}/web/pack_content.py" "${PROJECT_SOURCE_DIR}/content" "${packed}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${packed}/fonts"
    COMMAND "${LASSOLAND_PYTHON}" -m fontTools.subset "${LASSOLAND_FONT}" "--unicodes=${LASSOLAND_FONT_UNICODES}"
            --layout-features= --no-hinting --desubroutinize "--output-file=${font}"
    COMMAND ${CMAKE_COMMAND} -E touch "${packed_stamp}"
    DEPENDS ${content_files} "${LASSOLAND_FONT}" "${PROJECT_SOURCE_DIR}/web/pack_content.py"
    COMMENT "Packing the content for the web (and cutting the font down to the game's glyphs)")
  add_custom_target(${target}_content DEPENDS "${packed_stamp}")
  add_dependencies(${target} ${target}_content)

  # The packed content is lassoland.data and appears as /content in the page's file system.
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    -sEXIT_RUNTIME=0
    # The small allocator: about 8 kB less wasm than the default one, and the game allocates little per frame.
    -sMALLOC=emmalloc
    "SHELL:--preload-file ${packed}@/content")
  # Packing happens at link time: relink when content changes.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${packed_stamp}")

  # The page, its glue, manifest, icons and service worker, and the gzip copies, after every link or page edit.
  set(page_sources index.html lassoland-shell.js manifest.webmanifest sw.js package.py
                   icons/icon-192.png icons/icon-512.png)
  list(TRANSFORM page_sources PREPEND "${PROJECT_SOURCE_DIR}/web/")
  set(stamp "${CMAKE_BINARY_DIR}/web-package.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${LASSOLAND_PYTHON}" "${PROJECT_SOURCE_DIR}/web/package.py" "${PROJECT_SOURCE_DIR}/web" "${LASSOLAND_WEB_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS ${target} ${page_sources}
    COMMENT "Packaging the web page")
  add_custom_target(${target}_package ALL DEPENDS "${stamp}")
endfunction()

# Emscripten's tools need the packaged Python and Node modules when compiling and linking too, however the
# build is started (`cmake --build build/web` as well as the build preset).
if(EMSCRIPTEN)
  # Size and speed of the wasm: the optimisation level for compiling and linking, whole-program (link-time)
  # optimisation, and the lighter allocator. See the README's web section for the measurements behind them.
  set(LASSOLAND_WEB_OPT "-Oz" CACHE STRING "Optimisation level of the web build (-O3, -Os, -Oz)")
  option(LASSOLAND_WEB_LTO "Link-time optimisation for the web build" ON)
  foreach(flags CMAKE_C_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELEASE)
    string(REGEX REPLACE "-O[0-9sz]" "${LASSOLAND_WEB_OPT}" ${flags} "${${flags}}")
  endforeach()
  # Exceptions must work (without them the first `throw` — a JSON parse error, say — aborts the page). The
  # browsers' own wasm exceptions are smaller and quicker than Emscripten's JavaScript-based ones.
  set(LASSOLAND_WEB_EXCEPTIONS "wasm" CACHE STRING "Exception handling of the web build: wasm or js")
  if(LASSOLAND_WEB_EXCEPTIONS STREQUAL "wasm")
    add_compile_options(-fwasm-exceptions)
    add_link_options(-fwasm-exceptions)
  else()
    add_compile_options(-fexceptions)
    add_link_options(-fexceptions)
  endif()
  if(LASSOLAND_WEB_LTO)
    add_compile_options(-flto)
    add_link_options(-flto)
  endif()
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
