// Controllers through real SDL, with SDL's virtual joysticks standing in for plugged-in pads:
// hot-plug, the keys they hold, what pulling one releases, and the mappings file.
#include "platform/sdl/gamepad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "tests/support/temp_dir.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

// A pad as SDL knows one: SDL maps this kind with the standard layout of its button numbers.
int AttachPad(const char* name, SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = type;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = name;
  return SDL_JoystickAttachVirtualEx(&desc);
}

std::string KeyName(int vk) {
  switch (vk) {
    case VK_TAB:
      return "Tab";
    case VK_RETURN:
      return "Enter";
    case VK_SPACE:
      return "Space";
    case VK_UP:
      return "Up";
    case VK_DOWN:
      return "Down";
    default:
      return std::string(1, static_cast<char>(vk));
  }
}

class GamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
  void TearDown() override {
    std::vector<Event> ignored;
    pads_.Stop(holders_, ignored);
    SDL_Quit();
  }

  bool Start(const std::string& mappings_file = "") {
    return pads_.Start(mappings_file, [this](const std::string& line) { notes_.push_back(line); });
  }

  // The keys the game sees held once the events SDL has now are taken, as "Enter Q". Every event
  // must change the key table: the game needs only the edges.
  std::string Pump() {
    std::vector<Event> out;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) pads_.Translate(event, holders_, out);
    return Apply(out);
  }

  std::string Apply(const std::vector<Event>& out) {
    for (const Event& e : out) {
      const bool down = e.kind == EventKind::kKeyDown;
      EXPECT_NE(table_.test(e.virtual_key), down) << KeyName(e.virtual_key);
      table_.set(e.virtual_key, down);
    }
    std::string text;
    for (int vk = 0; vk < static_cast<int>(table_.size()); ++vk)
      if (table_.test(vk)) text += (text.empty() ? "" : " ") + KeyName(vk);
    return text;
  }

  // Unplugs the pad of a handle the test opened.
  static void Pull(SDL_Joystick* stick) {
    int index = SDL_NumJoysticks() - 1;
    while (index >= 0 && SDL_JoystickGetDeviceInstanceID(index) != SDL_JoystickInstanceID(stick))
      --index;
    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  }

  Gamepads pads_;
  KeyHolders holders_;
  KeySet table_;  // the key table as the game would have it
  std::vector<std::string> notes_;
};

TEST_F(GamepadsTest, PadsComeAndGoAndAPulledPadLetsGoOfItsKeys) {
  const int first = AttachPad("first pad");
  // A joystick SDL has no controller mapping for is left alone, with a word on what it is.
  ASSERT_GE(AttachPad("flight stick", SDL_JOYSTICK_TYPE_FLIGHT_STICK), 0) << SDL_GetError();
  ASSERT_GE(first, 0) << SDL_GetError();
  SDL_Joystick* first_stick = SDL_JoystickOpen(first);  // the test's hand on the pad
  ASSERT_NE(first_stick, nullptr);
  ASSERT_TRUE(Start());
  EXPECT_EQ(Pump(), "");
  EXPECT_EQ(pads_.open_count(), 1);  // connected before the start

  SDL_JoystickSetVirtualButton(first_stick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(first_stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(first_stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);
  EXPECT_EQ(Pump(), "Enter Q");

  // Plugged in during play, holding Start and A.
  const int second = AttachPad("second pad");
  ASSERT_GE(second, 0) << SDL_GetError();
  SDL_Joystick* second_stick = SDL_JoystickOpen(second);
  EXPECT_EQ(Pump(), "Enter Q");
  EXPECT_EQ(pads_.open_count(), 2);
  SDL_JoystickSetVirtualButton(second_stick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(second_stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  EXPECT_EQ(Pump(), "Enter Space Q");

  // The first pulled while held: its Q goes, Enter stays down for the second.
  Pull(first_stick);
  EXPECT_EQ(Pump(), "Enter Space");
  EXPECT_EQ(pads_.open_count(), 1);
  Pull(second_stick);
  EXPECT_EQ(Pump(), "");
  EXPECT_EQ(pads_.open_count(), 0);

  ASSERT_GE(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].rfind("karuneo: not a known controller, unused: flight stick (", 0), 0u)
      << notes_[0];
  notes_.erase(notes_.begin());
  const std::vector<std::string> notes = {"karuneo: controller connected: first pad",
                                          "karuneo: controller connected: second pad",
                                          "karuneo: controller disconnected: first pad",
                                          "karuneo: controller disconnected: second pad"};
  EXPECT_EQ(notes_, notes);
}

TEST_F(GamepadsTest, ARemovedPadLetsGoOfItsKeysEvenUnannounced) {
  SDL_Joystick* stick = SDL_JoystickOpen(AttachPad("pad"));
  ASSERT_NE(stick, nullptr);
  ASSERT_TRUE(Start());
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_BACK, SDL_PRESSED);
  EXPECT_EQ(Pump(), "Tab Space");
  // SDL usually lets go of the buttons itself first; the removal alone must be enough.
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = SDL_JoystickInstanceID(stick);
  std::vector<Event> out;
  pads_.Translate(removed, holders_, out);
  EXPECT_EQ(Apply(out), "");
  EXPECT_EQ(pads_.open_count(), 0);
  SDL_JoystickClose(stick);
}

TEST_F(GamepadsTest, TheMappingsFileIsReadIfThereAndNeverBreaksTheStart) {
  const test_support::TempDir scratch("karuneo-pads");
  ASSERT_TRUE(scratch.ok());
  const fs::path& dir = scratch.path();
  const std::string good =
      "# two pads\n"
      "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,start:b7,leftx:a0,platform:Linux,\n"
      "03000000cccc0000dddd000000000000,Other Pad,a:b1,b:b2,start:b9,platform:Linux,\n"
      "03000000eeee0000ffff000000000000,Not Here,a:b1,platform:Windows,\n";
  const struct {
    const char* what;
    const char* name;
    std::string bytes;  // empty with `folder`: a folder of that name
    bool folder;
    std::string note;  // after "karuneo: ", with PATH for the file's path
  } cases[] = {
      {"missing", "none.txt", "", false, "no controller mappings file at PATH"},
      {"a folder", "folder.txt", "", true, "no controller mappings file at PATH"},
      {"two good lines", "good.txt", good, false, "controller mappings from PATH: 2"},
      {"empty", "empty.txt", "", false, "controller mappings from PATH: 0"},
      {"damaged", "damaged.txt", std::string("03000000ffff\0\xff\xfe,,a:b", 20) + "\n:::\n,,,\n",
       false, "controller mappings from PATH: 0"},
      {"cut short", "short.txt", good.substr(0, 40), false, "controller mappings from PATH: 0"},
      {"huge", "huge.txt", good, false,
       "controller mappings file PATH skipped: 16777217 bytes, more than 16777216"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir / c.name).string();
    if (c.folder) {
      fs::create_directory(path);
    } else if (std::string(c.what) != "missing") {
      std::ofstream(path, std::ios::binary) << c.bytes;
      if (std::string(c.what) == "huge") fs::resize_file(path, kMaxMappingsBytes + 1);  // sparse
    }
    notes_.clear();
    EXPECT_TRUE(Start(path));
    std::string note = c.note;
    note.replace(note.find("PATH"), 4, path);
    ASSERT_EQ(notes_.size(), 1u);
    EXPECT_EQ(notes_[0], "karuneo: " + note);
    std::vector<Event> ignored;
    pads_.Stop(holders_, ignored);
  }
}

}  // namespace
}  // namespace platform::sdl
