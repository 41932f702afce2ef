/*
 * Polls two barrels every 2 s and starts a separate 30 s return routine for each one found
 * inactive. The flags _barrel_1 and _barrel_2 link the poll to those routines, so one absence is
 * scheduled once.
 */
#include "rules/setpieces/explode_barrels_respawn_script.h"

#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

namespace game {

namespace {

constexpr float kCheckSeconds = 2;
constexpr float kReturnSeconds = 30;

// A missing entry or a dead reference counts as not gone, so nothing is scheduled for it.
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

engine::Routine ExplodeBarrelsRespawnScript::ActiveBarrelAgain1() { return ReturnBarrel(0, _barrel_1); }
engine::Routine ExplodeBarrelsRespawnScript::ActiveBarrelAgain2() { return ReturnBarrel(1, _barrel_2); }

// mayReturn refers to a member flag and is written after the wait, so the component must outlive
// the routine. A barrel lost just after a check returns nearly 32 s later: up to 2 s to be
// noticed, then 30.
engine::Routine ExplodeBarrelsRespawnScript::ReturnBarrel(std::size_t i, bool& mayReturn) {
  mayReturn = false;  // scheduled once
  co_await engine::Wait(kReturnSeconds);
  mayReturn = true;
  if (engine::Object* b = i < Barrels.size() ? Barrels[i].Get() : nullptr) b->SetActive(true);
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
