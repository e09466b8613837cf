# The browser build (emscripten, build-web/), part one: the libraries the other hosts take from
# pkg-config, from KARUNEO_WEB_DEPS (dist/deps.sh web builds them from Debian's sources);
# cmake/WebProgram.cmake then links the program and the page into build-web/site/. The assets,
# the code page table and the glyphs come from the desktop build in KARUNEO_NATIVE_BUILD (make
# web builds it first).
set(KARUNEO_WEB_DEPS "" CACHE PATH "The web cache folder of dist/deps.sh (its prefixes.txt)")
set(KARUNEO_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "The desktop build folder")
set(KARUNEO_WEB_NODE_MODULES "" CACHE PATH "node_modules of dist/web/package.json")
if(NOT EXISTS "${KARUNEO_WEB_DEPS}/prefixes.txt")
  message(FATAL_ERROR "KARUNEO_WEB_DEPS must name the web cache folder of dist/deps.sh (make web does)")
endif()

# The libraries' prefixes, one NAME=path line each.
file(STRINGS "${KARUNEO_WEB_DEPS}/prefixes.txt" web_prefix_lines)
foreach(line IN LISTS web_prefix_lines)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${line}")
  set(WEB_PREFIX_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

# The targets the other hosts take from pkg-config, made from the web libraries. There is no
# FreeType: the page draws its texts from the glyph table; FluidSynth is platform/host/web's shim.
function(karuneo_web_library name prefix include)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}")
  foreach(lib IN LISTS ARGN)
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${lib}")
  endforeach()
endfunction()
karuneo_web_library(PkgConfig::SDL2 "${WEB_PREFIX_sdl2}" "${WEB_PREFIX_sdl2}/include/SDL2"
                    "${WEB_PREFIX_sdl2}/lib/libSDL2.a")
karuneo_web_library(PkgConfig::PNG "${WEB_PREFIX_libpng}" "${WEB_PREFIX_libpng}/include;${WEB_PREFIX_zlib}/include"
                    "${WEB_PREFIX_libpng}/lib/libpng16.a" "${WEB_PREFIX_zlib}/lib/libz.a")


# WebAssembly SIMD, with emscripten's SSE2 headers over it: the software presenter's SSE2 row
# kernels then run in the page as on the desktop (every browser the page needs has SIMD).
add_compile_options(-msimd128 -msse2)
