# The replay file reader (karuneo --replay, karuneo-headless --replay).
karuneo_fuzz(fuzz_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_replay.cpp
  LIBS karuneo_platform_replay
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/replay)
