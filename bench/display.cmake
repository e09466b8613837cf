# The software display: blits, the picture through its palette, colour matching; SDL beside it.
list(APPEND KARUNEO_BENCH_LIBS karuneo_soft_display karuneo_platform_headless PkgConfig::SDL2)
list(APPEND KARUNEO_BENCH_LIBS karuneo_test_display)
