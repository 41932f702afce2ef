#pragma once
// The player's controls: keyboard, mouse, gamepad (hot-plugged) and touch, turned into the
// world's pending input (move, aim, fire, held buttons), taps on UI buttons (Button::Press) and
// slider drags (Slider::SetValue). Events are fed one by one, so the tests can feed them too.
#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "frontend/sdl/frame_painter.h"
#include "frontend/sdl/ui_painter.h"
#include "frontend/sdl/view.h"
#include "platform/engine/math.h"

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

  Controls() = default;
  Controls(const Controls&) = delete;
  Controls& operator=(const Controls&) = delete;
  ~Controls();

  // One SDL event. `ui` and `view` describe the frame on screen (what the pointer can hit and
  // where the player stands); pointer coordinates are scaled by `pixelScale` from window
  // points to drawable pixels.
  void Handle(const SDL_Event& e, engine::World& world, const UiPainter& ui, const View& view, float pixelScale = 1);
  // Writes the held controls into the world's pending input; call before stepping.
  void Apply(engine::World& world, const View& view);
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
  };
  enum class AimSource { Mouse, Stick, Touch };

  void PointerDown(std::int64_t id, SDL_FPoint p, const UiPainter& ui, bool asTouch);
  void PointerMove(std::int64_t id, SDL_FPoint p, const UiPainter& ui);
  void PointerUp(std::int64_t id, SDL_FPoint p, const UiPainter& ui);
  void DragSlider(const UiTarget& t, float x) const;
  void PressButton(engine::World& world, const std::string& name);
  static void NoteDevice(const SDL_Event& e, engine::Device& device);
  void MoveFocus(int dx, int dy, const UiPainter& ui);
  void PressFocused(const UiPainter& ui);
  engine::Vec2 KeyboardMove() const;
  engine::Vec2 PadStick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;

  std::set<SDL_Scancode> keys_;
  std::set<SDL_GameControllerButton> padButtons_;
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
};

// The names of the held-button controls and the keys bound to them.
const std::map<SDL_Scancode, std::string>& KeyBindings();

}  // namespace frontend
