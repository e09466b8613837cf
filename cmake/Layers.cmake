# Which folder's code may include which headers, the build's half of the layers (docs/HACKING.md
# has the same table, and tests/layers/check_layers.py holds the sources and the two to each
# other). A row: its folders ("x/": the files in x/ and below, but for those of a longer row;
# "x/*.h": the files right in x/), what else their code may include, and which libraries'
# headers ("*": anything).
set(KARUNEO_LAYER_ROWS
  "app/                          | game/ gfx/ sound/ music/ platform/*.h platform/host/*.h platform/replay/ |"
  "game/                         | gfx/ sound/ music/ platform/*.h |"
  "gfx/ sound/ music/            | platform/*.h |"
  "platform/*.h                  | |"
  "platform/soft/                | platform/*.h platform/host/*.h |"
  "platform/headless/            | platform/*.h platform/soft/ platform/host/*.h |"
  "platform/replay/              | platform/*.h platform/soft/ platform/host/*.h |"
  "platform/sdl/                 | platform/*.h platform/soft/ platform/host/*.h platform/sdl/host/*.h | SDL"
  "platform/sdl/host/*.h         | |"
  "platform/sdl/host/            | platform/sdl/host/*.h platform/host/*.h | SDL POSIX emscripten"
  "platform/sdl/host/windows/    | platform/sdl/host/*.h platform/sdl/host/common/ platform/host/*.h platform/host/windows/ | SDL Windows"
  "platform/host/*.h             | |"
  "platform/host/common/         | platform/host/*.h | FreeType FluidSynth POSIX libpng"
  "platform/host/linux/          | platform/host/*.h platform/host/common/ | iconv fontconfig POSIX"
  "platform/host/windows/        | platform/host/*.h platform/host/common/ | Windows"
  "platform/host/web/            | platform/host/*.h platform/host/common/ | emscripten POSIX"
  "programs/                     | app/ platform/*.h platform/host/*.h platform/replay/ platform/sdl/ platform/soft/ tools/headless-runner/ | emscripten"
  "tools/headless-runner/        | app/ platform/*.h platform/headless/ platform/host/*.h platform/replay/ platform/soft/ |"
  "tools/levels/                 | platform/*.h platform/headless/ platform/soft/ platform/host/*.h |"
  "tools/web-tables/             | platform/host/*.h platform/host/common/ | iconv"
  "tools/assetgen/               | platform/host/*.h |"
  "tests/ bench/ fuzz/           | * | *"
)

# The weight of a key or entry: a longer folder weighs more, and "x/*.h" a little more than x/.
function(karuneo_layer_weight key out)
  string(LENGTH "${key}" n)
  if(key MATCHES "/\\*\\.h$")
    math(EXPR n "${n} - 2")
  endif()
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# Whether `path` (from the top of the tree) is named by `key`.
function(karuneo_layer_matches key path out)
  set(result FALSE)
  if(key MATCHES "^(.*/)\\*\\.h$")
    set(folder "${CMAKE_MATCH_1}")
    get_filename_component(dir "${path}" DIRECTORY)
    if("${dir}/" STREQUAL folder)
      set(result TRUE)
    endif()
  else()
    string(FIND "${path}" "${key}" at)
    if(at EQUAL 0)
      set(result TRUE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The row key that names `path`: the longest one; empty when none does.
function(karuneo_layer_owner path out)
  set(best "")
  set(best_weight -1)
  foreach(key IN LISTS KARUNEO_LAYER_KEYS)
    karuneo_layer_matches("${key}" "${path}" hit)
    if(hit)
      karuneo_layer_weight("${key}" weight)
      if(weight GREATER best_weight)
        set(best "${key}")
        set(best_weight ${weight})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(karuneo_layer_root entry out)
  string(REPLACE "*.h" "root" name "${entry}")
  string(REPLACE "/" "_" name "${name}")
  set(${out} "${CMAKE_BINARY_DIR}/layers/${name}" PARENT_SCOPE)
endfunction()

# The rows, split: KARUNEO_LAYER_KEYS, and for each key KARUNEO_LAYER_ENTRIES_<key as a C name>.
set(KARUNEO_LAYER_KEYS)
set(entries_used)
foreach(row IN LISTS KARUNEO_LAYER_ROWS)
  string(REPLACE "|" ";" cells "${row}")
  list(GET cells 0 keys)
  list(GET cells 1 entries)
  separate_arguments(keys UNIX_COMMAND "${keys}")
  separate_arguments(entries UNIX_COMMAND "${entries}")
  foreach(key IN LISTS keys)
    list(APPEND KARUNEO_LAYER_KEYS "${key}")
    string(MAKE_C_IDENTIFIER "${key}" id)
    set(KARUNEO_LAYER_ENTRIES_${id} "${entries}")
  endforeach()
  list(APPEND entries_used ${keys} ${entries})
endforeach()
list(REMOVE_DUPLICATES entries_used)
list(REMOVE_ITEM entries_used "*")

# Each entry's include root: links to the headers it stands for, at their paths from the top, so
# that code sees only the headers its row allows. Made afresh at every configure.
file(GLOB_RECURSE layer_headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/app/*.h ${PROJECT_SOURCE_DIR}/game/*.h ${PROJECT_SOURCE_DIR}/gfx/*.h
     ${PROJECT_SOURCE_DIR}/sound/*.h ${PROJECT_SOURCE_DIR}/music/*.h
     ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/programs/*.h
     ${PROJECT_SOURCE_DIR}/tools/*.h)
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/layers)
foreach(header IN LISTS layer_headers)
  karuneo_layer_owner("${header}" owner)
  if(owner STREQUAL "")
    message(FATAL_ERROR "${header}: no row of cmake/Layers.cmake names its folder")
  endif()
  karuneo_layer_weight("${owner}" owner_weight)
  get_filename_component(dir "${header}" DIRECTORY)
  foreach(entry IN LISTS entries_used)
    karuneo_layer_matches("${entry}" "${header}" hit)
    if(hit AND NOT entry MATCHES "\\*\\.h$")
      # "x/" leaves out what a longer row than x/ names.
      karuneo_layer_weight("${entry}" entry_weight)
      if(owner_weight GREATER entry_weight)
        set(hit FALSE)
      endif()
    endif()
    if(hit)
      karuneo_layer_root("${entry}" root)
      file(MAKE_DIRECTORY "${root}/${dir}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${header}" "${root}/${header}" SYMBOLIC)
    endif()
  endforeach()
endforeach()
foreach(entry IN LISTS entries_used)
  karuneo_layer_root("${entry}" root)
  file(MAKE_DIRECTORY "${root}")
endforeach()

# karuneo_layer_roots(key out): the include roots of the code of row key `key`: its own row's
# headers and those its row allows.
function(karuneo_layer_roots key out)
  set(roots)
  string(MAKE_C_IDENTIFIER "${key}" id)
  foreach(entry IN ITEMS "${key}" LISTS KARUNEO_LAYER_ENTRIES_${id})
    if(entry STREQUAL "*")
      list(APPEND roots "${PROJECT_SOURCE_DIR}")
    else()
      karuneo_layer_root("${entry}" root)
      list(APPEND roots "${root}")
    endif()
  endforeach()
  set(${out} ${roots} PARENT_SCOPE)
endfunction()

# karuneo_layer(target): the target's code sees its own row's headers and those its row allows,
# and nothing else of the tree, whatever it links.
function(karuneo_layer target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(roots)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|c)$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${dir}")
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${path}")
    if(in_build EQUAL 0 OR path MATCHES "^\\.\\./")
      continue()  # made in the build: it takes the target's rows
    endif()
    karuneo_layer_owner("${path}" owner)
    if(owner STREQUAL "")
      message(FATAL_ERROR "${path}: no row of cmake/Layers.cmake names its folder")
    endif()
    karuneo_layer_roots("${owner}" owner_roots)
    list(APPEND roots ${owner_roots})
  endforeach()
  list(REMOVE_DUPLICATES roots)
  target_include_directories(${target} PRIVATE ${roots})
endfunction()
