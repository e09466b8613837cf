// The score language: note names and chord symbols parsed, bass, pads and drums laid out per bar.
#include "compose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace assetgen {

namespace {

// Turns a written score into MIDI tracks. Chords parses the harmony into a list of start ticks,
// and Bass, Pad and Arp look it up at each step, so Chords has to run before them; Melody and the
// drum writers do not use it. Part must come before a writer that takes its index, while the drum
// part is made on demand. The writers place notes through AddNote, whose velocity wobble is one
// sequence shared by the whole song, so reordering calls changes the loudness of later notes.
// Encode puts a tempo track in front of the parts.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    // With a space as separator, tabs and line breaks split too, so a score may run over several
    // lines. Runs of separators give no empty tokens.
    if (c == sep || (sep == ' ' && std::isspace(static_cast<unsigned char>(c)))) {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// "c#5" -> 73 (C4 is middle C, 60). Returns the pitch and the length of the name read.
int ParsePitch(const std::string& s, size_t* used) {
  static const int kClass[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  size_t i = 0;
  char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
  if (letter < 'a' || letter > 'g') throw std::runtime_error("bad note name: " + s);
  // Accidentals add up and are not wrapped at the octave, so "cb4" is 59, just below middle C, and
  // "bb4" is 11 - 1 + 60 = 70.
  int pc = kClass[letter - 'a'];
  while (i < s.size() && (s[i] == '#' || s[i] == 'b')) pc += s[i++] == '#' ? 1 : -1;
  // One digit is read as the octave. Whatever follows stays unread, and the caller compares *used
  // with the length to reject it.
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
    throw std::runtime_error("octave missing: " + s);
  int octave = s[i++] - '0';
  *used = i;
  return 12 * (octave + 1) + pc;
}

Chord ParseChord(const std::string& s) {
  size_t used = 0;
  std::string with_octave = s.substr(0, 1);
  size_t i = 1;
  while (i < s.size() && (s[i] == '#' || s[i] == 'b') &&
         !(s[i] == 'b' && i + 1 < s.size() && s[i + 1] == '5'))
    with_octave += s[i++];
  // ParsePitch insists on an octave, so a dummy one is added and the remainder by 12 drops it
  // again: "Bb" becomes "Bb4", 70, root 10.
  with_octave += "4";
  Chord c;
  c.root = ParsePitch(with_octave, &used) % 12;
  static const std::map<std::string, std::vector<int>> kinds = {
      {"", {0, 4, 7}},         {"m", {0, 3, 7}},        {"7", {0, 4, 7, 10}}, {"m7", {0, 3, 7, 10}},
      {"maj7", {0, 4, 7, 11}}, {"m7b5", {0, 3, 6, 10}}, {"sus4", {0, 5, 7}},  {"dim", {0, 3, 6}},
      {"add9", {0, 4, 7, 14}}, {"5", {0, 7}},           {"6", {0, 4, 7, 9}},  {"m6", {0, 3, 7, 9}},
  };
  // What is left after the root must match a kind exactly, including case: "Am7" looks up "m7",
  // and a bare "A" looks up the empty key, the major triad.
  auto it = kinds.find(s.substr(i));
  if (it == kinds.end()) throw std::runtime_error("unknown chord: " + s);
  c.intervals = it->second;
  return c;
}

// The chord tone for a bass symbol.
int BassInterval(char sym, const Chord& c) {
  // The digits pick chord tones by position, not fixed intervals: '3' on a sus4 gives the fourth.
  // A chord too short for the symbol falls back, so '7' on a plain triad plays the octave.
  switch (sym) {
    case 'R':
      return 0;
    case 'O':
      return 12;
    case '3':
      return c.intervals.size() > 1 ? c.intervals[1] : 0;
    case '5':
      return c.intervals.size() > 2 ? c.intervals[2]
                                    : (c.intervals.size() > 1 ? c.intervals[1] : 7);
    case '7':
      return c.intervals.size() > 3 ? c.intervals[3] : 12;
    default:
      throw std::runtime_error(std::string("bad bass symbol ") + sym);
  }
}

}  // namespace

Song::Song(std::string name, double bpm, int beats_per_bar, int bars)
    : name_(std::move(name)), bpm_(bpm), beats_(beats_per_bar), bars_(bars) {}

void Song::Chords(const std::string& symbols) {
  std::vector<std::string> bars = Split(symbols, ' ');
  if (static_cast<int>(bars.size()) != bars_)
    throw std::runtime_error(name_ + ": chord bars do not match");
  for (int b = 0; b < bars_; ++b) {
    std::vector<std::string> parts = Split(bars[b], ',');
    // Ticks are appended in ascending order, which the early break in ChordAt relies on, so call
    // this once per song. In 4/4, "Dm,E" in the first bar starts chords at ticks 0 and 960.
    for (size_t k = 0; k < parts.size(); ++k)
      chords_.push_back({b * BarTicks() + static_cast<uint32_t>(k * BarTicks() / parts.size()),
                         ParseChord(parts[k])});
  }
}

// Finds the last chord starting at or before the tick. The list must not be empty, since the
// search begins from its first entry.
const Chord& Song::ChordAt(uint32_t tick) const {
  const Chord* c = &chords_.front().second;
  for (const auto& [start, chord] : chords_) {
    if (start > tick) break;
    c = &chord;
  }
  return *c;
}

// True at a chord's start even when the same chord is repeated, so held notes are struck again at
// each bar's chord. The match is exact: a start between sixteenth steps, such as 640 in a bar
// split in three, is not seen by the step writers.
bool Song::ChordChangesAt(uint32_t tick) const {
  for (const auto& entry : chords_)
    if (entry.first == tick) return true;
  return false;
}

int Song::Part(std::string name, int channel, int program, int volume, int pan, int reverb,
               int chorus) {
  PartInfo p{channel, MidiTrack(std::move(name))};
  p.track.Control(0, channel, 0, 0);  // bank 0: General MIDI
  // Channels count from 0, so 9 is General MIDI's percussion channel; the program argument is
  // ignored there.
  if (channel != 9) p.track.Program(0, channel, program);
  p.track.Control(0, channel, 7, volume);
  p.track.Control(0, channel, 10, pan);
  p.track.Control(0, channel, 91, reverb);
  p.track.Control(0, channel, 93, chorus);
  parts_.push_back(std::move(p));
  return static_cast<int>(parts_.size()) - 1;
}

void Song::AddNote(int part, uint32_t tick, uint32_t length, int key, int velocity) {
  // Release a little early: phrasing, and no note is left sounding at the loop point.
  uint32_t gap = std::min<uint32_t>(30, length / 6);
  // A fixed, repeatable wobble of the velocity keeps the parts from sounding mechanical.
  humanise_ = humanise_ * 1103515245u + 12345u;
  // The wobble lies in -3..3. A sixteenth of 120 ticks is shortened by 20, a quarter of 480 by 30.
  int wobble = static_cast<int>((humanise_ >> 16) % 7) - 3;
  parts_[part].track.Note(tick, length - gap, parts_[part].channel, key, velocity + wobble);
}

void Song::Melody(int part, const std::string& notes, int velocity, int from_bar, int transpose) {
  uint32_t tick = from_bar * BarTicks();
  uint32_t length = kDivision;
  int last_key = -1;
  uint32_t last_start = 0, last_length = 0;
  // A note is kept pending until the next note, rest or end of the text, because a later '-' may
  // still lengthen it. Its accent depends on where it started: strongest on the bar, then the
  // beat, then the eighth.
  auto flush = [&] {
    if (last_key < 0) return;
    int accent = last_start % BarTicks() == 0        ? 10
                 : last_start % kDivision == 0       ? 4
                 : last_start % (kDivision / 2) == 0 ? 0
                                                     : -6;
    AddNote(part, last_start, last_length, last_key + transpose, velocity + accent);
    last_key = -1;
  };
  for (const std::string& tok : Split(notes, ' ')) {
    size_t slash = tok.find('/');
    std::string head = tok.substr(0, slash);
    if (slash != std::string::npos) {
      std::string d = tok.substr(slash + 1);
      size_t n = 0;
      int div = std::stoi(d, &n);
      // A whole note is 1920 ticks and the letters after the number scale it: "4." is 480 * 1.5 =
      // 720, "8t" is 240 * 2 / 3 = 160.
      double len = 1920.0 / div;
      for (char m : d.substr(n))
        len *= m == '.'   ? 1.5
               : m == 't' ? 2.0 / 3.0
                          : throw std::runtime_error("bad duration " + tok);
      length = static_cast<uint32_t>(std::lround(len));
    }
    if (tok == "|") {  // bar line: the notes so far must fill whole bars
      if ((tick - from_bar * BarTicks()) % BarTicks() != 0)
        throw std::runtime_error(name_ + ": bar line inside a bar at tick " + std::to_string(tick));
      continue;
    }
    if (head == "-") {
      // A rest clears the pending note, so '-' cannot follow one. Holding across a bar line works,
      // as '|' leaves the note pending.
      if (last_key < 0) throw std::runtime_error(name_ + ": hold without a note");
      last_length += length;
    } else if (head == "r") {
      flush();
    } else {
      flush();
      size_t used = 0;
      last_key = ParsePitch(head, &used);
      if (used != head.size()) throw std::runtime_error("bad note " + tok);
      last_start = tick;
      last_length = length;
    }
    tick += length;
  }
  flush();
  // Even a melody that begins at a later bar must reach the song's end, so closing silence is
  // written out as rests.
  if (tick != EndTick())
    throw std::runtime_error(name_ + ": melody does not run to the end (ends at bar " +
                             std::to_string(tick / static_cast<double>(BarTicks())) + ")");
}

// The pattern must not be empty, as its length is the divisor that repeats it.
void Song::Bass(int part, const std::string& pattern, int low_key, int velocity) {
  const int n = static_cast<int>(pattern.size());
  char held = '.';
  for (int s = 0; s < Steps(); ++s) {
    char sym = pattern[s % n];
    if (sym == '.') held = '.';
    // The length loop below stops before a chord change, and this strikes the new root there. With
    // "R" and fifteen '-' over "Dm,E" in 4/4, D sounds for eight steps and then E for eight.
    if (sym == '-' && held != '.' && ChordChangesAt(s * kStep))
      sym = 'R';  // a held note follows the harmony
    if (sym == '-' || sym == '.') continue;
    held = sym;
    uint32_t tick = s * kStep;
    int len = 1;
    while (s + len < Steps() && pattern[(s + len) % n] == '-' && !ChordChangesAt((s + len) * kStep))
      ++len;
    const Chord& c = ChordAt(tick);
    // Puts the root in the octave from low_key to low_key + 11. Adding 12 is needed because % can
    // be negative in C++: C over low key 28 gives -4, then 8, so key 36.
    int root = low_key + ((c.root - low_key) % 12 + 12) % 12;
    int accent = tick % BarTicks() == 0 ? 8 : tick % kDivision == 0 ? 3 : 0;
    AddNote(part, tick, len * kStep, root + BassInterval(sym, c), velocity + accent);
  }
}

void Song::Pad(int part, const std::string& pattern, int centre_key, int velocity) {
  const int n = static_cast<int>(pattern.size());
  bool holding = false;
  for (int s = 0; s < Steps(); ++s) {
    char sym = pattern[s % n];
    if (sym == '.') holding = false;
    if (sym == 'x') holding = true;
    // A held chord is struck again, revoiced, when the harmony moves; after a rest '-' stays
    // silent.
    bool strike = sym == 'x' || (sym == '-' && holding && ChordChangesAt(s * kStep));
    if (!strike) continue;
    int len = 1;
    while (s + len < Steps() && pattern[(s + len) % n] == '-' && !ChordChangesAt((s + len) * kStep))
      ++len;
    uint32_t tick = s * kStep;
    const Chord& c = ChordAt(tick);
    // Close voicing: every chord tone in the octave nearest the centre.
    std::vector<int> keys;
    for (int iv : c.intervals) {
      int pc = (c.root + iv) % 12;
      // Each tone lands within centre_key - 6 to centre_key + 5. C major around 60 becomes 55, 60
      // and 64, so inversions arise by themselves.
      int k = centre_key - 6 + ((pc - (centre_key - 6)) % 12 + 12) % 12;
      keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    // Tones folded onto the same key must not be struck twice.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (int k : keys) AddNote(part, tick, len * kStep, k, velocity);
  }
}

void Song::Arp(int part, const std::string& pattern, int low_key, int velocity) {
  const int n = static_cast<int>(pattern.size());
  for (int s = 0; s < Steps(); ++s) {
    char sym = pattern[s % n];
    // Unlike in Bass and Pad, '-' strikes nothing here: a held note simply ends where the chord
    // changes.
    if (!std::isdigit(static_cast<unsigned char>(sym))) continue;
    int len = 1;
    while (s + len < Steps() && pattern[(s + len) % n] == '-' && !ChordChangesAt((s + len) * kStep))
      ++len;
    uint32_t tick = s * kStep;
    const Chord& c = ChordAt(tick);
    int i = sym - '0';
    int tones = static_cast<int>(c.intervals.size());
    int root = low_key + ((c.root - low_key) % 12 + 12) % 12;
    // Digits past the last tone continue an octave higher: on a C major triad from key 48, '4' is
    // the third plus 12, key 64.
    int key = root + c.intervals[i % tones] + 12 * (i / tones);
    AddNote(part, tick, len * kStep, key, velocity + (tick % kDivision == 0 ? 4 : 0));
  }
}

int Song::DrumPart() {
  // Created on first use and then shared by Drum and DrumHit.
  if (drum_part_ < 0) drum_part_ = Part("Drums", 9, 0, 110, 64, 30, 0);
  return drum_part_;
}

void Song::Drum(int key, const std::string& pattern, int velocity, const std::string& fill,
                int fill_every) {
  int part = DrumPart();
  const int per_bar = static_cast<int>(BarTicks() / kStep);
  for (int s = 0; s < Steps(); ++s) {
    int bar = s / per_bar;
    // Bars count from 0, so with fill_every 4 the fill plays in bars 3, 7 and so on.
    bool use_fill = fill_every > 0 && bar % fill_every == fill_every - 1;
    const std::string& p = use_fill ? fill : pattern;
    if (p.empty()) continue;
    // The fill restarts at its bar, while the pattern counts from the start of the song and may
    // span several bars.
    char sym = use_fill ? p[(s % per_bar) % p.size()] : p[s % p.size()];
    int v = sym == 'X' ? velocity + 18 : sym == 'x' ? velocity : sym == 'o' ? velocity - 30 : 0;
    // A velocity of zero or less means no note, so 'o' is silent when the base velocity is 30 or
    // lower.
    if (v > 0) AddNote(part, s * kStep, 90, key, v);
  }
}

void Song::DrumHit(int bar, int step, int key, int velocity) {
  AddNote(DrumPart(), bar * BarTicks() + step * kStep, 90, key, velocity);
}

Bytes Song::Encode() const {
  std::vector<MidiTrack> tracks;
  MidiTrack conductor(name_);
  conductor.TimeSignature(0, beats_, 4);
  conductor.Tempo(0, bpm_);
  tracks.push_back(std::move(conductor));
  // Tracks are copied, which leaves the song unchanged and able to be encoded again.
  for (const PartInfo& p : parts_) tracks.push_back(p.track);
  return EncodeSmf(tracks, kDivision, EndTick());
}

}  // namespace assetgen
