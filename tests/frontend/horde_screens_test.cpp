// A horde map as the player sees it in the first wave, in a rest time and on the victory panel,
// at two window sizes, drawn by the window frontend's own painter. The game is driven to each
// moment through the automation interface, as the whole-game test drives it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rules/automation_session.h"
#include "frontend_test_util.h"
#include "test_support.h"

using nlohmann::json;

namespace {

struct Color3 {
  int r, g, b;
};

// How many pixels of the box are within `tolerance` of the colour on every channel.
int CountNear(const frontend_test::Picture& p, SDL_Rect box, Color3 c, int tolerance) {
  int n = 0;
  for (int y = std::max(0, box.y); y < std::min(p.h, box.y + box.h); ++y)
    for (int x = std::max(0, box.x); x < std::min(p.w, box.x + box.w); ++x)
      if (std::abs(p.R(x, y) - c.r) <= tolerance && std::abs(p.G(x, y) - c.g) <= tolerance &&
          std::abs(p.B(x, y) - c.b) <= tolerance)
        ++n;
  return n;
}

int DistinctColours(const frontend_test::Picture& p) {
  std::set<std::uint32_t> seen;
  for (std::uint32_t px : p.px) seen.insert(px & 0xF0F0F0u);
  return static_cast<int>(seen.size());
}

using Game = testing_support::AutomationSession;

SDL_Rect Box(engine::World& w, const char* name, int width, int height) {
  engine::Object* o = w.FindObject(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? frontend_test::PixelBox(*o, width, height) : SDL_Rect{0, 0, 0, 0};
}

TEST(HordeScreens, FirstWaveRestTimeAndVictoryAtTwoSizes) {
  frontend_test::KeepTheSessionBusOut();
  testing_support::TempDir profile;
  Game g(profile.str());
  g.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
  g.Do({{"op", "load"}, {"scene", 1}});
  const std::pair<int, int> sizes[] = {{1280, 720}, {800, 600}};
  auto shoot = [&](const std::string& moment) {
    std::vector<frontend_test::Picture> out;
    for (auto [w, h] : sizes) {
      g.world().device().screenWidth = w;
      g.world().device().screenHeight = h;
      out.push_back(frontend_test::Render(g.world(), w, h, "horde_" + moment + "_" + std::to_string(w) + "x" +
                                                               std::to_string(h) + ".png"));
    }
    return out;
  };

  // The first wave, under way: the world is drawn and the HUD's lines are there.
  g.Do({{"op", "run"}, {"seconds", 9}});
  ASSERT_TRUE(g.State()["_in_wave"].get<bool>());
  auto wave = shoot("first_wave");
  for (std::size_t i = 0; i < wave.size(); ++i) {
    auto [w, h] = sizes[i];
    EXPECT_GT(DistinctColours(wave[i]), 150) << w << "x" << h << ": the world looks blank";
    EXPECT_GT(CountNear(wave[i], Box(g.world(), "Wave_Number_text", w, h), {255, 255, 255}, 40), 30) << w;
    EXPECT_GT(CountNear(wave[i], Box(g.world(), "Cash", w, h), {0x7e, 0xe0, 0x7e}, 50), 30) << w;
  }

  // A rest time: the wave is cleared and the skip button is shown.
  for (int i = 0; i < 300 && g.State()["_in_wave"].get<bool>(); ++i) {
    g.KillAll();
    g.Do({{"op", "run"}, {"seconds", 1}});
  }
  ASSERT_FALSE(g.State()["_in_wave"].get<bool>());
  auto rest = shoot("rest_time");
  for (std::size_t i = 0; i < rest.size(); ++i) {
    auto [w, h] = sizes[i];
    SDL_Rect skip = Box(g.world(), "SKIP", w, h);
    EXPECT_GT(CountNear(rest[i], skip, {0x9c, 0x42, 0x21}, 45), skip.w * skip.h / 4) << w << ": no skip button";
  }

  // Victory: every wave cleared and the boss down; the panel names the prize.
  for (int i = 0; i < 3000 && !g.State()["GAME_ENDED"].get<bool>(); ++i) {
    json st = g.State();
    if (!st["_in_wave"].get<bool>()) {
      if (g.Do({{"op", "element"}, {"name", "SKIP"}})["activeInHierarchy"].get<bool>()) g.Do({{"op", "click"}, {"name", "SKIP"}});
    } else if (st["Wave_Number"].get<int>() < 4 ||
               g.Do({{"op", "element"}, {"name", "Zombies_Remaining_Text"}})["text"] == "Boss") {
      g.KillAll();
    }
    g.Do({{"op", "run"}, {"seconds", 1}});
  }
  g.Do({{"op", "run"}, {"seconds", 4}});
  ASSERT_TRUE(g.Do({{"op", "element"}, {"name", "WinPanel"}})["activeInHierarchy"].get<bool>());
  auto win = shoot("victory");
  for (std::size_t i = 0; i < win.size(); ++i) {
    auto [w, h] = sizes[i];
    SDL_Rect panel = Box(g.world(), "WinPanel", w, h);
    EXPECT_GT(CountNear(win[i], panel, {0x0b, 0x1e, 0x14}, 30), panel.w * panel.h / 3) << w << ": no victory panel";
    EXPECT_GT(CountNear(win[i], Box(g.world(), "End_Rewards", w, h), {255, 255, 255}, 40), 60) << w << ": no prize text";
  }
}

// The end panels' prize lines, which take four lines, end above the panels' buttons at every
// screen shape: none of the video's, the again or the menu button's box meets the lines' box.
TEST(HordeScreens, TheEndPanelsPrizeLinesKeepClearOfTheirButtons) {
  testing_support::TempDir profile;
  Game g(profile.str());
  g.Do({{"op", "load"}, {"scene", 1}});
  struct Panel {
    const char* lines;
    std::vector<const char*> buttons;
  };
  const Panel panels[] = {
      {"HUD/Death_Panel/XPGAINED", {"HUD/Death_Panel/Watch_Video", "HUD/Death_Panel/Death_Again", "HUD/Death_Panel/Death_Menu"}},
      {"HUD/WinPanel/End_Rewards", {"HUD/WinPanel/Watch_Video", "HUD/WinPanel/Win_Again", "HUD/WinPanel/Win_Menu"}},
  };
  auto rect = [&](const char* path) {
    const engine::Object* o = g.world().FindByPath(path);
    if (!o) throw std::runtime_error(std::string("no object at ") + path);
    return o->Get<engine::RectTransform>()->PixelRect();
  };
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 600}, std::pair{844, 390}}) {
    g.world().device().screenWidth = w;
    g.world().device().screenHeight = h;
    for (const Panel& p : panels) {
      const auto lines = rect(p.lines);
      for (const char* button : p.buttons) {
        const auto b = rect(button);
        EXPECT_FALSE(lines.x < b.x + b.w && b.x < lines.x + lines.w && lines.y < b.y + b.h && b.y < lines.y + lines.h)
            << w << "x" << h << ": " << p.lines << " meets " << button;
      }
    }
  }
}

}  // namespace
