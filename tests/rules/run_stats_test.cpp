// The game's counts on the real map 1 (RunStats): what hurts the player is counted by its
// source and the last blow is named on the death panel; a kill is credited to what dealt it and
// the summary names it; the wave card comes with each rest time, stands away from the shop and
// folds by its button, by its time or with the next wave.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "horde_harness.h"
#include "platform/engine/object.h"
#include "platform/engine/ui.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#include "rules/horde/horde_manager_script.h"
#include "rules/horde/run_stats.h"
#include "rules_harness.h"

namespace {

using game::DamageSource;
using game::HordeManagerScript;
using game::RunStats;
using rules_test::Game;

struct Map {
  Game g;
  Map() {
    g.world().LoadScene(1);
    g.Run(rules_test::kStartUpFrames + 1);
    player_ = g.world().FindWithTag("Player");
    if (!player_) throw std::runtime_error("no player on map 1");
  }
  HordeManagerScript& horde() { return g.Only<HordeManagerScript>(); }
  RunStats& stats() { return g.Only<RunStats>(); }
  // Kept from the start: a dead player's object is put away, out of a search by tag.
  engine::Object& player() { return *player_; }
  kit::Health& health() { return *player().Get<kit::Health>(); }
  // A copy of a template a little way from the player.
  engine::Object& Near(const char* name, engine::Vec3 offset) {
    const engine::Object* t = g.world().FindTemplate(name);
    if (!t) throw std::runtime_error(std::string("no template ") + name);
    return *g.world().Instantiate(*t, player().position() + offset);
  }

 private:
  engine::Object* player_ = nullptr;
};

// What deals a blow at the player, and where the game says it came from.
struct Blow {
  const char* what;
  std::function<void(Map&, int)> deal;  // the blow's number, from 0
  DamageSource source;
  const char* killer;                    // the death panel's line when it is the last
};

void Claws(Map& m, int) {
  engine::Object& z = m.Near("Zombie_Walker", {0.8f, 0, 0});
  const int before = m.health().currentHealth;
  m.g.RunUntil([&] { return m.health().currentHealth < before || m.health().isDead(); }, 60 * 10);
  m.g.world().Remove(&z);
  m.g.Run(1);
}

// A barrel set down goes off once it has started (its blast listens for its death from then).
void Barrel(Map& m, int) {
  engine::Object& barrel = m.Near("Exploding_Barrel", {1.5f, 0, 0});
  m.g.Run(1);
  kit::ApplyDamage(barrel, 1000);
  m.g.Run(1);
}

// The player walks onto a rocket's target (its trigger sets the blast off), one rocket a blow.
void Rocket(Map& m, int n) {
  engine::Object& target = m.g.Object("RocketTarget_" + std::to_string(n + 1));
  kit::Teleport(m.player(), target.position());
  m.g.Run(2);
}

TEST(RunStats, WhatHurtsThePlayerIsCountedByItsSourceAndTheLastBlowIsNamed) {
  const Blow blows[] = {{"a zombie's claws", Claws, DamageSource::Zombies, "Killed by: Walker"},
                        {"an exploding barrel", Barrel, DamageSource::Barrels, "Killed by: an exploding barrel"},
                        {"a rocket strike", Rocket, DamageSource::Rockets, "Killed by: a rocket strike"}};
  for (const Blow& b : blows) {
    SCOPED_TRACE(b.what);
    Map m;
    m.health().maximumHealth = m.health().currentHealth = 1000;
    const int before = m.health().currentHealth;
    b.deal(m, 0);
    const int lost = before - m.health().currentHealth;
    ASSERT_GT(lost, 0);
    const game::Tally& run = m.stats().run;
    for (int s = 0; s < game::kDamageSources; ++s)
      EXPECT_EQ(run.damage[static_cast<std::size_t>(s)], s == static_cast<int>(b.source) ? lost : 0) << game::kSourceWords[s];
    EXPECT_EQ(m.stats().killerSource, -1);

    // The same again, now the last blow, once the grace after a hit has run out.
    m.g.RunSeconds(1);
    m.health().currentHealth = 1;
    b.deal(m, 1);
    ASSERT_TRUE(m.horde()._player_died);
    EXPECT_EQ(m.stats().killerSource, static_cast<int>(b.source));
    EXPECT_EQ(m.g.Text("HUD/Death_Panel/Death_Killer"), b.killer);
    EXPECT_EQ(run.DamageTaken(), lost + 1);
  }
}

// What deals a kill that no weapon fired, what the count credits, and the summary's words for it.
struct Credit {
  const char* what;
  std::function<void(Map&, engine::Object& zombie)> deal;
  const char* credit;
  const char* words;
};

TEST(RunStats, AKillIsCreditedToWhatDealtItAndTheSummaryNamesIt) {
  const Credit credits[] = {
      {"a grenade", [](Map& m, engine::Object& z) {
         engine::Object& blast = *m.g.world().Instantiate(*m.g.world().FindTemplate("Grenade_Explosion"), z.position());
         blast.FindChild("Blast")->Get<kit::Explosion>()->owner = m.player().ref();
         m.g.Run(1);
       }, "run.grenade", "Kills by weapon: Grenade\u00a01"},
      {"an exploding barrel", [](Map& m, engine::Object& z) {
         engine::Object& barrel =
             *m.g.world().Instantiate(*m.g.world().FindTemplate("Exploding_Barrel"), z.position() + engine::Vec3{1, 0, 0});
         m.g.Run(1);
         kit::ApplyDamage(barrel, 1000);
         m.g.Run(1);
       }, "barrels", "Kills by weapon: barrels\u00a01"},
  };
  for (const Credit& c : credits) {
    SCOPED_TRACE(c.what);
    Map m;
    m.health().invulnerable = true;
    engine::Object& zombie = m.Near("Zombie_Walker", {6, 0, 0});
    m.g.Run(1);
    zombie.Get<kit::Health>()->currentHealth = 1;
    c.deal(m, zombie);
    ASSERT_TRUE(zombie.Get<kit::Health>()->isDead());
    EXPECT_EQ(m.stats().weapons.Of(c.credit), 1);
    EXPECT_EQ(m.stats().run.kills.Of("walker"), 1);
    m.health().invulnerable = false;
    kit::ApplyDamage(m.player(), 100000);
    m.g.Run(1);
    const std::string summary = m.g.Text("HUD/Death_Panel/Death_Summary");
    EXPECT_NE(summary.find(std::string("\n") + c.words + "\n"), std::string::npos) << summary;
  }
}

// How a shown wave card goes away.
struct Fold {
  const char* how;
  std::function<void(Map&)> act;
};

TEST(RunStats, TheWaveCardComesWithTheRestTimeAwayFromTheShopAndFolds) {
  const Fold folds[] = {
      {"by its button", [](Map& m) { ASSERT_TRUE(m.g.Object("HUD/WaveCard/Card_Fold").Get<engine::Button>()->Press()); }},
      {"by its time", [](Map& m) { m.g.RunSeconds(m.horde().WaveCardSeconds + 0.1f); }},
      {"with the next wave", [](Map& m) { ASSERT_TRUE(rules_test::WaitForWave(m.g, m.horde())); }},
  };
  for (const Fold& f : folds) {
    SCOPED_TRACE(f.how);
    Map m;
    HordeManagerScript& h = m.horde();
    ASSERT_TRUE(rules_test::WaitForWave(m.g, h));
    ASSERT_TRUE(rules_test::WaitForPlanning(m.g, h));
    EXPECT_FALSE(m.g.Shown("HUD/WaveCard"));
    rules_test::KillTheRest(h);
    ASSERT_FALSE(h._in_wave);
    ASSERT_TRUE(m.g.Shown("HUD/WaveCard"));
    EXPECT_EQ(m.g.Text("HUD/WaveCard/Card_Title"), "Wave 1 cleared");
    // On the side of the screen the shop is not on.
    const auto* card = m.g.Object("HUD/WaveCard").Get<engine::RectTransform>();
    const bool shopLeft = m.g.Object("ShopLocation").position().x < m.player().position().x;
    EXPECT_EQ(card->anchorMin.x > 0.5f, shopLeft);
    m.g.RunSeconds(1);
    EXPECT_TRUE(m.g.Shown("HUD/WaveCard")) << "it stays a while";
    f.act(m);
    EXPECT_FALSE(m.g.Shown("HUD/WaveCard"));
  }
  // The last wave's end is the victory panel's, with no card.
  Map m;
  HordeManagerScript& h = m.horde();
  ASSERT_TRUE(rules_test::PlayToBossWave(m.g, h));
  h.FinishWave();
  EXPECT_FALSE(m.g.Shown("HUD/WaveCard"));
}

}  // namespace
