# The sound mixer and buffers run on the headless backend.
list(APPEND KARUNEO_BENCH_LIBS karuneo_soft_sound karuneo_platform_headless)
