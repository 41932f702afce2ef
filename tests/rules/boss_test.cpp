// The bosses on a real horde map, from the real boss templates: the entrance's cut to the boss's
// own camera, the clown's rage cycle, the giant's and the horde's writes to the horde manager, the
// horde's release, the flags' combinations, and all of it frozen by a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "rules/bosses/clown_boss_script.h"
#include "rules/horde/horde_manager_script.h"
#include "horde_harness.h"
#include "rules_harness.h"

namespace {

using game::ClownBossScript;
using game::HordeManagerScript;
using rules_test::Game;

constexpr float kTemplateWalk = 1.1f;  // the brute's walk, which the boss templates build on

struct Arena {
  Game g;
  engine::Object* boss = nullptr;
  Arena() {
    g.world().LoadScene(1);
    g.Run(rules_test::kStartUpFrames);
  }
  // A copy of a boss template at the map's first spawn point, with its flags set before it
  // starts, as a scene would set them.
  ClownBossScript& Spawn(const std::string& name, int flags = -1) {
    const engine::Object* original = g.world().FindTemplate(name);
    if (!original) throw std::runtime_error("no template " + name);
    boss = g.world().Instantiate(*original, g.Object("SpawnPoints/Spawn1").position());
    auto* s = boss->Get<ClownBossScript>();
    if (flags >= 0) {
      s->CLOWN = flags & 1;
      s->GIANT = flags & 2;
      s->THE_HORDE = flags & 4;
    }
    g.world().DrainSounds();
    return *s;
  }
  HordeManagerScript& horde() { return g.Only<HordeManagerScript>(); }
  engine::Object& mainCamera() { return g.Object("Main Camera"); }
  bool Cut() {
    const engine::Camera* view = engine::ViewCamera(g.world());
    const bool bossView = view && &view->object() == boss->FindChild("BossCamera");
    EXPECT_EQ(bossView, engine::ViewIsCut(g.world()));
    EXPECT_EQ(bossView, !mainCamera().Get<engine::Camera>()->enabled());
    return bossView;
  }
  bool Anim(const char* b) { return boss->Get<engine::Animator>()->GetBool(b); }
  int Sounds(const std::string& clip) {
    int n = 0;
    for (const auto& s : g.world().DrainSounds()) n += s.clip == clip;
    return n;
  }
};

enum Flag { kClown = 1, kGiant = 2, kHorde = 4 };

TEST(Bosses, TheClownScreamsThroughItsOwnCameraThenWalksAndRagesInCycles) {
  Arena a;
  ClownBossScript& clown = a.Spawn("Boss_Clown");
  a.g.RunSeconds(0.95f);
  EXPECT_FALSE(a.Cut());
  EXPECT_FLOAT_EQ(clown.Speed(), kTemplateWalk);
  a.g.RunSeconds(0.1f);  // 1 s after the spawn: the cut
  EXPECT_TRUE(a.Cut());
  EXPECT_EQ(clown.Speed(), 0);
  EXPECT_TRUE(a.Anim("Scream"));
  EXPECT_EQ(a.Sounds("boss_scream"), 1);
  a.g.RunSeconds(4.9f);
  EXPECT_TRUE(a.Cut());
  a.g.RunSeconds(0.1f);  // 6 s: back to the map, walking
  EXPECT_FALSE(a.Cut());
  EXPECT_FALSE(a.Anim("Scream"));
  EXPECT_FALSE(a.Anim("Running"));
  EXPECT_FLOAT_EQ(clown.Speed(), 0.8f);

  // Two whole cycles: calm for the drawn time, 3 s of screaming, the drawn rage, tired.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    const float calm = clown._timer;
    EXPECT_GE(calm, 5.0f);
    EXPECT_LE(calm, 9.0f);
    a.g.RunSeconds(calm - 0.1f);
    EXPECT_FALSE(clown._raging);
    a.g.RunSeconds(0.15f);
    EXPECT_TRUE(clown._raging);
    EXPECT_EQ(clown.Speed(), 0);
    EXPECT_TRUE(a.Anim("Scream"));
    EXPECT_EQ(a.Sounds("boss_scream"), 1);
    a.g.RunSeconds(3);
    EXPECT_FLOAT_EQ(clown.Speed(), 8);
    EXPECT_TRUE(a.Anim("Running"));
    EXPECT_FALSE(a.Anim("Scream"));
    const float rage = clown._timer2;
    EXPECT_GE(rage, 8.0f);
    EXPECT_LE(rage, 15.0f);
    a.g.RunSeconds(rage - 0.15f);
    EXPECT_TRUE(clown._raging);
    a.g.RunSeconds(0.15f);
    EXPECT_FALSE(clown._raging);
    EXPECT_FLOAT_EQ(clown.Speed(), 0.8f);
    EXPECT_FALSE(a.Anim("Running"));
    EXPECT_EQ(a.Sounds("boss_tired"), 1);
    EXPECT_FALSE(a.Cut());  // a rage never cuts away from the player
  }
}

TEST(Bosses, TheFirstRageComesElevenToFifteenSecondsAfterTheSpawnWhateverTheSeed) {
  for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    Arena a;
    a.g.world().random().Seed(seed);
    ClownBossScript& clown = a.Spawn("Boss_Clown");
    int frames = 0;
    while (!clown._raging && frames < 20 * engine::kFramesPerSecond) {
      a.g.Run(1);
      ++frames;
    }
    const float seconds = static_cast<float>(frames) / engine::kFramesPerSecond;
    EXPECT_GE(seconds, 11.0f);
    EXPECT_LE(seconds, 15.05f);
  }
}

TEST(Bosses, TheFlagsPickTheEntrancesAndTheHordeManagersEscort) {
  struct Case {
    const char* name;
    int flags;
    bool cut;           // an entrance at 1 s
    float speed;        // the boss's speed at 7 s
    int escort;         // zombies_with_boss
    int spawnSeconds;   // spawn_z_with_boss_time
    bool horde;
    bool rages;         // a clown's cycle runs
  };
  const Case cases[] = {
      {"clown", kClown, true, 0.8f, 4, 15, false, true},
      {"clown and giant: only the clown", kClown | kGiant, true, 0.8f, 4, 15, false, true},
      {"giant", kGiant, true, 6.2f, 11, 15, false, false},
      {"giant and horde: both, the horde's escort written last", kGiant | kHorde, true, 6.2f, 15, 3, true, false},
      {"horde", kHorde, true, kTemplateWalk, 15, 3, true, false},
      {"no flag: no entrance", 0, false, kTemplateWalk, 4, 15, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena a;
    ClownBossScript& boss = a.Spawn("Boss_Giant", c.flags);
    a.g.RunSeconds(1.05f);
    EXPECT_EQ(a.Cut(), c.cut);
    EXPECT_EQ(a.Sounds("boss_scream"), c.cut ? (c.flags & kGiant && c.flags & kHorde ? 2 : 1) : 0);
    a.g.RunSeconds(6);
    EXPECT_FALSE(a.Cut());
    EXPECT_FLOAT_EQ(boss.Speed(), c.speed);
    EXPECT_EQ(a.horde().zombies_with_boss, c.escort);
    EXPECT_EQ(a.horde().spawn_z_with_boss_time, c.spawnSeconds);
    EXPECT_EQ(a.horde().horde, c.horde);
    a.g.RunSeconds(9);  // past the latest first rage
    EXPECT_EQ(boss._raging, c.rages);
  }
}

// The three animator flags are the boss controller's alone: the kit's walk, which sets "Walking"
// by the body's speed, would show the giant striding through its scream and the clown standing
// still in mid-rage.
TEST(Bosses, TheAnimatorFlagsStayAsTheControllerSetsThem) {
  {
    SCOPED_TRACE("the giant screams standing while its body still walks");
    Arena a;
    a.Spawn("Boss_Giant", kGiant);
    a.g.RunSeconds(1.05f);
    a.g.RunSeconds(0.5f);
    EXPECT_FALSE(a.Anim("Walking"));
    EXPECT_TRUE(a.Anim("Scream"));
    a.g.RunSeconds(5);
    EXPECT_TRUE(a.Anim("Walking"));
  }
  {
    SCOPED_TRACE("the clown keeps walking in its flags while it stands to scream");
    Arena a;
    ClownBossScript& clown = a.Spawn("Boss_Clown");
    a.g.RunSeconds(6.05f);
    ASSERT_TRUE(a.Anim("Walking"));
    a.g.RunSeconds(clown._timer + 0.5f);
    ASSERT_TRUE(clown._raging);
    EXPECT_EQ(clown.Speed(), 0);
    EXPECT_TRUE(a.Anim("Walking"));
    EXPECT_TRUE(a.Anim("Scream"));
  }
}

TEST(Bosses, TheHordeLetsItsFirstSixLooseWhenTheCutEnds) {
  Arena a;
  ClownBossScript& horde = a.Spawn("Boss_Horde");
  ASSERT_EQ(horde.HORDE_ZOMBIES.size(), 6u);
  // Two more held still and named in the list: only the first six ever wake.
  for (const char* extra : {"Horde_7", "Horde_8"}) {
    engine::Object* z = a.boss->FindChild(extra);
    ASSERT_NE(z, nullptr);
    z->Get<kit::AIBrain>()->SetBrainEnabled(false);
    horde.HORDE_ZOMBIES.push_back(z->ref());
  }
  auto awake = [&](int i) { return a.boss->FindChild("Horde_" + std::to_string(i))->Get<kit::AIBrain>()->enabled(); };
  a.g.Run(2);
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(awake(i)) << i;
  EXPECT_TRUE(awake(9));  // the four outside the list come at once
  a.g.RunSeconds(4.9f);
  EXPECT_TRUE(a.Cut());
  for (int i = 1; i <= 6; ++i) EXPECT_FALSE(awake(i)) << i;
  a.g.RunSeconds(0.15f);  // 5 s: the cut ends and the six wake
  EXPECT_FALSE(a.Cut());
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(awake(i)) << i;
  EXPECT_FALSE(awake(7));
  EXPECT_FALSE(awake(8));
  // Woken, they come for the player.
  const engine::Vec3 at = a.boss->FindChild("Horde_1")->position();
  a.g.RunSeconds(2);
  EXPECT_GT(a.boss->FindChild("Horde_1")->position().FlatDistance(at), 1.0f);
}

TEST(Bosses, APauseFreezesTheEntranceAndTheRage) {
  Arena a;
  ClownBossScript& clown = a.Spawn("Boss_Clown");
  a.g.RunSeconds(0.5f);
  a.g.world().SetTimeScale(0);
  a.g.RunSeconds(20);
  EXPECT_FALSE(a.Cut());
  EXPECT_FLOAT_EQ(clown.Speed(), kTemplateWalk);
  a.g.world().SetTimeScale(1);
  a.g.RunSeconds(0.55f);
  EXPECT_TRUE(a.Cut());
}

TEST(Bosses, ABossKilledDuringItsEntranceGivesTheScreenBackToTheMainCamera) {
  Arena a;
  a.Spawn("Boss_Clown");
  a.g.RunSeconds(2);
  ASSERT_TRUE(a.Cut());
  a.boss->Get<kit::Health>()->Kill();
  a.g.RunSeconds(1);
  EXPECT_TRUE(a.mainCamera().Get<engine::Camera>()->enabled());
  EXPECT_EQ(&engine::ViewCamera(a.g.world())->object(), &a.mainCamera());
}

}  // namespace
