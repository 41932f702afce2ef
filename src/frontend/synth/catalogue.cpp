#include "frontend/synth/synth.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/synth/dsp.h"
#include "frontend/synth/effects.h"
#include "frontend/synth/music.h"

namespace synth {
namespace {

struct Entry {
  const char* name;
  Stereo (*make)(double sr);
  double peakDb;
  bool loop;
};

constexpr std::array<Entry, 38> kClips = {{
    {"shot_handgun", ShotHandgun, -1.0, false},
    {"shot_smg", ShotSmg, -1.0, false},
    {"shot_rifle", ShotRifle, -1.0, false},
    {"shot_shotgun", ShotShotgun, -1.0, false},
    {"shot_sniper", ShotSniper, -1.0, false},
    {"shot_minigun", ShotMinigun, -1.5, false},
    {"shot_rocket", ShotRocket, -1.0, false},
    {"shot_flamethrower", ShotFlamethrower, -1.5, false},
    {"melee_swing", MeleeSwing, -2.0, false},
    {"melee_hit", MeleeHit, -1.0, false},
    {"reload", Reload, -2.0, false},
    {"empty_click", EmptyClick, -2.0, false},
    {"hit_flesh", HitFlesh, -1.5, false},
    {"hit_wall", HitWall, -2.0, false},
    {"explosion", Explosion, -1.0, false},
    {"grenade_throw", GrenadeThrow, -2.0, false},
    {"zombie_groan_1", ZombieGroan1, -2.0, false},
    {"zombie_groan_2", ZombieGroan2, -2.0, false},
    {"zombie_groan_3", ZombieGroan3, -2.0, false},
    {"zombie_death", ZombieDeath, -1.5, false},
    {"zombie_attack", ZombieAttack, -1.5, false},
    {"player_hurt", PlayerHurt, -1.5, false},
    {"player_death", PlayerDeath, -1.5, false},
    {"purchase", Purchase, -2.0, false},
    {"refusal", Refusal, -2.5, false},
    {"unlock", Unlock, -2.0, false},
    {"level_up", LevelUp, -1.5, false},
    {"warning", Warning, -1.5, false},
    {"skill", Skill, -2.5, false},
    {"button_click", ButtonClick, -3.0, false},
    {"pickup", Pickup, -2.5, false},
    {"medkit", Medkit, -2.0, false},
    {"boss_scream", BossScream, -1.0, false},
    {"victory", Victory, -1.5, false},
    {"defeat", Defeat, -1.5, false},
    {"music_menu", MusicMenu, -2.0, true},
    {"music_wave", MusicWave, -2.0, true},
    {"music_rest", MusicRest, -2.0, true},
}};

}  // namespace

const std::vector<std::string>& SynthClipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Entry& e : kClips) out.emplace_back(e.name);
    return out;
  }();
  return names;
}

std::optional<SynthClip> SynthesizeClip(std::string_view name, int sampleRate) {
  if (sampleRate < 8000 || sampleRate > 192000) return std::nullopt;
  for (const Entry& e : kClips) {
    if (name == e.name) return Finish(e.make(static_cast<double>(sampleRate)), sampleRate, e.peakDb, e.loop);
  }
  return std::nullopt;
}

}  // namespace synth
