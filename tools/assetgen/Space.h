#pragma once

#include <vector>

#include "Wav.h"

// The cave's sense of space: echoes off the far wall, the reverb of the
// hollow itself, and a DC blocker that every finished sound goes through.
// Each works on a loop too: the tail that rings past the end of a looping
// tune comes back in at its start, so the loop has no seam.

// A feedback echo: the first repeat comes back after delay at level, and
// every repeat feeds the next at feedback, a little darker each time.
struct Echo {
  double delay = 0.0;     // seconds; 0 = no echo
  double level = 0.0;     // gain of the first repeat, 0..1
  double feedback = 0.0;  // gain from one repeat to the next, 0..0.9
};

// The room every part sends into: a dense tail that dies away.
struct Reverb {
  double decay = 0.0;       // seconds for the tail to fall by 60 dB; 0 = no room
  double damping = 4000.0;  // Hz: the tail loses its top above this as it rings
  double level = 0.0;       // gain of the tail in the mix
};

// Adds echo's repeats into every channel of audio.
void AddEcho(SoundBuffer& audio, const Echo& echo, bool loop);
// The reverb tail of send (mono), as long as send; zeros when reverb has no decay.
std::vector<float> ReverbTail(const std::vector<float>& send, const Reverb& reverb, bool loop);
// Takes out whatever sits below a few hertz: DC and the slow drift of an
// off-centre wave, which the ear does not hear but the mixer's headroom does.
void BlockDc(SoundBuffer& audio, bool loop);
