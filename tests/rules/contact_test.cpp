// A zombie's blows against the player, through the real templates on a real map: from full
// health no single zombie, of any kind as any horde makes it, kills the player of the weakest
// build in under four seconds of contact; and the grace after a hit that hurts lets a crowd's
// blows and a chain of blasts land one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/object.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/kit_rules/health.h"
#include "horde_harness.h"
#include "rules_harness.h"

namespace {

using rules_test::Game;

constexpr float kShortestKill = 4;  // seconds of contact a full-health player outlasts any one zombie
constexpr float kWatch = 30;        // seconds a contact is watched at most
constexpr float kTouch = 0.05f;     // metres between the two bodies when the contact starts

// Map 1 with no wave to come (the spawning routine places nothing under a cap of 0), its player
// of a fresh profile: character 0, no skill bought.
struct Arena {
  Game g;
  engine::Object* player = nullptr;
  Arena() {
    g.world().LoadScene(1);
    g.Run(rules_test::kStartUpFrames);
    g.Only<game::HordeManagerScript>().Max_Zombies_Scene = 0;
    player = g.world().FindWithTag("Player");
    if (!player) throw std::runtime_error("map 1 has no player");
  }
  game::Health& health() { return *player->Get<game::Health>(); }
  // A copy of `zombie` on open floor beside the player, its body touching the player's, thinking.
  engine::Object& Beside(const engine::Object& zombie, float angle = 0) {
    const kit::MapGrid& grid = *kit::FindMapGrid(g.world());
    const engine::Vec3 p = player->position();
    const float reach = player->Get<kit::Character>()->radius + zombie.Get<kit::Character>()->radius + kTouch;
    for (int k = 0; k < 16; ++k) {
      const float a = angle + static_cast<float>(k) * 0.3926991f;
      const engine::Vec3 at{p.x + reach * std::cos(a), 0, p.z + reach * std::sin(a)};
      if (!grid.IsWalkable(at.x, at.z)) continue;
      engine::Object* z = g.world().Instantiate(zombie, at);
      if (auto* brain = z->Get<kit::AIBrain>()) brain->SetBrainEnabled(true);
      return *z;
    }
    throw std::runtime_error("no open floor beside the player");
  }
};

// What makes one zombie's blows: its look, health, damage, cadence and walk.
using Build = std::tuple<std::string, int, int, float, float>;

Build BuildOf(const engine::Object& z) {
  const auto* melee = z.Get<kit::MeleeWeapon>();
  const auto* walk = z.Get<kit::CharacterMovement>();
  return {z.Get<kit::Character>()->look, z.Get<kit::Health>()->maximumHealth, melee->damage, melee->fireRate,
          walk ? walk->walkSpeed : 0};
}

// A zombie among the templates: a template's name, and the name of one of its children or "".
using Where = std::pair<std::string, std::string>;

const engine::Object* Find(engine::World& w, const Where& at) {
  const engine::Object* t = w.FindTemplate(at.first);
  return t && !at.second.empty() ? t->FindChild(at.second) : t;
}

// Every zombie a horde map can bring, once for each way a horde makes it: the kinds' own
// templates, the members of every group and of the horde boss, and the walking bosses.
std::map<Build, Where> EveryZombie(engine::World& w) {
  std::map<Build, Where> out;
  auto consider = [&](const engine::Object* o, const Where& at) {
    if (o && o->tag == "Zombie" && o->Get<kit::Health>() && o->Get<kit::MeleeWeapon>() && o->Get<kit::Character>())
      out.emplace(BuildOf(*o), at);
  };
  for (const engine::Object* t : w.templates()) {
    consider(t, {t->name, ""});
    for (const engine::ObjectRef& c : t->children())
      if (const engine::Object* child = c.Get()) consider(child, {t->name, child->name});
  }
  return out;
}

TEST(Contact, NoSingleZombieKillsAFullHealthPlayerInUnderFourSeconds) {
  Arena look;
  const std::map<Build, Where> zombies = EveryZombie(look.g.world());
  ASSERT_GE(zombies.size(), 5u) << "the walker, the runner, the brute, the clown and the giant at least";
  for (const auto& [build, at] : zombies) {
    const std::string path = at.first + (at.second.empty() ? "" : "/" + at.second);
    SCOPED_TRACE(path);
    Arena a;
    game::Health& player = a.health();
    ASSERT_EQ(player.currentHealth, player.maximumHealth);
    ASSERT_EQ(player.fighterskill + player.berserkskill, 0) << "not the weakest build";
    const engine::Object* original = Find(a.g.world(), at);
    ASSERT_NE(original, nullptr);
    a.Beside(*original);
    int frames = 0;
    while (!player.isDead() && frames < static_cast<int>(kWatch * engine::kFramesPerSecond)) {
      a.g.Run(1);
      ++frames;
    }
    const float seconds = static_cast<float>(frames) / static_cast<float>(engine::kFramesPerSecond);
    ::testing::Test::RecordProperty(path, std::to_string(seconds));
    EXPECT_GE(seconds, kShortestKill) << path << " killed the player in " << seconds << " s";
  }
}

TEST(Contact, AfterAHitThePlayersGraceLetsACrowdsBlowsLandOneAtATime) {
  Arena a;
  game::Health& player = a.health();
  const float grace = player.graceAfterHit;
  ASSERT_GT(grace, 0) << "the player's template gives no grace after a hit";
  std::vector<float> hits;
  player.onDamageTaken.push_back([&](kit::Character*, engine::Object*, int, int damage, int) {
    if (damage > 0) hits.push_back(a.g.world().time());
  });
  const engine::Object& walker = *a.g.world().FindTemplate("Zombie_Walker");
  for (int k = 0; k < 5; ++k) a.Beside(walker, static_cast<float>(k) * 1.2566371f);
  a.g.RunSeconds(4);
  ASSERT_GE(hits.size(), 2u) << "the crowd never struck twice";
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_GE(hits[i] - hits[i - 1], grace - 1e-3f) << "hit " << i;
}

TEST(Contact, TwoBarrelsGoingOffTogetherHurtThePlayerOnce) {
  Arena a;
  game::Health& player = a.health();
  const engine::Vec3 p = a.player->position();
  const engine::Object& barrel = *a.g.world().FindTemplate("Exploding_Barrel");
  // Both within a blast of the player and of each other: the first sets off the second.
  engine::Object* first = a.g.world().Instantiate(barrel, {p.x + 1.5f, 0, p.z});
  engine::Object* second = a.g.world().Instantiate(barrel, {p.x - 1.5f, 0, p.z});
  a.g.Run(1);
  int hits = 0;
  player.onDamageTaken.push_back([&](kit::Character*, engine::Object*, int, int damage, int) { hits += damage > 0; });
  first->Get<kit::Health>()->Damage(first->Get<kit::Health>()->currentHealth, nullptr, 0, 0);
  a.g.Run(2);
  ASSERT_TRUE(second->Get<kit::Health>()->isDead()) << "the first blast did not set off the second barrel";
  EXPECT_EQ(hits, 1);
  EXPECT_GT(player.currentHealth, 0);
}

}  // namespace
