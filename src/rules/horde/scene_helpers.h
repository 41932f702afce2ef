#pragma once
// What the game's components do to scene elements all the time, tolerant of an element the
// scene does not wire.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ui.h"

namespace game {

inline void Show(engine::ObjectRef r, bool on) {
  if (engine::Object* o = r.Get()) o->SetActive(on);
}

// Element i of a list the scene wires; a number outside the list changes nothing.
inline void ShowAt(const std::vector<engine::ObjectRef>& list, int i, bool on) {
  if (i >= 0 && static_cast<std::size_t>(i) < list.size()) Show(list[static_cast<std::size_t>(i)], on);
}

// An image's colour (a highlight, a state shown by colour).
inline void Tint(engine::ObjectRef r, engine::Color c) {
  if (engine::Object* o = r.Get())
    if (auto* image = o->Get<engine::Image>()) image->color = c;
}

inline void SetText(const engine::Ref<engine::Text>& t, std::string s) {
  if (engine::Text* text = t.Get()) text->text = std::move(s);
}

}  // namespace game
