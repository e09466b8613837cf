// The real game on the SDL backend (dummy video and audio drivers), played with SDL's virtual
// pads by a hand that acts between frames: Start leaves the title, B starts the stage, the stick
// launches the fireball, and a pad pulled while its buttons are held lets go of its keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "game/state.h"
#include "platform/keys.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_internal.h"
#include "tests/support/temp_dir.h"

namespace platform::sdl {
namespace {

namespace fs = std::filesystem;

// Generous for a busy machine: the whole way to a launch takes about 120 frames.
constexpr int kDeadlineFrames = 60 * 60;

bool Held(int vk) { return (GetKeyState(vk) & 0xF0) != 0; }

// What the game had after one frame.
struct Frame {
  int scene;
  bool enter, space, q, up;
};

class ControllerGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The dummy driver's window never has the keyboard focus, and a window in the background
    // gets no controller input.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const char* env = std::getenv("KARUNEO_RUN_DIR");
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(scratch_.ok());
    dir_ = scratch_.string();
    for (const char* folder : {"bmp", "wave", "midi"}) {
      std::error_code error;
      fs::copy(fs::path(env) / folder, fs::path(dir_) / folder, fs::copy_options::recursive, error);
      ASSERT_FALSE(error) << folder << ": " << error.message();
    }
    // A hi-score file, so that leaving the title costs no two-second wait.
    std::ofstream(fs::path(dir_) / "velno.dat") << "0\n";
    in_scratch_.emplace(scratch_.path());
    ASSERT_TRUE(in_scratch_->ok());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }

  void TearDown() override {
    if (pad_ != nullptr) SDL_JoystickClose(pad_);
  }

  // Plugs in a pad and takes it in hand.
  void Attach() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
  }

  void Detach() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad_);
    SDL_JoystickClose(pad_);
    pad_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) {
        ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
        return;
      }
    }
    ADD_FAILURE() << "the pad is gone already";
  }

  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
  }

  static void PushKey(SDL_Scancode code, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
  }

  // Runs the game; after every frame `hand` sees what the game had and may act before the next.
  // It returns false when it is done, and the window is closed.
  int Play(bool gamepad, const std::function<bool(int frame)>& hand) {
    bool closing = false;
    SetPresentHook([&](int frame) {
      frames_.push_back(
          Frame{GameState.iScene, Held(VK_RETURN), Held(VK_SPACE), Held('Q'), Held(VK_UP)});
      if (closing) return;
      if (frame >= kDeadlineFrames || !hand(frame)) {
        closing = true;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    });
    Settings settings;
    settings.windowed = true;
    settings.gamepad = gamepad;
    Install(settings);
    char no_arguments[] = "";
    const int code = WinMain(nullptr, nullptr, no_arguments, 1);
    SetPresentHook(nullptr);
    return code;
  }

  std::vector<Frame> frames_;
  SDL_Joystick* pad_ = nullptr;

 private:
  test_support::TempDir scratch_{"karuneo-pad-game"};
  std::optional<test_support::WorkingDir> in_scratch_;
  std::string dir_;
};

TEST_F(ControllerGameTest, StartLeavesTheTitleBStartsTheStageTheStickLaunchesUpLeft) {
  Attach();  // connected before the game starts
  enum { kTitle, kLetGoOfStart, kStory, kInPlay, kPushed } step = kTitle;
  int play_frames = 0;
  GameStateRecord launched{};
  const int code = Play(true, [&](int) {
    switch (step) {
      case kTitle:
        Button(SDL_CONTROLLER_BUTTON_START, true);
        step = kLetGoOfStart;
        break;
      case kLetGoOfStart:
        if (frames_.back().enter) {  // seen held for a frame
          Button(SDL_CONTROLLER_BUTTON_START, false);
          step = kStory;
        }
        break;
      case kStory:
        // The menu takes Enter (B) once the story is told, and acts on the press.
        if (GameState.iScene == SCENE_MENU && GameState.iStoryLen > 100) {
          Button(SDL_CONTROLLER_BUTTON_B, true);
          step = kInPlay;
        }
        break;
      case kInPlay:
        if (GameState.iScene == SCENE_PLAY && ++play_frames == 3) {
          Button(SDL_CONTROLLER_BUTTON_B, false);
          SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX, -32768);
          SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY, -32768);
          step = kPushed;
        }
        break;
      case kPushed:
        if (GameState.bShotActive == 1) {
          launched = GameState;
          return false;
        }
        break;
    }
    return true;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(step, kPushed) << "stuck after " << frames_.size() << " frames";
  EXPECT_EQ(launched.bShotActive, 1) << "no launch within the deadline";

  // The title keeps its scene while Start is held and leaves in the frame it is let go.
  std::size_t first_held = 0;
  while (first_held < frames_.size() && !frames_[first_held].enter) ++first_held;
  std::size_t let_go = first_held;
  while (let_go < frames_.size() && frames_[let_go].enter) ++let_go;
  ASSERT_LT(let_go, frames_.size());
  EXPECT_EQ(frames_[first_held].scene, SCENE_TITLE);
  EXPECT_EQ(frames_[let_go - 1].scene, SCENE_TITLE);
  EXPECT_EQ(frames_[let_go].scene, SCENE_MENU);

  // Launched up-left from beside the ship, already moved once; the diagonal is not Up.
  EXPECT_EQ(launched.iShotX, 288 - 32 - 3);
  EXPECT_EQ(launched.iShotY, 176 - 32 - 3);
  EXPECT_EQ(launched.bShotRight, 0);
  EXPECT_EQ(launched.bShotDown, 0);
  EXPECT_EQ(launched.iShotFrame, 0);
  EXPECT_TRUE(frames_.back().q);
  EXPECT_FALSE(frames_.back().up);
}

TEST_F(ControllerGameTest, APadPluggedInLateAndPulledWhileHeldLetsGoButTheKeyboardHoldsOn) {
  enum { kPlugIn, kHeld, kPull, kPulled, kKeyboardLetsGo } step = kPlugIn;
  const int code = Play(true, [&](int frame) {
    const Frame& seen = frames_.back();
    switch (step) {
      case kPlugIn:
        if (frame == 5) {
          Attach();
          Button(SDL_CONTROLLER_BUTTON_A, true);
          Button(SDL_CONTROLLER_BUTTON_START, true);
          step = kHeld;
        }
        break;
      case kHeld:
        if (seen.space && seen.enter) {
          PushKey(SDL_SCANCODE_SPACE, true);  // the keyboard holds the guard too
          step = kPull;
        }
        break;
      case kPull:
        Detach();  // A and Start still held
        step = kPulled;
        break;
      case kPulled:
        if (!seen.enter) {
          PushKey(SDL_SCANCODE_SPACE, false);
          step = kKeyboardLetsGo;
        }
        break;
      case kKeyboardLetsGo:
        return seen.space;
    }
    return true;
  });
  EXPECT_EQ(code, 0);
  ASSERT_EQ(step, kKeyboardLetsGo) << "stuck after " << frames_.size() << " frames";
  EXPECT_FALSE(frames_.back().space);
  // The frame after the pull: Enter released (the title acts on it), Space kept by the keyboard.
  std::size_t pulled = 0;
  while (pulled < frames_.size() && !frames_[pulled].enter) ++pulled;
  while (pulled < frames_.size() && frames_[pulled].enter) ++pulled;
  ASSERT_LT(pulled, frames_.size());
  EXPECT_TRUE(frames_[pulled].space);
  EXPECT_EQ(frames_[pulled].scene, SCENE_MENU);
}

TEST_F(ControllerGameTest, WithoutGamepadsAPadIsIgnored) {
  Attach();
  const int code = Play(false, [&](int frame) {
    if (frame == 2) Button(SDL_CONTROLLER_BUTTON_START, true);
    if (frame == 20) Button(SDL_CONTROLLER_BUTTON_START, false);
    return frame < 40;
  });
  EXPECT_EQ(code, 0);
  ASSERT_GE(frames_.size(), 40u);
  for (const Frame& frame : frames_) {
    EXPECT_FALSE(frame.enter);
    EXPECT_EQ(frame.scene, SCENE_TITLE);
  }
}

}  // namespace
}  // namespace platform::sdl
