// The window's HUD on the first horde map, driven through the automation interface: what it shows
// is what the kit holds (the player's health, the weapon's magazine and reload, the inventory's
// reserve), the health bar runs from green to red, pointers at the screen's edge lead to the
// nearest zombies and every boss out of view, and the count of zombies left carries its caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "rules/automation_session.h"
#include "frontend/sdl/hud_painter.h"
#include "frontend/sdl/sprites.h"
#include "frontend_test_util.h"
#include "platform/engine/ui.h"
#include "platform/kit/character.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"
#include "platform/kit/weapons.h"
#include "test_support.h"

using nlohmann::json;

namespace {

constexpr int kW = 1280, kH = 720;

struct HudOnMap1 : ::testing::Test {
  void SetUp() override {
    frontend_test::KeepTheSessionBusOut();
    g.world().device().screenWidth = kW;
    g.world().device().screenHeight = kH;
    g.Do({{"op", "load"}, {"scene", 1}});
    g.Do({{"op", "run"}, {"seconds", 9}});
    ASSERT_TRUE(frontend::HordeInPlay(g.world()));
    player = g.world().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    character = player->Get<kit::Character>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->health(), nullptr);
  }
  frontend_test::Picture Draw() { return live.Draw(g.world()); }
  const frontend::HudModel& Model() { return live.painter().hud().model(); }
  kit::Weapon& Held() {
    kit::Weapon* w = character->handleWeapon() ? character->handleWeapon()->weapon() : nullptr;
    if (!w) throw std::runtime_error("the player holds no weapon");
    return *w;
  }
  // A living zombie of the wave, or a new walker when none is left.
  engine::Object& Zombie(int skip = 0) {
    for (engine::Object* o : g.world().objects())
      if (auto* c = o->Get<kit::Character>(); c && o->activeInHierarchy() && c->IsAlive() && !c->IsPlayer() && skip-- <= 0) return *o;
    return Spawn("Zombie_Walker");
  }
  engine::Object& Spawn(const std::string& templ) {
    const engine::Object* t = g.world().FindTemplate(templ);
    if (!t) throw std::runtime_error("no template " + templ);
    engine::Object* o = g.world().Instantiate(*t, player->position() + engine::Vec3{0, 0, 60});
    g.world().Step();  // its controller joins the crowd at its start
    return *o;
  }
  void Teleport(engine::Object& o, engine::Vec3 offset) {
    const engine::Vec3 p = player->position() + offset;
    g.Do({{"op", "teleport"}, {"id", o.id()}, {"position", {p.x, p.y, p.z}}});
  }

  testing_support::TempDir profile;
  testing_support::AutomationSession g{profile.str()};
  frontend_test::LivePainter live{kW, kH};
  engine::Object* player = nullptr;
  kit::Character* character = nullptr;
};

// The mean colour of a small box of the picture.
std::array<int, 3> MeanColour(const frontend_test::Picture& p, int x, int y, int half = 3) {
  std::array<int, 3> sum{0, 0, 0};
  int n = 0;
  for (int yy = y - half; yy <= y + half; ++yy)
    for (int xx = x - half; xx <= x + half; ++xx, ++n) sum[0] += p.R(xx, yy), sum[1] += p.G(xx, yy), sum[2] += p.B(xx, yy);
  for (int& c : sum) c /= n;
  return sum;
}

TEST_F(HudOnMap1, HealthIsThePlayersAndItsBarRunsFromGreenToRed) {
  kit::Health& health = *character->health();
  // The bar's left end at 1280x720, clear of the number in its middle.
  const int barX = 64, barY = 689;
  struct Case {
    float share;
    const char* look;
  };
  for (const Case& c : {Case{1.0f, "green"}, Case{0.5f, "yellow"}, Case{0.12f, "red"}}) {
    SCOPED_TRACE(c.look);
    health.currentHealth = static_cast<int>(std::lround(static_cast<float>(health.maximumHealth) * c.share));
    const frontend_test::Picture p = Draw();
    EXPECT_TRUE(Model().shown);
    EXPECT_EQ(Model().health, health.currentHealth);
    EXPECT_EQ(Model().maxHealth, health.maximumHealth);
    const auto [r, gr, b] = MeanColour(p, barX, barY);
    const std::string look = c.look;
    const bool right = look == "green" ? gr > r + 60 : look == "yellow" ? r > 150 && gr > 150 && b < 120 : r > gr + 80;
    EXPECT_TRUE(right) << r << "," << gr << "," << b;
  }
}

TEST_F(HudOnMap1, MagazineReserveAndReloadAreTheKits) {
  kit::Weapon& w = Held();
  Draw();
  const frontend::HudModel& m = Model();
  ASSERT_TRUE(m.armed);
  EXPECT_EQ(m.weaponLook, w.look);
  EXPECT_GE(m.weaponItem, 0);
  EXPECT_EQ(m.weaponItem, frontend::WeaponItemForName(w.look));
  EXPECT_EQ(m.magazineSize, w.magazineSize);
  EXPECT_EQ(m.magazine, w.currentAmmo);
  ASSERT_GT(w.AmmoInStore(), 0);
  EXPECT_EQ(m.reserve, w.AmmoInStore());

  // A few shots: the magazine the HUD shows goes down with the weapon's.
  g.Do({{"op", "input"}, {"aim", {1, 0}}, {"fire", true}});
  g.Do({{"op", "run"}, {"seconds", 0.6}});
  g.Do({{"op", "input"}, {"fire", false}});
  g.Do({{"op", "run"}, {"seconds", 0.4}});
  Draw();
  ASSERT_LT(w.currentAmmo, w.magazineSize);
  ASSERT_EQ(w.state, kit::WeaponState::Idle);
  EXPECT_EQ(Model().magazine, w.currentAmmo);
  EXPECT_FALSE(Model().reloading);
  const int reserveBefore = w.AmmoInStore(), missing = w.magazineSize - w.currentAmmo;

  // The reload, drawn frame by frame as the window draws it: the ring fills from empty to full.
  g.Do({{"op", "input"}, {"buttons", {"reload"}}});
  float last = -1, most = 0;
  int reloadingFrames = 0;
  for (int frame = 0; frame < 60 * 5; ++frame) {
    g.world().Step();
    if (frame == 0) g.Do({{"op", "input"}, {"buttons", json::array()}});
    Draw();
    EXPECT_EQ(Model().reloading, w.state == kit::WeaponState::Reloading) << "frame " << frame;
    if (!Model().reloading) {
      if (reloadingFrames > 0) break;
      continue;
    }
    ++reloadingFrames;
    EXPECT_GE(Model().reloadProgress, last) << "frame " << frame;
    last = Model().reloadProgress;
    most = std::max(most, last);
  }
  EXPECT_NEAR(static_cast<float>(reloadingFrames) / 60.0f, w.reloadTime, 0.05f);
  EXPECT_GT(most, 0.95f);
  EXPECT_EQ(Model().magazine, w.magazineSize);
  EXPECT_EQ(Model().reserve, reserveBefore - missing);
  EXPECT_EQ(Model().reserve, w.AmmoInStore());
}

// A zombie out of view in each direction gets a pointer on that edge, in line with the player;
// where the edge there is taken by a piece of the HUD (the wave line and the zombie count above,
// the inventory bar below) it stands on the same line just inside that piece.
TEST_F(HudOnMap1, AZombieOutOfViewGetsAPointerOnThatEdge) {
  struct Case {
    const char* edge;
    engine::Vec3 offset;  // metres from the player
    const char* inside;   // the HUD piece on that stretch of the edge, or null
  };
  const Case cases[] = {{"right", {20, 0, 0}, nullptr},
                        {"left", {-20, 0, 0}, nullptr},
                        {"bottom, over the inventory bar", {0, 0, -14}, "InventoryBar"},
                        {"top right, beside the zombie cap's panel", {22.1f, 0, 12.6f}, nullptr},
                        {"top, under the zombie count's caption", {0, 0, 14}, "Zombies_Left_Label"}};
  engine::Object& zombie = Zombie();
  constexpr float kInset = 18;  // pixels from the screen's edge at 1280x720
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    Teleport(zombie, c.offset);
    const frontend_test::Picture p = Draw();
    const SDL_FPoint at = live.painter().view().ToScreen(player->position());
    const float len = c.offset.Length();
    const SDL_FPoint d{c.offset.x / len, -c.offset.z / len};
    // Where the line from the player crosses the border drawn a margin inside the screen.
    float t = 1e9f;
    if (d.x > 1e-3f) t = std::min(t, (kW - kInset - at.x) / d.x);
    if (d.x < -1e-3f) t = std::min(t, (kInset - at.x) / d.x);
    if (d.y > 1e-3f) t = std::min(t, (kH - kInset - at.y) / d.y);
    if (d.y < -1e-3f) t = std::min(t, (kInset - at.y) / d.y);
    SDL_FPoint want{at.x + d.x * t, at.y + d.y * t};
    if (c.inside) {
      const SDL_Rect piece = frontend_test::PixelBox(*g.world().FindObject(c.inside), kW, kH);
      want.y = d.y < 0 ? static_cast<float>(piece.y + piece.h) + kInset : static_cast<float>(piece.y) - kInset;
    }
    const frontend::HudPointer* hit = nullptr;
    for (const auto& ptr : Model().pointers)
      if (std::fabs(ptr.at.x - want.x) < 4 && std::fabs(ptr.at.y - want.y) < 4) hit = &ptr;
    ASSERT_NE(hit, nullptr) << "no pointer at " << want.x << "," << want.y;
    EXPECT_FALSE(hit->boss);
    EXPECT_NEAR(hit->metres, len, 0.05f);
    EXPECT_NEAR(hit->direction.x, d.x, 1e-3f);
    EXPECT_NEAR(hit->direction.y, d.y, 1e-3f);
    // It is drawn: the pointer's red just behind its tip.
    const auto [r, gr, b] = MeanColour(p, static_cast<int>(hit->at.x - d.x * 8), static_cast<int>(hit->at.y - d.y * 8), 1);
    EXPECT_TRUE(r > 180 && gr < 140 && b < 120) << r << "," << gr << "," << b;
  }
  // Back in view, it has none.
  const int outOfView = Model().zombiesOutOfView;
  Teleport(zombie, {4, 0, 0});
  Draw();
  EXPECT_EQ(Model().zombiesOutOfView, outOfView - 1);
}

// Zombies all round, out of view: no pointer lies on a piece of the HUD (the rules' texts, bars,
// panel and buttons, the health and weapon card), in a wave or in the rest time, on a monitor, an
// old 4:3 screen or a phone held sideways.
TEST_F(HudOnMap1, PointersNeverLieOnTheHud) {
  const char* pieces[] = {"Cash", "LEVEL_TEXT", "Level_Back", "Wave_Number_text", "Zombies_Remaining_Text",
                          "Zombies_Left_Label", "CountDownTimer", "CountDown_Label", "MaxZ_Panel", "PAUSE_BUTTON",
                          "InventoryBar", "SKIP", "Watch_Cash", "SHOPBUTTON", "WaypointIndicator"};
  struct Size {
    int w, h;
  };
  for (const bool rest : {false, true}) {
    if (rest)
      for (int i = 0; i < 300 && g.State()["_in_wave"].get<bool>(); ++i) {
        g.KillAll();
        g.Do({{"op", "run"}, {"seconds", 1}});
      }
    ASSERT_EQ(g.State()["_in_wave"].get<bool>(), !rest);
    constexpr int kRing = 24;
    for (int i = 0; i < kRing; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / kRing;
      Teleport(Zombie(i), {std::cos(a) * 34, 0, std::sin(a) * 26});
    }
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{844, 390}}) {
      SCOPED_TRACE(std::string(rest ? "rest time " : "wave ") + std::to_string(size.w) + "x" + std::to_string(size.h));
      g.world().device().screenWidth = size.w;
      g.world().device().screenHeight = size.h;
      g.Do({{"op", "run"}, {"seconds", 1}});  // the shop's pointer is placed once a second
      frontend_test::LivePainter painter{size.w, size.h};
      painter.Draw(g.world());
      const frontend::HudModel& m = painter.painter().hud().model();
      std::vector<SDL_Rect> boxes;
      for (const char* name : pieces)
        if (const engine::Object* o = g.world().FindObject(name); o && engine::ShownOnScreen(*o))
          boxes.push_back(frontend_test::PixelBox(*o, size.w, size.h));
      // The health and weapon card of the bottom left, as the HUD draws it.
      const float s = std::min(static_cast<float>(size.w) / 1280.0f, static_cast<float>(size.h) / 720.0f);
      boxes.push_back({0, static_cast<int>(static_cast<float>(size.h) - 118 * s), static_cast<int>(354 * s), static_cast<int>(118 * s)});
      int drawn = 0;
      for (const frontend::HudPointer& ptr : m.pointers) {
        if (ptr.folded) continue;
        ++drawn;
        for (const SDL_Rect& b : boxes)
          for (const float back : {0.0f, 8.0f}) {
            const SDL_FPoint q{ptr.at.x - ptr.direction.x * back * s, ptr.at.y - ptr.direction.y * back * s};
            EXPECT_FALSE(q.x >= static_cast<float>(b.x) && q.x <= static_cast<float>(b.x + b.w) && q.y >= static_cast<float>(b.y) &&
                         q.y <= static_cast<float>(b.y + b.h))
                << "a pointer at " << ptr.at.x << "," << ptr.at.y << " on the box " << b.x << "," << b.y << " " << b.w << "x" << b.h;
          }
      }
      EXPECT_GE(drawn, 4) << "the pointers should lead all round";
    }
  }
}

// The player (and a boss in its entrance, under its own close camera) in each corner of the map:
// the view stops at the map's edge and never shows what lies past it, at every screen's shape.
TEST_F(HudOnMap1, TheViewStopsAtTheMapsEdge) {
  const kit::MapGrid* grid = g.world().FindComponent<kit::MapGrid>();
  ASSERT_NE(grid, nullptr);
  const float mapW = static_cast<float>(grid->width()), mapH = static_cast<float>(grid->height());
  // The walkable cell nearest to a corner (0 or 1 along each side).
  auto corner = [&](int cx, int cz) {
    engine::Vec3 best;
    float bestD = 1e9f;
    for (int z = 0; z < grid->height(); ++z)
      for (int x = 0; x < grid->width(); ++x) {
        const float wx = static_cast<float>(x) + 0.5f, wz = static_cast<float>(z) + 0.5f;
        const float d = std::fabs(wx - static_cast<float>(cx) * mapW) + std::fabs(wz - static_cast<float>(cz) * mapH);
        if (grid->IsWalkable(wx, wz) && d < bestD) bestD = d, best = {wx, 0, wz};
      }
    return best;
  };
  struct Size {
    int w, h;
  };
  auto within = [&](const frontend::View& v, const std::string& what) {
    const engine::Vec2 a = v.ToGround(0, 0), b = v.ToGround(static_cast<float>(v.width), static_cast<float>(v.height));
    const float viewW = b.x - a.x, viewH = a.y - b.y;
    SCOPED_TRACE(what);
    if (viewW <= mapW) {
      EXPECT_GE(a.x, -0.05f);
      EXPECT_LE(b.x, mapW + 0.05f);
    } else {
      EXPECT_NEAR(a.x, mapW - b.x, 0.05f) << "a map narrower than the view is centred in it";
    }
    if (viewH <= mapH) {
      EXPECT_GE(b.y, -0.05f);
      EXPECT_LE(a.y, mapH + 0.05f);
    } else {
      EXPECT_NEAR(b.y, mapH - a.y, 0.05f);
    }
  };
  for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{844, 390}}) {
    g.world().device().screenWidth = size.w;
    g.world().device().screenHeight = size.h;
    frontend_test::LivePainter painter{size.w, size.h};
    for (const auto& [cx, cz] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
      const engine::Vec3 at = corner(cx, cz);
      g.Do({{"op", "teleport"}, {"id", player->id()}, {"position", {at.x, at.y, at.z}}});
      g.Do({{"op", "run"}, {"seconds", 1}});
      painter.Draw(g.world());
      within(painter.painter().view(), std::to_string(size.w) + "x" + std::to_string(size.h) + " player in corner " +
                                           std::to_string(cx) + "," + std::to_string(cz));
    }
  }
  // A boss's entrance in the far corner: its close view stays over the map too.
  engine::Object& boss = Spawn("Boss_Clown");
  const engine::Vec3 far = corner(1, 1);
  g.Do({{"op", "teleport"}, {"id", boss.id()}, {"position", {far.x, far.y, far.z}}});
  g.Do({{"op", "run"}, {"seconds", 2}});  // the cut comes a second after it appears
  ASSERT_TRUE(engine::ViewIsCut(g.world()));
  frontend_test::LivePainter painter{kW, kH};
  g.world().device().screenWidth = kW;
  g.world().device().screenHeight = kH;
  painter.Draw(g.world());
  ASSERT_TRUE(painter.painter().view().cut);
  within(painter.painter().view(), "the boss's camera");
}

// The get-ready banner and the count-downs keep to the top of the screen, off the player.
TEST_F(HudOnMap1, TheCountDownsLeaveThePlayerInSight) {
  struct Size {
    int w, h;
  };
  for (const bool rest : {false, true}) {
    if (rest) {
      for (int i = 0; i < 300 && g.State()["_in_wave"].get<bool>(); ++i) {
        g.KillAll();
        g.Do({{"op", "run"}, {"seconds", 1}});
      }
    } else {
      g.Do({{"op", "load"}, {"scene", 1}});
      g.Do({{"op", "run"}, {"seconds", 2}});
      player = g.world().FindWithTag("Player");
      ASSERT_NE(player, nullptr);
    }
    const json caption = g.Do({{"op", "element"}, {"name", "CountDown_Label"}});
    EXPECT_TRUE(caption["activeInHierarchy"].get<bool>());
    EXPECT_EQ(caption["text"], "Next wave in");
    const char* shown[] = {"CountDownTimer", "CountDown_Label", rest ? "SKIP" : "Get_Ready"};
    for (const Size size : {Size{1280, 720}, Size{800, 600}, Size{844, 390}}) {
      SCOPED_TRACE(std::string(rest ? "rest time " : "get ready ") + std::to_string(size.w) + "x" + std::to_string(size.h));
      frontend_test::LivePainter painter{size.w, size.h};
      painter.Draw(g.world());
      const frontend::HudModel& m = painter.painter().hud().model();
      const float r = m.playerRadius * 1.5f;
      for (const char* name : shown) {
        const engine::Object* o = g.world().FindObject(name);
        ASSERT_TRUE(o && engine::ShownOnScreen(*o)) << name;
        const SDL_Rect b = frontend_test::PixelBox(*o, size.w, size.h);
        const bool clear = m.playerAt.x + r < static_cast<float>(b.x) || m.playerAt.x - r > static_cast<float>(b.x + b.w) ||
                           m.playerAt.y + r < static_cast<float>(b.y) || m.playerAt.y - r > static_cast<float>(b.y + b.h);
        EXPECT_TRUE(clear) << name << " covers the player at " << m.playerAt.x << "," << m.playerAt.y;
      }
    }
  }
}

TEST_F(HudOnMap1, ThePausePanelsShadeCoversTheHudsOwnMarks) {
  engine::Object& zombie = Zombie();
  Teleport(zombie, {20, 0, 0});
  auto pointerRed = [&] {
    const frontend_test::Picture p = Draw();
    for (const auto& ptr : Model().pointers) {
      const auto [r, gr, b] = MeanColour(p, static_cast<int>(ptr.at.x - ptr.direction.x * 6), static_cast<int>(ptr.at.y - ptr.direction.y * 6), 1);
      if (r > 180 && gr < 140 && b < 120) return true;
    }
    return false;
  };
  ASSERT_TRUE(pointerRed());
  g.Do({{"op", "click"}, {"path", "HUD/PAUSE_BUTTON"}});
  g.Do({{"op", "run"}, {"frames", 1}});
  EXPECT_FALSE(pointerRed()) << "a pointer showed over the pause panel's shade";
}

// Many zombies out of view: pointers to the nearest eight only, nearest first, the farther ones
// fainter; a boss always has one, larger in its own colour.
TEST_F(HudOnMap1, PointersGoToTheNearestEightAndEveryBoss) {
  for (int i = 0; i < 14; ++i) Teleport(Zombie(i), {std::cos(0.4f * static_cast<float>(i)) * (22.0f + 3.0f * static_cast<float>(i)), 0,
                                                    std::sin(0.4f * static_cast<float>(i)) * (22.0f + 3.0f * static_cast<float>(i))});
  engine::Object& boss = Spawn("Boss_Giant");
  Teleport(boss, {-40, 0, -25});
  const frontend_test::Picture p = Draw();

  // Every living zombie out of view, measured here from the objects themselves.
  const frontend::View& view = live.painter().view();
  std::vector<float> zombies;
  for (engine::Object* o : g.world().objects()) {
    auto* c = o->Get<kit::Character>();
    if (!c || !o->activeInHierarchy() || !c->IsAlive() || c->IsPlayer() || c->look.starts_with("boss")) continue;
    if (!view.Visible(o->position(), 0)) zombies.push_back(o->position().FlatDistance(player->position()));
  }
  std::sort(zombies.begin(), zombies.end());
  ASSERT_GE(zombies.size(), 9u);

  std::vector<const frontend::HudPointer*> plain, bosses;
  for (const auto& ptr : Model().pointers) (ptr.boss ? bosses : plain).push_back(&ptr);
  ASSERT_EQ(plain.size(), static_cast<std::size_t>(frontend::HudPainter::kNearestPointers));
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_NEAR(plain[i]->metres, zombies[i], 0.05f) << i;
  EXPECT_GT(plain.front()->alpha, plain.back()->alpha);
  ASSERT_EQ(bosses.size(), 1u);
  EXPECT_NEAR(bosses[0]->metres, engine::Vec3(-40, 0, -25).Length(), 0.05f);
  // The boss's pointer, towards the bottom left but clear of the health and weapon card, in its
  // own purple.
  const frontend::HudPointer& b = *bosses[0];
  EXPECT_TRUE(b.at.x > 354 + 17 || b.at.y < kH - 118 - 17) << b.at.x << "," << b.at.y;
  const auto [r, gr, bl] = MeanColour(p, static_cast<int>(b.at.x - b.direction.x * 9), static_cast<int>(b.at.y - b.direction.y * 9), 1);
  EXPECT_TRUE(bl > r && bl > gr + 50) << r << "," << gr << "," << bl;
}

TEST_F(HudOnMap1, TheZombieCountCarriesItsCaption) {
  ASSERT_TRUE(g.Do({{"op", "element"}, {"name", "Zombies_Remaining_Text"}})["activeInHierarchy"].get<bool>());
  json caption = g.Do({{"op", "element"}, {"name", "Zombies_Left_Label"}});
  EXPECT_EQ(caption["text"], "Zombies left");
  EXPECT_TRUE(caption["activeInHierarchy"].get<bool>());
  // It sits right under the number.
  engine::Object* number = g.world().FindObject("Zombies_Remaining_Text");
  engine::Object* label = g.world().FindObject("Zombies_Left_Label");
  ASSERT_TRUE(number && label);
  const SDL_Rect n = frontend_test::PixelBox(*number, kW, kH), l = frontend_test::PixelBox(*label, kW, kH);
  EXPECT_NEAR(l.y, n.y + n.h, 3);
  EXPECT_NEAR(l.x + l.w / 2, n.x + n.w / 2, 1);
  // Hidden with the number in the rest time.
  for (int i = 0; i < 300 && g.State()["_in_wave"].get<bool>(); ++i) {
    g.KillAll();
    g.Do({{"op", "run"}, {"seconds", 1}});
  }
  ASSERT_FALSE(g.Do({{"op", "element"}, {"name", "Zombies_Remaining_Text"}})["activeInHierarchy"].get<bool>());
  EXPECT_FALSE(g.Do({{"op", "element"}, {"name", "Zombies_Left_Label"}})["activeInHierarchy"].get<bool>());
}

}  // namespace

namespace {

// A living boss has its bar at the top, named in the device's language; its fall takes it away.
TEST_F(HudOnMap1, ABossHasItsNamedBarWhileItLives) {
  engine::Object& boss = Spawn("Boss_Clown");
  Draw();
  ASSERT_EQ(Model().bossBars.size(), 1u);
  EXPECT_EQ(Model().bossBars[0].name, "THE CLOWN");
  kit::Health* health = boss.Get<kit::Character>()->health();
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(Model().bossBars[0].health, Model().bossBars[0].maxHealth);
  g.Do({{"op", "damage"}, {"id", boss.id()}, {"amount", health->maximumHealth / 2}});
  Draw();
  ASSERT_EQ(Model().bossBars.size(), 1u);
  EXPECT_LT(Model().bossBars[0].health, Model().bossBars[0].maxHealth);
  g.Do({{"op", "damage"}, {"id", boss.id()}, {"amount", health->maximumHealth * 4}});
  g.Do({{"op", "run"}, {"frames", 1}});
  Draw();
  EXPECT_TRUE(Model().bossBars.empty());
}

}  // namespace
