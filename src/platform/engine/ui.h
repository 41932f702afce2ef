#pragma once
// The UI model: rectangles laid out against the screen, texts, images, sliders, buttons; and
// the animator, audio source, camera, particle effect and renderer models. The engine keeps the
// state; frontends draw it and feed clicks back.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/reflection.h"

namespace engine {

class World;

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels; origin at the bottom left of the screen, y up
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// The root of a UI: laid out over the whole screen, scaled so that a layout made for the
// reference size fits any window.
class Canvas : public Component {
 public:
  float referenceWidth = 1280;   // pixels the layout was made for
  float referenceHeight = 720;
  int sortOrder = 0;             // higher draws on top
  float ScaleFor(int screenW, int screenH) const;
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;       // reference pixels from the anchors to the pivot
  Vec2 sizeDelta{100, 100};    // reference pixels added to the anchors' span

  ScreenRect ScreenRectFor(int screenW, int screenH) const;
  // The rectangle on the current screen, in pixels.
  ScreenRect PixelRect() const;
  // Moves the pivot to a point of the screen, in pixels.
  void SetScreenPosition(Vec2 p);
  float Scale(int screenW, int screenH) const;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };
template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<TextAlign, const char*> kValues[] = {
      {TextAlign::Left, "left"}, {TextAlign::Center, "center"}, {TextAlign::Right, "right"}};
};
template <>
struct EnumNames<TextVAlign> {
  static constexpr std::pair<TextVAlign, const char*> kValues[] = {
      {TextVAlign::Top, "top"}, {TextVAlign::Middle, "middle"}, {TextVAlign::Bottom, "bottom"}};
};

class Text : public Component {
 public:
  std::string text;
  // A designer's fixed label names its text in the text table (text_table.h): it shows in the
  // device's language from the moment the object wakes, and replaces `text`.
  std::string key;
  Color color{1, 1, 1, 1};
  float fontSize = 28;  // reference pixels
  TextAlign alignment = TextAlign::Center;
  TextVAlign verticalAlignment = TextVAlign::Middle;
  bool wrap = true;
  bool bold = false;
  bool outline = true;  // a dark edge keeps HUD text readable over any floor
  void Awake() override;
};

class Image : public Component {
 public:
  std::string sprite;  // name of a picture the frontend draws; empty: a plain rectangle
  Color color{1, 1, 1, 1};
  bool preserveAspect = false;
  float fillAmount = 1;  // 0 to 1, for bars drawn as filled
  bool raycastTarget = true;
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  bool interactable = true;
  Binding onValueChanged;
  // As a drag does: clamps, rounds when whole numbers are asked for, and runs the change
  // handler when the value changes.
  void SetValue(float v);
};

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  // A tap: runs the bound operations, then the listeners, when the button is shown and
  // interactable. Returns false (and says why) otherwise.
  bool Press(std::string* why = nullptr);
  void Click() { Press(); }
  // Code that hears every press (a click sound). A copy of the button starts without any: they
  // belong to the components of this object.
  void AddListener(std::function<void()> listener) { listeners_.list.push_back(std::move(listener)); }

 private:
  struct Listeners {
    std::vector<std::function<void()>> list;
    Listeners() = default;
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) { return *this; }
  } listeners_;
};

struct AnimatorTransition {
  std::string trigger;  // "" with a bool: follows the bool
  std::string from = "*";
  std::string to;
  std::string boolName;
  bool boolValue = true;
};

class Animator : public Component {
 public:
  Animator() { SetWantsUpdate(true); }
  std::string state = "Idle";
  std::string defaultState = "Idle";
  // The states in which the element is put away: off the screen, its buttons out of reach (a
  // closed panel). The scene says which; no name is guessed from.
  std::vector<std::string> hiddenStates;
  std::vector<AnimatorTransition> transitions;
  std::map<std::string, bool> bools;
  std::set<std::string> triggers;  // set and not yet used by a transition
  float speed = 1;
  float stateTime = 0;  // seconds of game time in the current state, for the frontend's tweens

  void Play(const std::string& s);
  void SetTrigger(const std::string& t);
  void ResetTrigger(const std::string& t) { triggers.erase(t); }
  void SetBool(const std::string& b, bool v);
  bool GetBool(const std::string& b) const;
  // Whether the current state is one that puts the element away.
  bool Hidden() const;
  void OnEnable() override;
  void Update() override;

 private:
  void Evaluate();
};

// A UI element that shows for a while each time it is activated, then fades out (a puff of
// smoke, a flash of words). Frontends multiply the element's opacity by Alpha().
class Fade : public Component {
 public:
  Fade() { SetWantsUpdate(true); }
  float holdSeconds = 0.3f;  // game time fully shown
  float fadeSeconds = 0.6f;  // game time from shown to gone
  float shownFor = 0;        // game time since it was last activated
  float Alpha() const;
  void OnEnable() override { shownFor = 0; }
  void Update() override;
};

class AudioSource : public Component {
 public:
  std::string clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool isPlaying = false;
  bool mute = false;
  void Awake() override;
  void Play();
  void Stop();
  // Plays a clip once at a volume, on this source; the frontends mix it and tools can list it.
  void PlayOneShot(const std::string& clipName, float volumeScale = 1);
};

// The main camera looks straight down on the ground plane.
class Camera : public Component {
 public:
  float orthographicSize = 11;  // half the visible height, metres
  Color background{0.05f, 0.05f, 0.06f, 1};
  // Pixels from the bottom left; z is the height above the ground.
  Vec3 WorldToScreenPoint(Vec3 p) const;
  float PixelsPerMetre() const;
  // Where the view is centred for a picture `width` x `height` pixels at `pixelsPerMetre`: the
  // object's place, moved in so the picture never shows past the world's view bounds (centred
  // on them along a side shorter than the picture).
  Vec3 ViewCentre(int width, int height, float pixelsPerMetre) const;
};

// A particle effect; it plays while its object is active.
class ParticleEffect : public Component {
 public:
  std::string kind = "sparkles";
  Color color{1, 0.85f, 0.3f, 1};
  float radius = 1;  // metres
  bool playing = true;
};

// How a world object looks: the frontend draws the shape in the colour at the object's place.
class Renderer : public Component {
 public:
  std::string shape = "box";  // box, circle, figure, barrel, crate, marker...
  Color color{0.6f, 0.6f, 0.6f, 1};
  Vec3 size{1, 1, 1};
  int order = 0;
  bool visible = true;
};

// Loads a scene by number when a button asks (end panels, menus).
class SceneChanger : public Component {
 public:
  bool background = true;  // read the scene off the main thread; the old one stays until it is ready
  void Load(int scene);
  // The same, handing the new scene `argument` (World::sceneArgument).
  void LoadWith(int scene, std::string argument);
};

// Whether an object is on the screen: active in the hierarchy, and neither it nor a parent is
// animated away.
bool ShownOnScreen(const Object& o);

// The camera the screen shows: an enabled camera on an active object, the one tagged
// "MainCamera" first; so switching the main camera off and a boss camera on cuts to it. With no
// enabled camera at all, the main camera still gives the picture. Null in a world without one.
const Camera* ViewCamera(const World& world);
// Whether the screen shows a camera other than the main one (a cut in a scripted scene); the
// first for a camera already found by ViewCamera.
bool IsCutAway(const Camera& view);
bool ViewIsCut(const World& world);

// Every loudness, clip and clip length the game uses is named; lengths come from
// assets/config/clips.json so that rules can wait for a clip without a sound device.
float ClipLength(const std::string& assetsDir, const std::string& clip);

void RegisterUiComponents();

}  // namespace engine
