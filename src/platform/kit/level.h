#pragma once
// The level manager: creates the playable characters when the level starts.
#include <cstddef>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace engine {
class Registry;
}  // namespace engine

namespace kit {

// When the level starts, makes one character per entry of its list of player templates, tagged
// "Player" and named after the entry, at the level's start point.
class LevelManager : public engine::Component {
 public:
  std::vector<engine::ObjectRef> playerTemplates;
  engine::ObjectRef startPoint;   // where the characters appear; empty: the map grid's 'P', else here
  engine::Vec3 spacing{1, 0, 0};  // metres between several characters
  std::vector<engine::ObjectRef> players;  // the characters made (read-only for tools)

  // Runs in Start; callable again (each call makes a new set of characters).
  virtual void InstantiatePlayableCharacters();
  engine::Vec3 StartPosition() const;

  void Start() override;

 protected:
  // The template to copy for list entry `index`; the default is the entry itself.
  virtual const engine::Object* ChoosePlayerTemplate(std::size_t index, const engine::Object& entry) {
    (void)index;
    return &entry;
  }
};

// Registers LevelManager for scene files, automation and tests.
void RegisterLevelManager(engine::Registry& r);

}  // namespace kit
