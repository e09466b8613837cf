// The stage music and the boss music.
#include "pieces.h"

namespace assetgen {

// Chords come first, then the parts, then what each part plays. Part returns the handle that the
// Melody, Pad, Bass and Arp calls take; Drum and DrumHit name a percussion key instead.
Song FieldPiece() {
  // E minor, driving: a hook (bars 1-8), a soaring answer (9-16), a run of sixteenths (17-24)
  // that turns on B7 back to the top.
  Song s("field", 150, 4, 24);
  // One chord per bar, 24 in all, matching the 24 passed to the constructor. Adding or dropping a
  // bar means changing that number, this list and the melody together.
  s.Chords(
      "Em C D B7 Em C Am B7 "
      "C D Em Em C D B7 B7 "
      "Am Em C D Am Em B7 B7");
  int lead = s.Part("Lead", 0, 80, 100, 64, 40, 20);
  int guitar = s.Part("Rhythm guitar", 1, 29, 70, 40, 30, 0);
  int bass = s.Part("Bass", 2, 38, 105, 64, 10, 0);
  int arp = s.Part("Arpeggio", 3, 81, 58, 92, 50, 30);
  int strings = s.Part("Strings", 4, 48, 60, 80, 60, 0);
  // A length holds until the next one is given, and every bar adds up to four beats: the first bar
  // of C is four sixteenths and six eighths, one beat plus three.
  s.Melody(
      lead,
      // A
      "e5/8 e5 g5 b5 a5 g5 f#5 g5 | e5/4. d5/8 e5/4 g5 | f#5/8 f#5 a5 d6 c6 b5 a5 f#5 | b5/2 a5/4 "
      "f#5 | "
      "e5/8 e5 g5 b5 e6/4 d6/8 b5 | c6/4. b5/8 g5/4 e5 | a5/8 b5 c6 e6 d6 c6 b5 a5 | b5/4 f#5 d#5 "
      "b4 | "
      // B
      "g5/2 e5/4 g5 | a5/2. f#5/4 | g5/4 f#5 e5 b4 | e5/2 r/4 b4/8 e5 | "
      "g5/2 c6/4 b5 | a5/4. g5/8 f#5/4 d5 | d#5/4 f#5 b5 a5 | f#5/2. r/4 | "
      // C
      "a5/16 b5 c6 e6 c6/8 a5 e5 a5 c6 b5 | b5/4 g5/8 e5 b4/4 e5 | c6/16 d6 e6 g6 e6/8 c6 g5 c6 e6 "
      "d6 | d6/4 a5 f#5 a5 | "
      "e6/8 d6 c6 b5 a5 b5 c6 e6 | g6/4 f#6/8 e6 b5/2 | a5/8 b5 c6 b5 a5 f#5 d#5 f#5 | b5/2 r/2",
      92);
  // Sixteen characters span the four-beat bar, so each step is a sixteenth note.
  s.Pad(guitar, "x-x-x-x-x-x-x-x-", 55, 72);
  s.Bass(bass, "R-R-O-R-R-R-O-R-", 28, 96);
  s.Arp(arp, "0124012401240124", 64, 52);
  s.Pad(strings, "x---------------", 67, 50);
  s.Drum(drum::kKick, "X.....x.x.x.....", 100, "X.....x.x.x.X.X.", 8);
  s.Drum(drum::kSnare, "....X.......X...", 96, "....X.....x.XxXX", 8);
  // The second pattern stops after step 9, leaving room for the snare's closing run on steps 13 to
  // 16.
  s.Drum(drum::kHat, "x.x.x.x.x.x.x.o.", 78, "x.x.x.x.x.......", 8);
  s.Drum(drum::kOpenHat, "..............x.", 70, "", 8);
  // Bars count from 0 here, so these crashes open bars 1, 9 and 17, where the three sections
  // begin.
  for (int bar : {0, 8, 16}) s.DrumHit(bar, 0, drum::kCrash, 110);
  return s;
}

Song BossPiece() {
  // C minor, faster, with a hammering ostinato and brass stabs; the melody climbs by
  // semitones and falls back onto G, the dominant, before the loop.
  Song s("boss", 172, 4, 16);
  // Sixteen chords for sixteen bars, in step with the four melody lines of four bars each.
  s.Chords(
      "Cm Cm Ab G Cm Cm Db G "
      "Fm Fm Cm Cm Ab Bb G G");
  int lead = s.Part("Lead", 0, 81, 100, 64, 40, 10);
  int strings = s.Part("Ostinato strings", 1, 45, 100, 44, 40, 0);
  int tremolo = s.Part("Tremolo strings", 5, 44, 70, 84, 60, 0);
  int brass = s.Part("Brass stabs", 2, 61, 84, 84, 40, 0);
  int bass = s.Part("Bass", 3, 39, 108, 64, 10, 0);
  int timpani = s.Part("Timpani", 4, 47, 90, 64, 50, 0);
  s.Melody(lead,
           "c5/4. d5/8 eb5/4 d5 | c5/8 b4 c5 eb5 g5/2 | ab5/4. g5/8 f5/4 eb5 | d5/4 eb5 d5 b4 | "
           "c5/4. d5/8 eb5/4 f5 | g5/8 ab5 g5 f5 eb5/2 | f5/4. eb5/8 db5/4 ab4 | b4/2 d5 | "
           "f5/8 f5 ab5 c6 b5/4 ab5 | g5/4. f5/8 ab5/2 | g5/8 g5 c6 eb6 d6/4 c6 | g5/2. r/4 | "
           "ab5/4 g5 f5 eb5 | f5/4 g5 ab5 bb5 | b5/2 d6 | g5/8 f5 eb5 d5 b4/2",
           96);
  // The ostinato is an eight-step figure, 00200120, played twice in each bar.
  s.Arp(strings, "0020012000200120", 48, 88);
  s.Pad(tremolo, "x-------x-------", 67, 60);
  s.Pad(brass, "x.....x.....x.x.", 60, 86);
  s.Bass(bass, "R.RR.RR.R.RR.RO.", 36, 100);
  // The timpani are a pitched part, so they go through Bass like the bass line, not through Drum.
  s.Bass(timpani, "R.......R.....R.", 41, 92);
  s.Drum(drum::kKick, "X.x.X.x.X.x.X.x.", 96, "X.x.X.x.X.X.X.X.", 4);
  s.Drum(drum::kSnare, "....X.......X..x", 98, "....X...X.xxXxXX", 4);
  s.Drum(drum::kHat, "xoxoxoxoxoxoxoxo", 76, "xoxoxoxo........", 4);
  // The toms fill the half bar that the hat's second pattern leaves empty: high tom on step 11,
  // then mid tom on 13 and 15.
  s.Drum(drum::kHighTom, "", 92, "..........x.....", 4);
  s.Drum(drum::kMidTom, "", 92, "............x.x.", 4);
  // A crash opens each four-bar phrase, counted from 0 as in FieldPiece.
  for (int bar : {0, 4, 8, 12}) s.DrumHit(bar, 0, drum::kCrash, 112);
  return s;
}

}  // namespace assetgen
