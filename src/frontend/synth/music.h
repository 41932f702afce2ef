#pragma once
// The music tracks, each made at the given sample rate and seamless from its last frame back to
// its first: the menu loops its track, and a horde map plays one track through, then another.
#include "frontend/synth/dsp.h"

namespace synth {

Stereo MusicMenu(double sr);    // calm, moody E minor at 64 bpm
Stereo MusicHorde1(double sr);  // dark, driving F minor pulse at 124 bpm
Stereo MusicHorde2(double sr);  // ominous D Phrygian drone and drums at 84 bpm
Stereo MusicHorde3(double sr);  // tense B minor arpeggio at 150 bpm

}  // namespace synth
