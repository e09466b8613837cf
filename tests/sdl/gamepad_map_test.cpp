// A controller's stick and buttons as game keys, and keys held by several sources at once.
#include "platform/sdl/gamepad_map.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl/input.h"
#include "platform/sdl/key_holders.h"

namespace platform::sdl {
namespace {

// "Q Up Space", in key-code order, for readable failures.
std::string Names(const KeySet& keys) {
  // A key missing from this table prints as its number, such as "vk37", so a key that should not
  // be held still shows up in the failure text.
  const std::pair<int, const char*> names[] = {
      {VK_TAB, "Tab"},   {VK_RETURN, "Enter"}, {VK_SPACE, "Space"}, {VK_UP, "Up"},
      {VK_DOWN, "Down"}, {'C', "C"},           {'E', "E"},          {'Q', "Q"},
      {'Z', "Z"},        {VK_ESCAPE, "Esc"}};
  std::string text;
  // Walking the codes upward fixes the word order, whatever order the keys were set in: Tab is 9,
  // Space 32 and 'C' 67, so an expected string must read "Tab Space C".
  for (int vk = 0; vk < static_cast<int>(keys.size()); ++vk) {
    if (!keys.test(vk)) continue;
    std::string name = "vk" + std::to_string(vk);
    for (const auto& [code, known] : names)
      if (code == vk) name = known;
    text += (text.empty() ? "" : " ") + name;
  }
  return text;
}

// One stick path and its outcome. The moves run through a single mapping, so a later move is
// judged against what the earlier ones left pushed.
struct StickCase {
  const char* what;
  std::vector<std::pair<int, int>> moves;  // (x, y) in order, from rest
  const char* keys;                        // held after the last move
};

TEST(PadMappingTest, StickDeadZoneDiagonalsAndHysteresis) {
  // The edge cases are built from these two constants and follow a change to them, within limits:
  // the plain 20000 must still count as pushed, and kBand must be at most kIn - 10 for the chatter
  // case to stay Q.
  constexpr int kIn = kStickPushed;  // the first value that counts as pushed
  constexpr int kBand = kStickBack;  // the lowest value that keeps a pushed axis pushed
  const StickCase cases[] = {
      {"rest", {{0, 0}}, ""},
      {"up-left", {{-20000, -20000}}, "Q"},
      {"up-right", {{20000, -20000}}, "E"},
      {"down-left", {{-20000, 20000}}, "Z"},
      {"down-right", {{20000, 20000}}, "C"},
      {"corner at the very ends", {{-32768, -32768}}, "Q"},
      {"straight up", {{0, -32768}}, "Up"},
      {"straight down", {{0, 32767}}, "Down"},
      {"up, a little to the side", {{kIn - 1, -32768}}, "Up"},
      {"straight left means nothing", {{-32768, 0}}, ""},
      {"straight right means nothing", {{32767, kIn - 1}}, ""},
      {"the dead zone's edge counts", {{-kIn, -kIn}}, "Q"},
      {"just inside the dead zone", {{-(kIn - 1), -(kIn - 1)}}, ""},
      {"one axis past the mark is not a diagonal", {{-32768, -(kIn - 1)}}, ""},
      {"pushed, then back to the band: still held", {{-20000, -20000}, {-kBand, -kBand}}, "Q"},
      {"pushed, then below the band: let go", {{-20000, -20000}, {-(kBand - 1), -(kBand - 1)}}, ""},
      {"rising into the band from rest does not push", {{-(kIn - 1), -(kIn - 1)}}, ""},
      {"resting at the edge does not chatter",
       {{-kIn, -kIn}, {-(kIn - 1), -(kIn - 1)}, {-kIn, -kIn}, {-kBand, -(kIn - 10)}},
       "Q"},
      {"one axis let go turns a diagonal straight", {{-20000, -20000}, {0, -20000}}, "Up"},
      {"a straight push turned diagonal", {{0, 20000}, {20000, 20000}}, "C"},
      {"across the middle in one step, into the band", {{20000, -20000}, {-kBand, -20000}}, "Up"},
      {"across to the other side", {{20000, -20000}, {-20000, 20000}}, "Z"},
  };
  for (const StickCase& c : cases) {
    SCOPED_TRACE(c.what);
    PadMapping pad;
    for (const auto& [x, y] : c.moves) {
      // The axes arrive one at a time, and the keys are read after the whole path. From (20000,
      // -20000) to (-kBand, -20000), x loses its push to the right but has not reached -kIn, so it
      // counts as centred and E becomes Up.
      pad.SetAxis(PadAxis::kLeftX, x);
      pad.SetAxis(PadAxis::kLeftY, y);
    }
    EXPECT_EQ(Names(pad.HeldKeys()), c.keys);
  }
}

TEST(PadMappingTest, ButtonsAndDpad) {
  using B = PadButton;
  // Buttons that share a key give it once, opposite D-pad directions cancel (left, right and up
  // leave Up), and kCount must be accepted without holding anything.
  const std::pair<std::vector<PadButton>, const char*> cases[] = {
      {{B::kSouth}, "Space"},
      {{B::kRightShoulder}, "Space"},
      {{B::kSouth, B::kRightShoulder}, "Space"},
      {{B::kStart}, "Enter"},
      {{B::kEast}, "Enter"},
      {{B::kStart, B::kEast}, "Enter"},
      {{B::kBack}, "Tab"},
      {{B::kWest}, ""},
      {{B::kNorth}, ""},
      {{B::kGuide}, ""},  // no button quits: Esc stays on the keyboard
      {{B::kLeftShoulder}, ""},
      {{B::kLeftStick, B::kRightStick}, ""},
      {{B::kCount}, ""},
      {{B::kDpadUp}, "Up"},
      {{B::kDpadDown}, "Down"},
      {{B::kDpadLeft}, ""},
      {{B::kDpadRight}, ""},
      {{B::kDpadUp, B::kDpadLeft}, "Q"},
      {{B::kDpadUp, B::kDpadRight}, "E"},
      {{B::kDpadDown, B::kDpadLeft}, "Z"},
      {{B::kDpadDown, B::kDpadRight}, "C"},
      {{B::kDpadUp, B::kDpadDown}, ""},
      {{B::kDpadLeft, B::kDpadRight, B::kDpadUp}, "Up"},
      {{B::kDpadDown, B::kDpadRight, B::kSouth, B::kBack}, "Tab Space C"},
  };
  for (const auto& [buttons, keys] : cases) {
    PadMapping pad;
    std::string pressed;
    for (PadButton button : buttons) {
      pad.SetButton(button, true);
      pressed += std::to_string(static_cast<int>(button)) + " ";
    }
    SCOPED_TRACE("buttons " + pressed);
    EXPECT_EQ(Names(pad.HeldKeys()), keys);
    // For two buttons on one key, this passes through the state where one is up and the other
    // still down; after the last release no key may be left.
    for (PadButton button : buttons) pad.SetButton(button, false);
    EXPECT_EQ(Names(pad.HeldKeys()), "");
  }
}

// Stick and D-pad each keep their own direction. Were they added into one first, the stick's up
// and the D-pad's down would cancel and neither Q nor Down would come out.
TEST(PadMappingTest, StickAndDpadTogetherHoldBoth) {
  PadMapping pad;
  pad.SetAxis(PadAxis::kLeftX, -32768);
  pad.SetAxis(PadAxis::kLeftY, -32768);
  pad.SetButton(PadButton::kDpadDown, true);
  EXPECT_EQ(Names(pad.HeldKeys()), "Down Q");
}

std::string Text(const std::vector<Event>& events) {
  std::string text;
  for (const Event& event : events) {
    KeySet key;
    key.set(event.virtual_key);
    text += (text.empty() ? "" : ", ") + Names(key) +
            (event.kind == EventKind::kKeyDown ? " down" : " up");
  }
  return text;
}

KeySet Keys(std::initializer_list<int> vks) {
  KeySet keys;
  for (int vk : vks) keys.set(vk);
  return keys;
}

TEST(KeyHoldersTest, AKeyGoesUpWhenTheLastSourceLetsGo) {
  KeyHolders holders;
  std::vector<Event> out;
  EXPECT_TRUE(holders.Press(KeyHolders::kKeyboard, VK_SPACE));
  // Hold is given everything the source holds now, not a change: keys new to the table are
  // reported, and a later call that leaves a key out lets go of it, as happens to Q below.
  holders.Hold(3, Keys({VK_SPACE, 'Q'}), out);
  EXPECT_EQ(Text(out), "Q down");  // Space was down already
  EXPECT_FALSE(holders.Release(KeyHolders::kKeyboard, VK_SPACE));
  EXPECT_TRUE(holders.IsHeld(VK_SPACE));
  out.clear();
  holders.Hold(3, Keys({VK_SPACE}), out);
  EXPECT_EQ(Text(out), "Q up");
  // A second controller, then the first one gone: Space stays down for the second.
  out.clear();
  holders.Hold(8, Keys({VK_SPACE, VK_RETURN}), out);
  // Hold appends to `out`, so the one check after both calls also shows that source 3 leaving adds
  // no "Space up" while source 8 holds it.
  holders.Hold(3, KeySet{}, out);
  EXPECT_EQ(Text(out), "Enter down");
  out.clear();
  holders.Hold(8, KeySet{}, out);
  EXPECT_EQ(Text(out), "Enter up, Space up");
  EXPECT_FALSE(holders.IsHeld(VK_SPACE));
  // Letting go of a key the source never held says nothing.
  EXPECT_FALSE(holders.Release(KeyHolders::kKeyboard, VK_SPACE));
  EXPECT_FALSE(holders.Release(3, VK_TAB));
}

// The other fields stay zero, so the event has no modifier and is no repeat; with Alt set, Enter
// would ask for the window toggle instead of reaching the game.
SDL_Event KeyboardEvent(SDL_Scancode code, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = code;
  return event;
}

TEST(KeyHoldersTest, KeyboardAndControllerShareTheKeyTable) {
  EventTranslator translator;
  std::vector<Event> out;
  // The controller first, then the keyboard: the keyboard's down still passes (a repeat to the
  // game), its up does not while the controller holds the key.
  translator.holders().Hold(0, Keys({VK_RETURN}), out);
  // Both Enters give VK_RETURN, which makes three downs: one from the controller and one from each
  // key. Neither keyboard up passes, and "Enter up" comes when source 0 lets go.
  translator.Translate(KeyboardEvent(SDL_SCANCODE_RETURN, true), out);
  translator.Translate(KeyboardEvent(SDL_SCANCODE_KP_ENTER, true), out);
  translator.Translate(KeyboardEvent(SDL_SCANCODE_RETURN, false), out);
  translator.Translate(KeyboardEvent(SDL_SCANCODE_KP_ENTER, false), out);
  EXPECT_EQ(Text(out), "Enter down, Enter down, Enter down");
  out.clear();
  translator.holders().Hold(0, KeySet{}, out);
  EXPECT_EQ(Text(out), "Enter up");
  // The keyboard first: the controller's press adds nothing, the keyboard's release waits.
  out.clear();
  translator.Translate(KeyboardEvent(SDL_SCANCODE_SPACE, true), out);
  translator.holders().Hold(0, Keys({VK_SPACE}), out);
  translator.holders().Hold(0, KeySet{}, out);
  EXPECT_EQ(Text(out), "Space down");
  // `out` still has the first down in it, so the text below covers the whole sequence: the
  // controller's press and release in between left nothing.
  translator.Translate(KeyboardEvent(SDL_SCANCODE_SPACE, false), out);
  EXPECT_EQ(Text(out), "Space down, Space up");
}

}  // namespace
}  // namespace platform::sdl
