#pragma once
// The three music loops, each made at the given sample rate and seamless from its last frame back
// to its first.
#include "frontend/synth/dsp.h"

namespace synth {

Stereo MusicMenu(double sr);  // slow, sparse A minor
Stereo MusicWave(double sr);  // driving E minor at 130 bpm
Stereo MusicRest(double sr);  // slow, unresolved D minor over a drone

}  // namespace synth
