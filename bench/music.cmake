# The music platform: sequencer and FluidSynth rendering.
list(APPEND KARUNEO_BENCH_LIBS karuneo_soft_music)
