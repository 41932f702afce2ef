/*
 * Turns presses on the options screen into changes of the world's options, and paints the screen
 * back from them. Rows carry option names; Volume, Flag and Step map a name to its field, and
 * after a change Refresh redraws the rows from what the store now holds. Rebinding spans several
 * frames: StartBinding asks the device for a press, Update waits for it or for the time to run
 * out, and EndCapture withdraws the request.
 */
#include "rules/options/options_panel_script.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/text_table.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "rules/options/binding_names.h"

namespace game {

namespace {

using engine::PlayerOptions;

// Places in Pages. Reset shows on these two alone, and ResetBindings picks its device by the page,
// so the page order and these numbers must change together.
constexpr int kKeyboardPage = 1, kGamepadPage = 2;
constexpr engine::Color kChosen{0.718f, 0.475f, 0.122f, 1}, kTab{0.173f, 0.322f, 0.510f, 1};
constexpr engine::Color kOn{0.184f, 0.522f, 0.353f, 1}, kOff{0.290f, 0.333f, 0.408f, 1}, kChoice{0.176f, 0.216f, 0.282f, 1};
constexpr engine::Color kWaiting{0.420f, 0.275f, 0.757f, 1};

// Gives the field itself, so one table of names serves both reading in Refresh and writing in
// SliderChanged. An unknown name gives null, which both callers must check.
int* Volume(PlayerOptions& o, const std::string& option) {
  if (option == "music") return &o.musicVolume;
  if (option == "effects") return &o.effectsVolume;
  if (option == "interface") return &o.interfaceVolume;
  return nullptr;
}

bool* Flag(PlayerOptions& o, const std::string& option) {
  if (option == "strong_outline") return &o.strongOutline;
  if (option == "screen_shake") return &o.screenShake;
  if (option == "flashes") return &o.flashes;
  if (option == "blood") return &o.blood;
  if (option == "aim_assist") return &o.aimAssist;
  if (option == "fullscreen") return &o.fullscreen;
  if (option == "vsync") return &o.vsync;
  if (option == "fps_counter") return &o.fpsCounter;
  return nullptr;
}

// The step a choice of three stands at, or -1 for an option that is no such choice.
int Step(const PlayerOptions& o, const std::string& option) {
  if (option == "text_size") return static_cast<int>(o.textSize);
  if (option == "stick_size") return static_cast<int>(o.stickSize);
  return -1;
}

void Colour(engine::ObjectRef r, engine::Color c) {
  if (engine::Object* o = r.Get())
    if (auto* image = o->Get<engine::Image>()) image->color = c;
}

void Write(engine::ObjectRef r, const std::string& text) {
  if (engine::Object* o = r.Get())
    if (auto* t = o->Get<engine::Text>()) t->text = text;
}

}  // namespace

void OptionsPanelScript::Open() {
  if (engine::Object* p = Panel.Get()) p->SetActive(true);
  ShowPage(page_);
}

// During a capture a press only gives the capture up and leaves the panel open; closing and
// flushing take another press.
void OptionsPanelScript::Back() {
  if (capture_ >= 0) {
    EndCapture();
    Refresh();
    return;
  }
  if (engine::Object* p = Panel.Get()) p->SetActive(false);
  world().options().Flush();
}

// page_ outlives closing, so Open returns to the page last shown. A number out of range is dropped
// before anything changes, a running capture included.
void OptionsPanelScript::ShowPage(int page) {
  if (page < 0 || page >= static_cast<int>(Pages.size())) return;
  if (capture_ >= 0) EndCapture();
  page_ = page;
  for (int i = 0; i < static_cast<int>(Pages.size()); ++i)
    if (engine::Object* p = Pages[static_cast<std::size_t>(i)].Get()) p->SetActive(i == page);
  if (engine::Object* r = Reset.Get()) r->SetActive(page == kKeyboardPage || page == kGamepadPage);
  Refresh();
}

void OptionsPanelScript::SliderChanged(std::string option) {
  for (const OptionSlider& s : Sliders) {
    if (s.option != option) continue;
    const engine::Object* o = s.slider.Get();
    const engine::Slider* slider = o ? o->Get<engine::Slider>() : nullptr;
    if (!slider) return;
    // 42.6 is stored as 43, and the clamp holds a slider with a wider range to 0 to 100.
    const int percent = std::clamp(static_cast<int>(std::lround(slider->value)), 0, 100);
    world().options().Change([&](PlayerOptions& p) {
      if (int* v = Volume(p, option)) *v = percent;
    });
  }
  Refresh();
}

void OptionsPanelScript::Toggle(std::string option) {
  world().options().Change([&](PlayerOptions& p) {
    if (bool* v = Flag(p, option)) *v = !*v;
  });
  Refresh();
}

void OptionsPanelScript::Choose(const std::string& option, int value) {
  // Checked before the cast to an enum. Step gives -1 for any name but the two choices, so the
  // else below can only mean stick_size.
  if (value < 0 || value > 2 || Step(world().options().get(), option) < 0) return;
  world().options().Change([&](PlayerOptions& p) {
    if (option == "text_size") p.textSize = static_cast<engine::TextSize>(value);
    else p.stickSize = static_cast<engine::StickSize>(value);
  });
  Refresh();
}

void OptionsPanelScript::StartBinding(int index) {
  if (index < 0 || index >= static_cast<int>(Bindings.size())) return;
  engine::BindingDevice device;
  // A device name that does not parse leaves everything as it was, so capture_ is only set for a
  // row whose device is known.
  if (!ParseBindingDevice(Bindings[static_cast<std::size_t>(index)].device, device)) return;
  capture_ = index;
  captureLeft_ = kCaptureFrames;
  world().device().bindingCapture = device;
  Refresh();
}

void OptionsPanelScript::ResetBindings() {
  if (capture_ >= 0) EndCapture();
  const engine::BindingDevice device = page_ == kGamepadPage ? engine::BindingDevice::Gamepad : engine::BindingDevice::KeyboardMouse;
  world().options().Change([&](PlayerOptions& p) { p.ResetBindings(device); });
  Refresh();
}

void OptionsPanelScript::EndCapture() {
  capture_ = -1;
  world().device().bindingCapture.reset();
}

// The request lives in the world's device, not in this component, so it would outlast the panel if
// it were not withdrawn here.
void OptionsPanelScript::OnDisable() {
  if (capture_ >= 0) EndCapture();
}

void OptionsPanelScript::Update() {
  if (capture_ >= 0) {
    const OptionBinding& b = Bindings[static_cast<std::size_t>(capture_)];
    engine::BindingDevice device;
    ParseBindingDevice(b.device, device);
    const auto& bound = world().input().bound;
    // A press from the other device does not end the wait.
    if (bound && bound->device == device) {
      const std::string action = b.action, input = bound->name;
      EndCapture();
      // A press reported with an empty name ends the capture and keeps the old binding.
      if (!input.empty()) world().options().Change([&](PlayerOptions& p) { p.Bind(device, action, input); });
      Refresh();
      return;
    }
    if (--captureLeft_ <= 0) {
      EndCapture();
      Refresh();
      return;
    }
    // The prompt counts down in whole seconds.
    if (captureLeft_ % engine::kFramesPerSecond == 0) Refresh();
    return;
  }
  // A change from elsewhere (the window's fullscreen key) shows at once.
  if (shownRevision_ != world().options().revision()) Refresh();
}

// notice_ remembers the last line said, so repeated calls from Refresh write the text only when it
// changes.
void OptionsPanelScript::Say(const std::string& line) {
  if (line == notice_) return;
  notice_ = line;
  Write(Notice, line);
}

void OptionsPanelScript::Refresh() {
  engine::OptionsStore& store = world().options();
  // Noted here so that Update does not redraw for a change this call already shows.
  shownRevision_ = store.revision();
  // A copy, because Volume and Flag take options they could write to; the store itself changes
  // only through Change.
  PlayerOptions o = store.get();
  for (const OptionSlider& s : Sliders) {
    const int* v = Volume(o, s.option);
    if (!v) continue;
    // The slider moves only when its rounded value differs: a drag resting at 42.4 stores 42 and
    // stays at 42.4 instead of jumping to the whole number.
    if (engine::Object* so = s.slider.Get())
      if (auto* slider = so->Get<engine::Slider>(); slider && std::lround(slider->value) != *v) slider->value = static_cast<float>(*v);
    Write(s.value, std::to_string(*v) + " %");
  }
  for (const OptionToggle& t : Toggles) {
    const bool* v = Flag(o, t.option);
    if (!v) continue;
    Write(t.label, engine::Localized(world(), *v ? "options.on" : "options.off"));
    Colour(t.button, *v ? kOn : kOff);
  }
  for (const OptionChoice& c : Choices)
    Colour(c.button, Step(o, c.option) == c.value ? kChosen : kChoice);
  for (std::size_t i = 0; i < Tabs.size(); ++i) Colour(Tabs[i], static_cast<int>(i) == page_ ? kChosen : kTab);
  for (std::size_t i = 0; i < Bindings.size(); ++i) {
    const OptionBinding& b = Bindings[i];
    engine::BindingDevice device;
    if (!ParseBindingDevice(b.device, device)) continue;
    const bool waiting = static_cast<int>(i) == capture_;
    Write(b.label, waiting ? engine::Localized(world(), "options.press") : ActionInputLabel(world(), device, b.action));
    Colour(b.button, waiting ? kWaiting : kChoice);
  }

  // One line serves three messages: a capture's prompt comes before a failed save, and that before
  // problems found in the file.
  if (capture_ >= 0) {
    const OptionBinding& b = Bindings[static_cast<std::size_t>(capture_)];
    // Rounded up, so the prompt ends on 1 and not 0. At 60 frames a second, 480 frames left give
    // 539 / 60 = 8 and 420 give 479 / 60 = 7, so the number drops on the very frames where Update
    // redraws.
    const std::string seconds = std::to_string((captureLeft_ + engine::kFramesPerSecond - 1) / engine::kFramesPerSecond);
    Say(engine::Localized(world(), b.device == "gamepad" ? "options.capture_gamepad" : "options.capture_keyboard",
                          {engine::Localized(world(), "options.action_" + b.action), seconds}));
  } else if (!store.lastWriteError().empty()) {
    Say(engine::Localized(world(), "options.save_failed", {store.lastWriteError()}));
  } else if (!store.problems().empty()) {
    Say(engine::Localized(world(), "options.file_problems", {std::to_string(store.problems().size()), store.problems().front()}));
  } else {
    Say("");
  }
}

void RegisterOptionsPanelScript() {
  using P = OptionsPanelScript;
  engine::Registry::Instance()
      .Register<P>("OptionsPanelScript")
      .Field("Panel", &P::Panel)
      .Field("Pages", &P::Pages)
      .Field("Tabs", &P::Tabs)
      .Field("Sliders", &P::Sliders)
      .Field("Toggles", &P::Toggles)
      .Field("Choices", &P::Choices)
      .Field("Bindings", &P::Bindings)
      .Field("Notice", &P::Notice)
      .Field("Reset", &P::Reset)
      .Method("Open", &P::Open)
      .Method("Back", &P::Back)
      .Method("ShowPage", &P::ShowPage)
      .Method("SliderChanged", &P::SliderChanged)
      .Method("Toggle", &P::Toggle)
      .Method("Choose", &P::Choose)
      .Method("StartBinding", &P::StartBinding)
      .Method("ResetBindings", &P::ResetBindings)
      .Method("page", &P::page)
      .Method("capturing", &P::capturing);
}

}  // namespace game
