#pragma once
// Hit, death, shot and pickup feedbacks: named sets of effects (flash, particles, screen shake)
// that the frontend draws from engine effect events, plus an optional sound.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/kit/codec.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

struct FeedbackSet {
  std::string name;                  // what callers ask for: "hit", "death", "shot_smg"...
  std::vector<std::string> effects;  // effect events drawn by the frontend: "flash", "blood", "shake"...
  float intensity = 1;               // multiplies the caller's intensity
  std::string sound;                 // clip played once, empty for none
  float volume = 1;                  // 0 to 1
};

// The named feedback sets of an object, or of the whole scene when `sceneWide` is set (then any
// object without a set of that name uses these).
class Feedbacks : public engine::Component {
 public:
  std::vector<FeedbackSet> sets;
  bool sceneWide = false;

  const FeedbackSet* Find(const std::string& name) const;
  // Plays the set's effects and sound; false when there is no set of that name.
  bool Play(const std::string& name, engine::Vec3 position, float intensity);
  // The same at this object's position with intensity 1 (for bindings and tools).
  void PlayHere(const std::string& name);

  void Awake() override;
};

// Plays a named feedback at a position: always an effect event of that name (the frontend knows
// "hit", "death"...), then the matching set of the object's own Feedbacks or the scene's. The
// event carries `radius`, metres it reaches (a blast's), so that it is drawn at its real size.
void PlayNamedFeedback(engine::Object& source, const std::string& name, engine::Vec3 position, float intensity,
                       engine::Vec3 direction = {}, float radius = 0);

// Registers Feedbacks for scene files, automation and tests.
void RegisterFeedbacks(engine::Registry& r);

}  // namespace kit

template <>
struct kit::StructMembers<kit::FeedbackSet> {
  static constexpr auto kList =
      std::tuple{Member{"name", &FeedbackSet::name}, Member{"effects", &FeedbackSet::effects},
                 Member{"intensity", &FeedbackSet::intensity}, Member{"sound", &FeedbackSet::sound},
                 Member{"volume", &FeedbackSet::volume}};
};

template <>
struct engine::Codec<kit::FeedbackSet> : kit::StructCodec<kit::FeedbackSet> {
  static const char* Name() { return "feedback set"; }
};
