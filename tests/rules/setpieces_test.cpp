// The maps' small scripted objects in a small scene: barrels that come back, the loot spot, a
// rocket's impact, the vomit zone's splash, effects that switch themselves off, turning
// decorations; all in game time, so a pause stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/object.h"
#include "rules_harness.h"

namespace {

using nlohmann::json;
using rules_test::Game;

// With no components, such an object changes only when a script or the test switches it, so Shown
// on it reveals what the script under test did.
json Plain(const std::string& name, bool active = true) { return {{"name", name}, {"active", active}}; }

// The script looks at the barrels every 2 s and counts 30 s from the check that finds one gone. A
// barrel lost just after a check therefore waits almost 32 s, one lost just before a check barely
// more than 30 s.
TEST(SetPieces, TheFirstTwoBarrelsComeBackThirtyToThirtyTwoSecondsAfterTheyBlewUp) {
  Game g;
  json scene = {{"name", "barrels"},
                {"objects",
                 {Plain("B0"), Plain("B1"), Plain("B2"),
                  {{"name", "Respawn"},
                   {"components", {{"ExplodeBarrelsRespawnScript", {{"Barrels", {"B0", "B1", "B2"}}}}}}}}}};
  g.LoadText(scene.dump());
  g.Run(1);  // the first check, at 0 s
  g.Object("B0").SetActive(false);  // just after a check: found at 2 s, back at 32 s
  g.RunSeconds(3.9f);
  g.Object("B1").SetActive(false);  // just before the check at 4 s: back at 34 s
  g.Object("B2").SetActive(false);  // only the first two come back
  // Brings the total to 31.9 s, a tenth before B0 is due; the next 0.2 s step crosses the 32 s
  // mark.
  g.RunSeconds(31.9f - 3.9f);
  EXPECT_FALSE(g.Shown("B0"));
  g.RunSeconds(0.2f);
  EXPECT_TRUE(g.Shown("B0"));
  EXPECT_FALSE(g.Shown("B1"));
  g.RunSeconds(2);
  EXPECT_TRUE(g.Shown("B1"));
  g.RunSeconds(40);
  EXPECT_FALSE(g.Shown("B2"));
  // Blown up again, it comes back again; while the game is paused, never.
  g.Object("B0").SetActive(false);
  // At time scale 0 the 2400 frames below add no game time, so neither the checks nor the 30 s
  // wait move on.
  g.world().SetTimeScale(0);
  g.Run(60 * 40);
  EXPECT_FALSE(g.Shown("B0"));
  g.world().SetTimeScale(1);
  // The longest possible wait, 2 s to the next check plus 30 s, with a tenth to spare, since the
  // test does not know where in the check cycle the barrel went.
  g.RunSeconds(32.1f);
  EXPECT_TRUE(g.Shown("B0"));
}

TEST(SetPieces, TheLootSpotBringsAPickupBackEveryTwentySeconds) {
  Game g;
  json scene = {{"name", "loot"},
                {"objects",
                 {Plain("L0", false), Plain("L1", false),
                  {{"name", "Spot"}, {"components", {{"RandomLootScript", {{"Loot", {"L0", "L1"}}}}}}}}}};
  g.LoadText(scene.dump());
  g.RunSeconds(19.9f);
  EXPECT_FALSE(g.Shown("L0") || g.Shown("L1"));
  g.RunSeconds(0.2f);
  // Unequal flags mean exactly one of the two is active; both or neither would fail.
  EXPECT_TRUE(g.Shown("L0") != g.Shown("L1")) << "one pickup, drawn at random";
  // Three more draws fall in this minute, at 40, 60 and 80 s. A draw may pick the same pickup
  // again, so only one of them is sure to be active.
  g.RunSeconds(60);
  EXPECT_TRUE(g.Shown("L0") || g.Shown("L1"));
}

TEST(SetPieces, ImpactsAndTheVomitZoneAnswerWhatWalksIn) {
  Game g;
  json walker = {{"name", "Walker"}, {"layer", 8}, {"position", {20, 0, 0}},
                 {"components", {{"SphereCollider", {{"radius", 0.5}}}, {"Rigidbody", {{"isKinematic", true}}}}}};
  // A copy by value: the new name and layer leave the walker's own description untouched. Both
  // bodies wait at x = 20, ten units from the nearer zone.
  json stranger = walker;
  stranger["name"] = "Stranger";
  stranger["layer"] = 3;
  json scene = {{"name", "zones"},
                {"objects",
                 {Plain("Explosion", false), walker, stranger,
                  {{"name", "Impact"}, {"position", {0, 0, 0}},
                   {"components", {{"SphereCollider", {{"isTrigger", true}, {"radius", 1}}},
                                   {"RocketMissileExplosionScript", {{"Explode", "Explosion"}}}}}},
                  {{"name", "Vomit"}, {"position", {10, 0, 0}},
                   {"components", {{"SphereCollider", {{"isTrigger", true}, {"radius", 1}}},
                                   {"PukeVisionEffectScript", {{"layer", 1 << 8}}}}}}}}};
  g.LoadText(scene.dump());
  g.Run(2);
  // Counts the splashes in the world's current effect list, so it has to be called right after the
  // frame in which the body entered.
  auto splashes = [&] {
    const auto& fx = g.world().frameEffects();
    return std::count_if(fx.begin(), fx.end(), [](const engine::EffectEvent& e) { return e.name == "splatter"; });
  };
  g.Object("Stranger").SetPosition({10, 0, 0});
  g.Run(1);
  EXPECT_EQ(splashes(), 0) << "a layer outside the mask leaves the screen as it is";
  // The stranger is still standing in the zone, so the single splash counted next is the walker's
  // alone: layer 8 is in the mask 1 << 8, layer 3 is not.
  g.Object("Walker").SetPosition({10, 0, 0});
  g.Run(1);
  ASSERT_EQ(splashes(), 1);
  const engine::EffectEvent& e = g.world().frameEffects().back();
  EXPECT_GT(e.color.g, e.color.r) << "green";
  EXPECT_FLOAT_EQ(e.intensity, 3);
  EXPECT_FALSE(g.Shown("Explosion"));
  // The impact has no layer mask in its settings, so the same stranger that the vomit zone ignored
  // sets it off.
  g.Object("Stranger").SetPosition({0, 0, 0});
  g.Run(1);
  EXPECT_TRUE(g.Shown("Explosion")) << "whatever enters";
}

TEST(SetPieces, EffectsSwitchThemselvesOffOnceAndDecorationsTurnADegreeASecond) {
  Game g;
  json scene = {{"name", "effects"},
                {"objects",
                 {{{"name", "Flash"}, {"components", {{"DestroySomethingScript", json::object()}}}},
                  {{"name", "Statue"}, {"components", {{"RotateY", json::object()}}}}}}};
  g.LoadText(scene.dump());
  g.RunSeconds(0.35f);
  EXPECT_TRUE(g.Shown("Flash"));
  g.RunSeconds(0.1f);
  EXPECT_FALSE(g.Shown("Flash"));
  // The switch-off happened between 0.35 and 0.45 s; two more seconds are several times that
  // delay, so a timer that started again would show.
  g.Object("Flash").SetActive(true);
  g.RunSeconds(2);
  EXPECT_TRUE(g.Shown("Flash")) << "switched back on, it stays";
  const float y = g.Object("Statue").eulerAngles.y;
  // 0.35 + 0.1 + 2 = 2.45 s of game time at one degree a second; the tolerance covers the rounding
  // to whole frames.
  EXPECT_NEAR(y, 2.45f, 0.05f);
  g.world().SetTimeScale(0);
  g.RunSeconds(5);
  EXPECT_FLOAT_EQ(g.Object("Statue").eulerAngles.y, y);
}

}  // namespace
