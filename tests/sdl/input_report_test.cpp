// Keyboard and window events as the game sees them, and the text of debug lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/report.h"

namespace platform::sdl {
namespace {

SDL_Event KeyEvent(SDL_Scancode code, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat;
  event.key.keysym.scancode = code;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  return event;
}

std::vector<Event> Feed(EventTranslator& translator, std::initializer_list<SDL_Event> events) {
  std::vector<Event> out;
  for (const SDL_Event& event : events) translator.Translate(event, out);
  return out;
}

TEST(SdlInputTest, GameKeysByPositionOthersIgnored) {
  const std::pair<SDL_Scancode, int> table[] = {
      {SDL_SCANCODE_Q, 'Q'},
      {SDL_SCANCODE_E, 'E'},
      {SDL_SCANCODE_Z, 'Z'},
      {SDL_SCANCODE_C, 'C'},
      {SDL_SCANCODE_SPACE, VK_SPACE},
      {SDL_SCANCODE_TAB, VK_TAB},
      {SDL_SCANCODE_RETURN, VK_RETURN},
      {SDL_SCANCODE_KP_ENTER, VK_RETURN},
      {SDL_SCANCODE_UP, VK_UP},
      {SDL_SCANCODE_DOWN, VK_DOWN},
      {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_A, 0},
      {SDL_SCANCODE_LALT, 0},
      {SDL_SCANCODE_LEFT, 0},
  };
  for (const auto& [code, vk] : table) {
    SCOPED_TRACE(SDL_GetScancodeName(code));
    EventTranslator translator;
    const auto out = Feed(translator, {KeyEvent(code, true), KeyEvent(code, false)});
    if (vk == 0) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, EventKind::kKeyDown);
    EXPECT_EQ(out[0].virtual_key, vk);
    EXPECT_EQ(out[1].kind, EventKind::kKeyUp);
    EXPECT_EQ(out[1].virtual_key, vk);
  }
}

// What a pair of keys gives the game: the virtual key of each key's down, 0 for nothing.
std::vector<int> Presses(EventTranslator& translator, std::initializer_list<SDL_Scancode> codes) {
  std::vector<int> vks;
  for (const SDL_Scancode code : codes) {
    const auto out = Feed(translator, {KeyEvent(code, true), KeyEvent(code, false)});
    vks.push_back(out.size() == 2 ? out[0].virtual_key : 0);
  }
  return vks;
}

TEST(SdlInputTest, PlayersKeysReplaceTheDefaultsOfTheirGameKeysOnly) {
  EventTranslator translator;
  // W launches up-left and Q no longer does; go-on is Space and guard Left Shift, so neither
  // Enter reaches the game; Esc and F12 cannot be taken.
  translator.SetKeys({{SDL_SCANCODE_W, 'Q'},
                      {SDL_SCANCODE_SPACE, VK_RETURN},
                      {SDL_SCANCODE_LSHIFT, VK_SPACE},
                      {SDL_SCANCODE_ESCAPE, VK_TAB},
                      {SDL_SCANCODE_F12, VK_UP}});
  EXPECT_EQ(Presses(translator, {SDL_SCANCODE_W, SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_SPACE,
                                 SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER,
                                 SDL_SCANCODE_ESCAPE, SDL_SCANCODE_TAB}),
            (std::vector<int>{'Q', 0, 'E', VK_RETURN, VK_SPACE, 0, 0, VK_ESCAPE, VK_TAB}));
  // Alt+Enter still switches the window, though Enter presses nothing else.
  Feed(translator, {KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT),
                    KeyEvent(SDL_SCANCODE_RETURN, false, KMOD_LALT)});
  EXPECT_TRUE(translator.TakeToggleRequest());
  // Two keys of one game key are one key to it: up when both are.
  translator.SetKeys({{SDL_SCANCODE_A, VK_SPACE}, {SDL_SCANCODE_B, VK_SPACE}});
  auto out = Feed(translator, {KeyEvent(SDL_SCANCODE_A, true), KeyEvent(SDL_SCANCODE_B, true),
                               KeyEvent(SDL_SCANCODE_A, false)});
  EXPECT_EQ(out.size(), 2u);
  out = Feed(translator, {KeyEvent(SDL_SCANCODE_B, false)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, EventKind::kKeyUp);
  // Empty: the defaults again.
  translator.SetKeys({});
  EXPECT_EQ(Presses(translator, {SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_RETURN}),
            (std::vector<int>{'Q', 0, VK_RETURN}));
}

TEST(SdlInputTest, RepeatsAreFurtherDownsAndEnterIsUpOnlyWhenBothEntersAre) {
  EventTranslator translator;
  auto out = Feed(translator, {KeyEvent(SDL_SCANCODE_ESCAPE, true),
                               KeyEvent(SDL_SCANCODE_ESCAPE, true, KMOD_NONE, 1)});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].kind, EventKind::kKeyDown);

  out =
      Feed(translator, {KeyEvent(SDL_SCANCODE_RETURN, true), KeyEvent(SDL_SCANCODE_KP_ENTER, true),
                        KeyEvent(SDL_SCANCODE_RETURN, false)});
  ASSERT_EQ(out.size(), 2u);  // two downs, no up while keypad Enter is still held
  out = Feed(translator, {KeyEvent(SDL_SCANCODE_KP_ENTER, false)});
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].kind, EventKind::kKeyUp);
  EXPECT_EQ(out[0].virtual_key, VK_RETURN);
  // An up without a down (the key was held before the window had focus) says nothing.
  EXPECT_TRUE(Feed(translator, {KeyEvent(SDL_SCANCODE_SPACE, false)}).empty());
}

TEST(SdlInputTest, AltEnterTogglesOnceAndNeverReachesTheGame) {
  EventTranslator translator;
  auto out = Feed(translator, {KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT),
                               KeyEvent(SDL_SCANCODE_RETURN, true, KMOD_LALT, 1)});
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(translator.TakeToggleRequest());
  EXPECT_FALSE(translator.TakeToggleRequest());
  // Alt let go before Enter: the release still belongs to the toggle.
  out = Feed(translator, {KeyEvent(SDL_SCANCODE_RETURN, false)});
  EXPECT_TRUE(out.empty());
  // Keypad Enter with the right Alt toggles too; plain Enter afterwards is the game's again.
  Feed(translator, {KeyEvent(SDL_SCANCODE_KP_ENTER, true, KMOD_RALT),
                    KeyEvent(SDL_SCANCODE_KP_ENTER, false, KMOD_RALT)});
  EXPECT_TRUE(translator.TakeToggleRequest());
  out =
      Feed(translator, {KeyEvent(SDL_SCANCODE_RETURN, true), KeyEvent(SDL_SCANCODE_RETURN, false)});
  EXPECT_EQ(out.size(), 2u);
  EXPECT_FALSE(translator.TakeToggleRequest());
}

// Each press ends in its release, whatever came down in between: what the game holds at the end
// of each sequence is nothing, and Alt+Enter's press stays the window's to its end.
TEST(SdlInputTest, AReleaseAlwaysReachesTheGameThatSawThePress) {
  const SDL_Scancode kEnter = SDL_SCANCODE_RETURN;
  const struct Case {
    const char* what;
    std::vector<std::pair<int, int>> keys;
    std::vector<SDL_Event> events;
    int downs;  // the game's presses and repeats; every sequence ends with one up if any
    bool toggles;
  } cases[] = {
      {"Enter held, then Alt: the repeats carry Alt",
       {},
       {KeyEvent(kEnter, true), KeyEvent(kEnter, true, KMOD_NONE, 1),
        KeyEvent(kEnter, true, KMOD_LALT, 1), KeyEvent(kEnter, true, KMOD_LALT, 1),
        KeyEvent(kEnter, false, KMOD_LALT)},
       4,
       false},
      {"the guard on Enter, then Alt",
       {{kEnter, VK_SPACE}},
       {KeyEvent(kEnter, true), KeyEvent(kEnter, true, KMOD_LALT, 1),
        KeyEvent(kEnter, false, KMOD_LALT)},
       2,
       false},
      {"Alt+Enter, Alt let go, Enter repeating",
       {},
       {KeyEvent(kEnter, true, KMOD_LALT), KeyEvent(kEnter, true, KMOD_NONE, 1),
        KeyEvent(kEnter, false)},
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventTranslator translator;
    translator.SetKeys(c.keys);
    std::vector<Event> out;
    for (const SDL_Event& event : c.events) translator.Translate(event, out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(c.downs + (c.downs > 0 ? 1 : 0)));
    if (c.downs > 0) {
      EXPECT_EQ(out.back().kind, EventKind::kKeyUp);
    }
    EXPECT_EQ(translator.TakeToggleRequest(), c.toggles);
  }
}

TEST(SdlInputTest, F12AsksForOneScreenshotAndNeverReachesTheGame) {
  EventTranslator translator;
  auto out = Feed(translator,
                  {KeyEvent(SDL_SCANCODE_F12, true), KeyEvent(SDL_SCANCODE_F12, true, KMOD_NONE, 1),
                   KeyEvent(SDL_SCANCODE_F12, false)});
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(translator.TakeScreenshotRequest());
  EXPECT_FALSE(translator.TakeScreenshotRequest());  // a held key is one screenshot
  // With a modifier it is still F12; the game's keys around it pass as before.
  out = Feed(translator,
             {KeyEvent(SDL_SCANCODE_SPACE, true), KeyEvent(SDL_SCANCODE_F12, true, KMOD_LALT),
              KeyEvent(SDL_SCANCODE_SPACE, false)});
  EXPECT_EQ(out.size(), 2u);
  EXPECT_TRUE(translator.TakeScreenshotRequest());
  EXPECT_FALSE(translator.TakeToggleRequest());
}

TEST(SdlInputTest, CloseAndFocusBecomeCloseAndActivation) {
  EventTranslator translator;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  const auto out = Feed(translator, {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
                                     WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
                                     WindowEvent(SDL_WINDOWEVENT_RESIZED), quit});
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].kind, EventKind::kActivate);
  EXPECT_TRUE(out[0].active);
  EXPECT_EQ(out[1].kind, EventKind::kActivate);
  EXPECT_FALSE(out[1].active);
  EXPECT_EQ(out[2].kind, EventKind::kClose);
}

TEST(SdlReportTest, DebugLineEndsInExactlyOneLineFeed) {
  EXPECT_EQ(DebugLine("a\n"), "a\n");
  EXPECT_EQ(DebugLine("a"), "a\n");
  EXPECT_EQ(DebugLine("a\n\n"), "a\n\n");
  EXPECT_EQ(DebugLine(""), "\n");
  EXPECT_EQ(DebugLine("one\ntwo"), "one\ntwo\n");
}

}  // namespace
}  // namespace platform::sdl

namespace platform::sdl {
namespace {

std::string Contents(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(SdlReportTest, PiecesMakeWholeLinesAndTheLastIsClosedAtTheEnd) {
  std::FILE* echo = std::tmpfile();
  std::FILE* log = std::tmpfile();
  ASSERT_TRUE(echo != nullptr && log != nullptr);
  Reporter reporter;
  reporter.SetOutputs(echo, log);
  // "☆" is 0x81 0x99 in code page 932: split between two pieces it is still one character.
  reporter.Debug("\x81");
  EXPECT_EQ(Contents(echo), "");
  reporter.Debug("\x99one\ntwo\nthr");
  EXPECT_EQ(Contents(echo), "☆one\ntwo\n");
  reporter.Debug("ee");
  reporter.Finish();
  reporter.Finish();
  EXPECT_EQ(Contents(echo), "☆one\ntwo\nthree\n");
  EXPECT_EQ(Contents(log), Contents(echo));
  // Nowhere to write: nothing is kept either.
  reporter.SetOutputs(nullptr, nullptr);
  reporter.Debug("lost");
  reporter.SetOutputs(echo, nullptr);
  reporter.Debug("\n");
  EXPECT_EQ(Contents(echo), "☆one\ntwo\nthree\n\n");
  std::fclose(echo);
  std::fclose(log);
}

}  // namespace
}  // namespace platform::sdl
