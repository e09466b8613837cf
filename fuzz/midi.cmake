# The standard MIDI file reader, and the sequencer over what it accepts. Their sources are built
# into the target itself, so libFuzzer sees their coverage.
karuneo_fuzz(fuzz_midi ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_midi.cpp
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/midi)
foreach(target fuzz_midi-corpus fuzz_midi-fuzzer)
  if(TARGET ${target})
    target_sources(${target} PRIVATE
      ${PROJECT_SOURCE_DIR}/platform/soft/music/midi_reader.cpp
      ${PROJECT_SOURCE_DIR}/platform/soft/music/sequencer.cpp
      ${PROJECT_SOURCE_DIR}/platform/soft/music/song.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endforeach()
