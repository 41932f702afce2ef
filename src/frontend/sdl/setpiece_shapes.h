#pragma once
// The maps' set pieces as renderer shapes: explosive drums, the incoming rocket and the warning
// where it lands, vomit pools, the supply pad and the pickups on it, and the decorations that
// turn slowly with their object (radar, roof fan, windmill, dock crane). Each is drawn at its
// object's ground point, pointing the way the object faces.
#include <string_view>

#include "frontend/sdl/gfx.h"
#include "frontend/sdl/view.h"

namespace engine {
class Object;
class Renderer;
}  // namespace engine

namespace frontend {

// What a set piece's drawing needs besides its object.
struct SetPieceMoment {
  float time = 0;          // game time, seconds: what moves with the game stops with its pause
  float shownFor = 0;      // seconds of game time since the object last came on screen
  engine::Vec2 heading{0, 1};  // unit, on the ground: where it points (a rocket: its flight)
  bool moving = false;     // a rocket in flight shows its flame
};

struct SetPiece;  // what a set piece's drawing reads (setpiece_shapes.cpp)

// One set piece's look, by its renderer shape.
struct SetPieceLook {
  std::string_view shape;
  bool flies;  // moves by itself (a rocket): the painter follows its flight, which shows flame and smoke
  void (*draw)(const SetPiece&);
  void (*shadow)(const SetPiece&);
  float shadowReach, shadowScale, shadowPad;  // a standing piece's shadow: metres, share of its size, metres
};

// The set piece of a renderer shape; null when the shape is not one.
const SetPieceLook* FindSetPiece(std::string_view shape);
// Draws a set piece's shadow (`shadow`) or the piece itself.
void DrawSetPiece(Gfx& gfx, const View& view, const SetPieceLook& look, const engine::Object& o, const engine::Renderer& r,
                  const SetPieceMoment& m, bool shadow);
// Metres up the screen a rocket's body is drawn above its ground point, for its height.
float RocketLift(float heightMetres);

}  // namespace frontend
