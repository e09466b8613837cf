# Bitmap files: the header checks and SDL2's reader behind LoadImageA.
karuneo_fuzz(fuzz_bitmap ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_bitmap.cpp
  LIBS karuneo_soft_display
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/bitmap)
