// The settings file as tables of cases: each setting, the file under the command line, each kind
// of wrong line (named by file and line, the setting kept), the keys and their clashes, and where
// the file is looked for. Key names are SDL's own, as the program reads them.
#include "app/settings.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

const KeyLookup kLookup = &platform::sdl::ScancodeOfName;

SettingsFile Parse(const std::string& text) { return ParseSettings(text, "k.conf", kLookup); }

int Code(const char* name) { return platform::sdl::ScancodeOfName(name); }

// The keys of game key `vk` in a parsed file.
std::vector<int> KeysOf(const SettingsFile& file, int vk) {
  for (const KeyBinding& binding : file.keys)
    if (binding.vk == vk) return binding.scancodes;
  ADD_FAILURE() << "no binding for " << vk;
  return {};
}

void ExpectDefaults(const SettingsFile& file) {
  const Options defaults;
  EXPECT_EQ(file.options.windowed, defaults.windowed);
  EXPECT_EQ(file.options.vsync, defaults.vsync);
  EXPECT_EQ(file.options.renderer, defaults.renderer);
  EXPECT_EQ(file.options.music_volume, defaults.music_volume);
  EXPECT_EQ(file.options.sound_volume, defaults.sound_volume);
  EXPECT_EQ(file.options.soundfont, defaults.soundfont);
  EXPECT_EQ(file.options.gamepad, defaults.gamepad);
  EXPECT_EQ(file.options.language, defaults.language);
  const SettingsFile empty = Parse("");
  ASSERT_EQ(file.keys.size(), empty.keys.size());
  for (std::size_t i = 0; i < file.keys.size(); ++i) {
    EXPECT_EQ(file.keys[i].vk, empty.keys[i].vk);
    EXPECT_EQ(file.keys[i].scancodes, empty.keys[i].scancodes) << GameKeys()[i].name;
  }
}

TEST(SettingsTest, NoFileMeansTheKeysTheKeyboardHasByDefault) {
  const SettingsFile file = Parse("");
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(file.keys.size(), GameKeys().size());
  // Every default key presses what the keyboard's own table says, and that table has no other
  // game key (Esc is no key to move).
  int keys = 0;
  for (const KeyBinding& binding : file.keys) {
    for (const int scancode : binding.scancodes) {
      EXPECT_EQ(platform::sdl::VirtualKeyOf(static_cast<SDL_Scancode>(scancode)), binding.vk)
          << SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
      ++keys;
    }
  }
  int table = 0;
  for (int code = 1; code < SDL_NUM_SCANCODES; ++code) {
    const int vk = platform::sdl::VirtualKeyOf(static_cast<SDL_Scancode>(code));
    if (vk != 0 && vk != VK_ESCAPE) ++table;
  }
  EXPECT_EQ(keys, table);
}

TEST(SettingsTest, TheInstalledExampleIsEverySettingAtItsDefault) {
  std::ifstream in(KARUNEO_SOURCE_DIR "/dist/linux/karuneo.conf");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const SettingsFile file = Parse(text.str());
  EXPECT_TRUE(file.problems.empty()) << file.problems.front();
  ExpectDefaults(file);
  // It names every game key.
  for (const GameKey& key : GameKeys())
    EXPECT_NE(text.str().find(std::string("\n") + key.name + " = " + key.defaults + "\n"),
              std::string::npos)
        << key.name;
}

TEST(SettingsTest, EachSettingTakesItsValues) {
  struct Case {
    const char* text;
    std::function<bool(const Options&)> holds;
  };
  const Case cases[] = {
      {"[video]\nfullscreen = no", [](const Options& o) { return o.windowed; }},
      {"[video]\nfullscreen = no\nfullscreen = yes", [](const Options& o) { return !o.windowed; }},
      {"[video]\nrenderer = software",
       [](const Options& o) { return o.renderer == Renderer::kSoftware; }},
      {"[video]\nrenderer = gpu", [](const Options& o) { return o.renderer == Renderer::kGpu; }},
      {"[video]\nvsync = off", [](const Options& o) { return o.vsync == Vsync::kOff; }},
      {"[video]\nvsync = on", [](const Options& o) { return o.vsync == Vsync::kOn; }},
      {"[audio]\nmusic-volume = 40\nsound-volume = 0",
       [](const Options& o) { return o.music_volume == 40 && o.sound_volume == 0; }},
      // '#' after a blank starts a comment; inside a path it does not.
      {"[audio]\nsoundfont = /sf/a#b.sf2   # mine",
       [](const Options& o) { return o.soundfont == "/sf/a#b.sf2"; }},
      {"[audio]\nsoundfont =", [](const Options& o) { return o.soundfont.empty(); }},
      {"[input]\ngamepad = no", [](const Options& o) { return !o.gamepad; }},
      {"[input]\ngamepad = yes", [](const Options& o) { return o.gamepad; }},
      {"[game]\nlanguage = ja", [](const Options& o) { return o.language == "ja"; }},
      {"[game]\nlanguage = auto", [](const Options& o) { return o.language == "auto"; }},
      // An editor's byte-order mark, CRLF lines, blanks and comments, sections in any order.
      {"\xEF\xBB\xBF# mine\r\n\r\n  [audio]  \r\n\tmusic-volume=7 \r\n[video]\r\nfullscreen=no\r\n",
       [](const Options& o) { return o.music_volume == 7 && o.windowed; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsFile file = Parse(c.text);
    EXPECT_TRUE(file.problems.empty()) << file.problems.front();
    EXPECT_TRUE(c.holds(file.options));
  }
}

TEST(SettingsTest, TheCommandLineWinsOverTheFile) {
  const SettingsFile file = Parse(
      "[video]\nfullscreen = no\nrenderer = gpu\nvsync = off\n"
      "[audio]\nmusic-volume = 40\nsoundfont = /file.sf2\n[input]\ngamepad = no\n");
  ASSERT_TRUE(file.problems.empty());
  const CommandLine c = ParseCommandLine(
      {"--fullscreen", "--renderer", "software", "--soundfont=/line.sf2", "--gamepad"},
      file.options);
  ASSERT_EQ(c.action, Action::kRun);
  EXPECT_FALSE(c.options.windowed);
  EXPECT_EQ(c.options.renderer, Renderer::kSoftware);
  EXPECT_EQ(c.options.soundfont, "/line.sf2");
  EXPECT_TRUE(c.options.gamepad);
  // What the command line does not name stays the file's.
  EXPECT_EQ(c.options.vsync, Vsync::kOff);
  EXPECT_EQ(c.options.music_volume, 40);
  EXPECT_EQ(ParseCommandLine({"--config", "/a/b.conf"}).options.config_path, "/a/b.conf");
}

TEST(SettingsTest, EachWrongLineIsNamedAndKeepsItsSettingsDefault) {
  struct Case {
    const char* text;
    const char* problem;  // the whole line, after "k.conf:"
  };
  const Case cases[] = {
      {"[video]\nfullscreen = maybe", "2: bad value 'maybe' for fullscreen; it keeps its default"},
      {"[video]\nrenderer = fast", "2: bad value 'fast' for renderer; it keeps its default"},
      {"[video]\nvsync = 1", "2: bad value '1' for vsync; it keeps its default"},
      {"[audio]\nmusic-volume = 101", "2: bad value '101' for music-volume; it keeps its default"},
      {"[audio]\nsound-volume = -1", "2: bad value '-1' for sound-volume; it keeps its default"},
      {"[input]\ngamepad = off", "2: bad value 'off' for gamepad; it keeps its default"},
      {"[game]\nlanguage = english", "2: bad value 'english' for language; it keeps its default"},
      {"[video]\nwindow = yes", "2: unknown setting 'window' in [video]"},
      {"[audio]\nrenderer = gpu", "2: unknown setting 'renderer' in [audio]"},
      {"fullscreen = no",
       "1: 'fullscreen' is outside a section ([video], [audio], [input], [game], [keys])"},
      {"[video]\nfullscreen no", "2: not a setting: a line is 'name = value'"},
      {"[sound]\nmusic-volume = 5", "1: unknown section [sound]; its lines are ignored"},
      {"[video\nfullscreen = no", "1: a section's name ends with ']'"},
      {"[keys]\njump = W", "2: unknown game key 'jump' in [keys]"},
      {"[keys]\nguard = Spacebar",
       "2: no key is named 'Spacebar' (the names are SDL's: Q, Space, Left Shift, Keypad 8, ...); "
       "guard keeps its keys"},
      {"[keys]\nguard = Left Shift, , Space",
       "2: guard needs key names separated by commas (the keys ',' and '#' are named Comma and "
       "Hash); it keeps its keys"},
      {"[keys]\nguard =",
       "2: guard needs key names separated by commas (the keys ',' and '#' are named Comma and "
       "Hash); it keeps its keys"},
      {"[keys]\ntitle = Escape", "2: 'Escape' stays quit; title keeps its keys"},
      {"[keys]\ntitle = F12", "2: 'F12' stays the screenshot; title keeps its keys"},
      // A key another game key keeps by default.
      {"[keys]\nguard = Q", "2: 'Q' is already launch-up-left's key; guard keeps its keys"},
      // A key an earlier line took.
      {"[keys]\nguard = W\ntitle = w", "3: 'w' is already guard's key; title keeps its keys"},
  };
  // A control character makes the line no setting, and none reaches the terminal.
  const struct {
    std::string text;
    const char* problem;
  } controls[] = {
      {std::string("[keys]\nguard = Left Shift\0junk", 30),
       "2: a control character (0x00) in the line; it is ignored"},
      {"[video]\nrenderer = \x1b[2Jfast",
       "2: a control character (0x1b) in the line; it is ignored"},
      {"[video]\nrenderer = \xC2\x9B"
       "2J",
       "2: bad value '\\u009b2J' for renderer; it keeps its default"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.problem);
    const SettingsFile file = Parse(c.text);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0], std::string("k.conf:") + c.problem);
    ExpectDefaults(file);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SettingsFile file = Parse(c.text);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0], std::string("k.conf:") + c.problem);
    if (std::string(c.text).find("guard = W") == std::string::npos) {
      ExpectDefaults(file);
    } else {
      EXPECT_EQ(KeysOf(file, VK_SPACE), std::vector<int>{Code("W")});
      EXPECT_EQ(KeysOf(file, VK_TAB), std::vector<int>{Code("Tab")});
    }
  }
  // The lines around a wrong one still count.
  const SettingsFile file = Parse(
      "[audio]\nmusic-volume = 30\nsound-volume = loud\nsound-volume"
      " = 20\n[keys]\nguard = Nope\ntitle = T\n");
  ASSERT_EQ(file.problems.size(), 2u);
  EXPECT_EQ(file.problems[0].rfind("k.conf:3: ", 0), 0u);
  EXPECT_EQ(file.problems[1].rfind("k.conf:6: ", 0), 0u);
  EXPECT_EQ(file.options.music_volume, 30);
  EXPECT_EQ(file.options.sound_volume, 20);
  EXPECT_EQ(KeysOf(file, VK_TAB), std::vector<int>{Code("T")});
  EXPECT_EQ(KeysOf(file, VK_SPACE), std::vector<int>{Code("Space")});
}

TEST(SettingsTest, KeysMoveSwapAndStayOnePerGameKey) {
  // Moved, several at once, any case, repeated names once.
  SettingsFile file = Parse("[keys]\nlaunch-up-left = W, keypad 7, W\ngo-on = Return\n");
  ASSERT_TRUE(file.problems.empty()) << file.problems.front();
  EXPECT_EQ(KeysOf(file, 'Q'), (std::vector<int>{Code("W"), Code("Keypad 7")}));
  EXPECT_EQ(KeysOf(file, VK_RETURN), std::vector<int>{Code("Return")});
  EXPECT_EQ(KeysOf(file, 'E'), std::vector<int>{Code("E")});
  // The keys whose own names a value cannot hold go by their spelled names.
  file = Parse("[keys]\nguard = Comma, hash\ntitle = Keypad Comma, Keypad Hash\n");
  ASSERT_TRUE(file.problems.empty()) << file.problems.front();
  EXPECT_EQ(KeysOf(file, VK_SPACE), (std::vector<int>{Code(","), Code("#")}));
  EXPECT_EQ(KeysOf(file, VK_TAB), (std::vector<int>{Code("Keypad ,"), Code("Keypad #")}));
  // Swapped: each line takes a key the other line gives up.
  file = Parse("[keys]\nlaunch-up-left = E\nlaunch-up-right = Q\n");
  ASSERT_TRUE(file.problems.empty()) << file.problems.front();
  EXPECT_EQ(KeysOf(file, 'Q'), std::vector<int>{Code("E")});
  EXPECT_EQ(KeysOf(file, 'E'), std::vector<int>{Code("Q")});
  // A later line for one game key replaces the earlier.
  file = Parse("[keys]\nguard = A\nguard = B\ntitle = A\n");
  ASSERT_TRUE(file.problems.empty()) << file.problems.front();
  EXPECT_EQ(KeysOf(file, VK_SPACE), std::vector<int>{Code("B")});
  EXPECT_EQ(KeysOf(file, VK_TAB), std::vector<int>{Code("A")});
  // A wrong line gives its game key its defaults back, which makes the line that took one of
  // them wrong too: both named, both game keys as they were.
  file = Parse("[keys]\nguard = Q\ngo-on = Space\n");
  ASSERT_EQ(file.problems.size(), 2u);
  EXPECT_EQ(file.problems[0],
            "k.conf:2: 'Q' is already launch-up-left's key; guard keeps its keys");
  EXPECT_EQ(file.problems[1], "k.conf:3: 'Space' is already guard's key; go-on keeps its keys");
  ExpectDefaults(file);
}

TEST(SettingsTest, AFileThatCannotBeReadIsOneProblemAndTheDefaults) {
  const test_support::TempDir scratch("karuneo-settings");
  ASSERT_TRUE(scratch.ok());
  const std::string dir = scratch.string();
  const std::string users = dir + "/karuneo/karuneo.conf";
  // No file of the user's, or no place for one: no problem.
  SettingsFile file = LoadSettings("", users, kLookup);
  EXPECT_TRUE(file.problems.empty());
  ExpectDefaults(file);
  file = LoadSettings("", "", kLookup);
  EXPECT_TRUE(file.problems.empty());
  ExpectDefaults(file);
  // The user's file, read.
  ASSERT_EQ(mkdir((dir + "/karuneo").c_str(), 0700), 0);
  std::ofstream(users) << "[video]\nfullscreen = no\n";
  file = LoadSettings("", users, kLookup);
  EXPECT_TRUE(file.problems.empty());
  EXPECT_TRUE(file.options.windowed);
  // A named file that is missing, and a folder in place of a file.
  file = LoadSettings(dir + "/missing.conf", users, kLookup);
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0],
            "cannot read the settings " + dir + "/missing.conf: No such file or directory");
  ExpectDefaults(file);
  file = LoadSettings(dir, users, kLookup);
  ASSERT_EQ(file.problems.size(), 1u);
  EXPECT_EQ(file.problems[0], "cannot read the settings " + dir + ": it is a folder");
  ExpectDefaults(file);
  // A FIFO or a device is no settings file either, and is said so.
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir + "/fifo", std::string("/dev/zero")}) {
    file = LoadSettings(path, users, kLookup);
    ASSERT_EQ(file.problems.size(), 1u);
    EXPECT_EQ(file.problems[0], "cannot read the settings " + path + ": not a regular file");
  }
}

}  // namespace
}  // namespace app
