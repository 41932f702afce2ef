/*
 * Carries out the behaviour behind the UI, animator, sound and camera components, and registers
 * them and a few plain data components by name. Rectangles are worked out on demand from the
 * screen down through the parents, with nothing cached, so a changed anchor or window size counts
 * at the next call. Input arrives through Button::Press and Slider::SetValue, which run bindings;
 * an animator's state in turn decides, through ShownOnScreen, whether a button can be pressed.
 * ViewCamera picks the camera to show, and the camera's own methods map world points to its
 * pixels. Bindings that fail and scene loads that throw are logged, and the caller goes on.
 */
#include "platform/engine/ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "platform/engine/camera_follow.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/os.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"

namespace engine {

// The smaller ratio wins, so the reference layout fits both ways: 1280 x 720 shown at 1920 x 720
// gives min(1.5, 1) = 1. The lower limits prevent a division by zero here and a zero scale, by
// which SetScreenPosition divides.
float Canvas::ScaleFor(int w, int h) const {
  float sx = static_cast<float>(w) / std::max(1.0f, referenceWidth);
  float sy = static_cast<float>(h) / std::max(1.0f, referenceHeight);
  return std::max(0.05f, std::min(sx, sy));
}

// The nearest canvas counts, starting with the object itself. Without one, a reference pixel is a
// screen pixel.
float RectTransform::Scale(int w, int h) const {
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* c = o->Get<Canvas>()) return c->ScaleFor(w, h);
  return 1;
}

// Calls itself up the parents until one stands for the whole screen, then places this rectangle in
// its parent's. On a 1280 x 720 screen at scale 1, the default anchors meet at (640, 360) and the
// default size of 100 gives {590, 310, 100, 100}.
ScreenRect RectTransform::ScreenRectFor(int w, int h) const {
  ScreenRect parent{0, 0, static_cast<float>(w), static_cast<float>(h)};
  const Object* p = object().parent();
  // Only the direct parent is asked. A canvas stands for the whole screen even if it has a
  // RectTransform, and so does a parent without one, whatever lies above it.
  if (p && !p->Get<Canvas>())
    if (auto* pr = p->Get<RectTransform>()) parent = pr->ScreenRectFor(w, h);
  float s = Scale(w, h);
  float minX = parent.x + anchorMin.x * parent.w, maxX = parent.x + anchorMax.x * parent.w;
  float minY = parent.y + anchorMin.y * parent.h, maxY = parent.y + anchorMax.y * parent.h;
  // Anchors that coincide give a fixed size; anchors apart stretch with the parent, and a negative
  // sizeDelta leaves a margin: anchors 0 and 1 in a parent 1280 wide, with -40 at scale 1, give
  // 1240.
  float width = (maxX - minX) + sizeDelta.x * s;
  float height = (maxY - minY) + sizeDelta.y * s;
  float px = minX + (maxX - minX) * pivot.x + anchoredPosition.x * s;
  float py = minY + (maxY - minY) * pivot.y + anchoredPosition.y * s;
  return {px - width * pivot.x, py - height * pivot.y, width, height};
}

ScreenRect RectTransform::PixelRect() const {
  const Device& d = world().device();
  return ScreenRectFor(d.screenWidth, d.screenHeight);
}

// Shifts by the distance still to go, so the anchors need not be solved for. That distance is in
// screen pixels and anchoredPosition in reference pixels: at scale 2, a target 100 pixels to the
// right adds 50.
void RectTransform::SetScreenPosition(Vec2 target) {
  const Device& d = world().device();
  ScreenRect now = ScreenRectFor(d.screenWidth, d.screenHeight);
  float s = Scale(d.screenWidth, d.screenHeight);
  Vec2 pivotNow{now.x + now.w * pivot.x, now.y + now.h * pivot.y};
  anchoredPosition = anchoredPosition + (target - pivotNow) * (1.0f / s);
}

void Slider::SetValue(float v) {
  if (!(v == v)) return;  // NaN moves nothing
  // std::clamp needs its low limit first, so the limits are sorted in case minValue is above
  // maxValue.
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding, so dragging a whole-number slider from 2.1 to 2.3 runs no handler.
  if (v == value) return;
  // Stored before the handler runs: the handler reads the new value, and if it sets the same value
  // again the test above ends the call instead of looping.
  value = v;
  if (onValueChanged.IsSet()) {
    std::string why;
    if (!InvokeBinding(onValueChanged, &why)) LogWarning("slider '" + object().path() + "': " + why);
  }
}

// A disabled animator hides nothing, even when its state is one of the hidden ones.
bool ShownOnScreen(const Object& o) {
  if (!o.activeInHierarchy()) return false;
  for (const Object* p = &o; p; p = p->parent())
    if (const auto* a = p->Get<Animator>(); a && a->enabled() && a->Hidden()) return false;
  return true;
}

namespace {

bool Showing(const Camera& c) { return c.enabled() && c.object().activeInHierarchy(); }

}  // namespace

// Searches in three steps: a showing camera among the tagged objects, then a showing camera
// anywhere, then one that is not showing, so that there is still a picture.
const Camera* ViewCamera(const World& world) {
  const Camera* main = nullptr;
  for (Object* o : world.FindAllWithTag("MainCamera"))
    if (const auto* c = o->Get<Camera>()) {
      if (Showing(*c)) return c;
      // The first tagged camera is remembered though it is off, for use when no camera is showing.
      if (!main) main = c;
    }
  for (const Camera* c : world.FindComponents<Camera>())
    if (Showing(*c)) return c;
  return main ? main : world.FindComponent<Camera>();
}

// Goes by the tag alone, so an untagged camera counts as a cut even in a world that has no main
// camera.
bool IsCutAway(const Camera& view) { return view.object().tag != "MainCamera"; }

bool ViewIsCut(const World& world) {
  const Camera* c = ViewCamera(world);
  return c && IsCutAway(*c);
}

bool Button::Press(std::string* why) {
  // The reason is written only for a caller that asks; Click passes no string.
  auto fail = [&](const char* m) {
    if (why) *why = m;
    return false;
  };
  // Tested before ShownOnScreen, which also fails for an inactive object and would give the wrong
  // reason.
  if (!object().activeInHierarchy()) return fail("the button is hidden");
  if (!ShownOnScreen(object())) return fail("the button is on a panel animated away");
  if (!enabled()) return fail("the button is disabled");
  if (!interactable) return fail("the button is not interactable");
  // Copied: a handler may change the button's own bindings or remove it. The listeners (a
  // click's sound) hear the press first, before a binding can take the button away.
  const auto listeners = listeners_.list;
  for (const auto& l : listeners) l();
  auto bindings = onClick;
  // A binding that fails is logged and the next ones still run; the press still counts as made.
  for (const auto& b : bindings) {
    std::string err;
    if (!InvokeBinding(b, &err)) LogWarning("button '" + object().path() + "': " + err);
  }
  return true;
}

// Only an empty state takes the default, so a panel switched off and on again keeps the state it
// had.
void Animator::OnEnable() {
  if (state.empty()) state = defaultState;
}

// Time restarts only when the state changes, so playing the current state again does not restart a
// tween. Transitions are not looked at here.
void Animator::Play(const std::string& s) {
  if (s != state) stateTime = 0;
  state = s;
}

// A trigger no transition can use yet stays in the set. It is tried again at the next SetTrigger
// or SetBool, not by Play or Update, unless ResetTrigger removes it first.
void Animator::SetTrigger(const std::string& t) {
  triggers.insert(t);
  Evaluate();
}

void Animator::SetBool(const std::string& b, bool v) {
  bools[b] = v;
  Evaluate();
}

bool Animator::Hidden() const { return std::find(hiddenStates.begin(), hiddenStates.end(), state) != hiddenStates.end(); }

bool Animator::GetBool(const std::string& b) const {
  auto it = bools.find(b);
  return it != bools.end() && it->second;
}

// Takes at most one transition a call, the first in the list that fits, so the list's order is its
// priority.
void Animator::Evaluate() {
  for (const auto& t : transitions) {
    if (t.from != "*" && t.from != state) continue;
    if (!t.trigger.empty()) {
      if (!triggers.count(t.trigger)) continue;
      // Used up by the transition it starts; other waiting triggers stay set.
      triggers.erase(t.trigger);
    } else if (!t.boolName.empty()) {
      // A bool keeps its value, unlike a trigger. Without the test on t.to, a transition from "*"
      // would fit again at each call and hold back those listed after it.
      if (GetBool(t.boolName) != t.boolValue || state == t.to) continue;
    } else {
      continue;
    }
    Play(t.to);
    return;
  }
}

void Animator::Update() { stateTime += world().deltaTime() * speed; }

// With the default times, an element shown for 0.6 s has faded for 0.3 of 0.6 s: 1 - 0.3 / 0.6 =
// 0.5.
float Fade::Alpha() const {
  if (shownFor <= holdSeconds) return 1;
  // Without a fade time the element goes from shown to gone at once, and the division below is
  // avoided.
  if (fadeSeconds <= 0) return 0;
  return std::clamp(1 - (shownFor - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
}

void Fade::Update() { shownFor += world().deltaTime(); }

void AudioSource::Awake() {
  if (playOnAwake && !clip.empty()) Play();
}

// Only sets the state. With an empty clip the source ends up not playing, even if it was playing
// before.
void AudioSource::Play() { isPlaying = !clip.empty(); }
void AudioSource::Stop() { isPlaying = false; }

// Leaves isPlaying alone, and passes on volumeScale without the source's own volume.
void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
  if (clipName.empty() || mute) return;
  world().PlaySound(clipName, volumeScale, &object());
}

// The size is half the visible height: 720 pixels at size 11 give 720 / 22, about 32.7 pixels a
// metre. The lower limit keeps a zero or negative size out of the division.
float Camera::PixelsPerMetre() const {
  return static_cast<float>(world().device().screenHeight) / (2.0f * std::max(0.5f, orthographicSize));
}

Vec3 Camera::ViewCentre(int width, int height, float pixelsPerMetre) const {
  Vec3 c = object().position();
  const std::optional<World::GroundBounds>& b = world().viewBounds();
  if (!b || pixelsPerMetre <= 0) return c;
  // half is half the picture's length in metres. With bounds 0 to 100 and half 16, an object at 5
  // gives a centre of 16; with half 60 the picture is longer than the bounds and the centre is 50.
  // That first case also keeps std::clamp's limits in order.
  auto keep = [](float at, float lo, float hi, float half) {
    return hi - lo <= 2 * half ? (lo + hi) * 0.5f : std::clamp(at, lo + half, hi - half);
  };
  c.x = keep(c.x, b->min.x, b->max.x, static_cast<float>(width) * 0.5f / pixelsPerMetre);
  // The bounds are flat, so their y is the world's z.
  c.z = keep(c.z, b->min.y, b->max.y, static_cast<float>(height) * 0.5f / pixelsPerMetre);
  return c;
}

// Starts from the limited centre and not from the camera's own place, so points still match the
// picture at the edge of the bounds. The third value is the camera's height less the point's, so
// it shrinks as the point rises.
Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  const Device& d = world().device();
  float ppm = PixelsPerMetre();
  Vec3 c = ViewCentre(d.screenWidth, d.screenHeight, ppm);
  return {static_cast<float>(d.screenWidth) * 0.5f + (p.x - c.x) * ppm,
          static_cast<float>(d.screenHeight) * 0.5f + (p.z - c.z) * ppm, c.y - p.y};
}

float ClipLength(const std::string& assetsDir, const std::string& clip) {
  static std::mutex m;
  static std::unordered_map<std::string, std::unordered_map<std::string, float>> cache;
  // Held while the file is read as well, so two threads asking at once do not both load it.
  std::lock_guard lock(m);
  auto it = cache.find(assetsDir);
  if (it == cache.end()) {
    // Cached even when it stays empty: a missing or unreadable file is tried once per assets
    // folder, and later calls do not look again.
    std::unordered_map<std::string, float> lengths;
    std::ifstream in(os::Utf8Path(assetsDir + "/config/clips.json"));
    if (in) {
      try {
        Json j = Json::parse(in);
        for (auto& [k, v] : j.items())
          if (v.is_number()) lengths[k] = v.get<float>();
      } catch (const std::exception& e) {
        LogWarning(std::string("config/clips.json is unreadable: ") + e.what());
      }
    }
    it = cache.emplace(assetsDir, std::move(lengths)).first;
  }
  auto c = it->second.find(clip);
  // A clip without a listed length counts as 1.
  return c == it->second.end() ? 1.0f : c->second;
}

// Looked up once, on waking; a key or device language changed later does not alter the text here.
void Text::Awake() {
  if (!key.empty()) text = Localized(world(), key);
}

void SceneChanger::Load(int scene) { LoadWith(scene, {}); }

// What the load call throws ends here as a log line, so the button press that asked for the scene
// carries on.
void SceneChanger::LoadWith(int scene, std::string argument) {
  try {
    if (background)
      world().LoadSceneAsync(scene, std::move(argument));
    else
      world().LoadScene(scene, std::move(argument));
  } catch (const std::exception& e) {
    LogError(std::string("cannot load scene ") + std::to_string(scene) + ": " + e.what());
  }
}

template <>
struct Codec<AnimatorTransition> {
  static const char* Name() { return "transition"; }
  static Json Encode(const AnimatorTransition& t) {
    return Json{{"trigger", t.trigger}, {"from", t.from}, {"to", t.to}, {"bool", t.boolName}, {"value", t.boolValue}};
  }
  static void Decode(const Json& j, AnimatorTransition& t, const DecodeContext&) {
    // Only "to" is checked strictly; an optional field of the wrong type is passed over as if it
    // were absent.
    if (!j.is_object() || !j.contains("to") || !j["to"].is_string())
      throw ValueError("expected a transition {\"trigger\" or \"bool\", \"from\", \"to\"}");
    // Clears what t held before, so fields left out get their defaults: "from" is "*" and "value"
    // is true.
    t = {};
    t.to = j["to"].get<std::string>();
    if (j.contains("from") && j["from"].is_string()) t.from = j["from"].get<std::string>();
    if (j.contains("trigger") && j["trigger"].is_string()) t.trigger = j["trigger"].get<std::string>();
    if (j.contains("bool") && j["bool"].is_string()) t.boolName = j["bool"].get<std::string>();
    if (j.contains("value") && j["value"].is_boolean()) t.boolValue = j["value"].get<bool>();
    // Evaluate would skip a transition with neither, so it is refused when read.
    if (t.trigger.empty() && t.boolName.empty()) throw ValueError("a transition needs a \"trigger\" or a \"bool\"");
  }
};

// Ties member pointers and methods to the names the Registry knows them by. Computed entries are
// given as functions that build their value when asked, with no pointer to a member.
void RegisterUiComponents() {
  auto& r = Registry::Instance();
  r.Register<Canvas>("Canvas")
      .Field("referenceWidth", &Canvas::referenceWidth)
      .Field("referenceHeight", &Canvas::referenceHeight)
      .Field("sortOrder", &Canvas::sortOrder);
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Computed("pixelRect", [](const RectTransform& t) {
        ScreenRect s = t.PixelRect();
        // The order is x, y, width, height, in pixels of the current screen.
        return Json::array({s.x, s.y, s.w, s.h});
      });
  r.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("key", &Text::key)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("verticalAlignment", &Text::verticalAlignment)
      .Field("wrap", &Text::wrap)
      .Field("bold", &Text::bold)
      .Field("outline", &Text::outline);
  r.Register<Image>("Image")
      .Field("sprite", &Image::sprite)
      .Field("color", &Image::color)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillAmount", &Image::fillAmount)
      .Field("raycastTarget", &Image::raycastTarget);
  // The value field points at the bare member; clamping, rounding and the change handler belong to
  // the SetValue method.
  r.Register<Slider>("Slider")
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("interactable", &Slider::interactable)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Method("SetValue", &Slider::SetValue);
  r.Register<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick)
      .Method("Click", &Button::Click);
  r.Register<Fade>("Fade")
      .Field("holdSeconds", &Fade::holdSeconds)
      .Field("fadeSeconds", &Fade::fadeSeconds)
      .Field("shownFor", &Fade::shownFor);
  r.Register<Animator>("Animator")
      .Field("state", &Animator::state)
      .Field("defaultState", &Animator::defaultState)
      .Field("hiddenStates", &Animator::hiddenStates)
      .Field("transitions", &Animator::transitions)
      .Field("speed", &Animator::speed)
      .Computed("bools", [](const Animator& a) {
        // Starts as an object, so an animator without bools gives {} and not null.
        Json j = Json::object();
        for (auto& [k, v] : a.bools) j[k] = v;
        return j;
      })
      .Computed("triggers", [](const Animator& a) {
        // Likewise an empty array when no trigger is waiting.
        Json j = Json::array();
        for (auto& t : a.triggers) j.push_back(t);
        return j;
      })
      .Computed("stateTime", [](const Animator& a) { return a.stateTime; })
      .Method("Play", &Animator::Play)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("SetBool", &Animator::SetBool);
  r.Register<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Computed("isPlaying", [](const AudioSource& a) { return a.isPlaying; })
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("PlayOneShot", &AudioSource::PlayOneShot);
  r.Register<Camera>("Camera")
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("background", &Camera::background);
  r.Register<SceneChanger>("SceneChanger").Field("background", &SceneChanger::background).Method("Load", &SceneChanger::Load)
      .Method("LoadWith", &SceneChanger::LoadWith);
  r.Register<CameraFollow>("CameraFollow")
      .Field("targetTag", &CameraFollow::targetTag)
      .Field("height", &CameraFollow::height)
      .Field("lookAhead", &CameraFollow::lookAhead)
      .Field("smoothing", &CameraFollow::smoothing);
  // This effect and the Renderer below are plain data here: fields and no methods.
  r.Register<ParticleEffect>("ParticleEffect")
      .Field("kind", &ParticleEffect::kind)
      .Field("color", &ParticleEffect::color)
      .Field("radius", &ParticleEffect::radius)
      .Field("playing", &ParticleEffect::playing);
  r.Register<Renderer>("Renderer")
      .Field("shape", &Renderer::shape)
      .Field("color", &Renderer::color)
      .Field("size", &Renderer::size)
      .Field("order", &Renderer::order)
      .Field("visible", &Renderer::visible);
}

}  // namespace engine
