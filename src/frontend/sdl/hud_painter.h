#pragma once
// The window's own HUD over a horde map, beside the UI the rules lay out: the player's health
// bar, the weapon in hand with its magazine, reserve and reload ring, pointers at the screen's
// edge to the nearest zombies and every boss out of view, a named bar at the top for each living
// boss, a ring under the player, a red flash at the screen's edge a hit on the player came from,
// and the crosshair that stands in for the system cursor. It reads the world once a frame into a
// HudModel (what it shows) and draws that; nothing is allocated per frame once the buffers grew.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/sprites.h"
#include "frontend/sdl/text_renderer.h"
#include "frontend/sdl/ui_painter.h"
#include "frontend/sdl/view.h"
#include "platform/engine/object_ref.h"

namespace engine {
class World;
}

namespace kit {
class Character;
class Health;
class Inventory;
class Weapon;
}  // namespace kit

namespace frontend {

// What the window tells the HUD about the pointer (SDL pixels).
struct HudInput {
  bool crosshair = false;  // the mouse aims: draw the crosshair at `mouse`
  SDL_FPoint mouse{};
};

// A pointer on the screen's border towards a zombie out of view.
struct HudPointer {
  SDL_FPoint at{};            // its tip's place on the border, SDL pixels
  SDL_FPoint direction{1, 0};  // unit, on screen, from the player towards the zombie
  float metres = 0;           // from the player
  float alpha = 1;            // fades with distance
  bool boss = false;
  int count = 1;              // the zombies this one stands for: itself and those folded into it
  bool folded = false;        // it landed on a nearer one's place, which counts it; not drawn
};

// A recent hit on the player, flashed red at the screen's edge it came from.
struct HudHit {
  SDL_FPoint from{0, 0};  // unit, on screen, from the player towards where it came from; zero: no known side
  float age = 0;          // seconds of game time since it landed
};

// A living boss's bar at the top of the screen.
struct HudBossBar {
  std::string name;  // in the device's language
  int health = 0, maxHealth = 0;
};

// What the HUD shows this frame.
struct HudModel {
  bool shown = false;  // a horde map in play (HordeInPlay) with its player
  bool cut = false;    // the screen shows another camera, under the letterbox (View::cut)
  int health = 0, maxHealth = 0;
  bool armed = false;            // a weapon in hand
  std::string weaponLook;        // the kit's look of it ("handgun")
  int weaponItem = -1;           // its icon's catalogue number (weapon_N), or -1
  int magazineSize = 0;          // 0: melee, no magazine
  int magazine = 0;              // rounds in the magazine
  int reserve = -1;              // rounds in the holder's store; -1: none (the weapon refills itself)
  bool reloading = false;
  float reloadProgress = 0;      // 0..1 while reloading
  SDL_FPoint playerAt{};         // on screen
  float playerRadius = 0;        // pixels, of the figure as drawn
  int zombiesOutOfView = 0;      // the crowd's moving agents out of view, the player aside (before the cap)
  std::vector<HudPointer> pointers;  // the nearest ones, then every boss
  std::vector<HudBossBar> bossBars;  // every living boss, in the order the crowd holds them
  std::vector<HudHit> hits;          // the player's hits still flashing (none with flashes off)
};

// Whether a horde map's play fills the screen: a horde map whose shop, end panels and black
// cover are all closed. The window hides the system cursor then, and the HUD draws.
bool HordeInPlay(const engine::World& world);
// Whether the map is being played with nothing over it, so the touch sticks are wanted: a player
// on the map, a horde map's panels and the tutorial's dialogs closed, and no full-screen shade
// (the pause panel, the options, a video) in the last frame `ui` drew.
bool MapInPlay(const engine::World& world, const UiPainter& ui);

// SDL pixels the frame-rate counter takes up along the bottom of a screen `height` tall, at the
// player's text scale; the HUD's corner card sits above it while the counter shows.
float FrameRateStrip(int height, float textScale);

class HudPainter {
 public:
  // Pointers to the nearest zombies out of view; every boss gets one besides (up to kMaxBosses).
  static constexpr int kNearestPointers = 8;
  static constexpr int kMaxBosses = 16;
  // Seconds of game time a hit's edge flash takes to fade, and the most hits flashing at once.
  static constexpr float kHitFlashSeconds = 0.6f;
  static constexpr int kHitsShown = 4;

  // `view` is the frame's own (with its shake), so the ring stays under the figure. Drawn under
  // the UI, so a panel or a shade covers it; the crosshair goes over everything (DrawCursor).
  // The pointers keep clear of the rules' HUD pieces, this HUD's own cards and bars, and
  // `keepClear` (the touch sticks: SDL pixels).
  void Draw(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, engine::World& world, const View& view,
            std::span<const SDL_FRect> keepClear = {});
  // Reads the world into `model_` without drawing (the first step of Draw).
  void Read(engine::World& world, const View& view, std::span<const SDL_FRect> keepClear = {});
  const HudModel& model() const { return model_; }
  void DrawCursor(Gfx& gfx, const View& view, const HudInput& input) const;

 private:
  struct Candidate {
    float d2 = 0;      // squared metres from the player
    engine::Vec2 at;  // on the ground
  };
  void ReadWeapon(engine::World& world, const kit::Character& player);
  void LiftOverShopPointer(engine::World& world, const View& view);
  void ReadPointers(engine::World& world, const View& view, const engine::Object& player, std::span<const SDL_FRect> keepClear);
  void ReadHits(const engine::World& world, const kit::Health* health);
  // What the pointers keep clear of: this HUD's card and boss bars, every piece of the rules'
  // HUD on the screen, and `keepClear` (SDL pixels).
  void FindObstacles(engine::World& world, int width, int height, float scale, std::span<const SDL_FRect> keepClear);
  kit::Inventory* AmmoStore(engine::World& world, const kit::Character& owner, const std::string& ammoName);
  void DrawHitFlash(Gfx& gfx, int width, int height) const;
  void DrawRing(Gfx& gfx, double clock) const;
  void DrawPointers(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float scale);
  void DrawHealth(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float scale, int height);
  void DrawBossBars(Gfx& gfx, TextRenderer& text, float scale, int width, int height);
  void DrawWeapon(Gfx& gfx, TextRenderer& text, SpriteContext& sprites, float scale, int height);
  void DrawCrosshair(Gfx& gfx, SDL_FPoint at, float scale) const;

  HudModel model_;
  std::array<Candidate, kNearestPointers> nearest_{};
  std::vector<Candidate> bosses_;
  std::vector<engine::ObjectRef> bossObjects_;  // found by the last search
  std::int64_t bossSearchFrame_ = -1;
  std::vector<SDL_FRect> obstacles_;
  // The player's last hits as seen (game time and the way each came), oldest overwritten first.
  struct Hit {
    float time = -1;
    engine::Vec2 way;
  };
  std::array<Hit, kHitsShown> recentHits_{};
  std::size_t nextHit_ = 0;
  engine::ObjectRef player_;
  // The reload under way: which weapon, and the game time it was first seen reloading.
  engine::Ref<kit::Weapon> reloadWeapon_;
  float reloadSince_ = 0;
  // The inventory the weapon's rounds come from, found again when it runs dry or the weapon changes.
  engine::Ref<kit::Inventory> store_;
  engine::Ref<kit::Weapon> storeWeapon_;
  int heldItem_ = -1;  // the shop item in the hands, or -1 (then the look picks a picture)
  std::int64_t storeCheckedFrame_ = -1;
  float lift_ = 0;  // pixels the corner card rises by, over the frame-rate counter
  std::string label_;   // scratch for the numbers drawn
  std::string sprite_;  // scratch for the icon's name
};

}  // namespace frontend
