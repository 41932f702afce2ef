#pragma once
// Every one-shot sound effect, each made at the given sample rate. The catalogue names them and
// finishes them into clips.
#include "frontend/synth/dsp.h"

namespace synth {

// Weapons.
Stereo ShotHandgun(double sr);
Stereo ShotMagnum(double sr);
Stereo ShotSmg(double sr);
Stereo ShotRifle(double sr);
Stereo ShotShotgun(double sr);
Stereo ShotSniper(double sr);
Stereo ShotMinigun(double sr);
Stereo MinigunSpin(double sr);
Stereo ShotRocket(double sr);
Stereo ShotFlamethrower(double sr);
Stereo BowRelease(double sr);
Stereo MeleeSwing(double sr);
Stereo MeleeHeavy(double sr);
Stereo MeleeHit(double sr);
Stereo Reload(double sr);
Stereo EmptyClick(double sr);
Stereo HitFlesh(double sr);
Stereo HitWall(double sr);
Stereo Explosion(double sr);
Stereo GrenadeThrow(double sr);
Stereo RocketIncoming(double sr);

// Zombies and the player.
Stereo ZombieGroan1(double sr);
Stereo ZombieGroan2(double sr);
Stereo ZombieGroan3(double sr);
Stereo ZombieDeath(double sr);
Stereo ZombieAttack(double sr);
Stereo PlayerHurt(double sr);
Stereo PlayerDeath(double sr);
Stereo BossScream(double sr);
Stereo BossTired(double sr);

// Shop, progress and interface.
Stereo Purchase(double sr);
Stereo Refusal(double sr);
Stereo Unlock(double sr);
Stereo LevelUp(double sr);
Stereo Warning(double sr);
Stereo Skill(double sr);
Stereo ButtonClick(double sr);
Stereo Pickup(double sr);
Stereo Medkit(double sr);
Stereo Victory(double sr);
Stereo Defeat(double sr);

}  // namespace synth
