# The browser build's program and page, once the layers and the app are defined (see Web.cmake).
add_subdirectory(dist/web)

# emscripten's JavaScript tools need Debian's node modules, whichever node is on PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# The program's main under another name, called by the web host's own main (see there why).
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/main.cpp TARGET_DIRECTORY karuneo
  PROPERTIES COMPILE_DEFINITIONS main=karuneo_app_main)
target_sources(karuneo PRIVATE platform/host/web/main.cpp)
