// The window and its queue: creation and destruction, the quit, scripted keys, and a key table that
// changes only when a key message is taken.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/com.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "platform/soft/faults.h"

namespace {

// What the window procedure saw, and what GetActiveWindow said at the time.
struct Seen {
  UINT message;
  WPARAM wparam;
  // Asked from inside the procedure, so it shows what the game would see at that moment. It is
  // false during WM_CREATE, because the window becomes active only after that message returns.
  bool window_active;
};
// The procedure is a free function and cannot reach the fixture, so what it records lives in
// globals that outlast a test.
std::vector<Seen> seen;
int closes_to_default = 0;
// Starts as TRUE, so a WM_DESTROY that never arrives cannot look like the refusal that is
// expected.
BOOL nested_destroy = TRUE;  // what DestroyWindow said when called again inside WM_DESTROY

// Each message is recorded before it is acted on. A WM_CLOSE therefore stands in the list ahead of
// the WM_DESTROY that DefWindowProcA sends from inside it.
LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  seen.push_back({message, wparam, GetActiveWindow() == window});
  if (message == WM_DESTROY) {
    // The window is already being destroyed here, so the call must return FALSE. Sending
    // WM_DESTROY again would recurse into this branch without end.
    nested_destroy = DestroyWindow(window);
    // The 3 comes back as wParam of WM_QUIT, which lets a test tell this quit from one it posted
    // itself.
    PostQuitMessage(3);
  }
  if (message == WM_CLOSE) {
    ++closes_to_default;
    return DefWindowProcA(window, message, wparam, lparam);
  }
  return 0;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install();
    seen.clear();
    closes_to_default = 0;
  }

  static WNDCLASSA Class(const char* name = "karuneo") {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Procedure;
    wc.lpszClassName = name;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(BLACK_BRUSH);
    return wc;
  }

  // WM_CREATE reaches the procedure before this returns, so `seen` already holds one entry. Tests
  // that count later messages clear it first. A failed registration gives nullptr, which the
  // caller's ASSERT_NE catches.
  static HWND Open() {
    const WNDCLASSA wc = Class();
    if (RegisterClassA(&wc) == 0) return nullptr;
    return CreateWindowExA(0, "karuneo", "karuneo", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
  }

  // Ends a frame by going straight to the backend. That moves the headless script on, so keys
  // scheduled for the next frame become due. The one-pixel picture is static, so its pointers
  // outlive the call.
  static void Flip() {
    static const std::uint8_t pixel = 0;
    static const PALETTEENTRY palette[256] = {};
    platform::CurrentBackend().Present(platform::Picture{&pixel, 1, 1, 1, palette});
  }

  // One turn of the shell's loop: true when a message was handled, false when a frame ran.
  static bool Turn(MSG& msg, BOOL& got) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The peek left the message in place, so this cannot wait. It returns 0 for WM_QUIT alone,
      // which is not dispatched. Turn still returns true then, and the caller has to look at `got`
      // to see the quit.
      got = GetMessageA(&msg, nullptr, 0, 0);
      if (got) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      return true;
    }
    return false;
  }
};

TEST_F(WindowTest, CreateSendsWmCreateBeforeReturningThenTheWindowIsActive) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_CREATE);
  EXPECT_FALSE(seen[0].window_active);
  EXPECT_EQ(GetActiveWindow(), window);
  // SetFocus returns the window that held the focus before.
  EXPECT_EQ(SetFocus(window), window);  // had the focus already
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  // ShowCursor returns a display count, not a flag: it starts at 0 and one hide takes it to -1.
  EXPECT_EQ(ShowCursor(FALSE), -1);
}

TEST_F(WindowTest, RegisterAndCreateRefuseBadInput) {
  WNDCLASSA no_name = Class(nullptr);
  EXPECT_EQ(RegisterClassA(&no_name), 0);
  WNDCLASSA no_procedure = Class();
  no_procedure.lpfnWndProc = nullptr;
  EXPECT_EQ(RegisterClassA(&no_procedure), 0);
  EXPECT_EQ(RegisterClassA(nullptr), 0);
  // An unregistered class makes no window.
  EXPECT_EQ(CreateWindowExA(0, "other", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_TRUE(seen.empty());
}

TEST_F(WindowTest, InjectedFaultsAndNoDisplayFailStartUp) {
  // An injected fault is used up by one call, so the same call right after it succeeds.
  soft::InjectFault("CoInitialize", E_FAIL);
  EXPECT_EQ(CoInitialize(nullptr), E_FAIL);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // already initialised
  // S_FALSE counts as a successful initialisation too, so two calls are needed to balance S_OK and
  // S_FALSE.
  CoUninitialize();
  CoUninitialize();

  soft::InjectFault("RegisterClassA", E_FAIL);
  const WNDCLASSA wc = Class();
  EXPECT_EQ(RegisterClassA(&wc), 0);
  ASSERT_NE(RegisterClassA(&wc), 0);

  soft::InjectFault("CreateWindowExA", E_FAIL);
  auto create = [] {
    return CreateWindowExA(0, "karuneo", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  };
  EXPECT_EQ(create(), nullptr);
  // Unlike an injected fault this is a switch, so it has to be turned off before creation can work
  // again.
  headless::FailWindowCreation(true);
  EXPECT_EQ(create(), nullptr);
  EXPECT_TRUE(seen.empty());  // no WM_CREATE for a window that never was
  EXPECT_EQ(GetActiveWindow(), nullptr);
  headless::FailWindowCreation(false);
  // The class registered above still serves, so the failed creations did no harm to the
  // registration.
  EXPECT_NE(create(), nullptr);
}

TEST_F(WindowTest, DestroySendsWmDestroyAndTheQuitEndsTheLoopWithItsCode) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  seen.clear();
  ASSERT_TRUE(DestroyWindow(window));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, WM_DESTROY);
  EXPECT_FALSE(nested_destroy);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(DestroyWindow(window));  // only once

  MSG msg{};
  // The pending quit counts as waiting, again and again until it is taken.
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  // Taking the quit uses it up, which is why the peek below finds nothing.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(WindowTest, QuitWaitsBehindQueuedMessagesButAlwaysCountsAsWaiting) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  PostQuitMessage(0);
  // Scheduled for frame 0, the key is due at once. It is added after the quit was posted and still
  // comes out first, because the quit is handed over only when nothing else waits.
  headless::ScheduleKey(0, 'Q', true);
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, GetMessageAlsoTakesWhatTheBackendHoldsBeforeAPostedQuit) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  PostQuitMessage(0);
  headless::ScheduleKey(0, 'Q', true);
  MSG msg{};
  // No peek comes before this call, so GetMessageA has to ask the backend for events itself.
  // Looking only at its own queue, it would return the quit and lose the key.
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
}

TEST_F(WindowTest, ScriptedKeysArriveBeforeTheirFrameAndTheKeyStateChangesWhenTaken) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  headless::ScheduleKey(2, 'Q', true);
  headless::ScheduleKey(2, VK_SPACE, true);
  headless::ScheduleKey(3, 'Q', false);

  MSG msg{};
  BOOL got = TRUE;
  std::vector<std::vector<SHORT>> per_frame;  // Q and Space as each frame saw them
  for (int frame = 0; frame < 5; ++frame) {
    // The queue is drained before the key state is read, as the game does before it draws. Keys
    // for frame 2 are thus visible in frame 2: both are down there, then frame 3 releases Q and
    // Space stays down.
    while (Turn(msg, got)) {
    }
    per_frame.push_back({GetKeyState('Q'), GetKeyState(VK_SPACE)});
    Flip();
  }
  // 0xFF80 as a SHORT is -128, so a held key passes a test for a negative value as well as one for
  // bit 0x80.
  const SHORT down = static_cast<SHORT>(0xFF80);
  const std::vector<std::vector<SHORT>> expected = {
      {0, 0}, {0, 0}, {down, down}, {0, down}, {0, down}};
  EXPECT_EQ(per_frame, expected);
  // 0xFF80 & 0xF0 is 0x80, so a test of the low byte also sees the key as down.
  EXPECT_NE(GetKeyState(VK_SPACE) & 0xF0, 0);
}

TEST_F(WindowTest, KeyStateFollowsTheTakenMessageNotTheQueue) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  headless::PushEvent({platform::EventKind::kKeyDown, VK_RETURN});
  MSG msg{};
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(GetKeyState(VK_RETURN), 0);  // only looked at
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_KEYDOWN);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RETURN));
  EXPECT_EQ(GetKeyState(VK_RETURN), static_cast<SHORT>(0xFF80));
  EXPECT_TRUE(TranslateMessage(&msg));
  EXPECT_EQ(GetKeyState(VK_ESCAPE), 0);
  // Codes outside the key table read as not pressed instead of indexing past its ends.
  EXPECT_EQ(GetKeyState(-1), 0);
  EXPECT_EQ(GetKeyState(100000), 0);
}

TEST_F(WindowTest, BackendEventsBecomeMessagesForTheWindowProcedure) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  seen.clear();
  headless::ScheduleActivate(0, false);
  headless::ScheduleActivate(0, true);
  headless::ScheduleKey(0, VK_ESCAPE, true);
  headless::ScheduleClose(0);
  MSG msg{};
  BOOL got = TRUE;
  // Turn returns true for the quit as well, so `got` is what ends the loop.
  while (Turn(msg, got) && got) {
  }
  // The close request goes through DefWindowProcA, which destroys the window.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].message, WM_ACTIVATEAPP);
  EXPECT_EQ(seen[0].wparam, 0u);
  EXPECT_EQ(seen[1].message, WM_ACTIVATEAPP);
  EXPECT_EQ(seen[1].wparam, 1u);
  EXPECT_EQ(seen[2].message, WM_KEYDOWN);
  EXPECT_EQ(seen[2].wparam, static_cast<WPARAM>(VK_ESCAPE));
  EXPECT_EQ(seen[3].message, WM_CLOSE);
  EXPECT_EQ(seen[4].message, WM_DESTROY);
  EXPECT_EQ(closes_to_default, 1);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WindowTest, PostedQuitMakesGetMessageReturnAtOnce) {
  // No window is open here: a quit belongs to the queue, not to a window.
  PostQuitMessage(9);
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 9u);
}

using WindowDeathTest = WindowTest;

TEST_F(WindowDeathTest, GetMessageOnAQueueThatStaysEmptySaysSo) {
  ASSERT_NE(Open(), nullptr);
  MSG msg{};
  // Nothing could ever fill the queue, so waiting would hang. The call ends the program with a
  // message instead, which needs a death test. Googletest runs suites whose names end in DeathTest
  // before the others.
  EXPECT_DEATH(GetMessageA(&msg, nullptr, 0, 0), "empty queue");
}

}  // namespace
