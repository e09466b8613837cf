# The graphics layer's benchmarks run on the headless backend.
list(APPEND KARUNEO_BENCH_LIBS karuneo_gfx karuneo_platform_headless)
