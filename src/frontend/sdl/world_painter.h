#pragma once
// The world seen from the main camera, in layers: floor, blood on the floor, shadows, a thrown
// grenade's way and reach, walls, props and pickups, corpses, characters, projectiles, effects,
// health bars, the splatter overlay.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frontend/sdl/effects.h"
#include "frontend/sdl/figure_atlas.h"
#include "frontend/sdl/figures.h"
#include "frontend/sdl/gfx.h"
#include "frontend/sdl/map_painter.h"
#include "frontend/sdl/object_slots.h"
#include "frontend/sdl/setpiece_shapes.h"
#include "frontend/sdl/sprites.h"
#include "frontend/sdl/view.h"
#include "platform/engine/object_ref.h"
#include "rules/shop/use_bomb_player_script.h"

namespace engine {
class World;
class Object;
class Renderer;
class ParticleEffect;
class Animator;
}  // namespace engine

namespace kit {
class Character;
class Health;
class ItemPicker;
class Projectile;
class ThrownBody;
class Fuse;
}  // namespace kit

namespace game {
class BombsNMeds;
}  // namespace game

namespace frontend {

// The arrow on the ground at the player's feet along a walk the tutorial asks for (the rules'
// TutorialWay), in screen pixels: its tail and its tip at rest, the head's half width, and how
// far its pulse slides it on towards the place. None while no walk is asked or the player is there.
struct WayArrow {
  SDL_FPoint tail, tip;
  float halfWidth = 0;
  float slide = 0;
};
std::optional<WayArrow> TutorialWayArrow(const engine::World& world, const View& view);

class WorldPainter {
 public:
  // `clock` is in unscaled seconds (ambient animation such as pulsing markers and sparkles);
  // `waitForMap` bakes the map before drawing instead of beside the frames (MapPainter::Prepare).
  void Draw(Gfx& gfx, engine::World& world, const View& view, Effects& effects, MapPainter& map, SpriteContext& sprites,
            double clock, bool waitForMap);
  int drawnFigures() const { return drawnFigures_; }

  // A shape of the world's own objects besides the set pieces (world_painter.cpp's table).
  struct PlainShape;

 private:
  // What the painter remembers about a moving object between frames.
  struct Track {
    engine::Vec3 last;
    float walkPhase = 0;
    float deadSince = -1;  // game time of the first frame seen dead
    float bornAt = -1;     // game time first seen (projectiles: how long they have flown)
    float trailAt = -1;    // game time of the last smoke puff
    // Projectiles: metres of their whole flight, and whether that came from the shooter's weapon
    // (else it is what was left when first seen, which is the whole flight in a window).
    float flightRange = -1;
    bool rangeFromShooter = false;
    bool seenAlive = false;
    bool corpseMade = false;
    std::uint64_t seenFrame = 0;  // 0: never yet
    // Set pieces that move (a rocket): ground metres a second, from the last two frames seen;
    // `lastAt` is the game time of `last`, -1 before the first.
    engine::Vec3 velocity;
    float lastAt = -1;
    float shownSince = -1;  // game time it came on screen this time (a warning's beat)
    engine::Vec2 heading;   // characters: the way they last moved, smoothed
    FigurePose pose;  // characters: as last drawn
    std::string look;
    // The object's parts this painter draws, found once (again when its components change):
    // a crowd is thousands of objects, and each lookup is a walk over their components.
    const engine::Renderer* renderer = nullptr;
    kit::Character* character = nullptr;
    kit::Health* health = nullptr;
    kit::ItemPicker* picker = nullptr;
    kit::Projectile* projectile = nullptr;
    kit::ThrownBody* thrown = nullptr;
    const kit::Fuse* fuse = nullptr;
    engine::ParticleEffect* particles = nullptr;
    // A boss's animator (on it or under it), whose "Scream" and "Running" the painter shows.
    engine::Ref<engine::Animator> animator;
    std::string scaledLook;  // the look lookScale is of
    float lookScale = 1;
    // How its renderer's shape is drawn, a set piece or a plain shape, found again when the
    // shape changes.
    std::string shapeName;
    const SetPieceLook* setPiece = nullptr;
    const PlainShape* plain = nullptr;
  };
  // A character whose object went away as it died: we keep its body a little longer ourselves.
  struct Corpse {
    FigurePose pose;
    std::string look;
    float since;  // game time of death
  };
  // A boss standing and screaming, or raging, as its animator says.
  struct BossMood {
    engine::Vec3 at;
    engine::Vec2 heading;  // unit: where it runs
    float radius;          // metres, as drawn
    bool scream, running;
  };
  // What a frame draws of the objects with a renderer, and of the characters.
  struct Shape {
    const engine::Object* object;
    const engine::Renderer* renderer;
    Track* track;
  };
  struct Figure {
    kit::Character* character;
    FigurePose pose;
    int rank = 0;  // bosses over the crowd, the player over everything
  };
  Track& TrackOf(const engine::Object& o);
  // Finds how `shape` is drawn for the track; a shape of no known name is drawn as a box and
  // logged, once a name.
  void FindShape(Track& tr, const std::string& shape);
  static const PlainShape* FindPlainShape(std::string_view name);
  // The frame's passes, in the order Draw runs them.
  void DrawFloor(Gfx& gfx, engine::World& world, const View& view, Effects& effects, MapPainter& map, bool waitForMap);
  // The one walk over the objects: their tracks, and what this frame draws.
  void Gather(engine::World& world, const View& view, const Effects& effects, float now);
  void GatherFigure(const engine::Object& o, Track& tr, const View& view, const Effects& effects, float now);
  void KeepCorpses(float now);
  void SortForDrawing();
  void DrawShadows(Gfx& gfx, const View& view, Effects& effects, SpriteContext& sprites, float now, double clock);
  void DrawProps(Gfx& gfx, const View& view, Effects& effects, SpriteContext& sprites, float now, double clock);
  static void DrawTutorialWay(Gfx& gfx, const engine::World& world, const View& view, double clock);
  void DrawFigures(Gfx& gfx, const View& view, float now);
  void DrawProjectiles(Gfx& gfx, engine::World& world, const View& view, Effects& effects);
  void DrawThrows(Gfx& gfx, engine::World& world, const View& view, float now);
  // The throw the grenade button would make now, while a horde map is in play.
  std::optional<game::UseBombPlayerScript::Aim> NextThrow(engine::World& world);
  void DrawParticleObjects(Gfx& gfx, const View& view, double clock);
  void DrawHealthBars(Gfx& gfx, const View& view);
  void ForgetUnseen();

  void DrawShape(Gfx& gfx, const View& view, const engine::Object& o, const engine::Renderer& r, Track& tr, Effects& effects,
                 float now, double clock, bool shadow);
  static void DrawRage(Gfx& gfx, const View& view, const BossMood& b, float now);
  static void DrawScream(Gfx& gfx, const View& view, const BossMood& b, float now);
  void DrawPickups(Gfx& gfx, const View& view, SpriteContext& sprites, double clock, bool shadow);

  FigureAtlas atlas_;
  // What this frame draws, gathered in the one walk over the objects.
  std::vector<Shape> shapes_;
  std::vector<Figure> figures_;
  std::vector<kit::ItemPicker*> pickers_;
  std::vector<std::pair<kit::Projectile*, Track*>> projectiles_;
  std::vector<const Track*> throws_;  // thrown bodies (their tracks hold them)
  bool foeInView_ = false;                 // a living character not the player's is on screen
  engine::Ref<game::BombsNMeds> pockets_;  // the player's grenades, once found
  std::int64_t pocketsSearchFrame_ = -1000;  // the frame of the last search
  std::vector<engine::ParticleEffect*> particles_;
  std::vector<std::pair<kit::Health*, Track*>> healths_;
  std::vector<BossMood> moods_;
  ObjectSlots<Track> tracks_;
  std::vector<Corpse> corpses_;
  std::uint64_t frame_ = 0;
  int drawnFigures_ = 0;
  std::unordered_set<std::string> unknownShapes_;  // shapes of no known name, logged once each
  std::unordered_set<std::string> unknownShots_;   // projectile looks likewise
};

}  // namespace frontend
