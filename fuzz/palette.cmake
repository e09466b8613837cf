# The palette reader: a bitmap file's first bytes, and a bitmap resource, laid over the 3-3-2 table.
karuneo_fuzz(fuzz_palette ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_palette.cpp
  LIBS karuneo_gfx
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/palette)
