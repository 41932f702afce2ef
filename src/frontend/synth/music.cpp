#include "frontend/synth/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace synth {
namespace {

// Where a music voice goes: its stereo position and how much feeds the echo and reverb buses.
struct Send {
  Pan pan;
  double verb, echo;
};
Send SendTo(double pan, double verb, double echo) { return {PanAt(pan), verb, echo}; }

// Quadratic release from 1 to exactly 0 over rel samples once the gate has closed.
WB_HOT double Release(std::size_t i, std::size_t gate, std::size_t rel) {
  if (i < gate) return 1.0;
  const double x = 1.0 - static_cast<double>(i - gate) / static_cast<double>(std::max<std::size_t>(rel, 1));
  return x > 0.0 ? x * x : 0.0;
}

// One sample rate of a song under construction: voices render into its dry buffer, and their
// reverb and echo sends go to the song's shared half-rate buses.
class Track {
 public:
  Track(double sr, double spb, std::size_t loop, std::size_t total, std::vector<float>& verb,
        std::vector<float>& echo, unsigned sendShift)
      : sr_(sr),
        spb_(spb),
        loop_(loop),
        total_(total),
        dry_(total),
        verb_(verb),
        echo_(echo),
        shift_(sendShift),
        sendGain_(1.0 / static_cast<double>(1u << sendShift)) {}

  double Sr() const { return sr_; }
  double Spb() const { return spb_; }
  std::size_t LoopFrames() const { return loop_; }
  std::size_t TotalFrames() const { return total_; }
  std::size_t At(double beat) const { return static_cast<std::size_t>(std::llround(beat * spb_)); }
  // How many of len samples from start fit in the buffer.
  std::size_t Fit(std::size_t start, std::size_t len) const { return start >= total_ ? 0 : std::min(len, total_ - start); }
  // A loop-periodic phase in cycles for LFOs, so modulation also lines up at the loop point.
  double LoopPhase(std::size_t i, double cyclesPerLoop) const {
    return cyclesPerLoop * static_cast<double>(i % loop_) / static_cast<double>(loop_);
  }

  WB_HOT void Put(std::size_t i, double v, const Send& s) {
    dry_.l[i] += static_cast<float>(v * s.pan.l);
    dry_.r[i] += static_cast<float>(v * s.pan.r);
    const std::size_t j = i >> shift_;
    const double send = v * sendGain_;
    if (s.verb != 0.0) verb_[j] += static_cast<float>(send * s.verb);
    if (s.echo != 0.0) echo_[j] += static_cast<float>(send * s.echo);
  }
  WB_HOT void PutStereo(std::size_t i, double l, double r, double verb, double echo) {
    dry_.l[i] += static_cast<float>(l);
    dry_.r[i] += static_cast<float>(r);
    const double m = 0.5 * (l + r) * sendGain_;
    const std::size_t j = i >> shift_;
    if (verb != 0.0) verb_[j] += static_cast<float>(m * verb);
    if (echo != 0.0) echo_[j] += static_cast<float>(m * echo);
  }

  Stereo& Dry() { return dry_; }

 private:
  double sr_, spb_;
  std::size_t loop_, total_;
  Stereo dry_;
  std::vector<float>& verb_;
  std::vector<float>& echo_;
  unsigned shift_;
  double sendGain_;
};

// A loop under construction, in two layers: bright parts (drums, leads) at the full rate, and
// the dark, dense ones (pads, bass, drones, wind) plus the reverb and echo at half the rate,
// which halves their cost.
// Notes may ring past the loop end; Mix() folds that overhang onto the start and warms the echo
// and reverb up on the loop's own end, so the loop point is seamless.
class Song {
 public:
  Song(double sr, double bpm, double beats, double tailSec)
      : half_(static_cast<std::size_t>(std::llround(beats * 60.0 / bpm * sr * 0.5))),
        halfTotal_(half_ + Frames(tailSec * 0.5, sr)),
        verb_(halfTotal_),
        echo_(halfTotal_),
        hi_(sr, 60.0 / bpm * sr, 2 * half_, 2 * halfTotal_, verb_, echo_, 1),
        lo_(sr * 0.5, 30.0 / bpm * sr, half_, halfTotal_, verb_, echo_, 0) {}

  Song(const Song&) = delete;  // the tracks point at this song's buses
  Song& operator=(const Song&) = delete;

  Track& Hi() { return hi_; }
  Track& Lo() { return lo_; }

  struct MixTone {
    double echoBeats, echoFeedback, echoLowpass, echoLevel, echoToVerb;
    double roomFeedback, roomDamp, verbLevel, drive;
  };

  Stereo Mix(const MixTone& m) {
    Stereo& hi = hi_.Dry();
    Stereo& lo = lo_.Dry();
    for (std::vector<float>* x : {&hi.l, &hi.r}) Fold(*x, 2 * half_);
    for (std::vector<float>* x : {&lo.l, &lo.r, &verb_, &echo_}) Fold(*x, half_);
    const double sr = lo_.Sr();

    // Ping-pong echo: the left line feeds the right, the right feeds the left. It is first run over
    // the loop's end until its repeats have died to -40 dB, so its state at frame 0 is the state it
    // will have when the loop comes round.
    const std::size_t d = std::max<std::size_t>(1, lo_.At(m.echoBeats));
    const double repeats = std::log(0.01) / std::log(std::clamp(m.echoFeedback, 0.01, 0.95));
    const std::size_t echoWarm = std::min(half_, static_cast<std::size_t>(repeats * 2.0 * static_cast<double>(d)));
    std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
    std::size_t pos = 0;
    OnePole lpL(m.echoLowpass, sr), lpR(m.echoLowpass, sr);
    const float fb = static_cast<float>(m.echoFeedback);
    float yl = 0.0f, yr = 0.0f;
    const auto echoStep = [&](float in) {
      yl = lineL[pos];
      yr = lineR[pos];
      lineL[pos] = in + fb * static_cast<float>(lpR.Low(yr));
      lineR[pos] = fb * static_cast<float>(lpL.Low(yl));
      if (++pos == d) pos = 0;
    };
    for (std::size_t i = half_ - echoWarm; i < half_; ++i) echoStep(echo_[i]);
    const float echoLevel = static_cast<float>(m.echoLevel), echoToVerb = static_cast<float>(m.echoToVerb);
    for (std::size_t i = 0; i < half_; ++i) {
      echoStep(echo_[i]);
      lo.l[i] += yl * echoLevel;
      lo.r[i] += yr * echoLevel;
      verb_[i] += (yl + yr) * echoToVerb;
    }

    Reverb room(sr, m.roomFeedback, m.roomDamp);
    const std::size_t roomWarm = std::min(half_, Frames(3.0, sr));
    for (std::size_t i = half_ - roomWarm; i < half_; ++i) room.Process(verb_[i], yl, yr);
    const float wet = static_cast<float>(m.verbLevel * 0.25);
    for (std::size_t i = 0; i < half_; ++i) {
      room.Process(verb_[i], yl, yr);
      lo.l[i] += wet * yl;
      lo.r[i] += wet * yr;
    }

    // Upsample the half-rate layer: even frames are its samples, odd ones the 4-point (cubic)
    // half-band interpolation, which keeps the mirror images some 30 dB lower than a straight
    // line would. Indices wrap, as the loop does.
    const Shaper master(m.drive);
    const auto wrap = [this](std::size_t i) { return i >= half_ ? i - half_ : i; };
    for (std::size_t i = 0; i < half_; ++i) {
      const std::size_t prev = wrap(i + half_ - 1), next = wrap(i + 1), after = wrap(i + 2);
      const float midL = (9.0f * (lo.l[i] + lo.l[next]) - (lo.l[prev] + lo.l[after])) * (1.0f / 16.0f);
      const float midR = (9.0f * (lo.r[i] + lo.r[next]) - (lo.r[prev] + lo.r[after])) * (1.0f / 16.0f);
      hi.l[2 * i] = static_cast<float>(master(hi.l[2 * i] + lo.l[i]));
      hi.r[2 * i] = static_cast<float>(master(hi.r[2 * i] + lo.r[i]));
      hi.l[2 * i + 1] = static_cast<float>(master(hi.l[2 * i + 1] + midL));
      hi.r[2 * i + 1] = static_cast<float>(master(hi.r[2 * i + 1] + midR));
    }
    hi.l.resize(2 * half_);
    hi.r.resize(2 * half_);
    return std::move(hi);
  }

 private:
  static void Fold(std::vector<float>& x, std::size_t loop) {
    for (std::size_t i = loop; i < x.size(); ++i) x[(i - loop) % loop] += x[i];
  }

  std::size_t half_, halfTotal_;
  std::vector<float> verb_, echo_;
  Track hi_, lo_;
};

// Warm chord pad: two detuned saws per note, one per side, through a slowly breathing low-pass.
// Chords are always four notes, which lets the inner loop unroll.
using Voicing = std::array<int, 4>;

struct PadTone {
  double attack, release;  // seconds
  double cutoff, lfoDepth, lfoCycles, q;
  double detuneCents, level, verb, echo;
};

void Pad(Track& s, double beat, double beats, const Voicing& notes, const PadTone& t, std::uint64_t seed) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t att = Frames(t.attack, sr), rel = Frames(t.release, sr);
  const std::size_t len = s.Fit(start, gate + rel);
  Rng rng(seed);
  std::array<Saw, 4> left, right;
  std::array<double, 4> stepL{}, stepR{};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    left[k] = Saw(rng.Uni());  // random phases avoid a buzzy, phase-locked onset
    right[k] = Saw(rng.Uni());
    stepL[k] = MidiHz(notes[k]) * Cents(-t.detuneCents) / sr;
    stepR[k] = MidiHz(notes[k]) * Cents(t.detuneCents) / sr;
  }
  const SineTable& sine = Sine();
  Svf fl, fr;
  const double norm = t.level / static_cast<double>(notes.size());
  for (std::size_t i = 0; i < len; ++i) {
    const double env = Ramp(i, att) * Release(i, gate, rel);
    if (i % 32 == 0) {
      const double fc = t.cutoff * (1.0 + t.lfoDepth * sine(s.LoopPhase(start + i, t.lfoCycles))) * (0.55 + 0.45 * env);
      fl.Set(fc, t.q, sr);
      fr.Set(fc * 1.04, t.q, sr);
    }
    const double l = (left[0].Next(stepL[0]) + left[1].Next(stepL[1])) + (left[2].Next(stepL[2]) + left[3].Next(stepL[3]));
    const double r =
        (right[0].Next(stepR[0]) + right[1].Next(stepR[1])) + (right[2].Next(stepR[2]) + right[3].Next(stepR[3]));
    const double g = env * norm;
    s.PutStereo(start + i, fl.Low(l) * g, fr.Low(r) * g, t.verb, t.echo);
  }
}

// Round sub bass: a sine with a touch of second harmonic, plus an optional octave below.
void SubBass(Track& s, double beat, double beats, int note, double level, double octaveDown, double attackSec,
             double releaseSec, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t att = Frames(attackSec, sr), rel = Frames(releaseSec, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  Phasor low, fundamental, second;
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(fundamental.Next(step)) + 0.25 * sine.Unit(second.Next(2.0 * step)) +
                     octaveDown * sine.Unit(low.Next(0.5 * step));
    s.Put(start + i, v * Ramp(i, att) * Release(i, gate, rel) * level, send);
  }
}

// Plucked, driven bass for the ostinato: saw and square through an envelope-swept low-pass.
void PluckBass(Track& s, double beat, double beats, int note, double level, double cutoff, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.015, sr), att = Frames(0.002, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  Saw saw(0.0);
  Pulse sq(0.25);
  Phasor sub;
  Svf lp;
  Decay sweep(0.07, sr), body(0.3, sr);
  const Shaper drive(1.5);
  for (std::size_t i = 0; i < len; ++i) {
    const double sw = sweep.Next();
    if (i % 16 == 0) lp.Set(cutoff * (1.0 + 3.0 * sw), 1.3, sr);
    const double osc = saw.Next(step) + 0.5 * sq.Next(step, 0.5);
    const double env = Ramp(i, att) * (0.65 + 0.35 * body.Next()) * Release(i, gate, rel);
    s.Put(start + i, drive((lp.Low(osc) * 0.5 + 0.6 * sine.Unit(sub.Next(0.5 * step))) * env) * level, send);
  }
}

void Kick(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.38, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 101);
  Svf click(3000.0, 0.7, sr);
  Decay amp(0.11, sr), pitch(0.03, sr), clickEnv(0.003, sr);
  Phasor phase;
  const Shaper drive(1.4);
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(phase.Next((45.0 + 110.0 * pitch.Next()) / sr)) * amp.Next() +
                     click.High(rng.Bi()) * clickEnv.Next() * 0.25;
    s.Put(start + i, drive(v * Ramp(i, att) * EndFade(i, full, full / 6)) * level, send);
  }
}

void Snare(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.28, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 202);
  Svf rattle(3500.0, 0.6, sr), air(7000.0, 0.7, sr);
  Decay toneEnv(0.045, sr), noiseEnv(0.07, sr);
  Phasor low, high;
  for (std::size_t i = 0; i < len; ++i) {
    const double tone = (sine.Unit(low.Next(185.0 / sr)) + 0.5 * sine.Unit(high.Next(330.0 / sr))) * toneEnv.Next();
    const double noise = (rattle.Band(rng.Bi()) + 0.4 * air.High(rng.Bi())) * noiseEnv.Next();
    s.Put(start + i, (0.6 * tone + noise) * Ramp(i, att) * EndFade(i, full, full / 6) * level, send);
  }
}

void Hat(Track& s, double beat, double level, bool open, const Send& send) {
  const double sr = s.Sr();
  const double tau = open ? 0.12 : 0.018;
  const std::size_t start = s.At(beat), full = Frames(tau * 5.0, sr), len = s.Fit(start, full);
  const std::size_t att = Frames(0.0005, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 303);
  Svf hp(7500.0, 0.7, sr), sheen(10000.0, 1.5, sr);
  Decay env(tau, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double x = rng.Bi();
    const double v = (hp.High(x) + 0.5 * sheen.Band(x)) * env.Next();
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 5) * level, send);
  }
}

void Crash(Track& s, double beat, double level) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), full = Frames(2.0, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 404);
  Svf hpL(5000.0, 0.7, sr), hpR(5200.0, 0.7, sr), bodyL(3500.0, 1.0, sr), bodyR(3700.0, 1.0, sr);
  Decay env(0.5, sr), body(0.15, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double e = env.Next(), b = body.Next();
    const double g = Ramp(i, att) * EndFade(i, full, full / 4) * level;
    const double l = (hpL.High(rng.Bi()) * e + bodyL.Band(rng.Bi()) * b) * g;
    const double r = (hpR.High(rng.Bi()) * e + bodyR.Band(rng.Bi()) * b) * g;
    s.PutStereo(start + i, l, r, 0.3, 0.0);
  }
}

void Tom(Track& s, double beat, double hz, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.45, sr), len = s.Fit(start, full), att = Frames(0.001, sr);
  Rng rng(static_cast<std::uint64_t>(start) + 505);
  Svf skin(1200.0, 0.8, sr);
  Decay amp(0.16, sr), pitch(0.05, sr), tap(0.006, sr);
  Phasor phase;
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(phase.Next(hz * (1.0 + 0.45 * pitch.Next()) / sr)) * amp.Next() +
                     skin.Band(rng.Bi()) * tap.Next() * 0.4;
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 6) * level, send);
  }
}

// Two-operator FM: glassy electric-piano / bell tones for melodies.
void FmNote(Track& s, double beat, double beats, int note, double level, double ratio, double index, double tau,
            const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.35, sr), att = Frames(0.004, sr), len = s.Fit(start, gate + rel);
  const double step = MidiHz(note) / sr;
  Decay amp(tau, sr), bright(tau * 0.35, sr);
  Phasor carrier, modulator;
  const double depth = index / kTwoPi;  // radians of phase deviation -> cycles
  for (std::size_t i = 0; i < len; ++i) {
    const double mod = depth * bright.Next() * sine.Unit(modulator.Next(step * ratio));
    const double env = amp.Next() * Ramp(i, att) * Release(i, gate, rel);
    s.Put(start + i, sine(carrier.Next(step) + mod) * env * level, send);
  }
}

// Karplus-Strong string: a noise burst circulating in a tuned, slightly lossy delay line.
void Pluck(Track& s, double beat, int note, double level, double loss, const Send& send) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), full = Frames(3.0, sr), len = s.Fit(start, full);
  const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(sr / MidiHz(note) - 0.5)));
  Rng rng(static_cast<std::uint64_t>(start) * 7 + static_cast<std::uint64_t>(note));
  std::vector<double> line(period);
  OnePole soft(3000.0, sr);
  for (double& x : line) x = soft.Low(rng.Bi());
  const std::size_t att = Frames(0.002, sr);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < len; ++i) {
    const double y = line[pos];
    const std::size_t next = pos + 1 == period ? 0 : pos + 1;
    line[pos] = loss * 0.5 * (line[pos] + line[next]);
    pos = next;
    s.Put(start + i, y * Ramp(i, att) * EndFade(i, full, full / 4) * level, send);
  }
}

// Square lead for the arpeggio: short, bright, with its own quick filter blip.
void Lead(Track& s, double beat, double beats, int note, double level, const Send& send) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.012, sr), att = Frames(0.002, sr), len = s.Fit(start, gate + rel);
  const double hz = MidiHz(note);
  Pulse sq(0.0);
  Saw saw(0.5);
  Svf lp;
  Decay blip(0.05, sr), amp(0.14, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double b = blip.Next();
    if (i % 16 == 0) lp.Set(1500.0 * (1.0 + 2.5 * b), 2.0, sr);
    const double env = amp.Next() * Ramp(i, att) * Release(i, gate, rel);
    s.Put(start + i, lp.Low(sq.Next(hz / sr, 0.3) + 0.5 * saw.Next(hz * Cents(7.0) / sr)) * env * level, send);
  }
}

// Tremolo strings: a sawtooth section chopped into sixteenths, for the climbing tension.
void Tremolo(Track& s, double beat, double beats, const Voicing& notes, double level) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), gate = s.At(beat + beats) - start;
  const std::size_t rel = Frames(0.1, sr), len = s.Fit(start, gate + rel), att = Frames(0.02, sr);
  std::vector<Saw> saws;
  std::vector<double> steps;
  for (int note : notes) {
    for (double c : {-6.0, 6.0}) {
      saws.emplace_back(0.13 * static_cast<double>(saws.size()));
      steps.push_back(MidiHz(note) * Cents(c) / sr);
    }
  }
  Svf fl(2600.0, 0.7, sr), fr(2800.0, 0.7, sr);
  const double norm = level / static_cast<double>(saws.size());
  // The chop starts at a downbeat, so its phase is simply four cycles a beat from here.
  Phasor chopPhase(0.75);
  const double chopStep = 4.0 / s.Spb();
  for (std::size_t i = 0; i < len; ++i) {
    const double chop = 0.5 + 0.5 * sine.Unit(chopPhase.Next(chopStep));
    const double env = chop * chop * Ramp(i, att) * Release(i, gate, rel);
    double l = 0.0, r = 0.0;
    for (std::size_t k = 0; k < saws.size(); k += 2) {
      l += saws[k].Next(steps[k]);
      r += saws[k + 1].Next(steps[k + 1]);
    }
    s.PutStereo(start + i, fl.Low(l) * env * norm, fr.Low(r) * env * norm, 0.3, 0.0);
  }
}

// Noise riser into a section change: the band climbs and swells, then stops just before the bar.
void Riser(Track& s, double beat, double beats, double level) {
  const double sr = s.Sr();
  const std::size_t start = s.At(beat), len = s.Fit(start, s.At(beat + beats) - start);
  Rng rng(static_cast<std::uint64_t>(start) + 606);
  Svf bl, br;
  const std::size_t edge = Frames(0.03, sr);
  for (std::size_t i = 0; i < len; ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(len);
    if (i % 32 == 0) {
      bl.Set(400.0 * std::pow(16.0, x), 1.5, sr);
      br.Set(430.0 * std::pow(16.0, x), 1.5, sr);
    }
    const double e = x * x * EndFade(i, len, edge) * level;
    s.PutStereo(start + i, bl.Band(rng.Bi()) * e, br.Band(rng.Bi()) * e, 0.4, 0.0);
  }
}

// Smooth random control signal: fixed random points every `spacing` seconds, smoothstep between.
class Drift {
 public:
  Drift(std::uint64_t seed, double spacing, double sr) : rng_(seed), step_(1.0 / (spacing * sr)) {
    a_ = rng_.Uni();
    b_ = rng_.Uni();
  }
  double Next() {
    const double v = a_ + (b_ - a_) * x_ * x_ * (3.0 - 2.0 * x_);
    x_ += step_;
    if (x_ >= 1.0) {
      x_ -= 1.0;
      a_ = b_;
      b_ = rng_.Uni();
    }
    return v;
  }

 private:
  Rng rng_;
  double step_, a_ = 0.0, b_ = 0.0, x_ = 0.0;
};

// Wind: band-passed noise wandering in pitch and strength. It runs on past the loop end and
// crossfades (equal power) into its own start once folded, so the loop point cannot be heard.
void Wind(Track& s, double level, double lowHz, double highHz, std::uint64_t seed) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t loop = s.LoopFrames();
  const std::size_t fade = std::min({Frames(2.0, sr), loop / 4, s.TotalFrames() - loop});
  const std::size_t len = loop + fade;
  Rng rng(seed);
  Drift pitch(seed + 1, 1.7, sr), gust(seed + 2, 1.1, sr);
  Svf bl, br;
  for (std::size_t i = 0; i < len; ++i) {
    if (i % 32 == 0) {
      const double c = lowHz + (highHz - lowHz) * pitch.Next();
      bl.Set(c, 1.2, sr);
      br.Set(c * 1.1, 1.2, sr);
    } else {
      pitch.Next();
    }
    double w = level * (0.45 + 0.55 * gust.Next());
    if (i < fade) w *= sine.Unit(0.25 * static_cast<double>(i) / static_cast<double>(fade));
    if (i >= loop) w *= sine.Unit(0.25 + 0.25 * static_cast<double>(i - loop) / static_cast<double>(fade));
    s.PutStereo(i, bl.Band(rng.Bi()) * w, br.Band(rng.Bi()) * w, 0.5, 0.0);
  }
}

// Drone sine tuned to a whole number of cycles per loop, so it runs through the loop point unbroken.
void Drone(Track& s, double hz, double level, double swellCycles, const Send& send) {
  const SineTable& sine = Sine();
  const double loop = static_cast<double>(s.LoopFrames());
  const double cycles = std::max(1.0, std::round(hz * loop / s.Sr()));
  Phasor fundamental, second, swell;
  for (std::size_t i = 0; i < s.LoopFrames(); ++i) {
    const double sw = 0.7 + 0.3 * sine.Unit(swell.Next(swellCycles / loop));
    const double v = sine.Unit(fundamental.Next(cycles / loop)) + 0.3 * sine.Unit(second.Next(2.0 * cycles / loop));
    s.Put(i, v * sw * level, send);
  }
}

// High, wavering sine with a slow swell: an uneasy glassy tone.
void Glass(Track& s, double beat, double beats, int note, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = s.At(beat + beats) - start, len = s.Fit(start, full);
  const double step = MidiHz(note) / sr;
  Phasor phase, third, vibrato, swell;
  for (std::size_t i = 0; i < len; ++i) {
    const double bend = 1.0 + 0.003 * sine.Unit(vibrato.Next(4.5 / sr));
    const double half = sine.Unit(swell.Next(0.5 / static_cast<double>(full)));
    const double v = sine.Unit(phase.Next(step * bend)) + 0.15 * sine.Unit(third.Next(3.0 * step * bend));
    s.Put(start + i, v * half * half * level, send);
  }
}

struct Chord {
  int bass;
  Voicing pad;
};

// Plays hit(beat, accent) on every step of a bar's sixteenths that is not '.': 'x' is an accent,
// any other mark a plain hit. Drum parts read as their grid this way.
template <class Hit>
void Steps(double barBeat, std::string_view pattern, Hit hit) {
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (pattern[k] != '.') hit(barBeat + 0.25 * static_cast<double>(k), pattern[k] == 'x');
}

// A melody note: where it starts and how long it lasts in beats.
struct Note {
  double beat;
  int note;
  double beats;
};

Voicing Up(Voicing v, int semitones) {
  for (int& n : v) n += semitones;
  return v;
}

}  // namespace

Stereo MusicMenu(double sr) {
  // E minor at 64 bpm, calm and moody: an intro of pads over wind, the theme on a bell-like
  // voice, a second progression with plucked strings, the theme's opening again an octave up,
  // and pads alone at the end, which is how it begins, so the loop comes round unnoticed.
  constexpr double kBpm = 64.0;
  constexpr int kBars = 24;
  const std::array<Chord, 8> theme = {{
      {40, {54, 59, 62, 67}}, {36, {55, 59, 64, 71}}, {33, {55, 60, 64, 67}}, {35, {54, 59, 63, 66}},
      {40, {55, 59, 62, 64}}, {38, {54, 57, 62, 67}}, {36, {55, 59, 64, 67}}, {35, {54, 57, 63, 66}},
  }};
  const std::array<Chord, 8> bridge = {{
      {36, {55, 59, 64, 71}}, {38, {54, 57, 62, 66}}, {35, {54, 57, 62, 66}}, {40, {55, 59, 64, 67}},
      {33, {55, 57, 60, 64}}, {38, {54, 57, 60, 66}}, {43, {55, 59, 62, 67}}, {35, {54, 57, 63, 66}},
  }};
  Song song(sr, kBpm, 4.0 * kBars, 4.0);
  Track& lo = song.Lo();
  const PadTone pad{1.8, 2.2, 950.0, 0.35, 6.0, 0.8, 7.0, 0.5, 0.5, 0.0};
  for (int bar = 0; bar < kBars; ++bar) {
    const bool inBridge = bar >= 12 && bar < 20;
    const Chord& c = (inBridge ? bridge : theme)[static_cast<std::size_t>(bar % 8)];
    const double at = 4.0 * bar;
    Pad(lo, at, 4.0, c.pad, pad, 4000 + static_cast<std::uint64_t>(bar));
    if (bar >= 4) SubBass(lo, at, 4.0, c.bass, 0.28, 0.5, 0.5, 1.4, SendTo(0.0, 0.05, 0.0));
    if (inBridge) {
      // Plucked broken chords, one note a beat, the top note last.
      for (int k = 0; k < 4; ++k) {
        const int note = c.pad[static_cast<std::size_t>(k)] + 12;
        Pluck(lo, at + k + (k == 3 ? 0.5 : 0.0), note, 0.22, 0.996, SendTo(k % 2 == 0 ? -0.45 : 0.45, 0.45, 0.4));
      }
    }
  }
  // The theme over eight bars, played at bar 4 and, an octave up and softer, at bar 20 (its
  // opening only, so the last bars are pads alone again).
  const std::vector<Note> melody = {
      {0.0, 71, 1.5},  {1.5, 67, 0.5},  {2.0, 66, 2.0},  {4.0, 64, 3.0},  {7.0, 67, 1.0},  {8.0, 69, 1.5},
      {9.5, 72, 0.5},  {10.0, 71, 2.0}, {12.0, 66, 1.0}, {13.0, 69, 1.0}, {14.0, 71, 2.0}, {16.0, 74, 1.5},
      {17.5, 71, 0.5}, {18.0, 67, 2.0}, {20.0, 69, 1.0}, {21.0, 67, 1.0}, {22.0, 66, 2.0}, {24.0, 64, 1.0},
      {25.0, 67, 1.0}, {26.0, 71, 2.0}, {28.0, 69, 1.0}, {29.0, 66, 1.0}, {30.0, 63, 2.0},
  };
  for (std::size_t k = 0; k < melody.size(); ++k) {
    const Note& n = melody[k];
    const Send send = SendTo(k % 2 == 0 ? 0.15 : -0.15, 0.5, 0.45);
    FmNote(lo, 16.0 + n.beat, n.beats, n.note, 0.22, 2.0, 1.6, 1.3, send);
    if (n.beat < 10.0) FmNote(lo, 80.0 + n.beat, n.beats, n.note + 12, 0.13, 3.0, 1.0, 1.1, send);
  }
  Glass(lo, 48.0, 16.0, 83, 0.035, SendTo(0.3, 0.6, 0.2));
  Wind(lo, 0.2, 220.0, 850.0, 4099);
  return song.Mix({0.75, 0.42, 2400.0, 0.5, 0.3, 0.87, 0.4, 1.0, 0.0});
}

Stereo MusicHorde1(double sr) {
  // F minor at 124 bpm, a dark driving pulse: Fm Fm Db Eb | Fm Fm Bbm C. The bass alone opening
  // up, the groove, a lead over it, a break on the pad, the groove with the arpeggio and strings,
  // and an outro thinning back to the bass, which is how the track starts.
  constexpr double kBpm = 124.0;
  constexpr int kBars = 40;
  const std::array<Chord, 8> prog = {{
      {41, {53, 56, 60, 65}}, {41, {53, 56, 60, 65}}, {37, {53, 56, 61, 65}}, {39, {51, 55, 58, 63}},
      {41, {53, 56, 60, 65}}, {41, {53, 56, 60, 65}}, {34, {53, 58, 61, 65}}, {36, {52, 55, 60, 64}},
  }};
  Song song(sr, kBpm, 4.0 * kBars, 3.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const PadTone softPad{0.5, 0.8, 650.0, 0.3, 10.0, 0.9, 9.0, 0.2, 0.4, 0.1};
  const PadTone pad{0.3, 0.8, 900.0, 0.35, 10.0, 1.0, 9.0, 0.32, 0.4, 0.1};
  const Send kick = SendTo(0.0, 0.04, 0.0), snare = SendTo(-0.05, 0.25, 0.0), bass = SendTo(0.0, 0.02, 0.0);
  const Send hat = SendTo(0.35, 0.05, 0.0), openHat = SendTo(-0.3, 0.1, 0.0);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar % 8)];
    const double at = 4.0 * bar;
    const bool intro = bar < 4, pause = bar >= 20 && bar < 24, outro = bar >= 36;
    const bool drums = !intro && !pause && bar < 38;
    if (pause) {
      SubBass(lo, at, 4.0, c.bass, 0.34, 0.5, 0.3, 0.8, bass);
      Glass(lo, at, 4.0, c.pad[3] + 24, 0.04, SendTo(bar % 2 == 0 ? 0.4 : -0.4, 0.6, 0.3));
    } else {
      // Sixteenths with the octave on the third of each beat; the filter opens through the intro
      // and closes again in the outro.
      const double cutoff = intro ? 200.0 + 50.0 * bar : outro ? 420.0 - 50.0 * (bar - 36) : 420.0;
      for (int step = 0; step < 16; ++step)
        PluckBass(lo, at + 0.25 * step, 0.18, c.bass + (step % 4 == 2 ? 12 : 0), step % 4 == 0 ? 0.5 : 0.36,
                  cutoff, bass);
    }
    if (!intro) Pad(lo, at, 4.0, c.pad, bar < 12 || outro ? softPad : pad, 5000 + static_cast<std::uint64_t>(bar));
    Steps(at, drums ? "..o...o...o...o." : "o.o.o.o.o.o.o.o.", [&](double t, bool) { Hat(hi, t, 0.12, false, hat); });
    if (drums) {
      Steps(at, "x...x...x...x...", [&](double t, bool) { Kick(hi, t, 0.9, kick); });
      Steps(at, bar % 4 == 3 ? "....x.......x.oo" : "....x.......x...",
            [&](double t, bool accent) { Snare(hi, t, accent ? 0.6 : 0.2, snare); });
      if (bar >= 12) Steps(at, "..x...x...x...x.", [&](double t, bool) { Hat(hi, t, 0.16, true, openHat); });
    }
    if (bar >= 24 && bar < 36) {
      // The arpeggio: the chord's notes two octaves up in a rolling order.
      const std::array<int, 16> order = {0, 2, 1, 3, 2, 1, 3, 2, 0, 2, 1, 3, 2, 3, 1, 2};
      for (int step = 0; step < 16; ++step) {
        const int note = c.pad[static_cast<std::size_t>(order[static_cast<std::size_t>(step)])] + 12;
        Lead(hi, at + 0.25 * step, 0.12, note, step % 4 == 0 ? 0.16 : 0.11,
             SendTo(step % 2 == 0 ? -0.4 : 0.4, 0.15, 0.3));
      }
    }
    if (bar >= 28 && bar < 36) Tremolo(lo, at, 4.0, Up(c.pad, 12), 0.28);
    if (bar == 4 || bar == 24) Crash(hi, at, 0.3);
  }
  // The lead over bars 12 to 19: a falling figure answered a step higher.
  const std::vector<Note> lead = {
      {0.0, 72, 1.5},  {1.5, 68, 0.5},  {2.0, 67, 1.0},  {3.0, 65, 1.0},  {6.0, 68, 0.5},  {6.5, 67, 0.5},
      {7.0, 65, 1.0},  {8.0, 73, 1.5},  {9.5, 72, 0.5},  {10.0, 70, 2.0}, {12.0, 67, 1.0}, {13.0, 70, 1.0},
      {14.0, 72, 2.0}, {16.0, 72, 1.5}, {17.5, 75, 0.5}, {18.0, 73, 1.0}, {19.0, 72, 1.0}, {22.0, 68, 1.0},
      {24.0, 70, 1.5}, {25.5, 73, 0.5}, {26.0, 72, 2.0}, {28.0, 67, 1.0}, {29.0, 70, 1.0}, {30.0, 72, 2.0},
  };
  for (std::size_t k = 0; k < lead.size(); ++k) {
    const Note& n = lead[k];
    FmNote(lo, 48.0 + n.beat, n.beats, n.note, 0.2, 1.0, 2.2, 0.5, SendTo(k % 2 == 0 ? 0.2 : -0.2, 0.3, 0.4));
  }
  Riser(hi, 12.0, 4.0, 0.22);
  Riser(hi, 88.0, 8.0, 0.28);
  const std::array<std::pair<double, double>, 6> toms = {
      {{2.0, 170.0}, {2.5, 145.0}, {3.0, 120.0}, {3.25, 120.0}, {3.5, 95.0}, {3.75, 80.0}}};
  for (const auto& [off, hz] : toms) Tom(hi, 92.0 + off, hz, 0.55, SendTo(hz > 130 ? -0.3 : 0.3, 0.25, 0.0));
  return song.Mix({0.75, 0.32, 2200.0, 0.3, 0.15, 0.8, 0.45, 0.7, 1.3});
}

Stereo MusicHorde2(double sr) {
  // D Phrygian at 84 bpm, ominous: a drone on D and A under Dm Eb Dm C, two bars each, and heavy
  // drums. Lone deep hits over the drone, the drum pattern and a plucked motif, the full kit with
  // low strings, a break of glassy tones, the drums at their heaviest, and the lone hits again.
  constexpr double kBpm = 84.0;
  constexpr int kBars = 28;
  const std::array<Chord, 4> prog = {{
      {38, {50, 53, 57, 62}}, {39, {51, 55, 58, 63}}, {38, {50, 53, 57, 62}}, {36, {48, 52, 55, 60}},
  }};
  Song song(sr, kBpm, 4.0 * kBars, 4.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const PadTone pad{1.5, 1.5, 520.0, 0.4, 7.0, 0.8, 12.0, 0.4, 0.5, 0.0};
  const Send deep = SendTo(0.0, 0.3, 0.0), kick = SendTo(0.0, 0.1, 0.0), snare = SendTo(0.1, 0.45, 0.1);
  const Send hat = SendTo(-0.35, 0.1, 0.0);
  Drone(lo, MidiHz(38), 0.13, 4.0, SendTo(-0.2, 0.25, 0.0));
  Drone(lo, MidiHz(45), 0.06, 6.0, SendTo(0.2, 0.25, 0.0));
  Wind(lo, 0.16, 150.0, 600.0, 6099);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar / 2 % 4)];
    const double at = 4.0 * bar;
    const bool sparse = bar < 4 || bar >= 26, pause = bar >= 20 && bar < 24, heavy = bar >= 24 && bar < 26;
    const bool full = (bar >= 12 && bar < 20) || heavy;
    if (bar % 2 == 0 && bar >= 4 && !pause) {
      Pad(lo, at, 8.0, c.pad, pad, 6000 + static_cast<std::uint64_t>(bar));
      SubBass(lo, at, 8.0, c.bass, 0.22, 0.6, 1.0, 1.5, SendTo(0.0, 0.1, 0.0));
    }
    const auto tom = [&](double hz) { return [&hi, hz, deep](double t, bool accent) { Tom(hi, t, hz, accent ? 0.8 : 0.45, deep); }; };
    if (sparse || pause) {
      Tom(hi, at, 62.0, 0.8, deep);
      if (bar % 2 == 1) Tom(hi, at + 2.5, 70.0, 0.45, deep);
    } else {
      // The low drums' pattern, a higher drum answering it in the second half of each bar.
      Steps(at, "x..o..o.x..o....", tom(62.0));
      Steps(at, bar % 4 == 3 || heavy ? "........x.o.xoxo" : "..........o.x...", tom(98.0));
    }
    if (full) {
      Steps(at, "x.......x..x....", [&](double t, bool) { Kick(hi, t, 0.85, kick); });
      Steps(at, "........x.......", [&](double t, bool) { Snare(hi, t, 0.55, snare); });
      Steps(at, heavy ? "o.o.o.o.o.o.o.o." : "o...o...o...o...", [&](double t, bool) { Hat(hi, t, 0.08, false, hat); });
    }
    if (bar >= 16 && bar < 20) Tremolo(lo, at, 4.0, Up(c.pad, -12), 0.3);
    if (heavy) Tremolo(lo, at, 4.0, c.pad, 0.3);
  }
  // The motif: a half step up and back, the Phrygian's unease, over the pattern and the break.
  const std::vector<Note> motif = {{0.0, 62, 1}, {1.5, 63, 1}, {3.0, 62, 1}, {6.0, 57, 1}, {7.0, 60, 1}};
  for (double phrase : {16.0, 32.0, 80.0, 88.0}) {
    for (std::size_t k = 0; k < motif.size(); ++k) {
      const Note& n = motif[k];
      Pluck(lo, phrase + n.beat, n.note + (phrase >= 80.0 ? 12 : 0), 0.3, 0.997,
            SendTo(k % 2 == 0 ? -0.35 : 0.35, 0.5, 0.5));
    }
  }
  Glass(lo, 0.0, 8.0, 74, 0.04, SendTo(0.3, 0.6, 0.2));
  Glass(lo, 80.0, 8.0, 81, 0.045, SendTo(-0.3, 0.6, 0.2));
  Glass(lo, 88.0, 8.0, 75, 0.045, SendTo(0.3, 0.6, 0.2));
  Riser(hi, 88.0, 8.0, 0.25);
  return song.Mix({1.0, 0.4, 1800.0, 0.35, 0.3, 0.88, 0.45, 1.1, 0.8});
}

Stereo MusicHorde3(double sr) {
  // B minor at 150 bpm, tense: a fast arpeggio over Bm G Em F#. The arpeggio alone, drums and bass
  // under it, pads with the arpeggio leaping octaves, a second progression with a counter-melody,
  // a half-time breakdown, the climax with strings, and the arpeggio alone again at the end.
  constexpr double kBpm = 150.0;
  constexpr int kBars = 48;
  const std::array<Chord, 4> verse = {{
      {35, {54, 59, 62, 66}}, {31, {55, 59, 62, 67}}, {40, {55, 59, 64, 67}}, {42, {54, 58, 61, 66}},
  }};
  const std::array<Chord, 8> turn = {{
      {40, {55, 59, 64, 67}}, {42, {54, 58, 61, 66}}, {35, {54, 59, 62, 66}}, {38, {54, 57, 62, 66}},
      {43, {55, 59, 62, 67}}, {40, {55, 59, 64, 67}}, {37, {52, 55, 58, 61}}, {42, {54, 58, 61, 66}},
  }};
  Song song(sr, kBpm, 4.0 * kBars, 3.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const PadTone pad{0.2, 0.4, 1100.0, 0.3, 12.0, 0.8, 10.0, 0.26, 0.3, 0.1};
  const Send kick = SendTo(0.0, 0.04, 0.0), snare = SendTo(0.05, 0.2, 0.0), bass = SendTo(0.0, 0.02, 0.0);
  const Send hat = SendTo(0.3, 0.04, 0.0);
  const std::array<int, 16> order = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 3, 2, 1, 0};
  for (int bar = 0; bar < kBars; ++bar) {
    const bool inTurn = bar >= 20 && bar < 28;
    const Chord& c = inTurn ? turn[static_cast<std::size_t>(bar - 20)] : verse[static_cast<std::size_t>(bar % 4)];
    const double at = 4.0 * bar;
    const bool bare = bar < 4 || bar >= 44, breakdown = bar >= 28 && bar < 32, climax = bar >= 32 && bar < 44;
    // The arpeggio leaps an octave every other bar once the pads are in, and rises for the climax.
    const int lift = climax ? 12 : (bar >= 12 && bar % 2 == 1 ? 12 : 0);
    const double arpLevel = breakdown ? 0.09 : 0.14;
    for (int step = 0; step < 16; ++step) {
      const int note = c.pad[static_cast<std::size_t>(order[static_cast<std::size_t>(step)])] + 12 + lift;
      Lead(hi, at + 0.25 * step, 0.1, note, step % 4 == 0 ? arpLevel * 1.3 : arpLevel,
           SendTo(step % 2 == 0 ? -0.3 : 0.3, 0.12, 0.35));
    }
    Steps(at, bare ? "x...x...x...x..." : "x.o.x.o.x.o.x.oo", [&](double t, bool accent) { Hat(hi, t, accent ? 0.14 : 0.08, false, hat); });
    if (bare) continue;
    if (bar >= 12) Pad(lo, at, 4.0, c.pad, pad, 7000 + static_cast<std::uint64_t>(bar));
    if (breakdown) {
      Steps(at, "x...............", [&](double t, bool) { Kick(hi, t, 0.9, kick); });
      Steps(at, "........x.......", [&](double t, bool) { Snare(hi, t, 0.6, snare); });
      SubBass(lo, at, 4.0, c.bass, 0.34, 0.5, 0.05, 0.4, bass);
      Tremolo(lo, at, 4.0, c.pad, 0.3);
      continue;
    }
    Steps(at, "x.....x.x.....x.", [&](double t, bool) { Kick(hi, t, 0.9, kick); });
    Steps(at, bar % 8 == 7 ? "....x.......x.xx" : "....x.......x...",
          [&](double t, bool) { Snare(hi, t, 0.55, snare); });
    Steps(at, "x.oox.oox.oox.oo", [&](double t, bool accent) {
      PluckBass(lo, t, 0.2, c.bass + (accent ? 0 : 12), accent ? 0.5 : 0.34, 450.0, bass);
    });
    if (climax) Tremolo(lo, at, 4.0, Up(c.pad, 12), 0.26);
    if (bar == 4 || bar == 12 || bar == 32 || bar == 40) Crash(hi, at, 0.3);
  }
  // The counter-melody over the second progression, long notes against the running arpeggio.
  const std::vector<Note> counter = {
      {0.0, 71, 3.0},  {3.0, 73, 1.0},  {4.0, 74, 4.0},  {8.0, 73, 2.0},  {10.0, 71, 2.0},
      {12.0, 69, 4.0}, {16.0, 74, 3.0}, {19.0, 76, 1.0}, {20.0, 78, 4.0}, {24.0, 76, 2.0},
      {26.0, 73, 2.0}, {28.0, 70, 4.0},
  };
  for (const Note& n : counter) FmNote(lo, 80.0 + n.beat, n.beats, n.note, 0.16, 1.0, 1.4, 1.5, SendTo(0.0, 0.35, 0.45));
  Riser(hi, 120.0, 8.0, 0.28);
  const std::array<std::pair<double, double>, 8> toms = {{{0.0, 190.0}, {0.5, 170.0}, {1.0, 150.0}, {1.5, 130.0},
                                                         {2.0, 115.0}, {2.5, 100.0}, {3.0, 88.0}, {3.5, 78.0}}};
  for (const auto& [off, hz] : toms) Tom(hi, 172.0 + off, hz, 0.5, SendTo(hz > 130 ? -0.3 : 0.3, 0.25, 0.0));
  return song.Mix({0.5, 0.3, 2600.0, 0.3, 0.15, 0.8, 0.4, 0.7, 1.2});
}

}  // namespace synth
