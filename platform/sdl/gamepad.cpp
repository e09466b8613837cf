// Game controllers from SDL's events: hot-plug, the community mappings, and each pad's buttons and
// stick read into PadMapping and handed on as key events through KeyHolders.
#include "platform/sdl/gamepad.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::sdl {
namespace {

PadButton PadButtonOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::kSouth;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::kEast;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::kWest;
    case SDL_CONTROLLER_BUTTON_Y:
      return PadButton::kNorth;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::kBack;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return PadButton::kGuide;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::kStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return PadButton::kLeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return PadButton::kRightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return PadButton::kLeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return PadButton::kRightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::kDpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::kDpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::kDpadRight;
    default:
      return PadButton::kCount;  // paddles, touchpad, ...: not used
  }
}

std::string NameOf(SDL_GameController* controller) {
  const char* name = SDL_GameControllerName(controller);
  return name != nullptr ? name : "unnamed controller";
}

}  // namespace

bool Gamepads::Start(const std::string& mappings_file, Note note) {
  if (started_) return true;
  note_ = std::move(note);
  // No input to a window in the background, as with the keyboard (SDL's default, made explicit;
  // the environment variable of the same name still wins). SDL lets releases through, so a
  // button held while the focus goes is still let go.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    note_(std::string("karuneo: no game controllers: ") + SDL_GetError());
    return false;
  }
  started_ = true;
  AddMappings(mappings_file);
  return true;
}

void Gamepads::AddMappings(const std::string& mappings_file) {
  if (mappings_file.empty()) return;
  std::error_code error;
  // SDL reads the whole file into memory: only a regular file, never a device or a directory.
  if (!std::filesystem::is_regular_file(mappings_file, error)) {
    note_("karuneo: no controller mappings file at " + mappings_file);
    return;
  }
  // SDL cannot read an empty file; it simply holds no mappings. The community file is about
  // half a megabyte: one far larger is skipped rather than read whole into memory.
  const std::uintmax_t size = std::filesystem::file_size(mappings_file, error);
  if (!error && size > kMaxMappingsBytes) {
    note_("karuneo: controller mappings file " + mappings_file + " skipped: " +
          std::to_string(size) + " bytes, more than " + std::to_string(kMaxMappingsBytes));
    return;
  }
  const int added = size == 0 ? 0 : SDL_GameControllerAddMappingsFromFile(mappings_file.c_str());
  if (added < 0) {
    note_("karuneo: cannot read controller mappings from " + mappings_file + ": " + SDL_GetError());
  } else {
    note_("karuneo: controller mappings from " + mappings_file + ": " + std::to_string(added));
  }
}

void Gamepads::Stop(KeyHolders& holders, std::vector<Event>& out) {
  while (!pads_.empty()) Close(pads_.begin()->first, holders, out);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  started_ = false;
}

void Gamepads::Open(int device_index, KeyHolders& holders, std::vector<Event>& out) {
  // SDL may announce one controller twice (at start and again when a mapping makes it one).
  if (pads_.count(SDL_JoystickGetDeviceInstanceID(device_index)) != 0) return;
  if (SDL_IsGameController(device_index) != SDL_TRUE) return;
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) {
    note_(std::string("karuneo: cannot open a controller: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  Pad& pad = pads_[id];
  pad.controller = controller;
  // Whatever is already held counts from now on.
  ReadState(id, pad, holders, out);
  note_("karuneo: controller connected: " + NameOf(controller));
}

void Gamepads::ReadState(SDL_JoystickID id, Pad& pad, KeyHolders& holders,
                         std::vector<Event>& out) {
  pad.mapping = PadMapping{};
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    const auto sdl_button = static_cast<SDL_GameControllerButton>(button);
    pad.mapping.SetButton(PadButtonOf(button),
                          SDL_GameControllerGetButton(pad.controller, sdl_button) != 0);
  }
  pad.mapping.SetAxis(PadAxis::kLeftX,
                      SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX));
  pad.mapping.SetAxis(PadAxis::kLeftY,
                      SDL_GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
  holders.Hold(id, pad.mapping.HeldKeys(), out);
}

void Gamepads::Close(SDL_JoystickID id, KeyHolders& holders, std::vector<Event>& out) {
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  // Nothing it held stays down.
  holders.Hold(id, KeySet{}, out);
  note_("karuneo: controller disconnected: " + NameOf(found->second.controller));
  SDL_GameControllerClose(found->second.controller);
  pads_.erase(found);
}

void Gamepads::Translate(const SDL_Event& event, KeyHolders& holders, std::vector<Event>& out) {
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      // Said so that a player whose pad does nothing learns what to add to the mappings file.
      if (SDL_IsGameController(event.jdevice.which) != SDL_TRUE) {
        char guid[33];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(event.jdevice.which), guid,
                                  sizeof guid);
        const char* name = SDL_JoystickNameForIndex(event.jdevice.which);
        note_(std::string("karuneo: not a known controller, unused: ") +
              (name != nullptr ? name : "unnamed joystick") + " (" + guid + ")");
      }
      return;
    case SDL_CONTROLLERDEVICEADDED:
      Open(event.cdevice.which, holders, out);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      Close(event.cdevice.which, holders, out);
      return;
    case SDL_CONTROLLERDEVICEREMAPPED: {
      // The buttons may mean something else now: start again from what SDL says is held.
      const auto found = pads_.find(event.cdevice.which);
      if (found != pads_.end()) ReadState(found->first, found->second, holders, out);
      return;
    }
    default:
      break;
  }
  if (event.type != SDL_CONTROLLERBUTTONDOWN && event.type != SDL_CONTROLLERBUTTONUP &&
      event.type != SDL_CONTROLLERAXISMOTION)
    return;
  const SDL_JoystickID id =
      event.type == SDL_CONTROLLERAXISMOTION ? event.caxis.which : event.cbutton.which;
  const auto found = pads_.find(id);
  if (found == pads_.end()) return;
  PadMapping& mapping = found->second.mapping;
  if (event.type == SDL_CONTROLLERAXISMOTION) {
    if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
      mapping.SetAxis(PadAxis::kLeftX, event.caxis.value);
    } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
      mapping.SetAxis(PadAxis::kLeftY, event.caxis.value);
    } else {
      return;
    }
  } else {
    mapping.SetButton(PadButtonOf(event.cbutton.button), event.cbutton.state == SDL_PRESSED);
  }
  holders.Hold(found->first, mapping.HeldKeys(), out);
}

}  // namespace platform::sdl
