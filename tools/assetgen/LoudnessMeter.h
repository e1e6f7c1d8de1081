#pragma once

#include <cstddef>
#include <vector>

#include "Wav.h"

// Peak, RMS and DC of all samples, as fractions of full scale.
struct Levels {
  double peak = 0.0;       // largest magnitude of any sample
  double rms = 0.0;        // over every sample of every channel
  std::vector<double> dc;  // mean of each channel: a sound should sit on 0
};
Levels MeasureLevels(const SoundBuffer& audio);

// Loudness as a player hears a sound through the game's stereo device: the
// K-weighted power of ITU-R BS.1770, with a mono file counted on both
// speakers because the mixer plays it on both. Figures are LUFS (loudness
// units relative to full scale); silence reads as kSilentLoudness.
class LoudnessMeter {
 public:
  explicit LoudnessMeter(const SoundBuffer& audio);

  // Loudness of frames [first, first + count); count > 0, within the sound.
  double Window(size_t first, size_t count) const;
  // Loudness over the whole sound: how loud an effect is while it sounds.
  double Whole() const { return Window(0, frames); }
  // Gated integrated loudness (EBU R128): 400 ms blocks every 100 ms, the
  // silent and the much quieter blocks left out. kSilentLoudness for a
  // sound shorter than one block.
  double Integrated() const;
  // Loudness range (EBU Tech 3342) in LU: the spread between the 10th and
  // the 95th percentile of the 3 s loudness; 0 for a sound shorter than 3 s.
  double Range() const;

  size_t frames = 0;

 private:
  std::vector<double> cumulative;  // K-weighted power summed over channels, running total
};

constexpr double kSilentLoudness = -70.0;  // LUFS: the absolute gate, and the floor of every figure
constexpr double kBlockSeconds = 0.4;      // EBU momentary window
constexpr double kShortTermSeconds = 3.0;  // EBU short-term window

// The figures the sound table shows for one file. A sound at least one
// short-term window long is taken for a loop (the music), anything shorter
// for an effect.
struct SoundFigures {
  double seconds = 0.0;
  Levels levels;
  bool loop = false;
  double loudness = kSilentLoudness;  // LUFS: integrated for a loop, Whole() for an effect
  double range = 0.0;                 // LU, loops only
  double seam = 0.0;  // LU, loops only: the first 3 s against the last 3 s it follows
};
SoundFigures MeasureSound(const SoundBuffer& audio);

// Loudness (LUFS) of a K-weighted mean power.
double PowerToLoudness(double power);
// The dB figure of a level (fraction of full scale); -inf for 0.
double Decibels(double level);
