// The music around play: title, menu, event, game over, stage clear, ending.
#include "pieces.h"

namespace assetgen {

Song TitlePiece() {
  // A minor, heroic and a little mysterious: the theme stated twice, the second time rising to
  // the high C, ending on E so the loop falls back home.
  Song s("title", 112, 4, 16);
  s.Chords(
      "Am F G Em Am F Dm,E E "
      "Am F C G F G E E");
  int lead = s.Part("Brass lead", 0, 61, 100, 64, 60, 10);
  int strings = s.Part("Strings", 1, 48, 76, 44, 70, 0);
  int harp = s.Part("Harp", 2, 46, 70, 90, 60, 0);
  int bass = s.Part("Bass", 3, 33, 100, 64, 20, 0);
  int timpani = s.Part("Timpani", 4, 47, 88, 64, 50, 0);
  s.Melody(lead,
           "a4/4. e5/8 a5/4 g5/8 e5 | f5/2. e5/8 f5 | g5/4. d5/8 g5/4 f5/8 d5 | e5/1 | "
           "a4/4. e5/8 a5/4 b5/8 c6 | c6/4. a5/8 f5/2 | d5/8 e5 f5 a5 g#5/4 b5 | e5/2. r/4 | "
           "c6/4. b5/8 a5/4 e5 | f5/4. g5/8 a5/2 | g5/4. f5/8 e5/4 c5 | d5/2. g4/4 | "
           "a4/8 c5 f5/4 e5/8 f5 a5/4 | g5/8 b5 d6/4 c6/8 b5 g5/4 | g#5/2 b5 | e5/2. r/4",
           94);
  s.Pad(strings, "x---------------", 62, 66);
  s.Arp(harp, "0.1.2.3.4.3.2.1.", 57, 62);
  s.Bass(bass, "R-----R-5---R-O-", 33, 92);
  s.Bass(timpani, "R...........R.R.", 40, 84);
  s.Drum(drum::kKick, "X.......x.x.....", 88, "X.......x.x.....", 4);
  s.Drum(drum::kSnare, "....x.......x...", 80, "....x...x.xxXxXX", 4);
  s.Drum(drum::kHat, "x.o.x.o.x.o.x.o.", 64);
  for (int bar : {0, 8}) s.DrumHit(bar, 0, drum::kCrash, 104);
  return s;
}

Song MenuPiece() {
  // C major with sevenths, relaxed: vibraphone over electric piano; A7 turns back to Dm7.
  Song s("menu", 96, 4, 8);
  s.Chords("Dm7 G7 Cmaj7 Fmaj7 Bm7b5 E7 Am7 A7");
  int vibes = s.Part("Vibraphone", 0, 11, 120, 70, 70, 20);
  int piano = s.Part("Electric piano", 1, 4, 100, 50, 60, 30);
  int bass = s.Part("Fretless bass", 2, 35, 116, 64, 30, 0);
  int pad = s.Part("Pad", 3, 89, 70, 80, 80, 0);
  s.Melody(vibes,
           "f5/4 a5 c6/4. a5/8 | b5/4 g5/8 f5 d5/2 | e5/4. g5/8 b5/4 g5 | a5/2. r/4 | "
           "d6/4 b5/8 a5 f5/4 d5 | g#5/4. e5/8 b5/2 | c6/4 b5/8 a5 g5/4 e5 | c#5/2 e5/4 g5",
           84);
  s.Pad(piano, "x-----x---x-----", 60, 74);
  s.Bass(bass, "R-----5-R---3-5-", 36, 100);
  s.Pad(pad, "x---------------", 67, 56);
  s.Drum(drum::kKick, "x.....x...x.....", 70);
  s.Drum(drum::kSideStick, "....x.......x...", 62);
  s.Drum(drum::kHat, "x.o.x.oox.o.x.o.", 56);
  s.Drum(drum::kShaker, "o.o.o.o.o.o.o.o.", 80);
  return s;
}

Song EventPiece() {
  // F major in three, calm: flute over harp and slow strings.
  Song s("ivent", 84, 3, 16);
  s.Chords(
      "F Dm Bb C F Am Bb C "
      "Dm Am Bb F Gm C F C7");
  int flute = s.Part("Flute", 0, 73, 124, 64, 70, 0);
  int harp = s.Part("Harp", 1, 46, 110, 44, 70, 0);
  int strings = s.Part("Slow strings", 2, 49, 96, 84, 80, 0);
  int bass = s.Part("Cello", 3, 42, 104, 56, 60, 0);
  s.Melody(flute,
           "c5/4 f5 a5 | a5/2 g5/8 f5 | d5/4 f5 bb5 | g5/2. | a5/4 c6 a5 | e5/2 a5/4 | f5/4 d5 bb4 "
           "| c5/2. | "
           "d5/4 f5 a5 | c6/4. a5/8 e5/4 | f5/4 g5 a5 | a5/2 c5/4 | d5/4 g5 bb5 | a5/4 g5 e5 | "
           "f5/2. | g5/2 e5/4",
           80);
  s.Arp(harp, "0-1-2-3-2-1-", 53, 80);
  s.Pad(strings, "x-----------", 62, 66);
  s.Bass(bass, "R-----5-----", 36, 84);
  return s;
}

Song GameOverPiece() {
  // D minor, slow and short: a falling line on piano, strings underneath.
  Song s("gameover", 66, 4, 4);
  s.Chords("Dm Bb Gm,A7 Dm");
  int piano = s.Part("Piano", 0, 0, 124, 64, 70, 0);
  int left = s.Part("Piano left hand", 1, 0, 104, 54, 70, 0);
  int strings = s.Part("Strings", 2, 48, 96, 76, 80, 0);
  int bass = s.Part("Contrabass", 3, 43, 100, 64, 60, 0);
  s.Melody(piano, "a5/4 f5 e5 d5 | f5/4. e5/8 d5/2 | bb4/4 d5 c#5 e5 | d5/2. r/4", 96);
  s.Arp(left, "0-2-3-2-0-2-3-2-", 38, 70);
  s.Pad(strings, "x---------------", 57, 68);
  s.Bass(bass, "R---------------", 26, 80);
  return s;
}

Song ClearPiece() {
  // C major fanfare: trumpet call and answer over brass and timpani; the last bar is G7 so
  // the menu that follows hears it loop straight back into the call.
  Song s("clear", 132, 4, 8);
  s.Chords("C F,C G C F G Am,F G7");
  int trumpet = s.Part("Trumpet", 0, 56, 104, 64, 60, 0);
  int brass = s.Part("Brass", 1, 61, 84, 40, 60, 0);
  int strings = s.Part("Strings", 2, 48, 72, 88, 70, 0);
  int bass = s.Part("Bass", 3, 33, 96, 64, 20, 0);
  int timpani = s.Part("Timpani", 4, 47, 92, 64, 50, 0);
  s.Melody(
      trumpet,
      "g4/8. g4/16 g4/8. g4/16 c5/4 e5 | f5/4 a5 g5/4. e5/8 | d5/8 e5 f5 g5 a5/4 b5 | c6/2. r/4 | "
      "a5/4. g5/8 f5/4 a5 | g5/4. f5/8 e5/4 g5 | e5/4 c5 f5 a5 | g5/2 d5/4 b4",
      100);
  s.Pad(brass, "x--.x--.x-x-x---", 60, 78);
  s.Pad(strings, "x-------x-------", 67, 58);
  s.Bass(bass, "R---5---R---5-O-", 36, 90);
  s.Bass(timpani, "R.....R.R.......", 40, 88);
  s.Drum(drum::kKick, "X.......X.......", 92);
  s.Drum(drum::kSnare, "....X.......X.x.", 86, "....X...X.xxXXXX", 8);
  s.Drum(drum::kHat, "x.x.x.x.x.x.x.x.", 64);
  for (int bar : {0, 4}) s.DrumHit(bar, 0, drum::kCrash, 108);
  return s;
}

Song EndingPiece() {
  // D major, warm and broad: violins with a horn an octave below, choir and piano, building
  // to the high D and resting on A7 before the loop.
  Song s("ending", 92, 4, 16);
  s.Chords(
      "D A Bm G D G Em,A A "
      "G A F#m,Bm G Em A D A7");
  int violins = s.Part("Violins", 0, 48, 104, 72, 70, 0);
  int horn = s.Part("Horn", 1, 60, 90, 52, 70, 0);
  int choir = s.Part("Choir", 2, 52, 66, 84, 80, 0);
  int piano = s.Part("Piano", 3, 0, 76, 44, 60, 0);
  int bass = s.Part("Bass", 4, 32, 96, 64, 30, 0);
  const std::string tune =
      "f#5/4. e5/8 d5/4 a5 | a5/4. g5/8 f#5/4 e5 | d5/4 f#5 b5/4. a5/8 | g5/2. d5/4 | "
      "f#5/4. g5/8 a5/4 d6 | b5/4. a5/8 g5/4 b5 | e5/4 g5 c#5 e5 | a5/2. r/4 | "
      "b5/4. a5/8 g5/4 d5 | c#5/4 e5 a5 g5 | f#5/4 a5 d6 b5 | g5/2. a5/8 b5 | "
      "e5/4 g5 b5 e6 | c#6/4. b5/8 a5/4 g5 | f#5/2 a5/4 d6 | c#6/4. b5/8 a5/4 e5";
  s.Melody(violins, tune, 92);
  s.Melody(horn, tune, 80, 0, -12);
  s.Pad(choir, "x-------x-------", 62, 56);
  s.Arp(piano, "0-1-2-3-4-3-2-1-", 50, 58);
  s.Bass(bass, "R-------5---R---", 38, 88);
  s.Drum(drum::kKick, "x.......x.......", 80);
  s.Drum(drum::kSnare, "....o.......o...", 84, "....o.....o.x.xX", 8);
  s.Drum(drum::kRide, "x.o.x.o.x.o.x.o.", 60);
  for (int bar : {0, 8}) s.DrumHit(bar, 0, drum::kCrash, 100);
  return s;
}

}  // namespace assetgen
