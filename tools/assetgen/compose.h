// A small score language for the game's music: melodies in note names, chord symbols per bar,
// and step patterns for bass, harmony and drums, rendered to MIDI tracks.
#pragma once

#include <string>
#include <vector>

#include "files.h"
#include "smf.h"

namespace assetgen {

struct Chord {
  int root = 0;                // pitch class, C = 0
  std::vector<int> intervals;  // semitones above the root, ascending, first 0
};

class Song {
 public:
  static constexpr int kDivision = 480;  // ticks per quarter note
  static constexpr int kStep = 120;      // a sixteenth note

  Song(std::string name, double bpm, int beats_per_bar, int bars);

  uint32_t BarTicks() const { return beats_ * kDivision; }
  uint32_t EndTick() const { return BarTicks() * bars_; }

  // One chord per bar, tokens split by spaces; a comma splits a bar into equal parts ("Dm,E").
  void Chords(const std::string& symbols);

  // A General MIDI part on a channel; returns its index for the writers below.
  int Part(std::string name, int channel, int program, int volume, int pan, int reverb = 40,
           int chorus = 0);

  // Notes such as "a4/4. e5/8 r/8 c#6/16 -/4": name and octave (or r for a rest, - to hold the
  // previous note longer), then an optional duration (/1 /2 /4 /8 /16, '.' dotted, 't' triplet)
  // that carries on to later notes. Starts at bar `from_bar`; must fill whole bars.
  void Melody(int part, const std::string& notes, int velocity, int from_bar = 0,
              int transpose = 0);

  // Step patterns, one character per sixteenth, repeated over the whole song. Bass: R root,
  // 3 5 7 the chord's third, fifth, seventh, O the root an octave up, '-' hold, '.' rest.
  void Bass(int part, const std::string& pattern, int low_key, int velocity);
  // Harmony: x strikes the chord voiced around centre_key, '-' holds it, '.' rests.
  void Pad(int part, const std::string& pattern, int centre_key, int velocity);
  // Broken chords: digits pick chord tones upwards from low_key (0 the root), '-' hold, '.' rest.
  void Arp(int part, const std::string& pattern, int low_key, int velocity);
  // Drums on channel 10: X accent, x normal, o soft. The fill replaces the pattern in every
  // fill_every-th bar.
  void Drum(int key, const std::string& pattern, int velocity, const std::string& fill = "",
            int fill_every = 0);
  void DrumHit(int bar, int step, int key, int velocity);

  Bytes Encode() const;
  const std::string& name() const { return name_; }

 private:
  struct PartInfo {
    int channel;
    MidiTrack track;
  };
  const Chord& ChordAt(uint32_t tick) const;
  bool ChordChangesAt(uint32_t tick) const;
  int Steps() const { return static_cast<int>(EndTick() / kStep); }
  void AddNote(int part, uint32_t tick, uint32_t length, int key, int velocity);
  int DrumPart();

  std::string name_;
  double bpm_;
  int beats_, bars_;
  std::vector<std::pair<uint32_t, Chord>> chords_;  // start tick, chord
  std::vector<PartInfo> parts_;
  int drum_part_ = -1;
  uint32_t humanise_ = 1;
};

}  // namespace assetgen
