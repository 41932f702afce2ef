#include "frontend/sdl/controls.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/sdl/hud_painter.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/aim_assist.h"

namespace frontend {

namespace {

// The mouse's key in pointers_. Finger ids have their sign bit cleared in Handle, so none can
// equal it.
constexpr std::int64_t kMouse = -1;

// Touch sticks: where they rest and how far the knob travels, as fractions of the screen.
constexpr float kStickRadius = 0.11f;  // of the shorter side, at the medium size
constexpr float kStickInsetX = 0.13f;  // of the width, from each side
constexpr float kStickInsetY = 0.24f;  // of the height, from the bottom
// Of the height: a touch below it on the map summons the stick of its half where it lands.
constexpr float kStickAreaTop = 0.3f;
// Of the radius: the room a resting stick leaves around a button, and the step of its search.
constexpr float kRestGap = 0.15f;
constexpr float kRestStep = 0.25f;
// Applies only to noting the device last used; steering and aiming have their own dead zone.
constexpr int kPadNoticed = 8000;       // a stick pushed this far (of 32767) counts as the pad in use

// Shortens a vector to length 1 and leaves a shorter one alone: (3, 4) becomes (0.6, 0.8), and
// zero passes without a division.
engine::Vec2 Clamp1(engine::Vec2 v) {
  float l = v.Length();
  return l > 1 ? v * (1 / l) : v;
}

bool FocusKey(SDL_Scancode sc) {
  return sc == SDL_SCANCODE_UP || sc == SDL_SCANCODE_DOWN || sc == SDL_SCANCODE_LEFT || sc == SDL_SCANCODE_RIGHT;
}

// The distance from a point to a rectangle (0 inside it).
float DistanceTo(SDL_FPoint p, const SDL_FRect& r) {
  const float dx = std::max({r.x - p.x, 0.0f, p.x - (r.x + r.w)}), dy = std::max({r.y - p.y, 0.0f, p.y - (r.y + r.h)});
  return std::hypot(dx, dy);
}

// The place nearest `want` in the box (left, top, right, bottom) where a stick of `radius`
// covers nothing the UI can hit; `want` itself when there is none.
SDL_FPoint ClearPlace(const UiPainter& ui, SDL_FPoint want, SDL_FRect box, float radius) {
  auto clear = [&](SDL_FPoint p) {
    return std::none_of(ui.targets().begin(), ui.targets().end(),
                        [&](const UiTarget& t) { return DistanceTo(p, t.rect) < radius * (1 + kRestGap); });
  };
  if (clear(want)) return want;
  SDL_FPoint best = want;
  float bestDistance = std::numeric_limits<float>::max();
  const float step = std::max(1.0f, radius * kRestStep);
  for (float y = box.y; y <= box.y + box.h; y += step)
    for (float x = box.x; x <= box.x + box.w; x += step) {
      const float d = std::hypot(x - want.x, y - want.y);
      if (d < bestDistance && clear({x, y})) bestDistance = d, best = {x, y};
    }
  return best;
}

// Null when the object is not among the painter's current targets. The result points into the
// painter's own list, so it must not be kept once that list changes.
const UiTarget* FindTarget(const UiPainter& ui, engine::ObjectRef r) {
  for (const auto& t : ui.targets())
    if (t.object == r) return &t;
  return nullptr;
}

}  // namespace

// These names are also the stored form of a binding. FollowBindings tells mouse inputs from keys
// by the "Mouse " prefix, so a new name needs it too. An empty name means the button cannot be
// bound.
std::string MouseButtonName(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return "Mouse Left";
    case SDL_BUTTON_RIGHT: return "Mouse Right";
    case SDL_BUTTON_MIDDLE: return "Mouse Middle";
    case SDL_BUTTON_X1: return "Mouse 4";
    case SDL_BUTTON_X2: return "Mouse 5";
    default: return "";
  }
}

// A, Start and the d-pad have no name here because Handle gives them fixed jobs in the menus;
// without a name they cannot be bound. The triggers are axes, not buttons, and are named "LT" and
// "RT" where they are read.
std::string PadButtonName(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_B: return "B";
    case SDL_CONTROLLER_BUTTON_X: return "X";
    case SDL_CONTROLLER_BUTTON_Y: return "Y";
    case SDL_CONTROLLER_BUTTON_BACK: return "Back";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LS";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RS";
    default: return "";
  }
}

Controls::~Controls() {
  // The handles in pads_ are owned here: opened when a pad is added, closed when it is removed or
  // at the end.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Adds a one-shot press. Apply rebuilds the held actions but leaves these alone.
void Controls::PressButton(engine::World& world, const std::string& name) { world.pendingInput().pressed.insert(name); }

void Controls::PressAction(engine::World& world, const std::string& action) {
  if (action.empty() || action.starts_with("move_")) return;
  PressButton(world, action);
}

// Rebuilds the lookup tables only when the options' revision has changed, which makes it cheap
// enough to call on every event. The options map an action to its input; the tables are the
// reverse, so if two actions share an input the later one visited wins.
void Controls::FollowBindings(const engine::World& world) {
  if (bindingsRevision_ == world.options().revision()) return;
  bindingsRevision_ = world.options().revision();
  const engine::PlayerOptions& o = world.options().get();
  keyActions_.clear();
  mouseActions_.clear();
  padActions_.clear();
  triggerActions_[0].clear();
  triggerActions_[1].clear();
  for (const auto& [action, input] : o.keyboard) {
    if (input.empty()) continue;
    if (input.starts_with("Mouse ")) mouseActions_[input] = action;
    else if (SDL_Scancode sc = SDL_GetScancodeFromName(input.c_str()); sc != SDL_SCANCODE_UNKNOWN) keyActions_[sc] = action;
  }
  for (const auto& [action, input] : o.gamepad) {
    // Triggers go to their own pair, index 0 for LT and 1 for RT, the same order triggerDown_
    // uses.
    if (input == "LT" || input == "RT") {
      triggerActions_[input == "RT" ? 1 : 0] = action;
      continue;
    }
    // Finds the button by comparing names. Without the check for an empty input, an unbound action
    // would match every button that has no name.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (!input.empty() && PadButtonName(static_cast<SDL_GameControllerButton>(b)) == input)
        padActions_[static_cast<SDL_GameControllerButton>(b)] = action;
  }
}

// Takes events while the options wait for a new binding. True means the event is used up and
// Handle must stop; false lets it go on, so releases still clear the held state and fingers still
// work the UI. Handing over an empty name ends the wait without an input.
bool Controls::Capture(const SDL_Event& e, engine::World& world, engine::BindingDevice device) {
  using engine::BindingDevice;
  auto hand = [&](BindingDevice d, std::string name) {
    world.pendingInput().bound = engine::InputState::Bound{d, std::move(name)};
    return true;
  };
  switch (e.type) {
    case SDL_KEYDOWN: {
      // A key still held from before the wait began must not become the binding.
      if (e.key.repeat) return true;
      const SDL_Scancode sc = e.key.keysym.scancode;
      if (sc == SDL_SCANCODE_ESCAPE) return hand(device, "");
      const std::string name = SDL_GetScancodeName(sc);
      if (device == BindingDevice::KeyboardMouse && engine::IsBindableInput(device, name)) return hand(device, name);
      return true;  // the menus' own keys wait
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      // A click while a pad button is awaited is the player giving up on it.
      if (device == BindingDevice::Gamepad) return hand(device, "");
      const std::string name = MouseButtonName(e.button.button);
      // A button without a name is swallowed and the wait goes on.
      return name.empty() ? true : hand(device, name);
    }
    case SDL_CONTROLLERBUTTONDOWN: {
      const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      // Recorded although the event is swallowed, because HoldActions learns which buttons are
      // down from this set.
      padButtons_.insert(b);
      if (b == SDL_CONTROLLER_BUTTON_START) return hand(device, "");
      const std::string name = PadButtonName(b);
      if (device == BindingDevice::Gamepad && !name.empty()) return hand(device, name);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT, right = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      // Only a fresh pull counts: a trigger already down when the wait began must be let go first.
      if (device == BindingDevice::Gamepad && (left || right) && e.caxis.value > kTriggerPressed && !triggerDown_[right ? 1 : 0]) {
        // Marked as down now, so that HoldActions does not take the same pull for a new press of
        // the action just bound.
        triggerDown_[right ? 1 : 0] = true;
        return hand(device, right ? "RT" : "LT");
      }
      return false;
    }
    default:
      return false;
  }
}

// Maps x along the track to the slider's range. On a track from 100 to 300, x 150 is a quarter of
// the way, which is 2.5 on a slider from 0 to 10. Past either end the value stays at that end, and
// a track without width gives the minimum.
void Controls::DragSlider(const UiTarget& t, float x) const {
  auto* o = t.object.Get();
  auto* s = o ? o->Get<engine::Slider>() : nullptr;
  if (!s || !s->interactable || !t.interactable) return;
  float f = t.trackRight > t.trackLeft ? (x - t.trackLeft) / (t.trackRight - t.trackLeft) : 0;
  s->SetValue(s->minValue + std::clamp(f, 0.0f, 1.0f) * (s->maxValue - s->minValue));
}

void Controls::PointerDown(std::int64_t id, SDL_FPoint p, const UiPainter& ui, bool asTouch) {
  Pointer& ptr = pointers_[id];
  ptr = Pointer{};
  ptr.at = p;
  ptr.down = true;
  // A press on the UI belongs to the UI: it never fires or steers.
  if (const UiTarget* t = ui.Hit(p.x, p.y)) {
    if (t->kind == UiTargetKind::Button && t->interactable) ptr.button = t->object;
    if (t->kind == UiTargetKind::Slider && t->interactable) {
      ptr.slider = t->object;
      DragSlider(*t, p.x);
    }
    return;
  }
  if (asTouch && live_ && p.y >= static_cast<float>(height_) * kStickAreaTop) {
    ptr.stick = p.x < static_cast<float>(width_) * 0.5f ? 1 : 2;
    ptr.base = p;
    if (ptr.stick == 2) aimSource_ = AimSource::Touch;
  }
}

void Controls::FollowPlay(const engine::World& world, const UiPainter& ui) {
  live_ = MapInPlay(world, ui);
  stickScale_ = engine::StickScale(world.options().get().stickSize);
  const float W = static_cast<float>(width_), H = static_cast<float>(height_);
  const float r = kStickRadius * stickScale_ * static_cast<float>(std::min(width_, height_));
  // Each rests in the lower part of its half, wholly on the screen.
  const float top = std::max(H * kStickAreaTop + r, H * 0.5f), bottom = H - r * (1 + kRestGap);
  const SDL_FRect left{r * (1 + kRestGap), top, W * 0.5f - 2 * r * (1 + kRestGap), bottom - top};
  const SDL_FRect right{W * 0.5f + r * (1 + kRestGap), top, left.w, bottom - top};
  rest_[0] = ClearPlace(ui, {W * kStickInsetX, H * (1 - kStickInsetY)}, left, r);
  rest_[1] = ClearPlace(ui, {W * (1 - kStickInsetX), H * (1 - kStickInsetY)}, right, r);
}

engine::Vec2 Controls::StickDeflection(const Pointer& p) const {
  const float travel = kStickRadius * stickScale_ * static_cast<float>(std::min(width_, height_));
  return Clamp1(engine::Vec2{p.at.x - p.base.x, -(p.at.y - p.base.y)} * (1 / travel));
}

void Controls::PointerMove(engine::World& world, std::int64_t id, SDL_FPoint p, const UiPainter& ui) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& ptr = it->second;
  ptr.at = p;
  if (ptr.slider)
    if (const UiTarget* t = FindTarget(ui, ptr.slider)) DragSlider(*t, p.x);
  if (ptr.stick != 2) return;
  // The aim stick pushed out to fire is a pull as it happens: a flick let go before the next
  // frame still shoots once, where it pointed.
  const engine::Vec2 d = StickDeflection(ptr);
  const bool firing = d.Length() >= kFireDeflection;
  if (firing && !ptr.firing) {
    lastAim_ = d.Normalized();
    PressButton(world, engine::InputState::kFire);
  }
  ptr.firing = firing;
}

void Controls::PointerUp(std::int64_t id, SDL_FPoint p, const UiPainter& ui) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied first, because erasing destroys the entry.
  Pointer ptr = it->second;
  pointers_.erase(it);
  if (!ptr.button) return;
  // A click is a press and a release over the same button.
  const UiTarget* t = ui.Hit(p.x, p.y);
  // Hit is asked again at the release, so sliding off the button, or something else now lying on
  // top, cancels the click.
  if (!t || t->object != ptr.button) return;
  if (auto* o = ptr.button.Get())
    if (auto* b = o->Get<engine::Button>()) {
      std::string why;
      if (!b->Press(&why)) engine::LogInfo("button '" + o->path() + "' ignored the click: " + why);
    }
}

// Records which kind of device the player used last. Mouse events that SDL makes up from touches
// are left out, or each touch would also count as the mouse.
void Controls::NoteDevice(const SDL_Event& e, engine::Device& device) {
  using engine::InputDevice;
  switch (e.type) {
    case SDL_KEYDOWN: device.lastInput = InputDevice::KeyboardMouse; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEMOTION:
      if (e.button.which != SDL_TOUCH_MOUSEID) device.lastInput = InputDevice::KeyboardMouse;
      break;
    case SDL_FINGERDOWN: device.lastInput = InputDevice::Touch; break;
    case SDL_CONTROLLERBUTTONDOWN: device.lastInput = InputDevice::Gamepad; break;
    case SDL_CONTROLLERAXISMOTION:
      // Small drift of a resting stick must not take over from the device really in use.
      if (std::abs(e.caxis.value) > kPadNoticed) device.lastInput = InputDevice::Gamepad;
      break;
    default: break;
  }
}

void Controls::Handle(const SDL_Event& e, engine::World& world, const UiPainter& ui, const View& view, float scale) {
  width_ = view.width;
  height_ = view.height;
  NoteDevice(e, world.device());
  FollowBindings(world);
  FollowPlay(world, ui);
  if (auto capture = world.device().bindingCapture; capture && Capture(e, world, *capture)) return;
  switch (e.type) {
    case SDL_KEYDOWN: {
      SDL_Scancode sc = e.key.keysym.scancode;
      // Tab shows the keyboard's focus on the buttons; while it shows, the arrows move it (a
      // held arrow repeats) instead of the player, and Enter presses the focused button.
      if (sc == SDL_SCANCODE_TAB) {
        MoveFocus(e.key.keysym.mod & KMOD_SHIFT ? -1 : 1, 0, ui);
        break;
      }
      if (focusShown_ && FocusKey(sc)) {
        const int dx = sc == SDL_SCANCODE_RIGHT ? 1 : sc == SDL_SCANCODE_LEFT ? -1 : 0;
        MoveFocus(dx, dx == 0 ? (sc == SDL_SCANCODE_DOWN ? 1 : -1) : 0, ui);
        break;
      }
      if (e.key.repeat) break;
      keys_.insert(sc);
      if (auto b = keyActions_.find(sc); b != keyActions_.end()) PressAction(world, b->second);
      // Escape is the menus' way back (B on a gamepad) and the maps' pause (Start): it is never
      // bound, so a player can always get out.
      if (sc == SDL_SCANCODE_ESCAPE) {
        PressButton(world, "back");
        PressButton(world, "pause");
      }
      if (sc == SDL_SCANCODE_F3) touchMode_ = !touchMode_;
      if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && !(e.key.keysym.mod & KMOD_ALT)) {
        // Enter presses the focused button, or, with none, moves a dialog on.
        if (focusShown_) PressFocused(ui);
        else PressButton(world, "continue");
      }
      break;
    }
    case SDL_KEYUP:
      keys_.erase(e.key.keysym.scancode);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry touches
      mouse_ = {static_cast<float>(e.motion.x) * scale, static_cast<float>(e.motion.y) * scale};
      mouseSeen_ = mouseInside_ = true;
      aimSource_ = touchMode_ ? aimSource_ : AimSource::Mouse;
      focusShown_ = false;
      const UiTarget* t = ui.Hit(mouse_.x, mouse_.y);
      hovered_ = t && t->kind == UiTargetKind::Button ? t->object : engine::ObjectRef{};
      PointerMove(world, kMouse, mouse_, ui);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouse_ = {static_cast<float>(e.button.x) * scale, static_cast<float>(e.button.y) * scale};
      const std::string name = MouseButtonName(e.button.button);
      if (e.button.button == SDL_BUTTON_LEFT) {
        // The left button works the UI; on the world it is whatever it is bound to.
        PointerDown(kMouse, mouse_, ui, touchMode_);
        const Pointer& p = pointers_[kMouse];
        if (p.button || p.slider || p.stick != 0) break;
      }
      if (name.empty()) break;
      mouseHeld_.insert(name);
      if (auto a = mouseActions_.find(name); a != mouseActions_.end()) PressAction(world, a->second);
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      mouseHeld_.erase(MouseButtonName(e.button.button));
      if (e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = {static_cast<float>(e.button.x) * scale, static_cast<float>(e.button.y) * scale};
      PointerUp(kMouse, mouse_, ui);
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0) break;
      PressButton(world, (e.wheel.y > 0) != (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) ? "slot_prev" : "slot_next");
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      touchMode_ = true;
      SDL_FPoint p{e.tfinger.x * static_cast<float>(view.width), e.tfinger.y * static_cast<float>(view.height)};
      auto id = static_cast<std::int64_t>(e.tfinger.fingerId & 0x7fffffffffffffffLL);
      if (e.type == SDL_FINGERDOWN) PointerDown(id, p, ui, true);
      else if (e.type == SDL_FINGERMOTION) PointerMove(world, id, p, ui);
      else PointerUp(id, p, ui);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        SDL_JoystickID jid = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (pads_.count(jid)) SDL_GameControllerClose(pad);
        else {
          pads_[jid] = pad;
          engine::LogInfo(std::string("gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed"));
        }
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        engine::LogInfo("gamepad disconnected");
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
      padButtons_.insert(b);
      if (auto n = padActions_.find(b); n != padActions_.end()) PressAction(world, n->second);
      if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_START) PressButton(world, "back");
      if (b == SDL_CONTROLLER_BUTTON_START) PressButton(world, "pause");
      switch (b) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: MoveFocus(0, -1, ui); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: MoveFocus(0, 1, ui); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: MoveFocus(-1, 0, ui); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: MoveFocus(1, 0, ui); break;
        case SDL_CONTROLLER_BUTTON_A:
          if (focusShown_) PressFocused(ui);
          else PressButton(world, "continue");
          break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONUP:
      padButtons_.erase(static_cast<SDL_GameControllerButton>(e.cbutton.button));
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // A trigger pulled is pressed as it goes down, so a pull let go before the next frame still
      // acts once; its let-go is read from the pads at each frame (another pad may still hold it).
      const bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT, right = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      const int t = right ? 1 : 0;
      if ((left || right) && e.caxis.value > kTriggerPressed && !triggerDown_[t] && !world.device().bindingCapture) {
        triggerDown_[t] = true;
        PressAction(world, triggerActions_[t]);
      }
      break;
    }
    default:
      break;
  }
}

// Moves the focus one step, with dx and dy as the direction and y growing downwards. It works from
// the buttons as they were last laid out, so it needs no fixed order or links between them.
void Controls::MoveFocus(int dx, int dy, const UiPainter& ui) {
  // The buttons a press could reach: not under a panel drawn after them (a dialog over a menu).
  std::vector<const UiTarget*> buttons;
  const auto& targets = ui.targets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const UiTarget& t = targets[i];
    if (t.kind != UiTargetKind::Button || !t.interactable) continue;
    const float cx = t.rect.x + t.rect.w * 0.5f, cy = t.rect.y + t.rect.h * 0.5f;
    bool covered = false;
    // Later targets are drawn on top, so only those after the button can cover it. Its centre
    // decides: a button whose centre is free still counts when its edge is hidden.
    for (std::size_t j = i + 1; j < targets.size() && !covered; ++j)
      covered = targets[j].kind == UiTargetKind::Blocker && cx >= targets[j].rect.x && cy >= targets[j].rect.y &&
                cx < targets[j].rect.x + targets[j].rect.w && cy < targets[j].rect.y + targets[j].rect.h;
    if (!covered) buttons.push_back(&t);
  }
  if (buttons.empty()) {
    focused_ = {};
    return;
  }
  auto centre = [](const UiTarget* t) { return SDL_FPoint{t->rect.x + t->rect.w * 0.5f, t->rect.y + t->rect.h * 0.5f}; };
  const UiTarget* current = FindTarget(ui, focused_);
  // Also the way back when the focused button has gone or been disabled. This press only shows the
  // focus and ignores the direction.
  if (!current || !focusShown_ || current->kind != UiTargetKind::Button || !current->interactable) {
    // The first press shows the focus on the top-left button.
    focused_ = (*std::min_element(buttons.begin(), buttons.end(), [&](const UiTarget* a, const UiTarget* b) {
                 SDL_FPoint pa = centre(a), pb = centre(b);
                 // Height counts four times as much as the horizontal place: a button centred at
                 // (400, 100) scores 200 and loses to one at (0, 180) with 180.
                 return pa.y + pa.x * 0.25f < pb.y + pb.x * 0.25f;
               }))->object;
    focusShown_ = true;
    return;
  }
  // The nearest button in the pressed direction, distance across the direction weighing more.
  SDL_FPoint from = centre(current);
  const UiTarget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (const UiTarget* t : buttons) {
    if (t == current) continue;
    SDL_FPoint c = centre(t);
    float along = (c.x - from.x) * static_cast<float>(dx) + (c.y - from.y) * static_cast<float>(dy);
    float across = std::fabs((c.x - from.x) * static_cast<float>(dy) - (c.y - from.y) * static_cast<float>(dx));
    // Leaves out buttons behind or level with the current one, so pressing right cannot jump to
    // the button directly below.
    if (along <= 1) continue;
    // Pressing down from (100, 100), a button at (100, 300) scores 200. One at (160, 180) is
    // closer but 60 to the side, so it scores 80 + 150 = 230 and loses.
    float score = along + across * 2.5f;
    if (score < bestScore) bestScore = score, best = t;
  }
  // With nothing in that direction the focus stays where it is.
  if (best) focused_ = best->object;
  focusShown_ = true;
}

void Controls::PressFocused(const UiPainter& ui) {
  const UiTarget* t = FindTarget(ui, focused_);
  // The focused button may have gone from the screen since the focus was set, so it is looked up
  // again before the press.
  if (!t || !focusShown_ || !t->interactable) return;
  if (auto* o = focused_.Get())
    if (auto* b = o->Get<engine::Button>()) {
      std::string why;
      if (!b->Press(&why)) engine::LogInfo("button '" + o->path() + "' ignored the press: " + why);
    }
}

engine::Vec2 Controls::KeyboardMove() const {
  // The bound keys, and the arrows (which move the focus instead while it shows).
  bool up = keys_.count(SDL_SCANCODE_UP), down = keys_.count(SDL_SCANCODE_DOWN), left = keys_.count(SDL_SCANCODE_LEFT),
       right = keys_.count(SDL_SCANCODE_RIGHT);
  for (SDL_Scancode k : keys_)
    if (auto a = keyActions_.find(k); a != keyActions_.end()) {
      up = up || a->second == "move_up";
      down = down || a->second == "move_down";
      left = left || a->second == "move_left";
      right = right || a->second == "move_right";
    }
  // Opposite keys cancel out, and y points up, unlike the screen's.
  engine::Vec2 v{static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)};
  // Two keys together give (0.71, 0.71) and not (1, 1), so a diagonal is no stronger than a
  // straight move.
  return v.Normalized();
}

// Adds all that is down now to held, or sets fire; moves are left out because they travel as a
// vector. It only adds, so the caller clears held first. It also finds the moment a trigger is
// pulled, since triggers are polled here and send no button event.
void Controls::HoldActions(engine::World& world, std::set<std::string>& held, bool& fire) {
  auto hold = [&](const std::string& action) {
    if (action == "fire") fire = true;
    else if (!action.empty() && !action.starts_with("move_")) held.insert(action);
  };
  for (SDL_Scancode k : keys_) {
    if (auto a = keyActions_.find(k); a != keyActions_.end()) hold(a->second);
    // Escape has no binding to look up, so its hold is added by hand.
    if (k == SDL_SCANCODE_ESCAPE) held.insert("pause");
  }
  for (const std::string& m : mouseHeld_)
    if (auto a = mouseActions_.find(m); a != mouseActions_.end()) hold(a->second);
  // The pad's weapon changes step once a press; held, they would not step again anyway.
  auto holdPad = [&](const std::string& action) {
    if (!action.starts_with("slot_")) hold(action);
  };
  for (auto b : padButtons_)
    if (auto n = padActions_.find(b); n != padActions_.end()) holdPad(n->second);
  for (int t = 0; t < 2; ++t) {
    bool down = false;
    for (const auto& [id, pad] : pads_)
      down = down || SDL_GameControllerGetAxis(pad, t == 1 ? SDL_CONTROLLER_AXIS_TRIGGERRIGHT : SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
    // A press is the change from up to down since the last call. While a binding is awaited the
    // pull belongs to Capture.
    if (down && !triggerDown_[t] && !world.device().bindingCapture) PressAction(world, triggerActions_[t]);
    // Kept up to date during a capture as well, so a trigger still held when it ends is not taken
    // for a new pull.
    triggerDown_[t] = down;
    if (down) holdPad(triggerActions_[t]);
  }
}

// Returns the stick pushed furthest among the connected pads, or zero when all rest inside the
// dead zone. Values of several pads are not added up.
engine::Vec2 Controls::PadStick(SDL_GameControllerAxis ax, SDL_GameControllerAxis ay) const {
  engine::Vec2 best;
  for (const auto& [id, pad] : pads_) {
    // Stick y grows downwards; the game's y is north.
    engine::Vec2 v{static_cast<float>(SDL_GameControllerGetAxis(pad, ax)) / 32767.0f,
                   -static_cast<float>(SDL_GameControllerGetAxis(pad, ay)) / 32767.0f};
    float l = v.Length();
    if (l < kStickDeadZone) continue;
    // Rescaled so that the edge of the dead zone is zero and full deflection stays one.
    v = Clamp1(v * ((l - kStickDeadZone) / (1 - kStickDeadZone) / l));
    if (v.Length() > best.Length()) best = v;
  }
  return best;
}

void Controls::Apply(engine::World& world, const View& view, const UiPainter& ui) {
  width_ = view.width;
  height_ = view.height;
  FollowBindings(world);
  FollowPlay(world, ui);
  // A panel over the map takes the sticks away: what they held lets go, and a finger still down
  // summons nothing until it is lifted.
  if (!live_)
    for (auto& [id, p] : pointers_) p.stick = 0;
  engine::InputState& in = world.pendingInput();
  engine::Vec2 move = KeyboardMove();
  engine::Vec2 padMove = PadStick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
  engine::Vec2 padAim = PadStick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
  bool fire = false;

  for (const auto& [id, p] : pointers_) {
    if (!p.down || p.button || p.slider) continue;
    if (p.stick == 0) continue;  // a plain mouse press on the world: held as "Mouse Left"
    const engine::Vec2 d = StickDeflection(p);
    if (p.stick == 1) {
      if (d.Length() > kStickDeadZone) padMove = d.Length() > padMove.Length() ? d : padMove;
    } else if (d.Length() > kStickDeadZone) {
      lastAim_ = d.Normalized();
      aimSource_ = AimSource::Touch;
      fire = fire || d.Length() >= kFireDeflection;
    }
  }
  if (padMove.Length() > move.Length()) move = padMove;

  if (padAim.Length() > 0) {
    aimSource_ = AimSource::Stick;
    lastAim_ = padAim.Normalized();
    fire = fire || padAim.Length() >= kFireDeflection;
    if (world.options().get().aimAssist)
      if (const engine::Object* player = world.FindWithTag("Player")) lastAim_ = kit::AssistedAim(world, *player, lastAim_);
  }

  if (aimSource_ == AimSource::Mouse) {
    // From the player's place on screen towards the cursor; screen y grows downwards.
    if (engine::Object* player = world.FindWithTag("Player")) {
      SDL_FPoint ps = view.ToScreen(player->position());
      engine::Vec2 d{mouse_.x - ps.x, -(mouse_.y - ps.y)};
      if (d.Length() > 1) lastAim_ = d.Normalized();
    }
  }

  in.held.clear();
  HoldActions(world, in.held, fire);
  in.move = move;
  in.aim = lastAim_;
  in.fire = fire;
}

// Forgets every key, button and pointer that is down, and the move, fire and holds already
// pending. One-shot presses and the last aim stay. A key still physically held counts again only
// after a new press, because Handle skips repeats.
void Controls::ReleaseAll(engine::World& world) {
  keys_.clear();
  padButtons_.clear();
  mouseHeld_.clear();
  pointers_.clear();
  engine::InputState& in = world.pendingInput();
  in.move = {};
  in.fire = false;
  in.held.clear();
}

UiHighlight Controls::highlight() const {
  UiHighlight h;
  h.hovered = hovered_;
  for (const auto& [id, p] : pointers_)
    if (p.button) h.pressed = p.button;
  if (focusShown_) h.focused = focused_;
  return h;
}

TouchSticks Controls::sticks(int width, int height) const {
  TouchSticks s;
  s.shown = touchMode_ && live_;
  s.radius = kStickRadius * stickScale_ * static_cast<float>(std::min(width, height));
  // The rest places were found for the drawable the events came in; a new size moves them with it.
  const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, width_)),
              sy = static_cast<float>(height) / static_cast<float>(std::max(1, height_));
  s.leftBase = s.leftKnob = {rest_[0].x * sx, rest_[0].y * sy};
  s.rightBase = s.rightKnob = {rest_[1].x * sx, rest_[1].y * sy};
  for (const auto& [id, p] : pointers_) {
    if (!p.down || p.stick == 0) continue;
    SDL_FPoint d{p.at.x - p.base.x, p.at.y - p.base.y};
    float l = std::hypot(d.x, d.y);
    if (l > s.radius) d = {d.x * s.radius / l, d.y * s.radius / l};
    SDL_FPoint& base = p.stick == 1 ? s.leftBase : s.rightBase;
    SDL_FPoint& knob = p.stick == 1 ? s.leftKnob : s.rightKnob;
    base = p.base;
    knob = {p.base.x + d.x, p.base.y + d.y};
    (p.stick == 1 ? s.leftHeld : s.rightHeld) = true;
  }
  return s;
}

}  // namespace frontend
