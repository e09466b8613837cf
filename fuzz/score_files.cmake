# The score and progress file reader ("velno.dat", "velno2.dat"), with the text-mode skip of a
# byte-order mark. Their sources are built into the target itself, so libFuzzer sees their coverage.
karuneo_fuzz(fuzz_score_files ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_score_files.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/score_files)
foreach(target fuzz_score_files-corpus fuzz_score_files-fuzzer)
  if(TARGET ${target})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/game/number.cpp
      ${PROJECT_SOURCE_DIR}/platform/soft/core/byte_order_mark.cpp
      ${PROJECT_SOURCE_DIR}/platform/host/common/posix_memory_stream.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
