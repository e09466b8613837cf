# The browser build's program and page, once the layers and the app are defined (see Web.cmake).
add_subdirectory(dist/web)

# emscripten's JavaScript tools need Debian's node modules, whichever node is on PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
