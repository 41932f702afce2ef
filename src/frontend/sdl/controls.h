#pragma once
// The player's controls: keyboard, mouse, gamepad (hot-plugged) and touch, turned into the
// world's pending input (move, aim, fire, held buttons) through the player's bindings (the
// world's options), taps on UI buttons (Button::Press) and slider drags (Slider::SetValue).
// While the options screen captures a binding, the next press is handed over as it is and does
// nothing else. Events are fed one by one, so the tests can feed them too.
#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/ui_painter.h"
#include "frontend/sdl/view.h"
#include "platform/engine/math.h"
#include "platform/engine/player_options.h"

namespace engine {
class World;
struct Device;
}

namespace frontend {

class Controls {
 public:
  // Stick positions below this (0..1) are read as centred.
  static constexpr float kStickDeadZone = 0.22f;
  // The right stick (or the touch aim stick) fires beyond this deflection.
  static constexpr float kFireDeflection = 0.6f;
  // A trigger pulled this far (of 32767) is pressed.
  static constexpr int kTriggerPressed = 12000;

  Controls() = default;
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;
  ~Controls();

  // One SDL event. `ui` and `view` describe the frame on screen (what the pointer can hit and
  // where the player stands); pointer coordinates are scaled by `pixelScale` from window
  // points to drawable pixels.
  void Handle(const SDL_Event& e, engine::World& world, const UiPainter& ui, const View& view, float pixelScale = 1);
  // Writes the held controls into the world's pending input; call before stepping. `ui` is the
  // last frame drawn: while it shows a panel or a dialog the sticks are put away, and at rest
  // they keep clear of what it can hit.
  void Apply(engine::World& world, const View& view, const UiPainter& ui);
  // Lets go of everything (the window lost focus).
  void ReleaseAll(engine::World& world);

  UiHighlight highlight() const;
  TouchSticks sticks(int width, int height) const;
  // Whether the mouse is what aims: it moved over the window last (no touch, no stick since).
  bool mouseAims() const { return mouseSeen_ && mouseInside_ && !touchMode_ && aimSource_ == AimSource::Mouse; }
  SDL_FPoint mouse() const { return mouse_; }  // drawable pixels

 private:
  struct Pointer {
    SDL_FPoint at{};
    bool down = false;
    engine::ObjectRef button;  // pressed on a UI button: released over it, it clicks
    engine::ObjectRef slider;  // dragging a slider
    int stick = 0;             // touch: 1 the run stick, 2 the aim stick, 0 none
    SDL_FPoint base{};         // where the stick was touched down
    bool firing = false;       // the aim stick is pushed out past kFireDeflection
  };
  enum class AimSource { Mouse, Stick, Touch };

  void PointerDown(std::int64_t id, SDL_FPoint p, const UiPainter& ui, bool asTouch);
  // Follows the map's state and the stick size: whether the sticks are live, their radius, and
  // where they rest clear of the UI.
  void FollowPlay(const engine::World& world, const UiPainter& ui);
  void PointerMove(engine::World& world, std::int64_t id, SDL_FPoint p, const UiPainter& ui);
  // A touch stick's push, 0..1 of its travel, y north.
  engine::Vec2 StickDeflection(const Pointer& p) const;
  void PointerUp(std::int64_t id, SDL_FPoint p, const UiPainter& ui);
  void DragSlider(const UiTarget& t, float x) const;
  void PressButton(engine::World& world, const std::string& name);
  // A bound action went down: it is pressed, so that one let go before the next step still acts
  // once (moving is read from what is held only).
  void PressAction(engine::World& world, const std::string& action);
  void FollowBindings(const engine::World& world);
  // True when the event was the press a binding capture waited for (or a cancel): it does nothing more.
  bool Capture(const SDL_Event& e, engine::World& world, engine::BindingDevice device);
  // What the held keys, mouse buttons, pad buttons and triggers hold: actions into `held`, and whether one fires.
  void HoldActions(engine::World& world, std::set<std::string>& held, bool& fire);
  static void NoteDevice(const SDL_Event& e, engine::Device& device);
  void MoveFocus(int dx, int dy, const UiPainter& ui);
  void PressFocused(const UiPainter& ui);
  engine::Vec2 KeyboardMove() const;
  engine::Vec2 PadStick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;

  std::set<SDL_Scancode> keys_;
  std::set<SDL_GameControllerButton> padButtons_;
  std::set<std::string> mouseHeld_;  // bound mouse buttons held, by name ("Mouse Left" only on the world)
  bool triggerDown_[2] = {false, false};  // left, right
  // The bindings as the events look them up, made again when the options change.
  std::uint64_t bindingsRevision_ = 0;
  std::map<SDL_Scancode, std::string> keyActions_;
  std::map<std::string, std::string> mouseActions_;
  std::map<SDL_GameControllerButton, std::string> padActions_;
  std::string triggerActions_[2];
  std::map<std::int64_t, Pointer> pointers_;  // the mouse is -1, fingers by their id
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  SDL_FPoint mouse_{};
  engine::ObjectRef hovered_, focused_;
  bool focusShown_ = false;
  bool mouseSeen_ = false, mouseInside_ = true;
  bool touchMode_ = false;
  AimSource aimSource_ = AimSource::Mouse;
  engine::Vec2 lastAim_{0, 1};
  int width_ = 1280, height_ = 720;  // the drawable, for the touch sticks
  bool live_ = false;                // the map is being played: touches in the lower areas summon sticks
  float stickScale_ = 1;             // the player's stick size, of the medium one
  SDL_FPoint rest_[2]{};             // where the run and the aim stick rest (drawable pixels)
};

// The binding names of a mouse button and of a pad button ("" for one that cannot be bound).
std::string MouseButtonName(Uint8 button);
std::string PadButtonName(SDL_GameControllerButton button);

}  // namespace frontend
