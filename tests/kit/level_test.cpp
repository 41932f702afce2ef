// The level manager's feedback sets.
#include <string>

#include "kit/kit_fixture.h"
#include "platform/kit/character.h"
#include "platform/kit/damage.h"
#include "platform/kit/health.h"
#include "platform/kit/kit.h"
#include "platform/kit/level.h"

using namespace kittest;

namespace {

// Adds only a way to count, by exact name, the effects that the world has logged.
class LevelTest : public KitTest {
 public:
  int Effects(const std::string& name) {
    int n = 0;
    for (const auto& e : world.frameEffects()) n += e.name == name ? 1 : 0;
    return n;
  }
};

// Health 30 less 10 damage leaves 20, so the hit feedback is due and the death one is not.
TEST_F(LevelTest, FeedbackSetsPlayAsEffectsAndSounds) {
  LoadText(R"({"objects": [{"name": "Barrel", "components": {
    "Health": {"initialHealth": 30, "hitFeedback": "hit", "deathFeedback": "death"},
    "Feedbacks": {"sets": [{"name": "hit", "effects": ["sparks", "screen_shake"], "intensity": 0.5, "sound": "hit_wall", "volume": 0.7}]}}}]})");
  Frames(1);
  // Anything logged or queued during the first frame is dropped here, so the counts below come
  // from the one Damage call alone.
  world.frameEffects().clear();
  world.DrainSounds();
  Get<kit::Health>("Barrel")->Damage(10, nullptr, 0, 0);
  EXPECT_EQ(Effects("hit"), 1);  // the named effect itself
  EXPECT_EQ(Effects("sparks"), 1);
  EXPECT_EQ(Effects("screen_shake"), 1);
  // Reads the last effect logged, which must carry the set's own intensity.
  EXPECT_FLOAT_EQ(world.frameEffects().back().intensity, 0.5f);
  auto sounds = world.DrainSounds();
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "hit_wall");
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.7f);
}

}  // namespace
