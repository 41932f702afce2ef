// Health: the fixed order of the damage and death steps with the extension points where they
// stand, the way a hit came, dead objects ignoring damage, overshoot, invulnerability, disposal
// and re-enabling.
#include <string>
#include <vector>

#include "kit/kit_fixture.h"
#include "platform/engine/physics.h"
#include "platform/engine/reflection.h"
#include "platform/engine/ui.h"
#include "platform/kit/ai.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"

using namespace kittest;

namespace {

// Writes down every extension point as the kit calls it, the way a game's subclass would use them.
class RecordingHealth : public kit::Health {
 public:
  std::vector<std::string> log;
  int scale = 1;  // what ModifyIncomingDamage multiplies by

 protected:
  void OnInitialized() override { log.push_back("initialized"); }
  int ModifyIncomingDamage(int damage) override {
    log.push_back("modify:" + std::to_string(damage));
    return damage * scale;
  }
  void OnLethalDamage(engine::Object*) override { log.push_back("lethal:" + std::to_string(currentHealth)); }
  void OnKillStarting() override { log.push_back("killStarting"); }
  void Dispose() override {
    kit::Character* c = character();
    log.push_back(std::string("dispose:") + (c && !c->IsAlive() ? "dead" : "alive") +
                  (object().Get<kit::TopDownController>()->enabled() ? ":controller" : ":nocontroller"));
    kit::Health::Dispose();
  }
};

class HealthTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    engine::Registry::Instance().Register<RecordingHealth>("RecordingHealth").Inherit<kit::Health>();
  }

  // A zombie that stands still, with a model child, an animator and the recording health.
  void Build(const std::string& healthFields) {
    LoadText(R"({"objects": [{"name": "Z", "components": {
      "Character": {"isZombie": true}, "CharacterMovement": {"walkSpeed": 2}, "TopDownController": {"isZombie": true},
      "AIBrain": {"states": [{"name": "Idle", "actions": ["Idle"]}]},
      "SphereCollider": {"radius": 0.4}, "Animator": {},
      "RecordingHealth": {"model": "Z/Model", )" + healthFields + R"(}},
      "children": [{"name": "Model", "components": {"Renderer": {}}}]}]})");
    Frames(1);
    health = Get<RecordingHealth>("Z");
    health->log.clear();
    health->onHit.push_back([this](kit::Health& h) { health->log.push_back("hit:" + std::to_string(h.currentHealth)); });
    health->onDamageTaken.push_back([this](kit::Character*, engine::Object*, int cur, int dmg, int prev) {
      health->log.push_back("taken:" + std::to_string(cur) + "/" + std::to_string(dmg) + "/" + std::to_string(prev));
    });
    health->onDeath.push_back([this](kit::Health& h) {
      health->log.push_back(std::string("death:") + (h.character()->IsAlive() ? "alive" : "dead"));
    });
  }
  RecordingHealth* health = nullptr;
};

TEST_F(HealthTest, StepsRunInOrderWithTheHooksInTheirPlace) {
  Build(R"("initialHealth": 30, "destroyOnDeath": true)");
  health->scale = 2;
  health->Damage(10, nullptr, 0, 0);
  EXPECT_EQ(health->log, (std::vector<std::string>{"modify:10", "hit:10", "taken:10/20/30"}));
  health->log.clear();
  health->Damage(25, nullptr, 0, 0);
  // The hit listeners see the health before it is clamped; the death listeners run before the
  // character is marked dead; disposal comes after the controller was switched off.
  EXPECT_EQ(health->log, (std::vector<std::string>{"modify:25", "hit:-40", "taken:0/50/10", "lethal:0",
                                                   "killStarting", "death:alive", "dispose:dead:nocontroller"}));
  engine::Object* z = Find("Z");
  EXPECT_EQ(health->currentHealth, 0);
  EXPECT_FALSE(z->activeSelf());  // destroy-on-death deactivates
  EXPECT_FALSE(Find("Model")->activeSelf());
  EXPECT_FALSE(z->Get<engine::SphereCollider>()->enabled());
  EXPECT_FALSE(z->Get<kit::AIBrain>()->enabled());
  auto* anim = z->Get<engine::Animator>();
  EXPECT_TRUE(anim->triggers.count("Damage"));
  EXPECT_TRUE(anim->triggers.count("Death"));
  // With an animator, death stops the movement for good.
  auto* m = z->Get<kit::CharacterMovement>();
  EXPECT_FALSE(m->movementAllowed);
  EXPECT_EQ(m->walkSpeed, 0);
}

TEST_F(HealthTest, DeadObjectsIgnoreDamageAndOvershootLeavesZero) {
  Build(R"("initialHealth": 30, "destroyOnDeath": false, "delayBeforeDestruction": 1)");
  health->Damage(1000, nullptr, 0, 0);
  EXPECT_EQ(health->currentHealth, 0);
  EXPECT_TRUE(health->isDead());
  health->log.clear();
  health->Damage(5, nullptr, 0, 0);
  health->Damage(5, nullptr, 0, 5);
  EXPECT_TRUE(health->log.empty());
  EXPECT_EQ(health->currentHealth, 0);
}

TEST_F(HealthTest, AHitRemembersTheWayItCameFromItsDealer) {
  Build(R"("initialHealth": 90)");
  engine::Object* z = Find("Z");
  z->SetPosition({4, 0, 4});
  engine::Object* dealer = world.CreateObject("Dealer");
  struct Case {
    const char* what;
    engine::Object* by;
    engine::Vec3 at;   // the dealer's place
    engine::Vec2 way;  // expected: unit, from the dealer to the one hit
  } cases[] = {
      {"from the east", dealer, {10, 0, 4}, {-1, 0}},
      {"from the south-west, above", dealer, {1, 5, 1}, {0.70710678f, 0.70710678f}},
      {"by no one known", nullptr, {}, {0, 0}},
      {"by itself", z, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dealer->SetPosition(c.at);
    health->Damage(1, c.by, 0, 0);
    EXPECT_NEAR(health->lastHitDirection().x, c.way.x, 1e-5f);
    EXPECT_NEAR(health->lastHitDirection().y, c.way.y, 1e-5f);
  }
}

TEST_F(HealthTest, InvulnerabilityWindowIgnoresHitsInGameTime) {
  struct Case {
    float window;     // seconds of invincibility from the first hit
    int framesLater;  // when the second hit comes
    int expected;     // health after both hits of 10
  } cases[] = {{0.5f, 15, 80}, {0.5f, 29, 80}, {0.5f, 30, 70}, {0.5f, 45, 70}, {0, 1, 70}};
  for (const Case& c : cases) {
    Build(R"("initialHealth": 90)");
    health->Damage(10, nullptr, 0, c.window);
    EXPECT_EQ(health->invulnerable, c.window > 0);
    Frames(c.framesLater);
    health->Damage(10, nullptr, 0, 0);
    EXPECT_EQ(health->currentHealth, c.expected) << c.window << " s, " << c.framesLater << " frames";
  }
}

TEST_F(HealthTest, DisposalFollowsTheDeathOptions) {
  struct Case {
    const char* fields;
    int framesAfter;
    bool exists, active;
  } cases[] = {
      {R"("initialHealth": 10, "destroyOnDeath": true)", 1, true, false},
      {R"("initialHealth": 10, "destroyOnDeath": false)", 1, false, false},
      {R"("initialHealth": 10, "destroyOnDeath": true, "delayBeforeDestruction": 0.5)", 29, true, true},
      {R"("initialHealth": 10, "destroyOnDeath": true, "delayBeforeDestruction": 0.5)", 30, true, false},
      {R"("initialHealth": 10, "destroyOnDeath": false, "delayBeforeDestruction": 0.5)", 31, false, false},
  };
  for (const Case& c : cases) {
    Build(c.fields);
    health->Damage(10, nullptr, 0, 0);
    Frames(c.framesAfter);
    engine::Object* z = Find("Z");
    EXPECT_EQ(z != nullptr, c.exists) << c.fields << " +" << c.framesAfter;
    if (z) {
      EXPECT_EQ(z->activeSelf(), c.active) << c.fields << " +" << c.framesAfter;
    }
  }
}

TEST_F(HealthTest, ReenablingRestoresInitialHealth) {
  Build(R"("initialHealth": 40)");
  health->Damage(15, nullptr, 0, 0);
  ASSERT_EQ(health->currentHealth, 25);
  Find("Z")->SetActive(false);
  Find("Z")->SetActive(true);
  EXPECT_EQ(health->currentHealth, 40);
  health->Heal(100);
  EXPECT_EQ(health->currentHealth, health->maximumHealth);
  EXPECT_FLOAT_EQ(health->healthBarFraction(), 1.0f);
}

}  // namespace
