/*
 * Turns a feedback name into engine effect events and an optional sound. PlayNamedFeedback sends
 * an event under the name itself, then tries the source object's Feedbacks and falls back to the
 * scene-wide one, which Awake enters in the SceneIndex.
 */
#include "platform/kit/feedbacks.h"

#include <utility>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"
#include "platform/kit/scene_index.h"

namespace kit {

const FeedbackSet* Feedbacks::Find(const std::string& name) const {
  // With duplicate names the first set wins.
  for (const auto& s : sets)
    if (s.name == name) return &s;
  return nullptr;
}

bool Feedbacks::Play(const std::string& name, engine::Vec3 position, float intensity) {
  const FeedbackSet* s = Find(name);
  if (!s) return false;
  // The two intensities multiply: 0.5 asked of a set at 2 plays at 1.
  for (const auto& e : s->effects) world().PlayEffect({e, position, intensity * s->intensity, {}});
  if (!s->sound.empty()) world().PlaySound(s->sound, s->volume, &object());
  return true;
}

void Feedbacks::PlayHere(const std::string& name) { Play(name, object().position(), 1); }

void Feedbacks::Awake() {
  if (sceneWide) SceneIndex::For(world()).AddFeedbacks(*this);
}

void PlayNamedFeedback(engine::Object& source, const std::string& name, engine::Vec3 position, float intensity,
                       engine::Vec3 direction, float radius) {
  if (name.empty()) return;
  engine::World& w = source.world();
  engine::EffectEvent e{name, position, intensity, direction};
  e.radius = radius;
  w.PlayEffect(std::move(e));
  // A Feedbacks without this name returns false, so the scene's still gets its turn.
  if (auto* own = source.Get<Feedbacks>(); own && own->Play(name, position, intensity)) return;
  if (SceneIndex* index = SceneIndex::Find(w))
    if (Feedbacks* scene = index->sceneFeedbacks()) scene->Play(name, position, intensity);
}

void RegisterFeedbacks(engine::Registry& r) {
  r.Register<Feedbacks>("Feedbacks")
      .Field("sets", &Feedbacks::sets)
      .Field("sceneWide", &Feedbacks::sceneWide)
      .Method("PlayHere", &Feedbacks::PlayHere);
}

}  // namespace kit
