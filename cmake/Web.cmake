# The browser build (emscripten, build-web/): the game, the SDL backend and the web host, linked
# into build-web/site/ with the page. Only the program is built here: the assets, the code page
# table and the glyphs come from the desktop build in KARUNEO_NATIVE_BUILD (make web builds it
# first), and the libraries from KARUNEO_WEB_DEPS (dist/web/deps.sh builds them from Debian's
# sources).
set(KARUNEO_WEB_DEPS "" CACHE PATH "The folder dist/web/deps.sh printed")
set(KARUNEO_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build" CACHE PATH "The desktop build folder")
set(KARUNEO_WEB_NODE_MODULES "" CACHE PATH "node_modules of dist/web/package.json")
if(NOT EXISTS "${KARUNEO_WEB_DEPS}/prefixes.txt")
  message(FATAL_ERROR "KARUNEO_WEB_DEPS must name the folder of dist/web/deps.sh (make web does)")
endif()

# The libraries' prefixes, one NAME=path line each.
file(STRINGS "${KARUNEO_WEB_DEPS}/prefixes.txt" web_prefix_lines)
foreach(line IN LISTS web_prefix_lines)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${line}")
  set(WEB_PREFIX_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()

# The targets the desktop build takes from pkg-config, made from the web libraries; FluidSynth is
# the forwarding shim, fontconfig is not needed (the glyphs are built in).
function(karuneo_web_library name prefix include)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include}")
  foreach(lib IN LISTS ARGN)
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${prefix}/lib/${lib}")
  endforeach()
endfunction()
karuneo_web_library(PkgConfig::SDL2 "${WEB_PREFIX_sdl2}" "${WEB_PREFIX_sdl2}/include/SDL2" libSDL2.a)
karuneo_web_library(PkgConfig::PNG "${WEB_PREFIX_libpng}" "${WEB_PREFIX_libpng}/include;${WEB_PREFIX_zlib}/include" libpng16.a)
set_property(TARGET PkgConfig::PNG APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${WEB_PREFIX_zlib}/lib/libz.a")
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED GLOBAL)
add_library(karuneo_web_fluidsynth STATIC platform/host/web/fluidsynth/fluidsynth_shim.cpp)
target_include_directories(karuneo_web_fluidsynth PUBLIC platform/host/web/fluidsynth)
add_library(PkgConfig::FLUIDSYNTH ALIAS karuneo_web_fluidsynth)

add_compile_options(-O2)

add_subdirectory(platform)
add_subdirectory(gfx)
add_subdirectory(sound)
add_subdirectory(music)
add_subdirectory(game)
add_subdirectory(app)
add_subdirectory(dist/web)

# The host's own implementations in place of the desktop's: code page 932 and the glyphs from the
# build-time tables, the waits that hand the thread back to the page.
function(karuneo_web_replace target)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(kept)
  foreach(source IN LISTS sources)
    if(NOT source IN_LIST ARGN)
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${dir}/${source}")
      endif()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES "${kept}")
endfunction()
karuneo_web_replace(karuneo_soft_core text.cpp)
target_sources(karuneo_soft_core PRIVATE platform/host/web/cp932.cpp platform/host/web/tables.cpp platform/host/web/linux_calls.cpp)
karuneo_web_replace(karuneo_soft_display font.cpp font_lookup.cpp)
target_sources(karuneo_soft_display PRIVATE platform/host/web/glyphs.cpp)

# emscripten's JavaScript tools need Debian's node modules, whichever node is on PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The program's main under another name, called by the web host's own main (see there why).
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/main.cpp TARGET_DIRECTORY karuneo
  PROPERTIES COMPILE_DEFINITIONS main=karuneo_app_main)
target_sources(karuneo PRIVATE platform/host/web/main.cpp)
