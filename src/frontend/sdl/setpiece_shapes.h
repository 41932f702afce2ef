#pragma once
// The maps' set pieces as renderer shapes: explosive drums, the incoming rocket and the warning
// where it lands, vomit pools, the supply pad and the pickups on it, and the decorations that
// turn slowly with their object (radar, roof fan, windmill, dock crane). Each is drawn at its
// object's ground point, pointing the way the object faces.
#include <string>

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

bool IsSetPieceShape(const std::string& shape);
// Whether the shape lies flat on the floor: it casts no shadow of its own.
bool IsFlatSetPiece(const std::string& shape);
// Draws a set piece's shadow (`shadow`) or the piece itself.
void DrawSetPiece(Gfx& gfx, const View& view, const engine::Object& o, const engine::Renderer& r, const SetPieceMoment& m,
                  bool shadow);
// Metres up the screen a rocket's body is drawn above its ground point, for its height.
float RocketLift(float heightMetres);

}  // namespace frontend
