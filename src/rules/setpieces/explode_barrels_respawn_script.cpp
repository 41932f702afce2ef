#include "rules/setpieces/explode_barrels_respawn_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

namespace game {

namespace {

constexpr float kCheckSeconds = 2;
constexpr float kReturnSeconds = 30;

bool Gone(const std::vector<engine::ObjectRef>& barrels, std::size_t i) {
  const engine::Object* o = i < barrels.size() ? barrels[i].Get() : nullptr;
  return o && !o->activeSelf();
}

}  // namespace

void ExplodeBarrelsRespawnScript::Start() {
  _barrel_1 = _barrel_2 = true;
  StartRoutine(CheckBarrels());
}

engine::Routine ExplodeBarrelsRespawnScript::CheckBarrels() {
  for (;;) {
    if (Gone(Barrels, 0) && _barrel_1) StartRoutine(ActiveBarrelAgain1());
    if (Gone(Barrels, 1) && _barrel_2) StartRoutine(ActiveBarrelAgain2());
    co_await engine::Wait(kCheckSeconds);
  }
}

engine::Routine ExplodeBarrelsRespawnScript::ActiveBarrelAgain1() {
  _barrel_1 = false;  // scheduled once
  co_await engine::Wait(kReturnSeconds);
  _barrel_1 = true;
  if (engine::Object* b = Barrels.empty() ? nullptr : Barrels[0].Get()) b->SetActive(true);
}

engine::Routine ExplodeBarrelsRespawnScript::ActiveBarrelAgain2() {
  _barrel_2 = false;
  co_await engine::Wait(kReturnSeconds);
  _barrel_2 = true;
  if (engine::Object* b = Barrels.size() < 2 ? nullptr : Barrels[1].Get()) b->SetActive(true);
}

void RegisterExplodeBarrelsRespawnScript() {
  using S = ExplodeBarrelsRespawnScript;
  engine::Registry::Instance()
      .Register<S>("ExplodeBarrelsRespawnScript")
      .Field("Barrels", &S::Barrels)
      .Field("_barrel_1", &S::_barrel_1)
      .Field("_barrel_2", &S::_barrel_2);
}

}  // namespace game
