// The command line as tables of cases: defaults, both forms of every option, help and version,
// and the refusals with what they name.
#include "app/options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// The list holds only the words after the program's name, since a stray word is refused as an
// unexpected argument. No base options are passed, so each case starts from the built-in defaults,
// not from a settings file.
CommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLineTest, NoArgumentsPlaysWithTheDefaults) {
  const CommandLine c = Parse({});
  EXPECT_EQ(c.action, Action::kRun);
  EXPECT_FALSE(c.options.windowed);
  EXPECT_EQ(c.options.vsync, Vsync::kAuto);
  EXPECT_EQ(c.options.renderer, Renderer::kAuto);
  EXPECT_EQ(c.options.music_volume, 100);
  EXPECT_EQ(c.options.sound_volume, 100);
  EXPECT_TRUE(c.options.gamepad);
  EXPECT_FALSE(c.options.debug);
  EXPECT_TRUE(c.options.log_path.empty());
  EXPECT_TRUE(c.options.data_dir.empty());
  EXPECT_EQ(c.options.language, "auto");
}

TEST(CommandLineTest, EveryOptionTakesItsValueInBothForms) {
  for (const bool joined : {false, true}) {
    std::vector<std::string> args;
    // Adds one option in the form of the current pass: "--vsync", "off" as two words on the first,
    // "--vsync=off" as one on the second. Options without a value are pushed directly, because a
    // joined value on them is refused.
    auto add = [&](const std::string& name, const std::string& value) {
      if (joined) {
        args.push_back(name + "=" + value);
      } else {
        args.push_back(name);
        args.push_back(value);
      }
    };
    args.push_back("--window");
    add("--vsync", "off");
    add("--renderer", "software");
    add("--soundfont", "/x/gm.sf2");
    // Zero is the lowest volume and must be kept as a value, not taken for unset; the default of
    // 100 would show if it were dropped.
    add("--music-volume", "0");
    add("--sound-volume", "55");
    add("--data", "d");
    add("--save", "s");
    add("--log", "l.txt");
    add("--record", "r.txt");
    add("--language", "en");
    args.push_back("--no-gamepad");
    args.push_back("--debug");
    const CommandLine c = Parse(args);
    // A refused line stops the test here and prints its error, so the checks below read only
    // options that were accepted.
    ASSERT_EQ(c.action, Action::kRun) << c.error;
    EXPECT_TRUE(c.options.windowed);
    EXPECT_EQ(c.options.vsync, Vsync::kOff);
    EXPECT_EQ(c.options.renderer, Renderer::kSoftware);
    EXPECT_EQ(c.options.soundfont, "/x/gm.sf2");
    EXPECT_EQ(c.options.music_volume, 0);
    EXPECT_EQ(c.options.sound_volume, 55);
    EXPECT_EQ(c.options.data_dir, "d");
    EXPECT_EQ(c.options.save_dir, "s");
    EXPECT_EQ(c.options.log_path, "l.txt");
    EXPECT_EQ(c.options.record_path, "r.txt");
    EXPECT_EQ(c.options.language, "en");
    EXPECT_FALSE(c.options.gamepad);
    EXPECT_TRUE(c.options.debug);
  }
}

TEST(CommandLineTest, TheLastOfWindowAndFullscreenWins) {
  EXPECT_TRUE(Parse({"--fullscreen", "--window"}).options.windowed);
  // Fullscreen is also the default, so this order shows that the later word undoes --window.
  EXPECT_FALSE(Parse({"--window", "--fullscreen"}).options.windowed);
}

TEST(CommandLineTest, HelpAndVersion) {
  EXPECT_EQ(Parse({"--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"-h"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Action::kVersion);
  EXPECT_EQ(Parse({"-V"}).action, Action::kVersion);
  // Help wins even when --version comes first, so the action is not simply the first one named.
  EXPECT_EQ(Parse({"--version", "--help"}).action, Action::kHelp);
  EXPECT_EQ(Parse({"--window", "--help"}).action, Action::kHelp);
  EXPECT_NE(HelpText().find("--music-volume"), std::string::npos);
  EXPECT_NE(HelpText().find("Space"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so 0 means the text begins
  // with the name and a space.
  EXPECT_EQ(VersionText().rfind("karuneo ", 0), 0u);
}

TEST(CommandLineTest, RefusalsNameWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // An unknown option is named without its value: "--bogus=1" is reported as '--bogus'. A missing
  // value and an empty one differ: "--log" at the end needs a value, while "--data=" has the bad
  // value ''. Volumes stop at 100, so 101 is the first refused above the range.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--bogus=1"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--", "level1"}, "unexpected argument 'level1'"},
      {{"--log"}, "option '--log' needs a value"},
      {{"--vsync"}, "option '--vsync' needs a value"},
      {{"--window=yes"}, "option '--window' takes no value"},
      {{"--vsync", "maybe"}, "bad value 'maybe' for option '--vsync'"},
      {{"--renderer=vulkan"}, "bad value 'vulkan' for option '--renderer'"},
      {{"--language", "fr"}, "bad value 'fr' for option '--language'"},
      {{"--language", "EN"}, "bad value 'EN' for option '--language'"},
      {{"--music-volume", "101"}, "bad value '101' for option '--music-volume'"},
      {{"--sound-volume", "-1"}, "bad value '-1' for option '--sound-volume'"},
      {{"--sound-volume", "5x"}, "bad value '5x' for option '--sound-volume'"},
      {{"--music-volume="}, "bad value '' for option '--music-volume'"},
      {{"--data="}, "bad value '' for option '--data'"},
      {{"--record", "a", "--replay", "b"},
       "options '--record' and '--replay' cannot be used together"},
  };
  for (const Case& c : cases) {
    const CommandLine result = Parse(c.args);
    // The expected error is printed on failure to tell which row of the table broke; the loop then
    // goes on to the next.
    EXPECT_EQ(result.action, Action::kUsageError) << c.error;
    EXPECT_EQ(result.error, c.error);
  }
}

TEST(CommandLineTest, AValueMayLookLikeAnOption) {
  // As getopt does: the word after an option that takes a value is that value.
  const CommandLine c = Parse({"--log", "--debug"});
  ASSERT_EQ(c.action, Action::kRun);
  EXPECT_EQ(c.options.log_path, "--debug");
  // The word is used up as the log's path and is not read a second time as an option.
  EXPECT_FALSE(c.options.debug);
}

}  // namespace
}  // namespace app
