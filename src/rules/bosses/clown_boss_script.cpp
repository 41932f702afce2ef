#include "rules/bosses/clown_boss_script.h"

#include <algorithm>
#include <cstddef>

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/engine/world.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "rules/horde/horde_manager_script.h"

namespace game {

namespace {

constexpr float kBeforeEntrance = 1;     // seconds of game time from the spawn to the cut
constexpr float kEntrance = 5;           // seconds the clown and the giant are shown screaming
constexpr float kHordeEntrance = 4;      // seconds the horde is shown before it is let loose
constexpr float kClownWalk = 0.8f;       // metres a second, calm
constexpr float kClownRun = 8;           // metres a second, raging
constexpr float kGiantWalk = 6.2f;       // metres a second
constexpr float kCalmMin = 5, kCalmMax = 9;    // seconds of a calm spell, both ends included
constexpr float kRageScream = 3;               // seconds standing and screaming before a rage
constexpr float kRageMin = 8, kRageMax = 15;   // seconds of a rage, both ends included
constexpr int kGiantEscort = 11;         // zombies alive during the giant's wave below which more come
constexpr int kHordeEscort = 15;         // ... and during the horde's
constexpr int kHordeSpawnSeconds = 3;    // seconds between escort checks during the horde's wave
constexpr std::size_t kReleased = 6;     // horde zombies woken at the release
constexpr float kOneShotVolume = 1;

}  // namespace

void ClownBossScript::Start() {
  _raging = false;
  // "Walking", "Running" and "Scream" are this controller's: the kit's walk must not undo them.
  if (auto* m = object().Get<kit::CharacterMovement>()) m->animatesWalking = false;
  if (engine::Object* main = world().FindWithTag("MainCamera")) MAIN_CAMERA = main->ref();
  if (CLOWN) {
    StartRoutine(SpawnBossClown());
    return;
  }
  if (GIANT) StartRoutine(SpawnBossGiant());
  if (THE_HORDE) StartRoutine(SpawnBossHorde());
}

void ClownBossScript::OnDisable() {
  // A boss that dies (and goes) in the middle of its entrance must not leave the main camera
  // switched off: its routines end with it, the cut back among them.
  if (cut_) CutToMainCamera();
}

engine::Routine ClownBossScript::SpawnBossClown() {
  co_await engine::Wait(kBeforeEntrance);
  CutToBossCamera();
  SetSpeed(0);
  SetAnim("Scream", true);
  co_await engine::Wait(kEntrance);
  SetAnim("Scream", false);
  SetAnim("Walking", true);
  SetAnim("Running", false);
  SetSpeed(kClownWalk);
  CutToMainCamera();
  StartRoutine(ControlRage());
}

engine::Routine ClownBossScript::ControlRage() {
  for (;;) {
    _timer = world().random().RangeFloat(kCalmMin, kCalmMax);
    co_await engine::Wait(_timer);
    if (_raging) continue;
    _raging = true;
    SetSpeed(0);
    SetAnim("Scream", true);
    PlaySound(Scream);
    co_await engine::Wait(kRageScream);
    SetSpeed(kClownRun);
    SetAnim("Walking", true);
    SetAnim("Running", true);
    SetAnim("Scream", false);
    _timer2 = world().random().RangeFloat(kRageMin, kRageMax);
    co_await engine::Wait(_timer2);
    SetSpeed(kClownWalk);
    PlaySound(Tired);
    SetAnim("Walking", true);
    SetAnim("Running", false);
    _raging = false;
  }
}

engine::Routine ClownBossScript::SpawnBossGiant() {
  if (HordeManagerScript* h = HordeManagerScript::Instance(world())) h->zombies_with_boss = kGiantEscort;
  co_await engine::Wait(kBeforeEntrance);
  CutToBossCamera();
  SetAnim("Walking", false);
  SetAnim("Scream", true);
  co_await engine::Wait(kEntrance);
  SetAnim("Scream", false);
  SetAnim("Walking", true);
  SetSpeed(kGiantWalk);
  CutToMainCamera();
}

engine::Routine ClownBossScript::SpawnBossHorde() {
  if (HordeManagerScript* h = HordeManagerScript::Instance(world())) {
    h->zombies_with_boss = kHordeEscort;
    h->spawn_z_with_boss_time = kHordeSpawnSeconds;
    h->horde = true;
  }
  co_await engine::Wait(kBeforeEntrance);
  CutToBossCamera();
  co_await engine::Wait(kHordeEntrance);
  CutToMainCamera();
  EnableBrain();
}

void ClownBossScript::EnableBrain() {
  const std::size_t n = std::min(kReleased, HORDE_ZOMBIES.size());
  for (std::size_t k = 0; k < n; ++k)
    if (engine::Object* z = HORDE_ZOMBIES[k].Get())
      if (auto* brain = z->Get<kit::AIBrain>()) brain->SetBrainEnabled(true);
}

float ClownBossScript::Speed() const {
  const auto* m = object().Get<kit::CharacterMovement>();
  return m ? m->walkSpeed : 0;
}

void ClownBossScript::SetSpeed(float metresPerSecond) {
  if (auto* m = object().Get<kit::CharacterMovement>()) m->walkSpeed = metresPerSecond;
}

void ClownBossScript::SetAnim(const char* parameter, bool on) {
  if (engine::Animator* a = _anim.Get()) a->SetBool(parameter, on);
}

void ClownBossScript::PlaySound(const std::string& clip) {
  if (engine::AudioSource* s = _audiosource.Get()) s->PlayOneShot(clip, kOneShotVolume);
}

void ClownBossScript::CutToBossCamera() {
  cut_ = true;
  if (engine::Object* main = MAIN_CAMERA.Get())
    if (auto* c = main->Get<engine::Camera>()) c->SetEnabled(false);
  if (engine::Object* cam = BOSS_CAMERA.Get()) cam->SetActive(true);
  PlaySound(Scream);
}

void ClownBossScript::CutToMainCamera() {
  cut_ = false;
  if (engine::Object* cam = BOSS_CAMERA.Get()) cam->SetActive(false);
  if (engine::Object* main = MAIN_CAMERA.Get())
    if (auto* c = main->Get<engine::Camera>()) c->SetEnabled(true);
}

void RegisterClownBossScript() {
  using S = ClownBossScript;
  engine::Registry::Instance()
      .Register<S>("ClownBossScript")
      .Field("CLOWN", &S::CLOWN)
      .Field("GIANT", &S::GIANT)
      .Field("THE_HORDE", &S::THE_HORDE)
      .Field("HORDE_ZOMBIES", &S::HORDE_ZOMBIES)
      .Field("BOSS_CAMERA", &S::BOSS_CAMERA)
      .Field("MAIN_CAMERA", &S::MAIN_CAMERA)
      .Field("_anim", &S::_anim)
      .Field("_audiosource", &S::_audiosource)
      .Field("Scream", &S::Scream)
      .Field("Tired", &S::Tired)
      .Field("_raging", &S::_raging)
      .Field("_timer", &S::_timer)
      .Field("_timer2", &S::_timer2)
      .Computed("speed", [](const S& s) { return s.Speed(); })
      .Method("SpawnBossClown", &S::SpawnBossClown)
      .Method("SpawnBossGiant", &S::SpawnBossGiant)
      .Method("SpawnBossHorde", &S::SpawnBossHorde)
      .Method("ControlRage", &S::ControlRage)
      .Method("EnableBrain", &S::EnableBrain);
}

}  // namespace game
