// The autoplay demo is also the soak test of the rules: a whole game on a real map, twice with
// the same seed, must end the same way to the last digit.
#include <gtest/gtest.h>

#include "../test_support.h"

using testing_support::RunGame;
using testing_support::TempDir;

namespace {

TEST(Autoplay, PlaysAWholeGameAndReplaysItExactly) {
  TempDir a, b;
  auto first = RunGame({"--headless", "--autoplay", "--scene", "1", "--seed", "1", "--profile-dir", a.str()});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  auto lines = first.outLines();
  ASSERT_FALSE(lines.empty());
  const std::string& summary = lines.back();
  EXPECT_TRUE(summary.rfind("won after", 0) == 0 || summary.rfind("died after", 0) == 0) << summary;
  EXPECT_NE(summary.find("kills"), std::string::npos);
  EXPECT_NE(summary.find("money earned"), std::string::npos);
  if (summary.rfind("won", 0) == 0) {
    // A 4-wave game clears three waves before the boss wave ends it.
    EXPECT_NE(first.out.find("wave 3 cleared"), std::string::npos) << first.out;
  }
  auto second = RunGame({"--headless", "--autoplay", "--scene", "1", "--seed", "1", "--profile-dir", b.str()});
  ASSERT_EQ(second.status, 0);
  EXPECT_EQ(first.out, second.out);
}

}  // namespace
