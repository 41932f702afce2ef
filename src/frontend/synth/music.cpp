#include "frontend/synth/music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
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

  // Adds a copy of the first `beats` beats (plus tail seconds) of everything at each offset.
  // Used to stamp out a repeated block once its voices are rendered, before anything else is
  // written; the farthest copy goes first and each runs backwards so no copy ever reads frames
  // another has already added to.
  void Repeat(double beats, double tailSec, std::vector<double> offsetBeats) {
    std::sort(offsetBeats.rbegin(), offsetBeats.rend());
    const auto copy = [](std::vector<float>& x, std::size_t len, std::size_t to) {
      const std::size_t n = to >= x.size() ? 0 : std::min(len, x.size() - to);
      for (std::size_t i = n; i-- > 0;) x[to + i] += x[i];
    };
    for (double beat : offsetBeats) {
      for (Track* t : {&hi_, &lo_}) {
        const std::size_t len = t->At(beats) + Frames(tailSec, t->Sr()), to = t->At(beat);
        copy(t->Dry().l, len, to);
        copy(t->Dry().r, len, to);
        if (t == &lo_) {
          copy(verb_, len, to);
          copy(echo_, len, to);
        }
      }
    }
  }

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

void ClockTick(Track& s, double beat, double hz, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), len = s.Fit(start, Frames(0.04, sr)), att = Frames(0.0004, sr);
  Decay env(0.006, sr);
  Phasor low, high;
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(low.Next(hz / sr)) + 0.4 * sine.Unit(high.Next(hz * 2.7 / sr));
    s.Put(start + i, v * env.Next() * Ramp(i, att) * level, send);
  }
}

void HeartBeat(Track& s, double beat, double level, const Send& send) {
  const double sr = s.Sr();
  const SineTable& sine = Sine();
  const std::size_t start = s.At(beat), full = Frames(0.3, sr), len = s.Fit(start, full), att = Frames(0.004, sr);
  Decay amp(0.06, sr), pitch(0.02, sr);
  Phasor phase;
  for (std::size_t i = 0; i < len; ++i) {
    const double v = sine.Unit(phase.Next((48.0 + 30.0 * pitch.Next()) / sr)) * amp.Next();
    s.Put(start + i, v * Ramp(i, att) * EndFade(i, full, full / 5) * level, send);
  }
}

struct Chord {
  int bass;
  Voicing pad;
};

}  // namespace

Stereo MusicMenu(double sr) {
  // A minor, slow: Am(add9) Fmaj7 Dm E7 | Am7 C/G Dm6 E, one chord a bar.
  constexpr double kBpm = 56.0;
  const std::vector<Chord> bars = {
      {45, {57, 60, 64, 71}}, {41, {57, 60, 64, 69}}, {38, {57, 62, 65, 69}}, {40, {56, 59, 62, 68}},
      {45, {57, 60, 64, 67}}, {43, {55, 60, 64, 67}}, {41, {57, 62, 65, 71}}, {40, {56, 59, 64, 68}},
  };
  const double beats = 4.0 * static_cast<double>(bars.size());
  Song song(sr, kBpm, beats, 4.0);
  Track& lo = song.Lo();
  const PadTone pad{1.6, 2.0, 1100.0, 0.35, 4.0, 0.8, 7.0, 0.55, 0.5, 0.0};
  for (std::size_t b = 0; b < bars.size(); ++b) {
    const double at = 4.0 * static_cast<double>(b);
    Pad(lo, at, 4.0, bars[b].pad, pad, 1000 + b);
    SubBass(lo, at, 4.0, bars[b].bass, 0.32, 0.6, 0.4, 1.2, SendTo(0.0, 0.05, 0.0));
  }
  // Sparse melody: (beat, note, length in beats).
  struct Note {
    double beat;
    int note;
    double beats;
  };
  const std::vector<Note> melody = {
      {0.0, 76, 1.5},  {1.5, 72, 0.5},  {2.0, 71, 2.0},  {4.0, 69, 3.0},  {7.0, 72, 1.0},  {8.0, 74, 1.5},
      {9.5, 77, 0.5},  {10.0, 76, 2.0}, {13.0, 68, 1.0}, {14.0, 71, 2.0}, {16.0, 69, 1.0}, {17.0, 72, 1.0},
      {18.0, 76, 2.0}, {20.0, 79, 1.5}, {21.5, 76, 0.5}, {22.0, 74, 2.0}, {24.0, 77, 1.0}, {25.0, 76, 1.0},
      {26.0, 74, 1.0}, {27.0, 72, 1.0}, {28.0, 71, 2.0}, {30.0, 68, 2.0},
  };
  for (std::size_t k = 0; k < melody.size(); ++k) {
    const Note& n = melody[k];
    FmNote(lo, n.beat, n.beats, n.note, 0.22, 2.0, 1.6, 1.3, SendTo(k % 2 == 0 ? 0.15 : -0.15, 0.5, 0.45));
  }
  Wind(lo, 0.18, 250.0, 900.0, 1099);
  return song.Mix({0.75, 0.42, 2500.0, 0.5, 0.3, 0.86, 0.4, 1.0, 0.0});
}

Stereo MusicWave(double sr) {
  // E minor at 130 bpm: Em Em C B | Em Em Am B, three times; the arpeggio enters at bar 9 and
  // tremolo strings at bar 17; a riser and tom fill turn the loop back to the top.
  constexpr double kBpm = 130.0;
  const std::vector<Chord> prog = {
      {40, {52, 55, 59, 64}}, {40, {52, 55, 59, 64}}, {36, {52, 55, 60, 64}}, {35, {51, 54, 59, 63}},
      {40, {52, 55, 59, 64}}, {40, {52, 55, 59, 64}}, {33, {52, 57, 60, 64}}, {35, {51, 54, 59, 63}},
  };
  const std::vector<std::vector<int>> arps = {
      {64, 67, 71, 76}, {64, 67, 71, 76}, {64, 67, 72, 76}, {63, 66, 71, 75},
      {64, 67, 71, 76}, {64, 67, 71, 76}, {64, 69, 72, 76}, {63, 66, 71, 75},
  };
  constexpr int kBars = 24;
  Song song(sr, kBpm, 4.0 * kBars, 3.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const std::array<int, 16> bassLine = {0, 0, 12, 0, 0, 0, 7, 0, 0, 0, 12, 0, 7, 0, 12, 7};
  const std::array<int, 16> arpOrder = {0, 1, 2, 1, 3, 2, 1, 2, 0, 1, 2, 3, 2, 1, 3, 2};
  const PadTone pad{0.3, 0.5, 700.0, 0.3, 6.0, 0.9, 9.0, 0.3, 0.35, 0.0};
  const Send kick = SendTo(0.0, 0.05, 0.0), snare = SendTo(0.05, 0.25, 0.0), bass = SendTo(0.0, 0.03, 0.0);
  const Send hat = SendTo(0.3, 0.05, 0.0), openHat = SendTo(0.3, 0.1, 0.0);
  // The groove every bar shares: kick, backbeat, eighth hats with an open one on odd bars.
  const auto groove = [&](int bar, int fromStep, int toStep) {
    for (int step = fromStep; step < toStep; ++step) {
      const double t = 4.0 * bar + 0.25 * step;
      if (step == 0 || step == 8 || step == 10) Kick(hi, t, 0.9, kick);
      if (step == 4 || step == 12) Snare(hi, t, 0.6, snare);
      if (step == 14 && bar % 2 == 1) {
        Hat(hi, t, 0.22, true, openHat);
      } else if (step % 2 == 0) {
        Hat(hi, t, step % 4 == 2 ? 0.22 : 0.14, false, hat);
      }
    }
  };
  // Pad, bass and groove are the same in every eight-bar block: render the first block, then
  // stamp it twice. Its last half bar is left out, because the final one holds the fill.
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar)];
    Pad(lo, 4.0 * bar, 4.0, c.pad, pad, 2000 + static_cast<std::uint64_t>(bar));
    for (int step = 0; step < 16; ++step) {
      PluckBass(lo, 4.0 * bar + 0.25 * step, 0.16, c.bass + bassLine[static_cast<std::size_t>(step)],
                step % 4 == 0 ? 0.5 : 0.38, 380.0, bass);
    }
    groove(bar, 0, bar == 7 ? 8 : 16);
  }
  Crash(hi, 0.0, 0.3);
  song.Repeat(32.0, 1.0, {32.0, 64.0});
  groove(7, 8, 16);
  groove(15, 8, 16);

  for (int bar = 8; bar < kBars; ++bar) {
    const Chord& c = prog[static_cast<std::size_t>(bar % 8)];
    const auto& arp = arps[static_cast<std::size_t>(bar % 8)];
    const double at = 4.0 * bar;
    const bool fill = bar == kBars - 1, strings = bar >= 16;
    if (strings) {
      Voicing high = c.pad;
      for (int& n : high) n += 12;
      Tremolo(lo, at, 4.0, high, 0.35);
    }
    for (int step = 0; step < 16; ++step) {
      const double t = at + 0.25 * step;
      const int note = arp[static_cast<std::size_t>(arpOrder[static_cast<std::size_t>(step)])] + (strings ? 12 : 0);
      Lead(hi, t, 0.14, note, step % 4 == 0 ? 0.2 : 0.15, SendTo(step % 2 == 0 ? -0.35 : 0.35, 0.15, 0.35));
      if (fill && step >= 8) continue;
      if (step % 2 == 1 && !(step == 15 && strings)) Hat(hi, t, 0.07, false, hat);  // sixteenth drive
      if (strings && step == 6) Kick(hi, t, 0.9, kick);
      if (strings && step == 15) Snare(hi, t, 0.15, snare);  // ghost note
    }
    if (fill) {
      const std::array<std::pair<double, double>, 6> toms = {
          {{2.0, 180.0}, {2.5, 150.0}, {3.0, 120.0}, {3.25, 120.0}, {3.5, 95.0}, {3.75, 80.0}}};
      for (const auto& [off, hz] : toms) Tom(hi, at + off, hz, 0.6, SendTo(hz > 130 ? -0.3 : 0.3, 0.25, 0.0));
    }
    if (bar == 15) Riser(hi, at, 4.0, 0.25);
  }
  Riser(hi, 4.0 * (kBars - 2), 8.0, 0.3);
  return song.Mix({0.75, 0.3, 2200.0, 0.35, 0.15, 0.8, 0.4, 0.8, 1.3});
}

Stereo MusicRest(double sr) {
  // D minor, slow and unresolved: Dm Bb Gm Dm/F Ebmaj7 A, two bars each, over a D drone.
  constexpr double kBpm = 70.0;
  const std::vector<Chord> prog = {
      {38, {50, 57, 62, 65}}, {34, {50, 58, 62, 65}}, {31, {50, 55, 58, 62}},
      {41, {53, 57, 62, 65}}, {39, {51, 55, 58, 62}}, {33, {52, 57, 61, 64}},
  };
  const double beats = 8.0 * static_cast<double>(prog.size());
  Song song(sr, kBpm, beats, 4.0);
  Track& hi = song.Hi();
  Track& lo = song.Lo();
  const PadTone pad{2.5, 2.4, 650.0, 0.4, 3.0, 0.7, 10.0, 0.5, 0.6, 0.0};
  for (std::size_t c = 0; c < prog.size(); ++c) {
    const double at = 8.0 * static_cast<double>(c);
    Pad(lo, at, 8.0, prog[c].pad, pad, 3000 + c);
    SubBass(lo, at, 8.0, prog[c].bass, 0.25, 0.0, 1.0, 2.0, SendTo(0.0, 0.1, 0.0));
  }
  Drone(lo, MidiHz(38), 0.12, 2.0, SendTo(-0.2, 0.2, 0.0));
  Drone(lo, MidiHz(45), 0.06, 3.0, SendTo(0.2, 0.2, 0.0));
  for (int beat = 0; beat < static_cast<int>(beats); ++beat) {
    ClockTick(hi, beat, beat % 2 == 0 ? 2800.0 : 2300.0, 0.05, SendTo(0.4, 0.15, 0.1));
    if (beat % 4 == 0) {
      HeartBeat(lo, beat, 0.5, SendTo(0.0, 0.1, 0.0));
      HeartBeat(lo, beat + 0.4, 0.35, SendTo(0.0, 0.1, 0.0));
    }
  }
  const std::vector<std::pair<double, int>> plucks = {
      {2.0, 74},  {6.5, 69},  {11.0, 77}, {14.0, 74}, {18.0, 70}, {22.5, 67},
      {27.0, 72}, {30.0, 69}, {34.0, 75}, {38.5, 70}, {42.0, 73}, {45.0, 76},
  };
  for (std::size_t k = 0; k < plucks.size(); ++k) {
    Pluck(lo, plucks[k].first, plucks[k].second, 0.35, 0.996, SendTo(k % 2 == 0 ? -0.4 : 0.4, 0.5, 0.5));
  }
  Glass(lo, 8.0, 8.0, 81, 0.05, SendTo(0.3, 0.6, 0.2));
  Glass(lo, 32.0, 8.0, 86, 0.045, SendTo(-0.3, 0.6, 0.2));
  Glass(lo, 40.0, 8.0, 85, 0.045, SendTo(0.3, 0.6, 0.2));
  Wind(lo, 0.22, 200.0, 700.0, 3099);
  return song.Mix({1.5, 0.45, 2000.0, 0.45, 0.3, 0.88, 0.45, 1.2, 0.0});
}

}  // namespace synth
