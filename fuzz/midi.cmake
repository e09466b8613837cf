# The standard MIDI file reader (and the sequencer over what it accepts).
karuneo_fuzz(fuzz_midi ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_midi.cpp
  LIBS karuneo_soft_music
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/midi)
