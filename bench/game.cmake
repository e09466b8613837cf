# The game: whole frames on the headless backend with the real layers and the game's assets.
list(APPEND KARUNEO_BENCH_LIBS karuneo_runner)
add_compile_definitions(KARUNEO_BENCH_GAME_ASSETS="${KARUNEO_RUN_DIR}")
