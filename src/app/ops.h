#pragma once
// What the app adds to the engine's automation interface and runs without a window.
#include <iosfwd>

#include "app/autoplay.h"

namespace engine {
class Automation;
class World;
}  // namespace engine

namespace app {
// The kit's ops (teleport, damage, spawn), the stand-in video's failing loads and, with the
// window, the screenshot.
void AddGameOps(engine::Automation& automation, engine::World& world);
// The scene the play command opens: the main menu when it exists, else the first horde map.
int StartScene(engine::World& world);
// A bot plays one whole game on `scene` and prints one line per wave and a summary on `out`; a
// scene that cannot load is said on standard error.
int RunAutoplay(engine::World& world, int scene, std::ostream& out, BotOptions bot = {});
}  // namespace app
