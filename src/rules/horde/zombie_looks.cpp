#include "rules/horde/zombie_looks.h"

#include <charconv>
#include <string>

#include "platform/engine/reflection.h"
#include "platform/engine/scene_loader.h"
#include "platform/kit/character.h"
#include "rules/profile/characters.h"

namespace game {

namespace {

// A look that never varies wears one shirt.
constexpr std::array<std::uint32_t, kShirtVariants> One(std::uint32_t shirt) { return {shirt, shirt, shirt, shirt}; }

// Each kind keeps its own colours, so that a crowd is read at a glance; only a walker's rags vary.
constexpr ZombieLook kLooks[] = {
    // name        skin      shirts                                          hair      pants     scale shoulders reach arms
    {"walker", 0x8EA878, {0x5E4C3A, 0x6A5842, 0x4E4434, 0x5A5040}, 0x2A2418, 0x34343C, 1.15f, 0.88f, 1.1f, 0.26f,
     FigureStyle::Plain},
    // Shorter arms: it runs rather than reaches.
    {"runner", 0xB8C898, One(0xC0452A), 0x2A2018, 0x3A3A44, 1.1f, 0.82f, 0.8f, 0.26f, FigureStyle::Plain},
    {"brute", 0x6A8A58, One(0x4A2A62), 0x1A1A14, 0x2A2A2E, 1.15f, 1.05f, 1.1f, 0.34f, FigureStyle::Plain},
    {"soldier", 0x8AA07A, One(0x4E5A35), 0x3A4228, 0x3A4228, 1.15f, 0.9f, 1.1f, 0.26f, FigureStyle::Plain},
    {"nurse", 0xA8B890, One(0xE0E4E4), 0x4A3A2A, 0xC8CCCC, 1.15f, 0.88f, 1.1f, 0.26f, FigureStyle::Plain},
    {"fat", 0x8AAA6A, One(0x6A7A3A), 0x2A2A1A, 0x3A3A2A, 1.2f, 1.15f, 1.1f, 0.26f, FigureStyle::Plain},
    {"boss_clown", 0xF4F0EA, One(0xE8C020), 0xE8402A, 0x3A5AC8, 1.2f, 1.0f, 1.1f, 0.26f, FigureStyle::Clown},
    {"boss_giant", 0x7A9A5E, One(0x6A4A30), 0x2A2A22, 0x3A2A1A, 1.25f, 1.05f, 1.1f, 0.34f, FigureStyle::Giant},
};

// "player", or "player_N" for a playable character N.
bool IsPlayableLook(std::string_view look) {
  if (look == "player") return true;
  constexpr std::string_view kPrefix = "player_";
  if (!look.starts_with(kPrefix) || look.size() == kPrefix.size()) return false;
  int n = -1;
  const char* end = look.data() + look.size();
  const auto [at, error] = std::from_chars(look.data() + kPrefix.size(), end, n);
  return error == std::errc{} && at == end && n >= 0 && n < kCharacterCount;
}

}  // namespace

std::span<const ZombieLook> ZombieLooks() { return kLooks; }

const ZombieLook* FindZombieLook(std::string_view name) {
  for (const ZombieLook& l : kLooks)
    if (l.name == name) return &l;
  return nullptr;
}

bool IsCharacterLook(std::string_view look) { return look.empty() || IsPlayableLook(look) || FindZombieLook(look); }

void RegisterLookCheck() {
  engine::SetFieldCheck("Character", "look", [](const engine::Component& c) {
    const auto* character = dynamic_cast<const kit::Character*>(&c);
    if (!character || IsCharacterLook(character->look)) return;
    const std::string& look = character->look;
    std::string known;
    for (const ZombieLook& l : kLooks) known += (known.empty() ? "" : ", ") + std::string(l.name);
    throw engine::ValueError("no look '" + look + "': a character wears a zombie look (" + known +
                             "), \"player\" or \"player_0\" to \"player_" + std::to_string(kCharacterCount - 1) + "\"");
  });
}

}  // namespace game
