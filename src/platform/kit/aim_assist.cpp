/*
 * Rotates a stick aim part of the way toward one crowd agent. The crowd lists the agents near the
 * shooter, the loop filters and scores them, and the signed angle to the lowest score, times the
 * pull, turns the aim. Without a pick the normalised aim comes back unrotated.
 */
#include "platform/kit/aim_assist.h"

#include <cmath>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/kit/character.h"
#include "platform/kit/crowd.h"
#include "platform/kit/health.h"

namespace kit {

engine::Vec2 AssistedAim(engine::World& world, const engine::Object& shooter, engine::Vec2 aim, const AimAssistTuning& tuning) {
  if (aim.Length() < 1e-4f) return aim;
  aim = aim.Normalized();
  CrowdSystem* crowd = CrowdSystem::Find(world);
  if (!crowd) return aim;
  const engine::Vec2 from = shooter.position().Flat();
  std::vector<std::uint32_t> near;
  crowd->AgentsInCircle(from, tuning.range, near);
  // The nearest in the cone wins, the angle off the aim weighing as much as a few metres.
  float best = 1e30f, bestTurn = 0;
  for (std::uint32_t i : near) {
    const Character* c = crowd->AgentCharacter(i);
    const Health* h = crowd->AgentHealth(i);
    const engine::Object* o = crowd->AgentObject(i);
    if (!c || c->IsPlayer() || !c->IsAlive() || (h && h->isDead()) || !crowd->AgentEnabled(i) || o == &shooter) continue;
    const engine::Vec2 to = crowd->Position(i) - from;
    const float distance = to.Length();
    if (distance < 1e-3f || distance > tuning.range) continue;
    const float turn = std::atan2(aim.x * to.y - aim.y * to.x, aim.x * to.x + aim.y * to.y);
    if (std::fabs(turn) > tuning.coneRadians) continue;
    // An agent 5 m away and 0.1 rad off the aim scores 7, so it beats one dead ahead at 8 m.
    const float score = distance + std::fabs(turn) * 20;
    if (score >= best) continue;
    engine::Vec2 hit;
    // The wall test comes last, so it runs just for an agent that would take the lead.
    if (crowd->walls().ShotBlocked(from, crowd->Position(i), hit)) continue;
    best = score;
    bestTurn = turn;
  }
  if (best >= 1e30f) return aim;
  const float a = bestTurn * tuning.pull, cs = std::cos(a), sn = std::sin(a);
  return {aim.x * cs - aim.y * sn, aim.x * sn + aim.y * cs};
}

}  // namespace kit
