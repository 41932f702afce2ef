// Offscreen renders of the kit's world: the map grid in each theme's look with walls that read as
// walls, characters that face where they look and differ by kind, bosses bigger, the dead
// fading, health bars over the hurt, projectiles and pickups; a shot of an unknown look is drawn
// as a bullet and logged once.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>

#include "frontend_test_util.h"
#include "platform/engine/log.h"
#include "platform/kit/character.h"
#include "platform/kit/weapons.h"
#include "platform/kit/health.h"
#include "platform/kit/map_grid.h"

using frontend_test::Compare;
using frontend_test::Load;
using frontend_test::Picture;
using frontend_test::ReadFixture;
using frontend_test::Render;

namespace {

constexpr int kW = 1280, kH = 720;

struct KitSceneTest : ::testing::Test {
  void SetUp() override { Load(world, ReadFixture("kit_scene.json")); }
  engine::Object& Find(const std::string& name) {
    engine::Object* o = world.FindObjectIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // Where a world point lands in the picture: the camera at (20, 10), 720 px for 23 m, rounded
  // to whole pixels a metre as the view does.
  static constexpr float kPpm = 31;
  static SDL_Point Screen(float x, float z) {
    const float ppm = kPpm;
    return {static_cast<int>(kW / 2 + (x - 20) * ppm), static_cast<int>(kH / 2 - (z - 10) * ppm)};
  }
  static SDL_Rect Around(float x, float z, float metres) {
    SDL_Point c = Screen(x, z);
    const int r = static_cast<int>(metres * kPpm);
    return {c.x - r, c.y - r, 2 * r, 2 * r};
  }
  static float Luma(const Picture& p, SDL_Point at) {
    float sum = 0;
    int n = 0;
    for (int y = at.y - 3; y <= at.y + 3; ++y)
      for (int x = at.x - 3; x <= at.x + 3; ++x, ++n) sum += 0.3f * p.R(x, y) + 0.59f * p.G(x, y) + 0.11f * p.B(x, y);
    return sum / static_cast<float>(n);
  }
  engine::World world;
};

TEST_F(KitSceneTest, TheMapDrawsInItsThemesLook) {
  auto* grid = world.FindComponent<kit::MapGrid>();
  ASSERT_NE(grid, nullptr);
  const char* themes[] = {"city", "factory", "desert_base", "arena", "tutorial", "woods", "corridor",
                          "hell_city", "desert_city", "village", "hospital_base", "church", "docks"};
  std::vector<Picture> shots;
  for (const char* t : themes) {
    grid->theme = t;
    shots.push_back(Render(world, kW, kH, std::string("kit_theme_") + t + ".png"));
  }
  // Compare an open stretch of floor and a stretch of wall: every theme has its own colours.
  const SDL_Point floorAt = Screen(26, 15.5f), wallAt = Screen(20.5f, 12.5f);
  for (std::size_t a = 0; a < shots.size(); ++a)
    for (std::size_t b = a + 1; b < shots.size(); ++b) {
      auto colour = [](const Picture& p, SDL_Point at) { return std::array<int, 3>{p.R(at.x, at.y), p.G(at.x, at.y), p.B(at.x, at.y)}; };
      auto distance = [](std::array<int, 3> x, std::array<int, 3> y) {
        return std::abs(x[0] - y[0]) + std::abs(x[1] - y[1]) + std::abs(x[2] - y[2]);
      };
      int d = distance(colour(shots[a], floorAt), colour(shots[b], floorAt)) + distance(colour(shots[a], wallAt), colour(shots[b], wallAt));
      EXPECT_GT(d, 40) << themes[a] << " and " << themes[b] << " look alike";
    }
}

TEST_F(KitSceneTest, WallsStandOutAndCastShadows) {
  Picture p = Render(world, kW, kH, "kit_city.png");
  // A floor cell just east of the wall lies in its shadow; one far from any wall does not.
  const float shaded = Luma(p, Screen(21.3f, 10.5f)), open = Luma(p, Screen(26.5f, 12.5f));
  EXPECT_LT(shaded, open - 8) << "no shadow east of the wall";
  // The wall's lit top differs clearly from the floor beside it.
  const float wallTop = Luma(p, Screen(20.5f, 12.5f));
  EXPECT_GT(std::fabs(wallTop - open), 15);
  // The wall's south face (its lower end at z = 5) is darker than its top.
  const float face = Luma(p, Screen(20.5f, 5.12f));
  EXPECT_LT(face, wallTop - 10) << "the wall's end shows no front face";
}

TEST_F(KitSceneTest, CharactersFaceWhereTheyLook) {
  // The walker's arms reach forward: the ink around it leans towards its facing. Its shadow
  // falls the same way whatever it faces, so opposite facings are compared.
  auto& walker = Find("Walker");
  auto* ch = walker.Get<kit::Character>();
  walker.SetActive(false);
  Picture none = Render(world, kW, kH);
  walker.SetActive(true);
  const SDL_Point c = Screen(8, 14);
  auto lean = [&](engine::Vec2 facing) {
    ch->SetFacing(facing);
    Picture p = Render(world, kW, kH);
    double mx = 0, my = 0;
    int n = 0;
    SDL_Rect box = Around(8, 14, 1.2f);
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x) {
        // Strong changes only: the figure, not the soft shadow around it.
        int d = std::abs(p.R(x, y) - none.R(x, y)) + std::abs(p.G(x, y) - none.G(x, y)) + std::abs(p.B(x, y) - none.B(x, y));
        if (d > 90) mx += x - c.x, my += y - c.y, ++n;
      }
    EXPECT_GT(n, 100) << "the walker drew (almost) nothing";
    return std::pair<double, double>{mx / std::max(n, 1), my / std::max(n, 1)};
  };
  auto east = lean({1, 0}), west = lean({-1, 0}), north = lean({0, 1}), south = lean({0, -1});
  EXPECT_GT(east.first - west.first, 4) << "facing east or west is not drawn that way";
  EXPECT_LT(north.second - south.second, -4) << "facing north should lean up the screen";
  EXPECT_NEAR(east.second, west.second, 2);
  EXPECT_NEAR(north.first, south.first, 2);
}

TEST_F(KitSceneTest, KindsLookDifferentAndBossesAreBigger) {
  Picture all = Render(world, kW, kH, "kit_figures.png");
  std::map<std::string, int> area;
  std::map<std::string, std::array<double, 3>> mean;
  struct Who {
    const char* name;
    float x, z;
  } who[] = {{"Walker", 8, 14}, {"Runner", 8, 10}, {"Brute", 8, 6}, {"Clown", 14, 14}, {"Giant", 14, 7}, {"Player", 30.5f, 9.5f}};
  for (const Who& w : who) {
    auto& o = Find(w.name);
    o.SetActive(false);
    Picture without = Render(world, kW, kH);
    o.SetActive(true);
    SDL_Rect box = Around(w.x, w.z, 2.2f);
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x)
        if (all.At(x, y) != without.At(x, y)) sum[0] += all.R(x, y), sum[1] += all.G(x, y), sum[2] += all.B(x, y), ++n;
    area[w.name] = n;
    mean[w.name] = {sum[0] / std::max(n, 1), sum[1] / std::max(n, 1), sum[2] / std::max(n, 1)};
  }
  EXPECT_GT(area["Clown"], area["Walker"] * 2);
  EXPECT_GT(area["Giant"], area["Walker"] * 2);
  EXPECT_GT(area["Brute"], area["Runner"]);
  for (auto a = mean.begin(); a != mean.end(); ++a)
    for (auto b = std::next(a); b != mean.end(); ++b) {
      double d = std::fabs(a->second[0] - b->second[0]) + std::fabs(a->second[1] - b->second[1]) + std::fabs(a->second[2] - b->second[2]);
      EXPECT_GT(d, 12) << a->first << " and " << b->first << " are drawn in the same colours";
    }
}

TEST_F(KitSceneTest, TheDeadLieDownAndFade) {
  // As the window draws them: the kill hides the zombie's object at once, yet its body stays a
  // moment and fades.
  frontend_test::LivePainter live(kW, kH);
  auto& walker = Find("Walker");
  walker.SetActive(false);
  Picture none = live.Draw(world);
  walker.SetActive(true);
  world.Step();
  live.Draw(world);
  const SDL_Rect box = Around(8, 14, 2);
  auto ink = [&](const Picture& p) {
    long sum = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
      for (int x = box.x; x < box.x + box.w; ++x)
        sum += std::abs(p.R(x, y) - none.R(x, y)) + std::abs(p.G(x, y) - none.G(x, y)) + std::abs(p.B(x, y) - none.B(x, y));
    return sum;
  };
  walker.Get<kit::Health>()->Damage(1000, nullptr, 0, 0);
  ASSERT_FALSE(walker.Get<kit::Character>()->IsAlive());
  world.Step();
  world.frameEffects().clear();  // the blood of the kill is not the body
  const long fresh = ink(live.Draw(world));
  EXPECT_GT(fresh, 20000) << "no body where the zombie died";
  for (int i = 0; i < 60 * 2; ++i) {
    world.Step();
    world.frameEffects().clear();
    live.Draw(world);
  }
  const long later = ink(live.Draw(world));
  EXPECT_LT(later, fresh / 2) << "the body did not fade";
  EXPECT_GT(later, 0) << "the body vanished before it faded";
  for (int i = 0; i < 60 * 2; ++i) {
    world.Step();
    world.frameEffects().clear();
    live.Draw(world);
  }
  EXPECT_LT(ink(live.Draw(world)), fresh / 50) << "the body never went away";
}

TEST_F(KitSceneTest, HealthBarsShowOverTheHurtOnly) {
  auto& runner = Find("Runner");
  auto* health = runner.Get<kit::Health>();
  const SDL_Point head = Screen(8, 10);
  const SDL_Rect above{head.x - 25, head.y - 40, 50, 22};
  Picture full = Render(world, kW, kH);
  health->Damage(17, nullptr, 0, 0);
  ASSERT_TRUE(health->healthBarVisible());
  world.frameEffects().clear();
  Picture hurt = Render(world, kW, kH, "kit_health_bar.png");
  auto d = Compare(full, hurt, above);
  EXPECT_GT(d.inside, 150) << "no bar over the hurt runner";
  // Half its health: the bar's left end is filled and its right end is not.
  int left = 0, right = 0;
  for (int y = above.y; y < above.y + above.h; ++y) {
    left += hurt.G(above.x + 14, y) > 120 && hurt.R(above.x + 14, y) > 120;
    right += hurt.R(above.x + above.w - 14, y) < 90 && hurt.G(above.x + above.w - 14, y) < 60;
  }
  EXPECT_GT(left, 2);
  EXPECT_GT(right, 2);
}

TEST_F(KitSceneTest, ProjectilesAndPickupsShow) {
  Picture all = Render(world, kW, kH, "kit_projectiles.png");
  for (const char* name : {"Bullet", "Pellet", "Rocket", "Flame", "Grenade", "SMG pickup"}) {
    auto& o = Find(name);
    engine::Vec3 at = o.position();
    o.SetActive(false);
    Picture without = Render(world, kW, kH);
    o.SetActive(true);
    EXPECT_GT(Compare(all, without, Around(at.x, at.z, 1.6f)).inside, 60) << name << " did not draw";
  }
}

// Pixels of `r` (clipped to the picture) where two pictures differ by more than a faint shade.
int Marked(const Picture& a, const Picture& b, SDL_Rect r) {
  int n = 0;
  for (int y = std::max(0, r.y); y < std::min(a.h, r.y + r.h); ++y)
    for (int x = std::max(0, r.x); x < std::min(a.w, r.x + r.w); ++x)
      n += std::abs(a.R(x, y) - b.R(x, y)) + std::abs(a.G(x, y) - b.G(x, y)) + std::abs(a.B(x, y) - b.B(x, y)) > 60;
  return n;
}

TEST_F(KitSceneTest, EachWeaponsEffectShowsAtTheMuzzleInItsOwnLook) {
  // Fired east from open floor; `behind` effects throw most of themselves back past the shooter.
  struct Case {
    const char* name;
    bool behind;
  };
  const Case cases[] = {{"muzzle_flash", false},     {"muzzle_flash_small", false}, {"muzzle_flash_wide", false},
                        {"muzzle_flash_big", false}, {"backblast", true},           {"flame_burst", false},
                        {"melee_swing", false},      {"melee_swing_heavy", false}};
  const float x = 26, z = 15;
  const SDL_Point at = Screen(x, z);
  const SDL_Rect box = Around(x, z, 3);
  const SDL_Rect ahead{at.x + 4, box.y, box.x + box.w - at.x - 4, box.h}, behind{box.x, box.y, at.x - 4 - box.x, box.h};
  const Picture before = Render(world, kW, kH);
  std::vector<Picture> looks;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.frameEffects().clear();
    world.PlayEffect({c.name, {x, 0, z}, 1, {1, 0, 0}});
    looks.push_back(Render(world, kW, kH, std::string("kit_effect_") + c.name + ".png"));
    const int front = Marked(looks.back(), before, ahead), back = Marked(looks.back(), before, behind);
    EXPECT_GT(front + back, 150) << "too little drawn";
    if (c.behind) EXPECT_GT(back, 2 * front);
    else EXPECT_GT(front, 2 * back);
  }
  // No two weapons share a look.
  for (std::size_t i = 0; i < looks.size(); ++i)
    for (std::size_t j = i + 1; j < looks.size(); ++j)
      EXPECT_GT(Marked(looks[i], looks[j], box), 100) << cases[i].name << " looks like " << cases[j].name;
}

TEST_F(KitSceneTest, AMuzzleFlashPointsWhereItsWeaponAims) {
  // The player holds a shotgun at (26, 15) and fires it through the kit, facing each way.
  const float x = 26, z = 15;
  const SDL_Point at = Screen(x, z);
  const int half = static_cast<int>(0.8f * kPpm), out = static_cast<int>(1.6f * kPpm);
  for (const engine::Vec2 facing : {engine::Vec2{1, 0}, engine::Vec2{0, 1}, engine::Vec2{-1, 0}, engine::Vec2{0, -1}}) {
    SCOPED_TRACE(testing::Message() << "facing " << facing.x << ", " << facing.y);
    nlohmann::json scene = ReadFixture("kit_scene.json");
    for (auto& o : scene["objects"])
      if (o["name"] == "Player") {
        o["position"] = {x, 0, z};
        o["components"]["Character"]["facing"] = {facing.x, facing.y};
        o["components"]["CharacterHandleWeapon"] = {{"initialWeapon", "Player/Shotgun"}};
        o["children"] = {{{"name", "Shotgun"}, {"components", {{"Weapon", {{"look", "shotgun"}, {"useFeedback", "muzzle_flash_wide"}}}}}}};
      }
    engine::World w;
    Load(w, scene);
    w.Step();  // the weapon is equipped as the player starts
    const Picture before = Render(w, kW, kH);
    kit::Weapon* gun = w.FindByPath("Player/Shotgun")->Get<kit::Weapon>();
    ASSERT_NE(gun, nullptr);
    gun->WeaponInputStart();
    const Picture after = Render(w, kW, kH);
    const int dx = static_cast<int>(facing.x) * out, dy = -static_cast<int>(facing.y) * out;
    const int ahead = Marked(after, before, {at.x + dx - half, at.y + dy - half, 2 * half, 2 * half});
    const int behind = Marked(after, before, {at.x - dx - half, at.y - dy - half, 2 * half, 2 * half});
    EXPECT_GT(ahead, 80);
    EXPECT_LT(behind, ahead / 4);
  }
}

TEST_F(KitSceneTest, EachShotLeavesAStreakOfItsOwnLength) {
  // Flying east; how far behind its head a shot's drawing reaches, in metres.
  struct Case {
    const char* look;
    float speed, least, most;
  };
  const Case cases[] = {
      {"bullet", 60, 0.6f, 1.6f},  // a short streak
      {"pellet", 30, 0.1f, 0.6f},  // a shorter one
      {"tracer", 60, 2.5f, 4.0f},  // far longer than a bullet's
      {"arrow", 40, 0.6f, 1.0f},   // its shaft
      {"rocket", 12, 2.5f, 5.0f},  // its smoke trail
  };
  const float x = 36, z = 14;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.look);
    engine::World w;
    nlohmann::json scene = ReadFixture("kit_scene.json");
    const Picture without = (Load(w, scene), Render(w, kW, kH));
    scene["objects"].push_back({{"name", "Shot"},
                                {"position", {x, 0, z}},
                                {"components", {{"Projectile", {{"look", c.look}, {"direction", {1, 0, 0}}, {"speed", c.speed}}}}}});
    Load(w, scene);
    const engine::Vec3 flying = w.FindObjectIncludingInactive("Shot")->position();  // a frame on
    const SDL_Point head = Screen(flying.x, flying.z);
    const Picture with = Render(w, kW, kH, std::string("kit_shot_") + c.look + ".png");
    int farthest = 0;
    for (int px = head.x; px > 0; --px)
      if (Marked(with, without, {px, head.y - 15, 1, 30}) > 0) farthest = head.x - px;
    const float metres = static_cast<float>(farthest) / kPpm;
    EXPECT_GE(metres, c.least);
    EXPECT_LE(metres, c.most);
  }
}

TEST_F(KitSceneTest, AShotOfAnUnknownLookIsDrawnAsABulletAndLoggedOnce) {
  nlohmann::json scene = ReadFixture("kit_scene.json");
  scene["objects"].push_back({{"name", "Shot"},
                              {"position", {36, 0, 14}},
                              {"components", {{"Projectile", {{"look", "no_such_look"}, {"direction", {1, 0, 0}}, {"speed", 1}}}}}});
  Load(world, scene);
  frontend_test::LivePainter window(kW, kH);
  engine::DrainLog();
  auto& shot = Find("Shot");
  for (int frame = 0; frame < 3; ++frame) {
    const Picture with = window.Draw(world);
    shot.SetActive(false);
    const Picture without = window.Draw(world);
    shot.SetActive(true);
    const SDL_Point at = Screen(shot.position().x, shot.position().z);
    EXPECT_GT(Marked(with, without, {at.x - 10, at.y - 10, 20, 20}), 0) << "it did not draw";
  }
  int mentions = 0;
  for (const auto& line : engine::DrainLog()) mentions += line.find("no_such_look") != std::string::npos;
  EXPECT_EQ(mentions, 1);
}

TEST_F(KitSceneTest, ArrowsFlyInALowArc) {
  // An arrow with 10 m to fly, drawn every frame as the window does: lifted off its shadow at
  // half way by sin(pi / 2) x its peak (0.4 m for that range), on the ground as it leaves.
  nlohmann::json scene = ReadFixture("kit_scene.json");
  scene["objects"].push_back({{"name", "Arrow"},
                              {"position", {28, 0, 14}},
                              {"components",
                               {{"Projectile", {{"look", "arrow"}, {"direction", {1, 0, 0}}, {"speed", 10}, {"remainingRange", 10}}}}}});
  Load(world, scene);
  frontend_test::LivePainter window(kW, kH);
  auto& arrow = Find("Arrow");
  // The highest row the arrow marks, against the same frame without it.
  const auto top = [&] {
    const Picture with = window.Draw(world);
    arrow.SetActive(false);
    const Picture without = window.Draw(world);
    arrow.SetActive(true);
    const SDL_Point at = Screen(arrow.position().x, arrow.position().z);
    for (int y = at.y - 40; y <= at.y + 10; ++y)
      if (Marked(with, without, {at.x - 30, y, 40, 1}) > 0) return at.y - y;
    return -100;
  };
  const int leaving = top();
  for (int f = 0; f < 30; ++f) world.Step();
  const int halfway = top();
  EXPECT_LE(leaving, static_cast<int>(0.2f * kPpm));
  EXPECT_GE(halfway - leaving, static_cast<int>(0.3f * kPpm));
  EXPECT_NEAR(arrow.position().x, 33, 0.2f) << "it flew half its range";
}

}  // namespace

// ---------------------------------------------------------------- the floor as a window draws it

// A painter drawing every frame, as the window does, onto a picture in memory.
struct EveryFrame {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<frontend::FramePainter> painter = std::make_unique<frontend::FramePainter>();
  frontend::FrameOptions options;
  explicit EveryFrame(engine::World& world, bool waitForMap) {
    std::string error;
    EXPECT_TRUE(painter->Open(world.assetsDir(), &error)) << error;
    options.waitForMap = waitForMap;
  }
  ~EveryFrame() {
    painter.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  EveryFrame(const EveryFrame&) = delete;
  EveryFrame& operator=(const EveryFrame&) = delete;
  void Draw(engine::World& world) {
    painter->Draw(renderer, world, kW, kH, options);
    SDL_RenderPresent(renderer);
  }
  std::array<int, 3> At(SDL_Point p) const {
    const auto px = static_cast<const std::uint32_t*>(surface->pixels)[p.y * (surface->pitch / 4) + p.x];
    return {static_cast<int>((px >> 16) & 255), static_cast<int>((px >> 8) & 255), static_cast<int>(px & 255)};
  }
};

TEST_F(KitSceneTest, BloodLandsOnTheFloorAndFadesAwayThere) {
  EveryFrame window(world, true);
  const SDL_Point at = Screen(26, 15.5f);
  window.Draw(world);
  const auto clean = window.At(at);
  world.PlayEffect({"blood", {26, 0, 15.5f}, 3, {1, 0, 0}});
  for (int f = 0; f < 60; ++f) {
    world.Step();
    window.Draw(world);
  }
  const auto bloody = window.At(at);
  EXPECT_GT(bloody[0] - bloody[1], clean[0] - clean[1] + 30) << "no blood on the floor";
  // Blood stays a good while, then the floor is as it was.
  for (int f = 0; f < 60 * 30; ++f) {
    world.Step();
    window.Draw(world);
  }
  EXPECT_EQ(window.At(at), clean);
}

TEST_F(KitSceneTest, AMapBakedBesideTheFramesEndsAsOneBakedFirst) {
  EveryFrame waited(world, true), beside(world, false);
  const SDL_Point floorAt = Screen(26, 15.5f), wallAt = Screen(20.5f, 12.5f);
  waited.Draw(world);
  // The frames go on while the worker bakes; within seconds its floor is the same picture.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  do {
    beside.Draw(world);
    if (beside.At(floorAt) == waited.At(floorAt) && beside.At(wallAt) == waited.At(wallAt)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(beside.At(floorAt), waited.At(floorAt));
  EXPECT_EQ(beside.At(wallAt), waited.At(wallAt));
}
