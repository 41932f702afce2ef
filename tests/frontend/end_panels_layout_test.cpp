// The wave card and the end panels as the window draws them, with the figures of a game played
// on map 1: in both languages, at 800x600 and 1920x1080, at the normal and the largest text
// size, every text fits its box (none clipped, none shrunk past reading, none drawn smaller at the
// largest size than at the normal one), the panel stays on the screen, and no title, line or
// button of it stands over another.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "frontend_test_util.h"
#include "rules/automation_session.h"
#include "test_support.h"

using nlohmann::json;

namespace {

using Game = testing_support::AutomationSession;

// The smallest text a player reads without effort, in pixels; a text asked smaller than this
// (a small window at the normal size) may be drawn at the size asked.
constexpr int kLegiblePixels = 11;

struct Screen {
  int w, h;
  engine::TextSize size;
};
constexpr Screen kScreens[] = {{800, 600, engine::TextSize::Normal},
                               {800, 600, engine::TextSize::Largest},
                               {1920, 1080, engine::TextSize::Normal},
                               {1920, 1080, engine::TextSize::Largest}};

bool Inside(const SDL_FRect& t, const SDL_Rect& box) {
  return t.x >= static_cast<float>(box.x) - 1 && t.y >= static_cast<float>(box.y) - 1 &&
         t.x + t.w <= static_cast<float>(box.x + box.w) + 1 && t.y + t.h <= static_cast<float>(box.y + box.h) + 1;
}

// The boxes of the shown texts under `o`, in picture pixels.
void TextBoxes(const engine::Object& o, int w, int h, std::vector<SDL_Rect>& out) {
  for (const auto& ref : o.children()) {
    const engine::Object* c = ref.Get();
    if (!c || !c->activeInHierarchy()) continue;
    if (c->Get<engine::Text>()) out.push_back(frontend_test::PixelBox(*c, w, h));
    TextBoxes(*c, w, h, out);
  }
}

// Whether a drawn text is one of those boxes' (the same box, to a pixel).
bool OneOf(const SDL_FRect& t, const std::vector<SDL_Rect>& boxes) {
  for (const SDL_Rect& b : boxes)
    if (std::abs(t.x - static_cast<float>(b.x)) <= 1 && std::abs(t.y - static_cast<float>(b.y)) <= 1 &&
        std::abs(t.w - static_cast<float>(b.w)) <= 1 && std::abs(t.h - static_cast<float>(b.h)) <= 1)
      return true;
  return false;
}

bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Plays map 1, shooting every zombie down and skipping the rest times, until `done`.
void KillAllUntil(Game& g, const std::function<bool()>& done) {
  g.Do({{"op", "run"}, {"seconds", 1}});
  for (int i = 0; i < 3000 && !done(); ++i) {
    json st = g.State();
    if (!st["_in_wave"].get<bool>()) {
      if (g.Do({{"op", "element"}, {"path", "HUD/SKIP"}})["activeInHierarchy"].get<bool>())
        g.Do({{"op", "click"}, {"path", "HUD/SKIP"}});
    } else if (st["Wave_Number"].get<int>() < st["_max_waves"].get<int>() ||
               g.Do({{"op", "element"}, {"path", "HUD/Zombies_Remaining_Text"}})["text"] == "Boss") {
      g.KillAll();
    }
    g.Do({{"op", "run"}, {"seconds", 1}});
  }
}

// Every text drawn inside the panel named `name`, on every screen, fits; its shown parts do not
// overlap one another.
void ExpectTheLayoutHolds(Game& g, const std::string& name, std::size_t texts) {
  engine::Object* found = g.world().FindObject(name);
  ASSERT_NE(found, nullptr) << name;
  engine::Object& panel = *found;
  ASSERT_TRUE(panel.activeInHierarchy()) << name;
  std::map<std::string, int> atNormal;  // pixels of each text at the normal size, by screen width
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(name + " at " + std::to_string(s.w) + "x" + std::to_string(s.h) + ", text scale " +
                 std::to_string(engine::TextScale(s.size)));
    g.world().device().screenWidth = s.w;
    g.world().device().screenHeight = s.h;
    g.world().options().Change([&](engine::PlayerOptions& o) { o.textSize = s.size; });
    frontend_test::LivePainter painter(s.w, s.h);
    painter.Draw(g.world());
    const SDL_Rect box = frontend_test::PixelBox(panel, s.w, s.h);
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.w, s.w);
    EXPECT_LE(box.y + box.h, s.h);
    std::vector<SDL_Rect> boxes;
    TextBoxes(panel, s.w, s.h, boxes);
    std::size_t seen = 0;
    for (const frontend::TextLayout& t : painter.painter().text().drawn()) {
      if (!OneOf(t.box, boxes)) continue;
      EXPECT_TRUE(Inside(t.box, box)) << "out of its panel: " << t.text;
      ++seen;
      EXPECT_TRUE(t.fits) << "clipped: " << t.text;
      EXPECT_GE(t.pixels, std::min(t.wanted, kLegiblePixels)) << "shrunk to " << t.pixels << " px: " << t.text;
      // A larger text size may shrink a text to fit, but not below what the normal size draws
      // (give or take one of the renderer's shrinking steps of a tenth).
      const std::string key = std::to_string(s.w) + " " + t.text;
      if (s.size == engine::TextSize::Normal) {
        atNormal[key] = t.pixels;
      } else if (auto n = atNormal.find(key); n != atNormal.end()) {
        EXPECT_GE(static_cast<float>(t.pixels), 0.9f * static_cast<float>(n->second))
            << "smaller than at the normal size: " << t.text;
      }
    }
    EXPECT_GE(seen, texts) << "texts drawn in the panel";
    std::vector<std::pair<std::string, SDL_Rect>> parts;
    for (const auto& ref : panel.children())
      if (const engine::Object* c = ref.Get(); c && c->activeInHierarchy())
        parts.emplace_back(c->name, frontend_test::PixelBox(*c, s.w, s.h));
    for (std::size_t a = 0; a < parts.size(); ++a)
      for (std::size_t b = a + 1; b < parts.size(); ++b)
        EXPECT_FALSE(Overlap(parts[a].second, parts[b].second)) << parts[a].first << " over " << parts[b].first;
  }
}

TEST(EndPanelsLayout, TheWaveCardAndBothEndPanelsFitInBothLanguagesAtEverySizeAndTextSize) {
  frontend_test::KeepTheSessionBusOut();
  for (const char* language : {"en", "pt"}) {
    SCOPED_TRACE(language);
    {
      testing_support::TempDir profile;
      Game g(profile.str());
      g.world().device().language = language;
      g.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
      g.Do({{"op", "load"}, {"scene", 1}});
      KillAllUntil(g, [&] { return !g.State()["_in_wave"].get<bool>(); });
      // The card: its title, its six lines in one text, its button's label.
      ExpectTheLayoutHolds(g, "WaveCard", 3);
      g.Do({{"op", "click"}, {"path", "HUD/SKIP"}});
      g.Do({{"op", "run"}, {"seconds", 12}});
      g.KillAll();
      g.Do({{"op", "run"}, {"seconds", 1}});
      json player = g.Do({{"op", "find"}, {"tag", "Player"}})["objects"][0];
      g.Do({{"op", "damage"}, {"id", player["id"]}, {"amount", 100000}});
      g.Do({{"op", "run"}, {"seconds", 1}});
      // The title, what killed the player, the gains, the summary, three buttons' labels; then
      // with the mark a watched video shows.
      ExpectTheLayoutHolds(g, "Death_Panel", 7);
      g.world().FindByPath("HUD/Death_Panel/RewardsDoubledDeath")->SetActive(true);
      ExpectTheLayoutHolds(g, "Death_Panel", 8);
    }
    testing_support::TempDir profile;
    Game g(profile.str());
    g.world().device().language = language;
    g.Do({{"op", "set_profile"}, {"key", "FavouriteMap"}, {"int", 1}});
    g.Do({{"op", "load"}, {"scene", 1}});
    KillAllUntil(g, [&] { return g.State()["GAME_ENDED"].get<bool>(); });
    g.Do({{"op", "run"}, {"seconds", 4}});
    // The title, the prize, the summary, three buttons' labels; then with the doubled mark.
    ExpectTheLayoutHolds(g, "WinPanel", 6);
    g.world().FindByPath("HUD/WinPanel/DOUBLE_PRIZE")->SetActive(true);
    ExpectTheLayoutHolds(g, "WinPanel", 7);
  }
}

}  // namespace
