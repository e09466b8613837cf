// The music layer on the real platform: set-up, SoundFonts, file names of any bytes, cues that stop
// at the measure, the 101 passes and shutdown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "music/music.h"
#include "platform/headless/headless.h"
#include "platform/soft/core/folders.h"
#include "platform/soft/faults.h"
#include "platform/soft/music/hooks.h"
#include "platform/window.h"
#include "tests/music/midi_builder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using midi_test::Bytes;

// A beat at 120 bpm, and a 4/4 measure.
constexpr std::int64_t kBeat = 24000;
constexpr std::int64_t kMeasure = 4 * kBeat;

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Each test runs in a fresh working directory holding its MIDI files.
class Player : public testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    ASSERT_TRUE(scratch_.ok() && in_scratch_.ok());
    Enter(dir_);
    soft::StartMidiRecording();
  }
  void TearDown() override {
    DMUnloadSegment();
    DMRelease();
    soft::StopMidiRecording();
    soft::SetSoundFontPath("");
  }
  void Enter(const fs::path& dir) {
    fs::create_directories(dir);
    fs::current_path(dir);
    WriteFile("midi/title.mid", midi_test::SimplePiece(2));
    WriteFile("midi/field.mid", midi_test::SimplePiece(1, 3));
  }
  void Start() {
    ASSERT_EQ(DMInit(), 1);
    ASSERT_EQ(DMInitDesc(), 1);
  }

  // Renders in blocks of one frame's worth of audio, as the headless clock does.
  static std::vector<float> Render(std::int64_t frames) {
    std::vector<float> all;
    while (frames > 0) {
      const int n = static_cast<int>(std::min<std::int64_t>(frames, 800));
      const std::vector<float> block = headless::RenderAudio(n);
      all.insert(all.end(), block.begin(), block.end());
      frames -= n;
    }
    return all;
  }
  static double Peak(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(double{s}));
    return peak;
  }
  static std::vector<std::int64_t> NoteOns(int channel = -1) {
    std::vector<std::int64_t> out;
    for (const soft::MidiRecord& r : soft::RecordedMidi())
      if ((r.status & 0xF0) == 0x90 && r.data2 > 0 && (channel < 0 || (r.status & 0x0F) == channel))
        out.push_back(r.frame);
    return out;
  }
  // Frames of every all-notes-off on channel 0 (the stop sends one on each channel).
  static std::vector<std::int64_t> Stops() {
    std::vector<std::int64_t> out;
    for (const soft::MidiRecord& r : soft::RecordedMidi())
      if (r.status == 0xB0 && r.data1 == 123) out.push_back(r.frame);
    return out;
  }

  test_support::TempDir scratch_{"karuneo-music"};
  // Back to the working folder of before at the end, wherever Enter went.
  test_support::WorkingDir in_scratch_{scratch_.path()};
  fs::path dir_ = scratch_.path();
};

TEST_F(Player, StartsPresetsTheDescriptorAndPlaysALoudLoop) {
  Start();
  EXPECT_NE(lpPerformance, nullptr);
  EXPECT_NE(lpDirectMusic, nullptr);
  EXPECT_NE(lpLoader, nullptr);
  EXPECT_EQ(lpSegment, nullptr);
  EXPECT_EQ(hWndDM, GetActiveWindow());
  EXPECT_EQ(ObjDesc.dwSize, 848u);
  EXPECT_EQ(ObjDesc.dwValidData, 0x12u);
  EXPECT_TRUE(ObjDesc.guidClass == CLSID_DirectMusicSegment);
  EXPECT_TRUE(headless::DebugLines().empty());  // the player reports nothing

  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  EXPECT_NE(lpSegment, nullptr);
  EXPECT_GT(Peak(Render(kMeasure)), 0.01);
  // Two measures of beats, looped: the ninth beat is the first of the second pass.
  Render(kMeasure * 2);
  const std::vector<std::int64_t> ons = NoteOns();
  ASSERT_GE(ons.size(), 12u);
  for (std::size_t i = 0; i < ons.size(); ++i) EXPECT_EQ(ons[i], kBeat * std::int64_t(i));
}

TEST_F(Player, InitFailsWhenAnObjectOrThePortCannotBeMade) {
  for (const char* operation : {"CoCreateInstance", "Init", "AddPort"}) {
    SCOPED_TRACE(operation);
    soft::InjectFault(operation, E_FAIL);
    EXPECT_EQ(DMInit(), 0);
    DMRelease();
    soft::ClearFaults();
  }
  EXPECT_EQ(DMInit(), 1);
}

TEST_F(Player, PlaysFromAWorkingDirectoryOfAnyLengthOrName) {
  // Past the 260 bytes the player reads the directory into, and a name that is not UTF-8
  // (Latin-1 "été").
  fs::path deep = dir_;
  while (deep.string().size() < 300) deep /= "a-long-folder-name";
  for (const fs::path& dir : {deep, dir_ / "\xE9t\xE9"}) {
    SCOPED_TRACE(dir.string());
    Enter(dir);
    soft::StartMidiRecording();
    Start();
    ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
    Render(kMeasure);
    EXPECT_EQ(NoteOns().size(), 4u);
    DMUnloadSegment();
    DMRelease();
  }
}

TEST_F(Player, TheLoaderFindsFilesInAFolderOfAnyBytes) {
  // The folder's name reaches the loader as the player converts it; each byte that is not UTF-8
  // must come back as itself.
  const std::string latin1 = (dir_ / "\xE9t\xE9").string();
  WriteFile(fs::path(latin1) / "midi" / "piece.mid", midi_test::SimplePiece(1));
  WCHAR wide[260] = {};
  ASSERT_GT(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, latin1.c_str(), -1, wide, 260), 0);
  MusicLoader* loader = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDirectMusicLoader, reinterpret_cast<void**>(&loader)),
            S_OK);
  ASSERT_EQ(loader->SetSearchDirectory(GUID_DirectMusicAllTypes, wide, FALSE), S_OK);
  DMUS_OBJECTDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwValidData = DMUS_OBJ_FILENAME;
  const std::u16string_view name = u"midi\\piece.mid";
  std::copy(name.begin(), name.end(), desc.wszFileName);
  MusicSegment* segment = nullptr;
  EXPECT_EQ(loader->GetObject(&desc, IID_IDirectMusicSegment2, reinterpret_cast<void**>(&segment)),
            S_OK);
  if (segment != nullptr) segment->Release();
  loader->Release();
}

// Everything written to stderr (the real file descriptor, as libraries write it) while alive.
class StderrCapture {
 public:
  explicit StderrCapture(const fs::path& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  std::string Finish() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    std::ifstream in(file_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path file_;
  int saved_;
};

TEST_F(Player, ASoundFontThatCannotBeLoadedLeavesTheMusicSilentButGoingOn) {
  WriteFile(dir_ / "damaged.sf2",
            {'R', 'I', 'F',  'F', 0x20, 0, 0,   0,   's', 'f', 'b', 'k', 'L', 'I',
             'S', 'T', 0x10, 0,   0,    0, 'g', 'a', 'r', 'b', 'a', 'g', 'e', '!'});
  // A FIFO is never opened (the open would block the game); nor is a folder.
  ASSERT_EQ(::mkfifo((dir_ / "fifo.sf2").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder.sf2");
  const struct {
    const char* file;
    bool chosen;         // given with --soundfont: told on stderr too
    bool opened = true;  // handed to FluidSynth, which says why it fails
  } cases[] = {
      {"missing.sf2", false}, {"damaged.sf2", false},    {"missing.sf2", true},
      {"damaged.sf2", true},  {"fifo.sf2", true, false}, {"folder.sf2", false, false},
  };
  for (const auto& c : cases) {
    const std::string path = (dir_ / c.file).string();
    SCOPED_TRACE(path + (c.chosen ? ", chosen" : ""));
    headless::Install();
    soft::SetSoundFontPath(path, c.chosen);
    StderrCapture capture(dir_ / "stderr.txt");
    Start();
    ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
    EXPECT_EQ(Peak(Render(kMeasure)), 0.0);
    const std::string stderr_text = capture.Finish();
    EXPECT_EQ(
        stderr_text,
        c.chosen ? "karuneo: cannot load the SoundFont " + path + "; the music is silent\n" : "");
    // Ours last; before it, only what FluidSynth and its libraries said, passed on as ours.
    const std::vector<std::string> lines = headless::DebugLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Music: cannot load the SoundFont " + path + ", music is silent\n");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_EQ(lines[i].rfind("FluidSynth: ", 0), 0u) << lines[i];
    EXPECT_EQ(lines.size() > 1u, c.opened);  // FluidSynth says why
    EXPECT_EQ(NoteOns().size(), 4u);         // the sequencer went on
    DMUnloadSegment();
    DMRelease();
    soft::StartMidiRecording();
  }
}

TEST_F(Player, WithoutAGivenSoundFontTheFirstThatLoadsIsTaken) {
  // The player's own data folder comes first; its default-GM.sf2 is damaged here.
  WriteFile(dir_ / "home/sounds/sf2/default-GM.sf2",
            {'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
  ::setenv("XDG_DATA_HOME", (dir_ / "home").c_str(), 1);
  soft::SetSoundFontPath("");
  Start();
  ::unsetenv("XDG_DATA_HOME");
  const std::vector<std::string> lines = headless::DebugLines();
  const std::string failed = "Music: cannot load the SoundFont " +
                             (dir_ / "home/sounds/sf2/default-GM.sf2").string() + "\n";
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), failed);  // and nothing more: the next one found loaded
  // The set-up installs TimGM6mb, so one of the system's is there to load.
  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  EXPECT_GT(Peak(Render(kMeasure)), 0.01);
}

TEST_F(Player, AMissingOrDamagedFileLeavesTheMusicPlaying) {
  Bytes damaged = midi_test::SimplePiece(1);
  damaged.resize(damaged.size() - 3);
  WriteFile("midi/damaged.mid", damaged);
  WriteFile("midi/empty.mid", {});
  fs::create_directories("midi/folder.mid");
  Start();
  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  MusicSegment* const held = lpSegment;
  Render(kBeat + 100);
  for (const char16_t* name : {u"midi\\missing.mid", u"midi\\damaged.mid", u"midi\\empty.mid",
                               u"midi\\folder.mid", u"", u"midi\\\xD800.mid"}) {
    EXPECT_EQ(DMPlayMidi(name), 0);
    EXPECT_EQ(lpSegment, held);
  }
  Render(kMeasure);
  EXPECT_EQ(NoteOns().size(), 6u);
  EXPECT_TRUE(Stops().empty());
  // The loader says in one debug line what it could not load, and why.
  EXPECT_EQ(headless::DebugLines(),
            (std::vector<std::string>{
                "Music: cannot load midi/missing.mid: No such file or directory\n",
                "Music: cannot load midi/damaged.mid: damaged, or not a standard MIDI file of "
                "format 0 or 1\n",
                "Music: cannot load midi/empty.mid: damaged, or not a standard MIDI file of "
                "format 0 or 1\n",
                "Music: cannot load midi/folder.mid: it is a folder\n",
                "Music: cannot load a piece: the file name is not valid\n",
                "Music: cannot load a piece: the file name is not valid\n"}));
}

TEST_F(Player, ACueStopsAtTheNextMeasureAndItsPieceTakesOver) {
  Start();
  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  Render(kBeat + 800);
  DMStop();
  ASSERT_EQ(DMPlayMidi(u"midi\\field.mid"), 1);  // replaces the title at once
  Render(kMeasure);
  EXPECT_EQ(Stops(), (std::vector<std::int64_t>{kBeat + 800}));
  EXPECT_EQ(NoteOns(3), (std::vector<std::int64_t>{kBeat + 800, 2 * kBeat + 800, 3 * kBeat + 800,
                                                   4 * kBeat + 800}));
}

TEST_F(Player, ACueWithAMissingFileLeavesSilenceFromTheNextMeasure) {
  Start();
  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  Render(kBeat + 800);
  DMStop();
  EXPECT_EQ(DMPlayMidi(u"midi\\ivent.mid"), 0);
  const std::vector<float> audio = Render(3 * kMeasure);
  EXPECT_EQ(Stops(), (std::vector<std::int64_t>{kMeasure}));
  EXPECT_EQ(NoteOns().size(), 4u);
  // The release tails fade; well after the stop nothing sounds.
  const std::vector<float> late(audio.end() - 2 * 4800, audio.end());
  EXPECT_LT(Peak(late), 1e-3);
}

TEST_F(Player, APiecePlays101TimesThenEnds) {
  // A beat at 1200 bpm: 2400 frames a pass.
  midi_test::Track t;
  t.Tempo(0, 50000).On(0, 0, 60).Off(96, 0, 60).End();
  WriteFile("midi/short.mid", midi_test::SmfFile(0, 96, {t}));
  Start();
  ASSERT_EQ(DMPlayMidi(u"midi\\short.mid"), 1);
  MUSIC_TIME length = 0;
  lpSegment->GetLength(&length);
  EXPECT_EQ(length, 768);
  Render(2400 * 110);
  EXPECT_EQ(NoteOns().size(), 101u);
  EXPECT_EQ(Stops(), (std::vector<std::int64_t>{2400 * 101}));
}

TEST_F(Player, NamesAreCopiedBoundedTo259Characters) {
  // "midi\" and 254 more characters: 259 in all, the most the descriptor holds.
  const std::string leaf(254, 'n');
  WriteFile("midi/" + leaf, midi_test::SimplePiece(1));
  std::u16string name = u"midi\\" + std::u16string(leaf.begin(), leaf.end());
  Start();
  EXPECT_EQ(DMPlayMidi(name.c_str()), 1);
  name += u"past-the-field";
  EXPECT_EQ(DMPlayMidi(name.c_str()), 1);  // cut to the same 259 characters
  EXPECT_EQ(ObjDesc.wszFileName[258], u'n');
  EXPECT_EQ(ObjDesc.wszFileName[259], u'\0');
}

TEST_F(Player, TheWorkingDirectoryMayHoldAnyCharacters) {
  Enter(dir_ / "音楽 ☆");
  Start();
  EXPECT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
}

TEST_F(Player, ShutdownWithMusicStopsAtOnceAndReleasesEverything) {
  Start();
  ASSERT_EQ(DMPlayMidi(u"midi\\title.mid"), 1);
  ASSERT_EQ(DMPlayMidi(u"midi\\field.mid"), 1);  // the title's segment is let go here
  Render(kBeat + 800);
  DMUnloadSegment();
  EXPECT_EQ(lpSegment, nullptr);
  Render(800);
  EXPECT_EQ(Stops(), (std::vector<std::int64_t>{0, kBeat + 800}));
  DMRelease();
  EXPECT_EQ(lpPerformance, nullptr);
  EXPECT_EQ(lpLoader, nullptr);
  const std::size_t records = soft::RecordedMidi().size();
  EXPECT_EQ(Peak(Render(4800)), 0.0);  // the port has left the mixer
  EXPECT_EQ(soft::RecordedMidi().size(), records);
}

TEST_F(Player, ShutdownWithoutASegmentOnlyStops) {
  Start();
  DMUnloadSegment();
  Render(800);
  EXPECT_EQ(Stops(), (std::vector<std::int64_t>{0}));
  DMRelease();
  EXPECT_EQ(lpPerformance, nullptr);
}

TEST(MusicCues, TheTableNamesTheSevenPieces) {
  const std::u16string expected[] = {u"midi\\field.mid", u"midi\\menu.mid",     u"midi\\boss.mid",
                                     u"midi\\ivent.mid", u"midi\\gameover.mid", u"midi\\clear.mid",
                                     u"midi\\ending.mid"};
  EXPECT_EQ(kMusicCueFiles[0], nullptr);
  for (int cue = 1; cue <= 7; ++cue) EXPECT_EQ(kMusicCueFiles[cue], expected[cue - 1]);
}

TEST(MusicObjects, CoCreateInstanceMakesOnlyTheMusicObjects) {
  headless::Install();
  void* object = reinterpret_cast<void*>(1);
  int outer = 0;
  const struct {
    GUID clsid, iid;
    void* outer;
    HRESULT expected;
  } cases[] = {
      {CLSID_DirectMusicSegment, IID_IDirectMusicSegment2, nullptr, REGDB_E_CLASSNOTREG},
      {CLSID_DirectMusicPerformance, IID_IDirectMusicLoader, nullptr, E_NOINTERFACE},
      {CLSID_DirectMusicLoader, IID_IDirectMusicPerformance2, nullptr, E_NOINTERFACE},
      {CLSID_DirectMusicLoader, IID_IDirectMusicLoader, &outer, CLASS_E_NOAGGREGATION},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CoCreateInstance(c.clsid, c.outer, CLSCTX_INPROC_SERVER, c.iid, &object), c.expected);
    EXPECT_EQ(object, nullptr);
  }
  ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDirectMusicLoader, &object),
            S_OK);
  static_cast<MusicLoader*>(object)->Release();
}

TEST(MusicObjects, SegmentTimesStayWithinTheSegment) {
  headless::Install();
  const test_support::TempDir scratch("karuneo-segment");
  const fs::path& dir = scratch.path();
  WriteFile(dir / "midi" / "piece.mid", midi_test::SimplePiece(1));  // division 480, 4 beats
  MusicLoader* loader = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDirectMusicLoader, reinterpret_cast<void**>(&loader)),
            S_OK);
  const std::string dir_name = dir.string();  // ASCII: the temporary folder
  const std::u16string wide_dir(dir_name.begin(), dir_name.end());
  loader->SetSearchDirectory(GUID_DirectMusicAllTypes, wide_dir.c_str(), FALSE);
  DMUS_OBJECTDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwValidData = DMUS_OBJ_FILENAME;
  std::u16string_view name = u"midi\\piece.mid";
  std::copy(name.begin(), name.end(), desc.wszFileName);
  MusicSegment* segment = nullptr;
  EXPECT_EQ(loader->GetObject(&desc, IID_IDirectMusicLoader, reinterpret_cast<void**>(&segment)),
            E_NOINTERFACE);
  soft::InjectFault("GetObject", E_OUTOFMEMORY);
  EXPECT_EQ(loader->GetObject(&desc, IID_IDirectMusicSegment2, reinterpret_cast<void**>(&segment)),
            E_OUTOFMEMORY);
  EXPECT_EQ(segment, nullptr);
  ASSERT_EQ(loader->GetObject(&desc, IID_IDirectMusicSegment2, reinterpret_cast<void**>(&segment)),
            S_OK);
  MUSIC_TIME length = 0;
  EXPECT_EQ(segment->GetLength(&length), S_OK);
  EXPECT_EQ(length, 4 * 768);
  EXPECT_EQ(segment->SetStartPoint(4 * 768 + 1), DMUS_E_OUT_OF_RANGE);
  EXPECT_EQ(segment->SetLoopPoints(0, 4 * 768 + 1), DMUS_E_OUT_OF_RANGE);
  EXPECT_EQ(segment->SetLoopPoints(768, 768), DMUS_E_OUT_OF_RANGE);
  EXPECT_EQ(segment->SetLoopPoints(0, 0), S_OK);  // the whole segment
  EXPECT_EQ(segment->SetParam(GUID_DirectMusicAllTypes, 0xFFFFFFFF, 0, 0, nullptr), E_NOTIMPL);
  segment->Release();
  loader->Release();
}

TEST(MusicObjects, TheWorkingDirectoryAsSearchDirectoryMeansTheDataFolder) {
  headless::Install();
  const test_support::TempDir scratch("karuneo-data");
  const fs::path& data = scratch.path();
  WriteFile(data / "midi" / "piece.mid", midi_test::SimplePiece(1));
  soft::SetFolders({data.string(), ""});
  MusicLoader* loader = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IDirectMusicLoader, reinterpret_cast<void**>(&loader)),
            S_OK);
  DMUS_OBJECTDESC desc = {};
  desc.dwSize = sizeof desc;
  desc.dwValidData = DMUS_OBJ_FILENAME;
  std::u16string_view name = u"midi\\piece.mid";
  std::copy(name.begin(), name.end(), desc.wszFileName);
  // ".", empty (the same) and the working directory's full path all stand for the game's folder.
  const std::string working = fs::current_path().string();  // ASCII: the test's folder
  const std::u16string wide_working(working.begin(), working.end());
  for (const char16_t* directory : {u".", u"", wide_working.c_str()}) {
    loader->SetSearchDirectory(GUID_DirectMusicAllTypes, directory, FALSE);
    MusicSegment* segment = nullptr;
    ASSERT_EQ(
        loader->GetObject(&desc, IID_IDirectMusicSegment2, reinterpret_cast<void**>(&segment)),
        S_OK);
    segment->Release();
  }
  loader->Release();
  soft::SetFolders({});
}

}  // namespace
