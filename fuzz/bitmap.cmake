# Bitmap files: the header checks and the host's reader (our own, plain C++) behind LoadImageA. The
# decoder's source is built into the target itself, so libFuzzer sees its coverage.
karuneo_fuzz(fuzz_bitmap ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_bitmap.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/bitmap)
foreach(target fuzz_bitmap-corpus fuzz_bitmap-fuzzer)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/soft/display/bitmap_decode.cpp
      ${PROJECT_SOURCE_DIR}/platform/host/common/bmp_reader.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
