# The SDL backend: BM_Present in karuneo-bench, and the pacing measurement as its own program,
# build/bench/karuneo-pacing.
list(APPEND KARUNEO_BENCH_LIBS karuneo_platform_sdl PkgConfig::SDL2)

add_executable(karuneo-pacing ${CMAKE_CURRENT_LIST_DIR}/sdl_pacing.cpp)
target_link_libraries(karuneo-pacing PRIVATE karuneo_platform_sdl PkgConfig::SDL2
                      karuneo_warnings)
set_target_properties(karuneo-pacing PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
