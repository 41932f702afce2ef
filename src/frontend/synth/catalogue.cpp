/*
 * Maps clip names to the functions that synthesize them, and renders a clip on request. One
 * constant table drives both entry points: one lists its names, the other looks a name up, runs
 * the row's generator at the wanted rate and passes the float buffer through Finish. Nothing
 * rendered is kept here, so asking twice for a clip does the work twice.
 */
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
  // Handed to Finish, which gives one-shots click-free fades at their ends; a loop must join up
  // with its own start instead.
  bool loop;
};

// Change the size along with the rows: too small fails to compile, but too large leaves a trailing
// row with a null name, which both loops below would read.
constexpr std::array<Entry, 45> kClips = {{
    {"shot_handgun", ShotHandgun, false},
    {"shot_magnum", ShotMagnum, false},
    {"shot_smg", ShotSmg, false},
    {"shot_rifle", ShotRifle, false},
    {"shot_shotgun", ShotShotgun, false},
    {"shot_sniper", ShotSniper, false},
    {"shot_minigun", ShotMinigun, false},
    {"minigun_spin", MinigunSpin, false},
    {"shot_rocket", ShotRocket, false},
    {"shot_flamethrower", ShotFlamethrower, false},
    {"bow_release", BowRelease, false},
    {"melee_swing", MeleeSwing, false},
    {"melee_heavy", MeleeHeavy, false},
    {"melee_hit", MeleeHit, false},
    {"reload", Reload, false},
    {"empty_click", EmptyClick, false},
    {"hit_flesh", HitFlesh, false},
    {"hit_wall", HitWall, false},
    {"explosion", Explosion, false},
    {"grenade_throw", GrenadeThrow, false},
    {"rocket_incoming", RocketIncoming, false},
    {"zombie_groan_1", ZombieGroan1, false},
    {"zombie_groan_2", ZombieGroan2, false},
    {"zombie_groan_3", ZombieGroan3, false},
    {"zombie_death", ZombieDeath, false},
    {"zombie_attack", ZombieAttack, false},
    {"player_hurt", PlayerHurt, false},
    {"player_death", PlayerDeath, false},
    {"purchase", Purchase, false},
    {"refusal", Refusal, false},
    {"unlock", Unlock, false},
    {"level_up", LevelUp, false},
    {"warning", Warning, false},
    {"skill", Skill, false},
    {"button_click", ButtonClick, false},
    {"pickup", Pickup, false},
    {"medkit", Medkit, false},
    {"boss_scream", BossScream, false},
    {"boss_tired", BossTired, false},
    {"victory", Victory, false},
    {"defeat", Defeat, false},
    {"music_menu", MusicMenu, true},
    {"music_horde_1", MusicHorde1, true},
    {"music_horde_2", MusicHorde2, true},
    {"music_horde_3", MusicHorde3, true},
}};

}  // namespace

const std::vector<std::string>& SynthClipNames() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid; the names are in table order.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    out.reserve(std::size(kClips));
    for (const Entry& e : kClips) out.emplace_back(e.name);
    return out;
  }();
  return names;
}

std::optional<SynthClip> SynthesizeClip(std::string_view name, int sampleRate) {
  // Both ends are allowed: 8000 passes, while 7999 gives nullopt before any name is looked up.
  if (sampleRate < 8000 || sampleRate > 192000) return std::nullopt;
  for (const Entry& e : kClips) {
    // The match is exact and case-sensitive, and the first row wins if a name is repeated.
    if (name == e.name) return Finish(e.make(static_cast<double>(sampleRate)), sampleRate, e.loop);
  }
  return std::nullopt;
}

}  // namespace synth
