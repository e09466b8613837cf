# The palette reader: a bitmap file's first bytes, and a bitmap resource, laid over the 3-3-2 table.
# Its source is built into the target itself, so libFuzzer sees its coverage.
karuneo_fuzz(fuzz_palette ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_palette.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/palette)
foreach(target fuzz_palette-corpus fuzz_palette-fuzzer)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/gfx/palette_bytes.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
