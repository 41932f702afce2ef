// A real game on map 1, the autoplay bot's hands on the controls for two waves, then the player
// standing still in the third until the zombies bring them down: the wave card of each rest time
// and the death panel's summary say what the game itself counted (its alive count, its cash, the
// player's health, the weapon's own shot counter, game time), read through the automation
// interface.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app_session.h"
#include "platform/engine/text_table.h"
#include "platform/engine/world.h"
#include "platform/kit/health.h"
#include "platform/kit/weapons.h"
#include "rules/horde/horde_manager_script.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Session = testing_support::AppSession;

constexpr float kFrame = 1.0f / 60;

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string Clock(float seconds) {
  const int s = static_cast<int>(std::floor(seconds));
  return std::to_string(s / 60) + (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60);
}

int Sum(const json& counts) {
  int n = 0;
  for (const auto& [name, count] : counts.items()) n += count.get<int>();
  return n;
}

// What the game's own parts say at a moment: the horde manager's cash and alive count, the
// player's health, game time, and the shots the player's guns have counted.
struct Moment {
  int cash = 0, moneyEarned = 0, alive = 0, health = 0, gunShots = 0;
  float time = 0;
};

class Play {
 public:
  explicit Play(const std::string& folder) : s(folder), bot(log) {
    s.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
    s.Do({{"op", "load"}, {"scene", 1}});
  }
  Session s;
  std::ostringstream log;
  app::AutoplayBot bot;
  bool healed = false;  // the player's health went up (a medkit, a first-aid pickup) since reset

  game::HordeManagerScript& horde() { return *game::HordeManagerScript::Instance(s.world()); }
  // The player's health; 0 once the player's body is gone.
  int PlayerHealth() {
    const engine::Object* o = s.world().FindWithTag("Player");
    const kit::Health* health = o ? o->Get<kit::Health>() : nullptr;
    return health ? health->currentHealth : 0;
  }
  Moment Now() {
    json st = s.State();
    Moment m{st["_cash"], st["_money_earned"], st["Current_Zombies"], PlayerHealth(), 0, 0};
    m.time = s.Do({{"op", "time"}})["time"].get<float>();
    for (kit::ProjectileWeapon* w : s.world().FindComponents<kit::ProjectileWeapon>(true))
      if (w->owner() && w->owner()->kind == kit::CharacterKind::Player) m.gunShots += w->shotsFired;
    return m;
  }
  json Stats() { return s.Do({{"op", "state"}, {"component", "RunStats"}})["fields"]; }
  std::string Text(const char* name) { return s.Do({{"op", "element"}, {"name", name}})["text"]; }
  bool Shown(const char* path) { return s.Do({{"op", "element"}, {"path", path}})["activeInHierarchy"]; }
  // One frame, with or without the bot's hands; false once `until` holds or the frames run out.
  template <class F>
  bool StepUntil(F until, bool hands, int maxFrames) {
    for (int f = 0; f < maxFrames; ++f) {
      const int before = PlayerHealth();
      s.world().Step();
      if (hands) bot.AfterFrame(s.world());
      if (PlayerHealth() > before) healed = true;
      if (until()) return true;
    }
    return false;
  }
};

TEST(RunSummary, TwoWavesAndADeathOnMapOneAreToldAsTheGameCountedThem) {
  testing_support::TempDir profile;
  Play p(profile.str());
  const int kMinutes = 60 * 60;
  int killsSoFar = 0;
  for (int wave = 1; wave <= 2; ++wave) {
    SCOPED_TRACE("wave " + std::to_string(wave));
    game::HordeManagerScript& h = p.horde();
    // A wave begins when its zombies start coming: after the get-ready count-down or a rest time.
    ASSERT_TRUE(p.StepUntil([&] { return h._in_wave && !h._first_time && h.Wave_Number == wave; }, true, 3 * kMinutes));
    const Moment start = p.Now();
    p.healed = false;
    // The wave's size: its alive count when its first group is placed (the planning is done by
    // then, and nothing placed can have been killed yet).
    ASSERT_TRUE(p.StepUntil([&] { return h.j > 0; }, true, kMinutes));
    const int planned = h.Current_Zombies;
    ASSERT_TRUE(p.StepUntil([&] { return !h._in_wave; }, true, 20 * kMinutes)) << p.log.str();
    ASSERT_FALSE(h._player_died) << "the bot fell in wave " << wave;
    const Moment end = p.Now();
    json stats = p.Stats();
    json card = stats["wave"];

    // The card is up, and its lines are the counts.
    ASSERT_TRUE(p.Shown("HUD/WaveCard"));
    EXPECT_EQ(p.Text("Card_Title"), "Wave " + std::to_string(wave) + " cleared");
    const std::vector<std::string> lines = Lines(p.Text("Card_Body"));
    ASSERT_EQ(lines.size(), 6u) << p.Text("Card_Body");
    const int kills = card["kills"];
    EXPECT_EQ(lines[0].rfind("Kills: " + std::to_string(kills) + " (", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "Accuracy: " + std::to_string(card["accuracy"].get<int>()) + " % (" +
                            std::to_string(card["hits"].get<int>()) + "/" + std::to_string(card["shots"].get<int>()) +
                            " shots hit)");
    EXPECT_EQ(lines[2].rfind("Damage taken: " + std::to_string(card["damage_taken"].get<int>()), 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Cash earned: " + std::to_string(card["cash_earned"].get<int>()) + "\u00a0$");
    EXPECT_EQ(lines[4], "Time: " + Clock(card["seconds"].get<float>()));
    EXPECT_EQ(lines[5], "Best streak: " + std::to_string(card["best_streak"].get<int>()) + " kills unhurt");

    // ... and the counts are the game's own.
    EXPECT_EQ(kills, planned) << "every zombie of the wave, and only those";
    EXPECT_EQ(Sum(card["kills_by_kind"]), kills);
    EXPECT_EQ(end.alive, 0);
    // No shopping during a wave: the cash it brought is the cash's rise, kill money and wave money.
    EXPECT_EQ(card["cash_earned"].get<int>(), end.cash - start.cash);
    const int waveMoney = wave == 1 ? 810 : 1020;
    EXPECT_EQ(card["cash_earned"].get<int>(), end.moneyEarned - start.moneyEarned + waveMoney);
    EXPECT_GT(card["shots"].get<int>(), 0);
    EXPECT_LE(card["hits"].get<int>(), card["shots"].get<int>());
    if (wave == 1) {
      // The first wave is fought with the starting handgun alone, whose own counter agrees.
      EXPECT_EQ(card["shots"].get<int>(), end.gunShots - start.gunShots);
      EXPECT_GE(card["hits"].get<int>(), stats["kills_by_weapon"].value("Service Pistol", 0))
          << "each kill of the handgun took a hit";
    }
    const int lost = start.health - end.health;
    if (p.healed) {
      EXPECT_GE(card["damage_taken"].get<int>(), lost);
    } else {
      EXPECT_EQ(card["damage_taken"].get<int>(), lost);
    }
    EXPECT_EQ(Sum(card["damage_by_source"]), card["damage_taken"].get<int>());
    EXPECT_LE(card["best_streak"].get<int>(), kills);
    if (card["damage_taken"] == 0) {
      EXPECT_EQ(card["best_streak"], kills);
    }
    EXPECT_NEAR(card["seconds"].get<float>(), end.time - start.time, 2 * kFrame);
    killsSoFar += kills;
  }

  // The third wave, without hands: the zombies come for the player.
  game::HordeManagerScript& h = p.horde();
  ASSERT_TRUE(p.StepUntil([&] { return h._in_wave && h.Wave_Number == 3; }, true, 3 * kMinutes));
  EXPECT_FALSE(p.Shown("HUD/WaveCard")) << "the card folds when the next wave starts";
  p.s.Do({{"op", "input"}});
  ASSERT_TRUE(p.StepUntil([&] { return h.j > 0; }, false, kMinutes));
  const int planned3 = h.Current_Zombies;
  ASSERT_TRUE(p.StepUntil([&] { return h._player_died; }, false, 20 * kMinutes));
  const Moment death = p.Now();
  json stats = p.Stats();
  json run = stats["run"];

  EXPECT_TRUE(p.Shown("HUD/Death_Panel"));
  EXPECT_FALSE(stats["won"].get<bool>());
  ASSERT_EQ(stats["killerSource"], 0) << "a zombie's blow";
  const std::string kind = stats["killerKind"];
  EXPECT_EQ(p.Text("Death_Killer"), "Killed by: " + engine::Localized(p.s.world(), "run.kind_" + kind));

  const std::vector<std::string> lines = Lines(p.Text("Death_Summary"));
  ASSERT_EQ(lines.size(), 8u) << p.Text("Death_Summary");
  EXPECT_EQ(lines[0], "Wave reached: 3/4 · waves cleared: 2");
  EXPECT_NEAR(run["seconds"].get<float>(), death.time - run["started_at"].get<float>(), 2 * kFrame);
  EXPECT_EQ(lines[1], "Time: " + Clock(run["seconds"].get<float>()));
  const int kills = run["kills"];
  EXPECT_EQ(kills, killsSoFar + planned3 - death.alive) << "the third wave's kills are its alive count's fall";
  EXPECT_EQ(lines[2].rfind("Kills: " + std::to_string(kills) + " (", 0), 0u) << lines[2];
  EXPECT_EQ(Sum(run["kills_by_kind"]), kills);
  EXPECT_EQ(lines[3].rfind("Accuracy: " + std::to_string(run["accuracy"].get<int>()) + " % (", 0), 0u) << lines[3];
  EXPECT_EQ(Sum(stats["kills_by_weapon"]), kills);
  EXPECT_NE(lines[4].find("Service Pistol\u00a0" + std::to_string(stats["kills_by_weapon"]["Service Pistol"].get<int>())),
            std::string::npos)
      << lines[4];
  // The map's cash began at 300: what it holds now is that, plus what was earned, less what was spent.
  const int earned = run["cash_earned"], spent = stats["cashSpent"];
  EXPECT_EQ(death.cash, 300 + earned - spent);
  EXPECT_EQ(lines[5], "Cash earned: " + std::to_string(earned) + "\u00a0$ · spent: " + std::to_string(spent) + "\u00a0$");
  const json st = p.s.State();
  EXPECT_EQ(lines[6], "Experience gained: " + std::to_string(static_cast<int>(st["total_xp_gained_game"].get<float>())) + " XP");
  EXPECT_EQ(lines[7], "Boss: not reached");
  // Kills paid money, so the video has something to double.
  EXPECT_TRUE(p.Shown("HUD/Death_Panel/Watch_Video"));
  // The gains line of old is still there, as it always read.
  EXPECT_EQ(p.Text("XPGAINED"), "You gained: \n\n" + std::to_string(static_cast<int>(st["total_xp_gained_game"].get<float>())) +
                                    " XP\n" + std::to_string(st["_money_earned"].get<int>()) + " $");
}

// A won game, played through the automation ops alone: every zombie shot down as it comes, the
// rest times skipped, the boss brought down once it is there. The summary tells the boss met and
// how long it stood, as the game's clock measured it.
TEST(RunSummary, AWonGameTellsTheBossBeatenAndEveryWave) {
  testing_support::TempDir profile;
  Session s(profile.str());
  s.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
  s.Do({{"op", "load"}, {"scene", 1}});
  auto time = [&] { return s.Do({{"op", "time"}})["time"].get<float>(); };
  float bossSeen = -1, won = -1;
  for (int step = 0; step < 20000 && won < 0; ++step) {
    s.Do({{"op", "run"}, {"seconds", 0.25}});
    json st = s.State();
    if (st["GAME_ENDED"].get<bool>()) {
      won = time();
      break;
    }
    ASSERT_FALSE(st["_player_died"].get<bool>());
    if (!st["_in_wave"].get<bool>()) {
      if (s.Do({{"op", "element"}, {"path", "HUD/SKIP"}})["activeInHierarchy"].get<bool>())
        s.Do({{"op", "click"}, {"path", "HUD/SKIP"}});
      continue;
    }
    if (st["Wave_Number"].get<int>() == 4) {
      // The remaining count says "Boss" once the boss is there (the horde's count follows it).
      if (bossSeen < 0 && s.Do({{"op", "element"}, {"name", "Zombies_Remaining_Text"}})["text"] != "Boss") continue;
      if (bossSeen < 0) bossSeen = time();
      // The boss makes its entrance first; then it falls.
      if (time() - bossSeen < 6) continue;
    }
    s.KillAll();
  }
  ASSERT_GT(won, 0) << "the game was not won";
  s.Do({{"op", "run"}, {"seconds", 4}});
  json stats = s.Do({{"op", "state"}, {"component", "RunStats"}})["fields"];
  ASSERT_GE(stats["boss"].get<int>(), 0);
  EXPECT_TRUE(stats["bossEnded"].get<bool>());
  EXPECT_TRUE(stats["won"].get<bool>());
  // The boss came in the quarter second before it was seen, and fell in the one before the win.
  EXPECT_NEAR(stats["bossSeconds"].get<float>(), won - bossSeen, 0.5f);
  const std::vector<std::string> lines = Lines(s.Do({{"op", "element"}, {"name", "Win_Summary"}})["text"]);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Wave reached: 4/4 · waves cleared: 4");
  const std::string boss = engine::Localized(s.world(), "run.boss_" + std::to_string(stats["boss"].get<int>()));
  EXPECT_EQ(lines[7], "Boss: " + boss + ", beaten in " + Clock(stats["bossSeconds"].get<float>()));
  json run = stats["run"];
  EXPECT_EQ(lines[2].rfind("Kills: " + std::to_string(run["kills"].get<int>()) + " (", 0), 0u) << lines[2];
  EXPECT_EQ(Sum(run["kills_by_kind"]), run["kills"].get<int>());
  EXPECT_EQ(s.Do({{"op", "element"}, {"name", "End_Rewards"}})["text"], "Your prizes\n\nXP: 500\nMoney: 1000");
  EXPECT_TRUE(s.Do({{"op", "element"}, {"path", "HUD/WinPanel/Watch_Video"}})["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(s.Do({{"op", "element"}, {"path", "HUD/WaveCard"}})["activeInHierarchy"].get<bool>());
}

}  // namespace
