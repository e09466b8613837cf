# The RIFF WAVE walk of the sound layer over an image of exactly the input's size. Its source is
# built into the target itself, so libFuzzer sees its coverage.
karuneo_fuzz(fuzz_wave ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_wave.cpp
  LIBS karuneo_platform_headless karuneo_soft_core
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/wave)
foreach(target fuzz_wave-corpus fuzz_wave-fuzzer)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/sound/wave_parse.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
