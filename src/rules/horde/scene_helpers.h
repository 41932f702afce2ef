#pragma once
// The two things the game's components do to scene elements all the time, tolerant of an
// element the scene does not wire.
#include <string>
#include <utility>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace game {

inline void Show(engine::ObjectRef r, bool on) {
  if (engine::Object* o = r.Get()) o->SetActive(on);
}

inline void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (engine::Text* text = t.Get()) text->text = std::move(s);
}

}  // namespace game
