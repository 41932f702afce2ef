#pragma once
// The options screen, the same in the main menu and behind a map's pause panel: volumes, the
// bindings of every action on the keyboard and mouse and on the gamepad, text size and outline,
// screen shake, flashes, blood, aim assist and the window. Every change goes to the world's
// options at once (the window and the sound follow them on the next frame) and into their file.
//
// Binding an action: its button asks for the next press of the device (the frontend hands it
// over instead of acting on it); Escape or Start, or waiting, gives up.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object_ref.h"
#include "platform/engine/player_options.h"
#include "platform/kit/codec.h"

namespace game {

struct OptionSlider {
  std::string option;  // "music", "effects", "interface"
  engine::ObjectRef slider, value;  // the slider (0 to 100) and the text showing its percentage
};

struct OptionToggle {
  std::string option;  // "strong_outline", "screen_shake", "flashes", "blood", "aim_assist", "fullscreen", "vsync", "fps_counter"
  engine::ObjectRef button, label;
};

struct OptionChoice {
  std::string option;  // "text_size", "stick_size"
  int value = 0;
  engine::ObjectRef button;
};

struct OptionBinding {
  std::string action;  // a bindable action
  std::string device;  // "keyboard" or "gamepad"
  engine::ObjectRef button, label;
};

class OptionsPanelScript : public engine::Component {
 public:
  // Unscaled frames a capture waits for its press.
  static constexpr int kCaptureFrames = 8 * 60;

  OptionsPanelScript() { SetWantsUpdate(true); }

  engine::ObjectRef Panel;  // what shows: the shade and the box
  std::vector<engine::ObjectRef> Pages, Tabs;
  std::vector<OptionSlider> Sliders;
  std::vector<OptionToggle> Toggles;
  std::vector<OptionChoice> Choices;
  std::vector<OptionBinding> Bindings;
  engine::ObjectRef Notice;  // a line for the capture's prompt, a damaged file, a refused save
  engine::ObjectRef Reset;   // resets the bindings of the page shown

  void Open();
  // Out of a capture first; else closes, and the file is written now.
  void Back();
  void ShowPage(int page);
  void SliderChanged(std::string option);
  void Toggle(std::string option);
  void Choose(const std::string& option, int value);
  void StartBinding(int index);
  void ResetBindings();

  void Update() override;
  void OnDisable() override;

  int page() const { return page_; }
  int capturing() const { return capture_; }

 private:
  void Refresh();
  void EndCapture();
  void Say(const std::string& line);

  int page_ = 0;
  int capture_ = -1;       // the binding waiting for its press, or -1
  int captureLeft_ = 0;    // frames
  std::uint64_t shownRevision_ = 0;
  std::string notice_;
};

void RegisterOptionsPanelScript();

}  // namespace game

namespace engine {
template <>
struct HasRefs<game::OptionSlider> : std::true_type {};
template <>
struct HasRefs<game::OptionToggle> : std::true_type {};
template <>
struct HasRefs<game::OptionChoice> : std::true_type {};
template <>
struct HasRefs<game::OptionBinding> : std::true_type {};
}  // namespace engine

template <>
struct kit::StructMembers<game::OptionSlider> {
  static constexpr auto kList = std::tuple{Member{"option", &game::OptionSlider::option}, Member{"slider", &game::OptionSlider::slider},
                                           Member{"value", &game::OptionSlider::value}};
};
template <>
struct kit::StructMembers<game::OptionToggle> {
  static constexpr auto kList = std::tuple{Member{"option", &game::OptionToggle::option}, Member{"button", &game::OptionToggle::button},
                                           Member{"label", &game::OptionToggle::label}};
};
template <>
struct kit::StructMembers<game::OptionChoice> {
  static constexpr auto kList = std::tuple{Member{"option", &game::OptionChoice::option}, Member{"value", &game::OptionChoice::value},
                                           Member{"button", &game::OptionChoice::button}};
};
template <>
struct kit::StructMembers<game::OptionBinding> {
  static constexpr auto kList =
      std::tuple{Member{"action", &game::OptionBinding::action}, Member{"device", &game::OptionBinding::device},
                 Member{"button", &game::OptionBinding::button}, Member{"label", &game::OptionBinding::label}};
};

template <>
struct engine::Codec<game::OptionSlider> : kit::StructCodec<game::OptionSlider> {
  static const char* Name() { return "option slider"; }
};
template <>
struct engine::Codec<game::OptionToggle> : kit::StructCodec<game::OptionToggle> {
  static const char* Name() { return "option toggle"; }
};
template <>
struct engine::Codec<game::OptionChoice> : kit::StructCodec<game::OptionChoice> {
  static const char* Name() { return "option choice"; }
};
template <>
struct engine::Codec<game::OptionBinding> : kit::StructCodec<game::OptionBinding> {
  static const char* Name() { return "option binding"; }
};
