# The headless runner's key-script reader (karuneo-headless --keys).
karuneo_fuzz(fuzz_key_script ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_key_script.cpp
  LIBS karuneo_runner_options
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/key_script)
