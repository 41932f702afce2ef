/*
 * Synthesizes the one-shot sounds, each function returning a new stereo float buffer at the given
 * sample rate. Gunshots and voices fill in a set of parameters for a shared renderer, while the
 * others add layers into one buffer at offsets in seconds, often followed by saturation and then
 * echo or room. Fixed seeds make the noise repeat from call to call. Layers that share an Rng draw
 * from one stream, so adding, removing or reordering a draw changes the noise after it.
 */
#include "frontend/synth/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "frontend/synth/voices.h"

namespace synth {

// The length is 5.5 times the tail's time constant. Raising tailTau without raising length would
// cut the tail off while it is still clearly heard.
Stereo ShotHandgun(double sr) {
  return RenderShot({.length = 0.55,
                     .crackHz = 2600, .crackQ = 0.9, .crackTau = 0.012, .crackLevel = 1.0,
                     .airHz = 5500, .airTau = 0.006, .airLevel = 0.6,
                     .thumpFrom = 160, .thumpTo = 60, .thumpGlide = 0.025, .thumpTau = 0.045, .thumpLevel = 0.9,
                     .tailHz = 1400, .tailTau = 0.10, .tailLevel = 0.35,
                     .drive = 2.0,
                     .echoSec = 0.085, .echoGain = 0.25,
                     .seed = 11},
                    sr);
}

Stereo ShotMagnum(double sr) {
  // Heavier than the handgun: a deeper, longer boom and a slow double echo off the walls.
  return RenderShot({.length = 1.2,
                     .crackHz = 2400, .crackQ = 1.1, .crackTau = 0.014, .crackLevel = 1.2,
                     .airHz = 6000, .airTau = 0.007, .airLevel = 0.8,
                     .thumpFrom = 115, .thumpTo = 40, .thumpGlide = 0.04, .thumpTau = 0.09, .thumpLevel = 1.4,
                     .tailHz = 900, .tailTau = 0.28, .tailLevel = 0.5,
                     .drive = 2.8,
                     .echoSec = 0.16, .echoGain = 0.4,
                     .seed = 19},
                    sr);
}

// Each time constant is about half to two thirds of the handgun's (crack 7 ms against 12, thump 26
// against 45, tail 50 against 100), so shots in quick succession blur less.
Stereo ShotSmg(double sr) {
  return RenderShot({.length = 0.32,
                     .crackHz = 3300, .crackQ = 0.9, .crackTau = 0.007, .crackLevel = 1.0,
                     .airHz = 6500, .airTau = 0.004, .airLevel = 0.6,
                     .thumpFrom = 200, .thumpTo = 85, .thumpGlide = 0.014, .thumpTau = 0.026, .thumpLevel = 0.7,
                     .tailHz = 1900, .tailTau = 0.05, .tailLevel = 0.3,
                     .drive = 2.2,
                     .echoSec = 0.06, .echoGain = 0.15,
                     .seed = 12},
                    sr);
}

// Sits between the handgun and the magnum: the thump falls from 125 to 48, against 160 to 60 and
// 115 to 40, and the tail constant of 0.16 lies between 0.10 and 0.28.
Stereo ShotRifle(double sr) {
  return RenderShot({.length = 0.9,
                     .crackHz = 2200, .crackQ = 0.8, .crackTau = 0.018, .crackLevel = 1.0,
                     .airHz = 4500, .airTau = 0.010, .airLevel = 0.8,
                     .thumpFrom = 125, .thumpTo = 48, .thumpGlide = 0.035, .thumpTau = 0.07, .thumpLevel = 1.1,
                     .tailHz = 1000, .tailTau = 0.16, .tailLevel = 0.45,
                     .drive = 2.6,
                     .echoSec = 0.11, .echoGain = 0.3,
                     .seed = 13},
                    sr);
}

// Of the RenderShot recipes this has the lowest, broadest and longest crack (1400 Hz, Q 0.6, 32
// ms) and the hardest drive, so it comes out as a blast rather than a snap.
Stereo ShotShotgun(double sr) {
  return RenderShot({.length = 1.0,
                     .crackHz = 1400, .crackQ = 0.6, .crackTau = 0.032, .crackLevel = 1.0,
                     .airHz = 3500, .airTau = 0.02, .airLevel = 0.5,
                     .thumpFrom = 100, .thumpTo = 40, .thumpGlide = 0.045, .thumpTau = 0.11, .thumpLevel = 1.4,
                     .tailHz = 850, .tailTau = 0.22, .tailLevel = 0.6,
                     .drive = 3.0,
                     .echoSec = 0.13, .echoGain = 0.3,
                     .seed = 14},
                    sr);
}

// The longest recipe, with the slowest tail and the latest echo. The 1.6 s hold about four and a
// half of the 0.35 s tail constants, so length and tailTau should change together.
Stereo ShotSniper(double sr) {
  return RenderShot({.length = 1.6,
                     .crackHz = 3000, .crackQ = 1.2, .crackTau = 0.010, .crackLevel = 1.2,
                     .airHz = 7000, .airTau = 0.008, .airLevel = 1.0,
                     .thumpFrom = 90, .thumpTo = 34, .thumpGlide = 0.05, .thumpTau = 0.12, .thumpLevel = 1.2,
                     .tailHz = 700, .tailTau = 0.35, .tailLevel = 0.5,
                     .drive = 2.8,
                     .echoSec = 0.21, .echoGain = 0.38,
                     .seed = 15},
                    sr);
}

// The shortest recipe, and the only one with echo time and gain at zero. Its longest time constant
// is 30 ms, which fits more than five times into the 0.17 s.
Stereo ShotMinigun(double sr) {
  return RenderShot({.length = 0.17,
                     .crackHz = 3800, .crackQ = 1.0, .crackTau = 0.005, .crackLevel = 0.9,
                     .airHz = 8000, .airTau = 0.003, .airLevel = 0.5,
                     .thumpFrom = 230, .thumpTo = 95, .thumpGlide = 0.01, .thumpTau = 0.018, .thumpLevel = 0.6,
                     .tailHz = 2300, .tailTau = 0.03, .tailLevel = 0.25,
                     .drive = 1.8,
                     .echoSec = 0.0, .echoGain = 0.0,
                     .seed = 16},
                    sr);
}

Stereo MinigunSpin(double sr) {
  // The barrels spinning up: a motor whine rising an octave and more, and the rattle of the
  // barrels going round, faster and faster.
  const double len = 0.55;
  Stereo out(Frames(len, sr));
  Rng rng(20);
  const SineTable& sine = Sine();
  Saw motor(0.0);
  Svf tone(900.0, 0.9, sr), whirr(2400.0, 2.0, sr);
  // Both curves are read with rising time in the loop below, as Curve requires. The pitch goes
  // from 70 to 240 Hz, about 1.8 octaves, and the loudness returns to zero exactly at the end of
  // the clip.
  Curve hz{{0.0, 70}, {0.35, 210}, {0.55, 240}}, amp{{0.0, 0.0}, {0.08, 0.5}, {0.4, 1.0}, {0.53, 0.9}, {0.55, 0.0}};
  double phase = 0.0, turn = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr, f = hz(t), a = amp(t);
    // Retuning costs a tangent, so it is done once in 16 samples. Sample 0 is included, and the
    // cutoff climbs with the motor from 1020 Hz to 2040 Hz.
    if (i % 16 == 0) tone.Set(600.0 + 6.0 * f, 0.9, sr);
    // In cycles, not radians: at f = 70 the whine is at 280 Hz and at f = 240 it is at 960 Hz. The
    // phase may grow past 1 because the table's call operator wraps it.
    phase += 4.0 * f / sr;  // the whine sits two octaves over the motor
    // Dividing by six here and multiplying by six in the lobe makes the ticks come at f itself: at
    // 210 Hz the barrels turn 35 times a second and tick 210 times.
    turn += f / 6.0 / sr;   // six barrels a turn
    const double lobe = 0.5 + 0.5 * sine(turn * 6.0), lobe3 = lobe * lobe * lobe;
    // The sixth power narrows the lobe to a tick: at half height, 0.5, only 1/64 is left.
    const double rattle = lobe3 * lobe3;  // a short tick as each barrel passes
    const double whine = 0.45 * sine(phase) + 0.15 * sine(phase * 2.0);
    const double body = tone.Low(motor.Next(f / sr)) * 0.7;
    const double v = (whine + body + whirr.Band(rng.Bi()) * rattle * 0.8) * a;
    // The right side is lowered before the saturation, so the two sides also differ slightly in
    // shape and not only in level.
    out.Add(i, Drive(v, 1.4), Drive(v * 0.96, 1.4));
  }
  return out;
}

Stereo ShotRocket(double sr) {
  const double len = 1.3;
  Stereo out(Frames(len, sr));
  Rng rng(17);
  Thump(out, sr, 0.0, 120, 48, 0.03, 0.06, 0.9);
  Click(out, sr, rng, 0.0, 900, 0.01, 0.4, 0.0, 1.2);
  // The start offset is taken off the length, so the whoosh ends with the buffer.
  Whoosh(out, sr, rng, 0.005, Curve{{0.0, 450}, {0.25, 2600}, {0.6, 1700}, {1.3, 800}},
         Curve{{0.0, 0.0}, {0.05, 1.0}, {0.35, 0.85}, {1.29, 0.0}}, Curve{{0.0, 0.0}, {1.3, 0.35}}, 1.2, 1.1,
         len - 0.005);
  // Motor rumble under the whoosh.
  Svf rl(170.0, 0.7, sr), rr(190.0, 0.7, sr);
  // Reaches zero at 1.29 s, just before the buffer ends, and holds zero from there.
  Curve amp{{0.0, 0.0}, {0.04, 1.0}, {0.4, 0.7}, {1.29, 0.0}};
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double a = amp(static_cast<double>(i) / sr) * 1.2;
    // Each side has its own filter and its own noise draws, which makes the rumble wide instead of
    // centred.
    out.Add(i, rl.Low(rng.Bi()) * a, rr.Low(rng.Bi()) * a);
  }
  // Saturating after all the layers are in lets them push against each other: the loud thump
  // flattens the whoosh and rumble that sound with it.
  for (std::size_t i = 0; i < out.Size(); ++i) {
    out.l[i] = static_cast<float>(Drive(out.l[i], 1.5));
    out.r[i] = static_cast<float>(Drive(out.r[i], 1.5));
  }
  return out;
}

Stereo ShotFlamethrower(double sr) {
  Stereo out(Frames(0.95, sr));
  Rng rng(18);
  // A default Svf puts out silence until it is tuned. The loop tunes ignite at sample 0, before
  // its first use.
  Svf ignite, roarL(1100.0, 0.7, sr), roarR(1000.0, 0.7, sr), bodyL(340.0, 0.8, sr), bodyR(300.0, 0.8, sr);
  Svf popHp(2200.0, 0.7, sr);
  Wobble flutter(30.0, sr);
  Curve amp{{0.0, 0.0}, {0.03, 1.0}, {0.6, 0.85}, {0.94, 0.0}};
  Decay fwoomp(0.05, sr);
  // The chance of a pop in one sample, giving about 45 a second at any sample rate, or some 43
  // over this clip. Each dies away with a 2 ms time constant.
  const double popRate = 45.0 / sr, popFall = std::exp(-1.0 / (0.002 * sr));
  double p = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    // The ignition opens from 150 Hz to 2150 Hz over the first 80 ms and then stays there, while
    // its own envelope fades it out with a 50 ms constant.
    if (i % 16 == 0) ignite.Set(150.0 + 2000.0 * std::min(1.0, t / 0.08), 0.8, sr);
    const double a = amp(t);
    // The wobble has unit standard deviation but no tight bound, so the clamp keeps a rare large
    // swing from muting the flame or making it jump.
    const double fl = std::clamp(0.75 + 0.25 * flutter.Next(rng), 0.2, 1.3);  // ragged flame flutter
    const double w = fwoomp.Next();
    const double ign = ignite.Low(rng.Bi()) * w * 1.6;
    p *= popFall;
    // A new pop replaces what is left of the last one instead of adding to it, so p stays at or
    // below 1 however closely pops follow each other.
    if (rng.Uni() < popRate) p = 0.4 + 0.6 * rng.Uni();
    const double crackle = popHp.High(rng.Bi()) * p * 0.9;
    // Roar and body use separate noise for each side and spread out, while ignition and crackle
    // are the same value on both sides and stay in the middle.
    const double l = (roarL.Low(rng.Bi()) * 0.9 + bodyL.Band(rng.Bi()) * 1.2) * fl * a + ign + crackle * a;
    const double r = (roarR.Low(rng.Bi()) * 0.9 + bodyR.Band(rng.Bi()) * 1.2) * fl * a + ign + crackle * a;
    out.l[i] = static_cast<float>(Drive(l, 1.6));
    out.r[i] = static_cast<float>(Drive(r, 1.6));
  }
  return out;
}

Stereo BowRelease(double sr) {
  // No bang: the string's twang as it snaps forward, then the arrow's whoosh leaving.
  Stereo out(Frames(0.5, sr));
  Rng rng(30);
  Click(out, sr, rng, 0.0, 1600, 0.006, 0.35, 0.0, 0.4);
  // Whole-number partials, as on a plucked string: 146.8 Hz, 293.6 Hz and so on up to the sixth.
  // Uneven ratios would turn the twang into a metallic ring.
  Bell(out, sr, 0.002, 146.8, 0.09, 0.9, -0.1, {{1.0, 1.0}, {2.0, 0.7}, {3.0, 0.45}, {4.0, 0.3}, {5.0, 0.18}, {6.0, 0.1}},
       0.0015);
  Thump(out, sr, 0.002, 210, 130, 0.015, 0.03, 0.45);
  // Starts while the twang still rings and runs to 0.36 s. Its curves end at 0.32 s, and a curve
  // holds its last value, so the remainder is silent.
  Whoosh(out, sr, rng, 0.02, Curve{{0.0, 900}, {0.08, 2600}, {0.32, 1200}}, Curve{{0.0, 0.0}, {0.06, 1.0}, {0.32, 0.0}},
         Curve{{0.0, 0.0}, {0.32, 0.5}}, 2.2, 0.7, 0.34);
  return out;
}

// The sweep is brightest at 0.16 s and loudest at 0.15 s, so the swing peaks as it crosses the
// middle on its way from left to right.
Stereo MeleeSwing(double sr) {
  Stereo out(Frames(0.4, sr));
  Rng rng(21);
  Whoosh(out, sr, rng, 0.0, Curve{{0.0, 350}, {0.16, 2100}, {0.4, 650}}, Curve{{0.0, 0.0}, {0.15, 1.0}, {0.39, 0.0}},
         Curve{{0.0, -0.7}, {0.4, 0.7}}, 1.8, 1.0, 0.4);
  return out;
}

Stereo MeleeHeavy(double sr) {
  // A heavy swing: a deep, slow whoosh that ends in a thud.
  Stereo out(Frames(0.6, sr));
  Rng rng(29);
  Whoosh(out, sr, rng, 0.0, Curve{{0.0, 180}, {0.24, 1100}, {0.5, 320}}, Curve{{0.0, 0.0}, {0.22, 1.0}, {0.49, 0.0}},
         Curve{{0.0, -0.5}, {0.5, 0.5}}, 1.3, 1.2, 0.5);
  // Placed just after the whoosh is loudest, at 0.22 s, so the thud lands as the swing begins to
  // fall away.
  Thump(out, sr, 0.27, 95, 45, 0.025, 0.06, 0.8);
  return out;
}

Stereo MeleeHit(double sr) {
  Stereo out(Frames(0.35, sr));
  Rng rng(22);
  Thump(out, sr, 0.0, 120, 55, 0.02, 0.06, 1.0);
  Svf body(2000.0, 0.7, sr), mid(1200.0, 1.5, sr);
  Decay bodyEnv(0.025, sr), midEnv(0.010, sr);
  // The half-millisecond rise removes the step at the start and still sounds instant. No end fade
  // is needed: after 0.2 s the slower envelope has run eight time constants and is down to about
  // 0.0003.
  const std::size_t len = Frames(0.2, sr), attack = Frames(0.0005, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double v = (body.Low(rng.Bi()) * bodyEnv.Next() * 0.9 + mid.Band(rng.Bi()) * midEnv.Next() * 1.2) *
                     Ramp(i, attack);
    out.Add(i, v, v);
  }
  // Drive lifts quiet parts more than loud ones: with an amount of 2, 0.5 becomes about 0.79 while
  // 1.0 stays 1.0. It has to come after the thump and noise are summed to squash them together.
  for (float& x : out.l) x = static_cast<float>(Drive(x, 2.0));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 2.0));
  return out;
}

// Three stages that must stay in order: clicks on the left, a soft slide from 0.12 s to 0.30 s
// that drifts across the middle, then clicks on the right from 0.36 s. The short silence before
// the last stage makes it stand out.
Stereo Reload(double sr) {
  Stereo out(Frames(0.6, sr));
  Rng rng(23);
  Click(out, sr, rng, 0.02, 1300, 0.03, 0.8, -0.2);  // magazine out
  Click(out, sr, rng, 0.045, 2400, 0.02, 0.5, -0.2);
  Whoosh(out, sr, rng, 0.12, Curve{{0.0, 2500}, {0.18, 3500}}, Curve{{0.0, 0.0}, {0.09, 1.0}, {0.18, 0.0}},
         Curve{{0.0, -0.1}, {0.18, 0.1}}, 2.0, 0.12, 0.18);
  Click(out, sr, rng, 0.36, 1900, 0.035, 1.0, 0.2);  // magazine seated, slide forward
  Click(out, sr, rng, 0.375, 3600, 0.02, 0.7, 0.2);
  // Starts together with the first of the two closing clicks to give it weight.
  Thump(out, sr, 0.36, 420, 260, 0.01, 0.02, 0.5, 0.2);
  return out;
}

Stereo EmptyClick(double sr) {
  Stereo out(Frames(0.12, sr));
  Rng rng(24);
  // The two clicks start only 2 ms apart, so the ear takes them as one click with a bright and a
  // dull part.
  Click(out, sr, rng, 0.004, 3100, 0.012, 1.0, 0.0, 0.8);
  Click(out, sr, rng, 0.006, 900, 0.008, 0.4, 0.0, 0.0);
  return out;
}

Stereo HitFlesh(double sr) {
  Stereo out(Frames(0.35, sr));
  Rng rng(25);
  Thump(out, sr, 0.0, 95, 45, 0.03, 0.07, 1.0);
  Svf thud(700.0, 0.7, sr), squelch;
  Decay thudEnv(0.06, sr), squelchEnv(0.09, sr);
  const std::size_t len = Frames(0.33, sr), attack = Frames(0.002, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // The centre falls from 1500 Hz towards 350 Hz and is near 773 Hz after 30 ms.
    if (i % 16 == 0) squelch.Set(350.0 + 1150.0 * std::exp(-t / 0.03), 4.0, sr);  // wet: a falling resonance
    // The end fade is needed here: after 0.33 s the squelch envelope is still at about 2.5
    // percent, which would stop with a small step. The rise takes 2 ms and the fade ten times as
    // long.
    const double v = (thud.Low(rng.Bi()) * thudEnv.Next() * 0.8 + squelch.Band(rng.Bi()) * squelchEnv.Next() * 1.3) *
                     Ramp(i, attack) * EndFade(i, len, attack * 10);
    out.Add(i, v, v * 0.95);
  }
  for (float& x : out.l) x = static_cast<float>(Drive(x, 1.8));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 1.8));
  return out;
}

Stereo HitWall(double sr) {
  Stereo out(Frames(0.42, sr));
  Rng rng(26);
  Click(out, sr, rng, 0.0, 2800, 0.01, 1.0, -0.1, 1.4);
  // Ricochet whine: a falling tone that drifts across as the fragment flies off.
  const SineTable& sine = Sine();
  // The whine starts 8 ms after the click and ends at 0.388 s, inside the 0.42 s buffer.
  const std::size_t start = Frames(0.008, sr), len = Frames(0.38, sr);
  Decay env(0.09, sr);
  double phase = 0.0;
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Falls from 3800 Hz towards 2100 Hz, about 2725 Hz after 80 ms, with a 31 Hz vibrato of one
    // percent. The frequency is summed into a phase, so the glide has no jumps.
    phase += (2100.0 + 1700.0 * std::exp(-t / 0.08)) * (1.0 + 0.01 * sine(31.0 * t)) / sr;
    const double v = sine(phase) * env.Next() * Ramp(i, Frames(0.003, sr)) * EndFade(i, len, len / 6) * 0.45;
    // Moves from just left of centre to about 0.66 on the right by the end of the whine.
    const Pan p = PanAt(-0.1 + 2.0 * t);
    out.Add(start + i, v, p);
  }
  return out;
}

Stereo Explosion(double sr) {
  const double len = 2.6;
  Stereo out(Frames(len, sr));
  Rng rng(27);
  Thump(out, sr, 0.0, 75, 28, 0.09, 0.35, 1.6);
  // The two rumble filters get their tuning from the loop's first pass and would be silent without
  // it.
  Svf crack(6000.0, 0.7, sr), rumbleL, rumbleR, debrisHp(1800.0, 0.7, sr);
  Wobble swell(5.0, sr);
  Decay crackEnv(0.03, sr), rumbleEnv(0.7, sr);
  const double debrisFall = std::exp(-1.0 / (0.003 * sr));
  double d = 0.0;
  const std::size_t attack = Frames(0.002, sr);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    if (i % 16 == 0) {
      // Drops from 420 Hz to about 211 Hz after 0.4 s and goes on towards 90 Hz. The right side is
      // tuned 8 percent higher so that the sides do not match.
      const double fc = 90.0 + 330.0 * std::exp(-t / 0.4);  // the boom darkens as it rolls away
      rumbleL.Set(fc, 0.8, sr);
      rumbleR.Set(fc * 1.08, 0.8, sr);
    }
    const double a = Ramp(i, attack);
    const double c = crack.Low(rng.Bi()) * crackEnv.Next() * 1.2;
    const double mod = std::clamp(0.75 + 0.3 * swell.Next(rng), 0.2, 1.4);  // uneven rolling rumble
    const double re = rumbleEnv.Next() * mod * 2.2;
    d *= debrisFall;
    // About 30 fragments a second between 0.15 s and 1.6 s, some 43 in all, and weaker the later
    // they fall. The time tests come first, so no random number is drawn outside that window;
    // moving them would change the noise that follows.
    if (t > 0.15 && t < 1.6 && rng.Uni() < 30.0 / sr) d = (0.2 + 0.5 * rng.Uni()) * std::exp(-t / 0.6);
    const double db = debrisHp.High(rng.Bi()) * d;
    // Crack and debris share one noise value between the sides, with the debris weaker on the
    // right, while the rumble is drawn for each side.
    out.Add(i, (c + rumbleL.Low(rng.Bi()) * re + db) * a, (c + rumbleR.Low(rng.Bi()) * re + db * 0.7) * a);
  }
  for (float& x : out.l) x = static_cast<float>(Drive(x, 2.2));
  for (float& x : out.r) x = static_cast<float>(Drive(x, 2.2));
  // Comes after the saturation, so the room's tail is added clean instead of being distorted with
  // the blast.
  AddRoom(out, sr, 0.25, 0.82, 0.5);
  return out;
}

Stereo GrenadeThrow(double sr) {
  Stereo out(Frames(0.6, sr));
  Rng rng(28);
  // The uneven ratios make it ring like small metal: partials near 2637, 4193 and 5907 Hz.
  Bell(out, sr, 0.0, 2637, 0.03, 0.6, -0.3, {{1.0, 1.0}, {1.59, 0.6}, {2.24, 0.4}});  // pin clink
  Click(out, sr, rng, 0.0, 4200, 0.008, 0.4, -0.3, 0.9);
  Whoosh(out, sr, rng, 0.09, Curve{{0.0, 300}, {0.2, 1300}, {0.45, 600}}, Curve{{0.0, 0.0}, {0.18, 1.0}, {0.45, 0.0}},
         Curve{{0.0, -0.3}, {0.45, 0.6}}, 1.6, 0.8, 0.46);
  return out;
}

// The vowel curve runs from 0 to 2, the index range of the three vowels listed, so a change to the
// list needs a matching change to the curve. The loudness curve ends at zero exactly at the clip's
// length; a longer clip would only add silence.
Stereo ZombieGroan1(double sr) {
  return RenderVoice({.length = 1.1,
                      .pitch = Curve{{0.0, 82}, {0.4, 95}, {1.1, 70}},
                      .vowel = Curve{{0.0, 0.0}, {0.5, 1.0}, {1.0, 2.0}}, .vowels = {kVowelUh, kVowelO, kVowelU},
                      .amp = Curve{{0.0, 0.0}, {0.15, 1.0}, {0.8, 0.8}, {1.1, 0.0}},
                      .tract = 0.82, .jitter = 0.02, .sub = 0.45,
                      .flutter = 0.35, .flutterHz = 28,
                      .breath = 0.25, .voiced = 1.0,
                      .drive = 2.2, .seed = 31},
                     sr);
}

// Reaches full loudness in 60 ms, against 150 ms in the first groan, with more drive, sub and
// flutter, so it comes out as a rough bark. With two vowels the curve stops at 1.
Stereo ZombieGroan2(double sr) {
  return RenderVoice({.length = 0.8,
                      .pitch = Curve{{0.0, 110}, {0.3, 104}, {0.8, 75}},
                      .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}}, .vowels = {kVowelA, kVowelUh},
                      .amp = Curve{{0.0, 0.0}, {0.06, 1.0}, {0.5, 0.75}, {0.8, 0.0}},
                      .tract = 0.86, .jitter = 0.03, .sub = 0.6,
                      .flutter = 0.5, .flutterHz = 34,
                      .breath = 0.35, .voiced = 1.0,
                      .drive = 3.0, .seed = 32},
                     sr);
}

// The slowest of the three: 0.35 s to full loudness, the lowest pitch, and twice the first groan's
// breath with slightly less voice.
Stereo ZombieGroan3(double sr) {
  return RenderVoice({.length = 1.4,
                      .pitch = Curve{{0.0, 65}, {0.6, 72}, {1.4, 58}},
                      .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {1.3, 2.0}}, .vowels = {kVowelO, kVowelA, kVowelU},
                      .amp = Curve{{0.0, 0.0}, {0.35, 1.0}, {1.0, 0.7}, {1.4, 0.0}},
                      .tract = 0.78, .jitter = 0.025, .sub = 0.35,
                      .flutter = 0.3, .flutterHz = 22,
                      .breath = 0.5, .voiced = 0.9,
                      .drive = 2.0, .seed = 33},
                     sr);
}

Stereo ZombieDeath(double sr) {
  Stereo out = RenderVoice({.length = 1.35,
                            .pitch = Curve{{0.0, 100}, {0.3, 92}, {1.1, 40}},
                            .vowel = Curve{{0.0, 0.0}, {0.9, 1.0}}, .vowels = {kVowelA, kVowelU},
                            .amp = Curve{{0.0, 0.0}, {0.05, 1.0}, {0.7, 0.55}, {1.05, 0.0}},
                            .tract = 0.82, .jitter = 0.03, .sub = 0.5,
                            .flutter = 0.7, .flutterHz = 14,
                            .breath = 0.4, .voiced = 1.0,
                            .drive = 2.6, .seed = 34},
                           sr);
  // Starts just before the voice has faded out at 1.05 s. The clip runs to 1.35 s to give the thud
  // room to die away, so shortening it would cut the fall.
  Thump(out, sr, 0.98, 80, 40, 0.03, 0.09, 0.5);  // the body hits the ground
  return out;
}

// The pitch jumps from 150 to 190 in 0.12 s before it falls, which gives the lunge its snap. Its
// drive of 4 is the strongest among the zombie voices.
Stereo ZombieAttack(double sr) {
  return RenderVoice({.length = 0.55,
                      .pitch = Curve{{0.0, 150}, {0.12, 190}, {0.55, 120}},
                      .vowel = Curve{{0.0, 0.0}, {0.3, 1.0}}, .vowels = {kVowelA, kVowelAe},
                      .amp = Curve{{0.0, 0.0}, {0.03, 1.0}, {0.3, 0.8}, {0.55, 0.0}},
                      .tract = 0.9, .jitter = 0.04, .sub = 0.4,
                      .flutter = 0.3, .flutterHz = 40,
                      .breath = 0.7, .voiced = 1.0,
                      .drive = 4.0, .seed = 35},
                     sr);
}

// The tract is 1.0 and there is no sub, against 0.78 to 0.9 and a strong sub in the zombie voices.
// Keeping these apart is what lets a player's cry be told from a groan.
Stereo PlayerHurt(double sr) {
  Stereo out = RenderVoice({.length = 0.36,
                            .pitch = Curve{{0.0, 175}, {0.36, 128}},
                            .vowel = Curve{{0.0, 0.0}, {0.3, 1.0}}, .vowels = {kVowelUh, kVowelA},
                            .amp = Curve{{0.0, 0.0}, {0.02, 1.0}, {0.15, 0.6}, {0.36, 0.0}},
                            .tract = 1.0, .jitter = 0.01, .sub = 0.0,
                            .flutter = 0.1, .flutterHz = 30,
                            .breath = 0.3, .voiced = 1.0,
                            .drive = 1.4, .seed = 36},
                           sr);
  Thump(out, sr, 0.0, 110, 60, 0.02, 0.04, 0.35);
  return out;
}

Stereo PlayerDeath(double sr) {
  Stereo out = RenderVoice({.length = 1.5,
                            .pitch = Curve{{0.0, 165}, {0.25, 172}, {1.4, 82}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {1.3, 2.0}}, .vowels = {kVowelA, kVowelO, kVowelU},
                            .amp = Curve{{0.0, 0.0}, {0.04, 1.0}, {0.6, 0.7}, {1.45, 0.0}},
                            .tract = 1.0, .jitter = 0.015, .sub = 0.05,
                            .flutter = 0.15, .flutterHz = 24,
                            .breath = 0.35, .voiced = 1.0,
                            .drive = 1.6, .seed = 37},
                           sr);
  // The fall comes while the voice is still sounding, at roughly a third of its full loudness, so
  // the cry trails off over the thud.
  Thump(out, sr, 1.05, 90, 45, 0.03, 0.1, 0.45);
  AddRoom(out, sr, 0.2);
  return out;
}

// Two voices of the same length are rendered, mixed and saturated, and then put in a room. The
// shared length matters, because the mixing loop uses one voice's size to index both.
Stereo BossScream(double sr) {
  const double len = 2.2;
  Stereo out = RenderVoice({.length = len,
                            .pitch = Curve{{0.0, 70}, {0.4, 120}, {1.3, 135}, {2.2, 85}},
                            .vowel = Curve{{0.0, 0.0}, {0.5, 1.0}, {1.4, 1.0}, {2.1, 2.0}},
                            .vowels = {kVowelO, kVowelA, kVowelE},
                            .amp = Curve{{0.0, 0.0}, {0.15, 1.0}, {1.6, 0.9}, {2.2, 0.0}},
                            .tract = 0.72, .jitter = 0.04, .sub = 0.8,
                            .flutter = 0.35, .flutterHz = 26,
                            .breath = 0.8, .voiced = 1.0,
                            .drive = 6.0, .seed = 38},
                           sr);
  // A second, detuned throat an octave down makes it huge.
  Stereo low = RenderVoice({.length = len,
                            .pitch = Curve{{0.0, 35}, {0.4, 61}, {1.3, 67}, {2.2, 42}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {2.1, 1.0}}, .vowels = {kVowelU, kVowelO},
                            .amp = Curve{{0.0, 0.0}, {0.25, 1.0}, {1.6, 0.9}, {2.2, 0.0}},
                            .tract = 0.7, .jitter = 0.05, .sub = 0.5,
                            .flutter = 0.4, .flutterHz = 19,
                            .breath = 0.3, .voiced = 1.0,
                            .drive = 5.0, .seed = 39},
                           sr);
  for (std::size_t i = 0; i < out.Size(); ++i) {
    // The low voice goes in with its sides swapped, so any difference between its channels does
    // not line up with that of the main voice. Saturating the sum fuses the two into one throat.
    out.l[i] = static_cast<float>(Drive(out.l[i] + 0.7 * low.r[i], 1.5));
    out.r[i] = static_cast<float>(Drive(out.r[i] + 0.7 * low.l[i], 1.5));
  }
  AddRoom(out, sr, 0.35, 0.84);
  return out;
}

Stereo BossTired(double sr) {
  // A long groan let out as the rage drains away, then two heavy pants.
  const double len = 1.6;
  Stereo out = RenderVoice({.length = len,
                            .pitch = Curve{{0.0, 92}, {0.25, 84}, {0.9, 52}, {1.6, 46}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}, {1.0, 2.0}}, .vowels = {kVowelA, kVowelUh, kVowelO},
                            .amp = Curve{{0.0, 0.0}, {0.08, 1.0}, {0.55, 0.8}, {0.95, 0.0}, {1.6, 0.0}},
                            .tract = 0.74, .jitter = 0.035, .sub = 0.7,
                            .flutter = 0.45, .flutterHz = 17,
                            .breath = 0.9, .voiced = 0.9,
                            .drive = 3.5, .seed = 40},
                           sr);
  Rng rng(47);
  // The groan is silent from 0.95 s, so the pants stand alone at 1.0 to 1.24 s and 1.3 to 1.54 s,
  // inside the 1.6 s clip. Both draw from the same Rng in turn, so their noise differs.
  for (const double at : {1.0, 1.3}) {
    Whoosh(out, sr, rng, at, Curve{{0.0, 520}, {0.12, 760}, {0.24, 430}}, Curve{{0.0, 0.0}, {0.04, 1.0}, {0.24, 0.0}},
           Curve{{0.0, -0.1}, {0.24, 0.1}}, 2.2, 0.9, 0.24);
  }
  AddRoom(out, sr, 0.3, 0.82);
  return out;
}

Stereo RocketIncoming(double sr) {
  // A missile's whistle coming in: it climbs as it nears, then falls as it drops, swelling until
  // it is cut off at the impact (the explosion is its own sound).
  const double len = 2.1, impact = 2.0;
  Stereo out(Frames(len, sr));
  Rng rng(48);
  const SineTable& sine = Sine();
  Curve pitch{{0.0, 1500}, {0.5, 1950}, {1.2, 1500}, {impact, 620}};
  // The drop from full to nothing takes 50 ms, quick enough to sound cut off without a click.
  Curve amp{{0.0, 0.0}, {0.3, 0.35}, {1.4, 0.7}, {1.95, 1.0}, {impact, 0.0}};
  Curve pan{{0.0, -0.45}, {impact, 0.15}};
  Svf air(1500.0, 3.0, sr);
  double phase = 0.0, phase2 = 0.0;
  for (std::size_t i = 0; i < out.Size(); ++i) {
    const double t = static_cast<double>(i) / sr;
    const double hz = pitch(t);
    // A slight warble keeps the tone from sounding like a test signal.
    const double wobble = 1.0 + 0.006 * sine(7.5 * t);
    phase += hz * wobble / sr;
    // Slightly off a true octave, so the upper tone slowly shifts against the lower one: at 1500
    // Hz it lies at 3015 Hz instead of 3000 Hz.
    phase2 += hz * 2.01 * wobble / sr;
    // Unit accepts only phases in 0 to 1, so both are wrapped after each step.
    phase -= std::floor(phase);
    phase2 -= std::floor(phase2);
    // The noise band follows the whistle's pitch, so air and tone are heard as one object.
    if (i % 16 == 0) air.Set(hz, 3.0, sr);
    const double a = amp(t);
    const double tone = sine.Unit(phase) + 0.18 * sine.Unit(phase2);
    out.Add(i, (0.75 * tone + 0.9 * air.Band(rng.Bi())) * a, PanAt(pan(t)));
  }
  // Runs from 1.2 s to 2.0 s and so ends at the impact too; it must be moved along if the impact
  // is.
  Whoosh(out, sr, rng, 1.2, Curve{{0.0, 500}, {0.8, 1800}}, Curve{{0.0, 0.0}, {0.75, 1.0}, {0.8, 0.0}},
         Curve{{0.0, 0.0}, {0.8, 0.15}}, 0.9, 0.7, 0.8);
  // The echo comes last so that it repeats whistle and whoosh alike. Its delays are 0.21 s on the
  // left and about 0.237 s on the right.
  Echo(out, sr, 0.21, 0.25, 2500.0);
  return out;
}

Stereo Purchase(double sr) {
  Stereo out(Frames(1.1, sr));
  Rng rng(41);
  Click(out, sr, rng, 0.0, 1800, 0.01, 0.6, -0.1);  // drawer lever
  Click(out, sr, rng, 0.028, 1100, 0.015, 0.5, 0.1);
  Thump(out, sr, 0.028, 170, 110, 0.01, 0.03, 0.35);
  // Uneven partials give a bell's metallic ring. Both bells share them, the second a fourth
  // higher, 80 ms later and on the other side.
  const std::initializer_list<std::pair<double, double>> kChing = {
      {1.0, 1.0}, {2.0, 0.4}, {2.76, 0.5}, {4.07, 0.25}, {5.4, 0.15}};
  Bell(out, sr, 0.07, 1568.0, 0.35, 0.7, -0.15, kChing);
  Bell(out, sr, 0.15, 2093.0, 0.45, 0.7, 0.15, kChing);
  AddRoom(out, sr, 0.2);
  return out;
}

Stereo Refusal(double sr) {
  Stereo out(Frames(0.5, sr));
  for (int burst = 0; burst < 2; ++burst) {
    // The bursts run from 0.01 to 0.18 s and from 0.23 to 0.40 s, leaving a 50 ms gap. Oscillators
    // and filter are made anew for each, so the two bursts are identical.
    const std::size_t start = Frames(0.01 + 0.22 * burst, sr), len = Frames(0.17, sr), edge = Frames(0.006, sr);
    Pulse sq(0.0);
    Saw saw(0.3);
    Svf lp(1300.0, 0.8, sr);
    for (std::size_t i = 0; i < len; ++i) {
      // The two pitches lie 5.5 Hz apart and beat at that rate, which makes the buzz rough.
      const double v = lp.Low(sq.Next(98.0 / sr, 0.5) + 0.7 * saw.Next(103.5 / sr));
      // The fades are applied after Drive; before it, the saturation would flatten them and
      // sharpen the edges.
      out.Add(start + i, Drive(v * 0.5, 2.0) * Ramp(i, edge) * EndFade(i, len, edge * 2), PanAt(0.0));
    }
  }
  return out;
}

Stereo Unlock(double sr) {
  Stereo out(Frames(1.5, sr));
  Rng rng(43);
  const std::array<int, 6> notes = {72, 76, 79, 84, 88, 91};  // C major, rising two octaves
  for (std::size_t k = 0; k < notes.size(); ++k) {
    // Notes start 65 ms apart, the last at 0.325 s, and ring over each other into a chord.
    const double t0 = 0.065 * static_cast<double>(k), hz = MidiHz(notes[k]);
    const double pan = k % 2 == 0 ? -0.4 : 0.4;
    Bell(out, sr, t0, hz, 0.45, 0.5, pan, {{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}}, 0.004);
    // Eight cents up is about 0.46 percent: 523.25 Hz against 525.7 Hz for the first note, a beat
    // of about 2.4 Hz. It sits on the side opposite its note and 10 ms later, which widens the
    // sound.
    Bell(out, sr, t0 + 0.01, hz * Cents(8.0), 0.4, 0.25, -pan, {{1.0, 1.0}, {2.0, 0.2}}, 0.004);  // shimmer
  }
  // Sparkle dust over the top.
  Svf hp(7000.0, 0.7, sr);
  const std::size_t len = Frames(0.8, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double t = static_cast<double>(i) / sr;
    // Half a sine wave: zero at both ends and 0.08 at 0.4 s, so the noise needs no separate fades.
    const double e = std::sin(kPi * t / 0.8) * 0.08;
    out.Add(i, hp.High(rng.Bi()) * e, hp.High(rng.Bi()) * e);
  }
  AddRoom(out, sr, 0.5, 0.84);
  return out;
}

Stereo LevelUp(double sr) {
  Stereo out(Frames(1.15, sr));
  Rng rng(44);
  // Three short notes, G, C and E, step from left to right and lead into the chord at 0.33 s.
  Brass(out, sr, 0.0, 0.1, MidiHz(67), 0.6, -0.2);
  Brass(out, sr, 0.11, 0.1, MidiHz(72), 0.6, 0.0);
  Brass(out, sr, 0.22, 0.1, MidiHz(76), 0.6, 0.2);
  const std::array<std::pair<int, double>, 5> chord = {{{48, 0.0}, {72, -0.4}, {76, 0.4}, {79, -0.2}, {84, 0.2}}};
  // The one note below 60 is the bass; its lower last argument sets it apart from the four upper
  // notes. The chord is held until 0.95 s, which leaves 0.2 s of buffer for the room.
  for (const auto& [note, pan] : chord) Brass(out, sr, 0.33, 0.62, MidiHz(note), 0.45, pan, note < 60 ? 0.6 : 1.2);
  // Cymbal sparkle on the held chord.
  Svf hp(6000.0, 0.7, sr);
  Decay env(0.25, sr);
  const std::size_t start = Frames(0.33, sr), len = Frames(0.75, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double e = env.Next() * Ramp(i, Frames(0.002, sr)) * 0.18;
    out.Add(start + i, hp.High(rng.Bi()) * e, hp.High(rng.Bi()) * e);
  }
  AddRoom(out, sr, 0.4);
  return out;
}

Stereo Warning(double sr) {
  Stereo out(Frames(1.2, sr));
  const SineTable& sine = Sine();
  const std::size_t len = Frames(0.95, sr), attack = Frames(0.04, sr), rel = Frames(0.2, sr);
  const std::array<double, 2> tones = {196.0, 277.2};  // a tritone reads as alarm, not music
  for (std::size_t k = 0; k < tones.size(); ++k) {
    Pulse sq(0.0);
    Saw saw(0.5);
    Svf lp(1900.0, 0.9, sr), formant(900.0, 2.0, sr);
    const Pan p = PanAt(k == 0 ? -0.25 : 0.25);
    for (std::size_t i = 0; i < len; ++i) {
      const double t = static_cast<double>(i) / sr;
      // The horn starts at 82 percent of its pitch, slides up with a 50 ms constant and sags by 4
      // percent between 0.8 s and 0.95 s. The 196 Hz tone goes from about 161 Hz to 196 Hz and
      // ends near 188 Hz.
      const double swell = 0.82 + 0.18 * (1.0 - std::exp(-t / 0.05)) - 0.04 * std::max(0.0, t - 0.8) / 0.15;
      const double hz = tones[k] * swell;
      // The saw is 0.3 percent sharp and starts half a cycle in, so the two waves drift against
      // each other and sound thicker than one.
      const double x = sq.Next(hz / sr, 0.4) + 0.6 * saw.Next(hz * 1.003 / sr);
      const double y = lp.Low(x) + 0.6 * formant.Band(x);
      // A 14 Hz tremolo that moves the gain between 0.85 and 1.0.
      double env = Ramp(i, attack) * (1.0 - 0.15 * (0.5 + 0.5 * sine(14.0 * t)));
      // A straight release over the last 0.2 s. Written as a sum because len and rel are unsigned,
      // and a difference would wrap if len were the smaller.
      if (i + rel > len) env *= static_cast<double>(len - i) / static_cast<double>(rel);
      out.Add(i, Drive(y * 0.5, 1.6) * env, p);
    }
  }
  // The horns stop at 0.95 s but the buffer is 1.2 s long; that quarter second is what lets the
  // first echoes, at 0.18 s and about 0.2 s, be heard after them.
  Echo(out, sr, 0.18, 0.3, 1500.0);  // heard across the whole map
  return out;
}

Stereo Skill(double sr) {
  Stereo out(Frames(1.3, sr));
  Bell(out, sr, 0.0, 1046.5, 0.5, 0.8, -0.1, {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.08}, {4.16, 0.05}}, 0.006);
  // Four cents sharp and on the other side: about 1048.9 Hz against 1046.5 Hz, a slow beat of 2.4
  // Hz that makes the chime shimmer.
  Bell(out, sr, 0.0, 1046.5 * Cents(4.0), 0.45, 0.4, 0.3, {{1.0, 1.0}, {2.0, 0.1}}, 0.006);
  AddRoom(out, sr, 0.4);
  return out;
}

Stereo ButtonClick(double sr) {
  // So short that Finish holds its fade-out to a quarter of the clip, 15 ms instead of 25 ms. The
  // click therefore has to come right at the start.
  Stereo out(Frames(0.06, sr));
  Rng rng(46);
  Click(out, sr, rng, 0.001, 2000, 0.004, 1.0, 0.0, 0.5);
  Thump(out, sr, 0.001, 700, 600, 0.01, 0.006, 0.4);
  return out;
}

Stereo Pickup(double sr) {
  Stereo out(Frames(0.26, sr));
  // 880 Hz and then, 60 ms later, about 1318.5 Hz, a fifth higher. The rising step is what makes
  // it sound like a gain.
  const std::array<std::pair<double, double>, 2> blips = {{{0.0, MidiHz(81)}, {0.06, MidiHz(88)}}};
  for (const auto& [t0, hz] : blips) {
    Bell(out, sr, t0, hz, 0.05, 0.7, t0 > 0 ? 0.2 : -0.2, {{1.0, 1.0}, {3.0, 0.2}, {5.0, 0.08}}, 0.002);
  }
  return out;
}

Stereo Medkit(double sr) {
  // The pitch curve has a single point and therefore stays at 120 throughout. The breath is over
  // at 0.65 s; the rest of the 1.3 s is left for the chimes and the room.
  Stereo out = RenderVoice({.length = 1.3,
                            .pitch = Curve{{0.0, 120}},
                            .vowel = Curve{{0.0, 0.0}, {0.6, 1.0}}, .vowels = {kVowelA, kVowelUh},
                            .amp = Curve{{0.0, 0.0}, {0.25, 1.0}, {0.65, 0.0}, {1.3, 0.0}},
                            .tract = 1.0, .jitter = 0.0, .sub = 0.0,
                            .flutter = 0.0, .flutterHz = 1.0,
                            .breath = 1.0, .voiced = 0.0,
                            .drive = 0.8, .seed = 47},
                           sr);  // unvoiced: a breath out
  // The chimes begin just after the breath is loudest, at 0.25 s, and rise by a fifth from left to
  // right.
  Bell(out, sr, 0.3, MidiHz(88), 0.35, 0.25, -0.2, {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}}, 0.003);
  Bell(out, sr, 0.38, MidiHz(95), 0.35, 0.2, 0.2, {{1.0, 1.0}, {2.0, 0.25}}, 0.003);
  AddRoom(out, sr, 0.35);
  return out;
}

Stereo Victory(double sr) {
  Stereo out(Frames(1.9, sr));
  const double s = 0.13;
  // Times are multiples of one beat, s, so changing s alters the tempo of the whole fanfare. The
  // fourth note is followed by a beat of rest, at 4 * s, before the last one leads into the chord.
  const std::array<std::pair<double, int>, 5> lead = {{{0.0, 72}, {s, 76}, {2 * s, 79}, {3 * s, 84}, {5 * s, 79}}};
  // Each note sounds for 85 percent of a beat, which leaves a small gap so that the notes stay
  // separate.
  for (const auto& [t0, note] : lead) Brass(out, sr, t0, s * 0.85, MidiHz(note), 0.55, 0.0);
  // The chord comes in at 0.78 s and is held until 1.53 s, leaving the remainder of the 1.9 s for
  // the room's tail.
  const double hold = 6 * s;
  for (const auto& [note, pan] : std::array<std::pair<int, double>, 5>{{{84, 0.0}, {76, -0.4}, {79, 0.4}, {48, 0.0},
                                                                        {60, 0.0}}}) {
    // Notes below 70 are the bass and get a lower level and a lower last argument, so they support
    // the chord without covering the melody's top note.
    Brass(out, sr, hold, 0.75, MidiHz(note), note < 70 ? 0.4 : 0.5, pan, note < 70 ? 0.6 : 1.2);
  }
  Thump(out, sr, hold, 110, 65, 0.05, 0.25, 0.6);  // timpani under the last chord
  AddRoom(out, sr, 0.45);
  return out;
}

Stereo Defeat(double sr) {
  Stereo out(Frames(2.1, sr));
  const std::array<int, 4> line = {67, 66, 65, 64};  // chromatic fall
  for (std::size_t k = 0; k < line.size(); ++k) {
    // Notes start 0.22 s apart and last 0.19 s, so the fourth ends at 0.85 s, just before the
    // final chord at 0.9 s.
    Brass(out, sr, 0.22 * static_cast<double>(k), 0.19, MidiHz(line[k]), 0.5, 0.0, 0.8);
  }
  // Final low tritone that sags as the filter closes.
  const double t0 = 0.9;
  const std::size_t start = Frames(t0, sr), len = Frames(1.15, sr), attack = Frames(0.02, sr);
  // The notes are six semitones apart, a tritone each time, with the outer two an octave apart.
  for (const auto& [note, pan] : std::array<std::pair<int, double>, 3>{{{40, 0.0}, {46, -0.3}, {52, 0.3}}}) {
    std::array<Saw, 2> saws = {Saw(0.0), Saw(0.5)};
    Svf lp;
    const Pan p = PanAt(pan);
    const double base = MidiHz(note), wide = Cents(9.0);
    double step = base / sr, fall = 1.0;
    for (std::size_t i = 0; i < len; ++i) {
      // Pitch, cutoff and fade need costly maths, so they are worked out once in 16 samples and
      // held in between. The first pass also tunes the filter, which is silent until then.
      if (i % 16 == 0) {
        const double t = static_cast<double>(i) / sr, x = 1.0 - t / 1.15;
        // The pitch slides down evenly for 0.9 s, reaches one semitone below and stays there.
        step = base * std::pow(2.0, -std::min(1.0, t / 0.9) / 12.0) / sr;  // sag a semitone
        lp.Set(1400.0 * std::exp(-t / 0.4) + 150.0, 0.9, sr);
        // This is x to the power 1.5, about 0.35 halfway through. The 1.15 in x has to match the
        // length above: past that time x would turn negative and the square root would not be a
        // number.
        fall = x * std::sqrt(x);
      }
      const double v = lp.Low(saws[0].Next(step) + saws[1].Next(step * wide));
      out.Add(start + i, v * 0.35 * Ramp(i, attack) * fall, p);
    }
  }
  // Lands with the chord and gives its start the weight that the chord's 20 ms rise lacks.
  Thump(out, sr, t0, 70, 32, 0.1, 0.4, 0.8);
  AddRoom(out, sr, 0.4);
  return out;
}

}  // namespace synth
