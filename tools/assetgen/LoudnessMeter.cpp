#include "LoudnessMeter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLoudnessOffset = -0.691;   // dB: BS.1770's K-weighting calibration
constexpr double kBlockHopSeconds = 0.1;     // both gated measures slide by 100 ms
constexpr double kIntegratedGateLu = -10.0;  // blocks this far under the mean are left out
constexpr double kRangeGateLu = -20.0;
constexpr double kRangeLowPercentile = 0.10;
constexpr double kRangeHighPercentile = 0.95;
constexpr int kSpeakers = 2;  // the game's device is stereo

// The two K-weighting stages, the standard's 48 kHz filters redesigned for
// any sample rate from their analogue prototypes: a shelf that lifts the top
// by about 4 dB (the head's effect) and a high-pass that discounts the deep bass.
constexpr double kShelfHz = 1681.974450955533;
constexpr double kShelfGainDb = 3.999843853973347;
constexpr double kShelfQ = 0.7071752369554196;
constexpr double kShelfBandExponent = 0.4996667741545416;
constexpr double kHighPassHz = 38.13547087602444;
constexpr double kHighPassQ = 0.5003270373238773;

struct Biquad {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  double z1 = 0.0, z2 = 0.0;

  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
};

// The poles both stages share in form: tan-prewarped cut-off k, quality q.
Biquad Poles(double k, double q) {
  Biquad f;
  const double a0 = 1.0 + k / q + k * k;
  f.a1 = 2.0 * (k * k - 1.0) / a0;
  f.a2 = (1.0 - k / q + k * k) / a0;
  return f;
}

Biquad Shelf() {
  const double k = std::tan(kPi * kShelfHz / kSampleRate);
  const double high = std::pow(10.0, kShelfGainDb / 20.0);
  const double band = std::pow(high, kShelfBandExponent);
  const double a0 = 1.0 + k / kShelfQ + k * k;
  Biquad f = Poles(k, kShelfQ);
  f.b0 = (high + band * k / kShelfQ + k * k) / a0;
  f.b1 = 2.0 * (k * k - high) / a0;
  f.b2 = (high - band * k / kShelfQ + k * k) / a0;
  return f;
}

Biquad HighPass() {
  Biquad f = Poles(std::tan(kPi * kHighPassHz / kSampleRate), kHighPassQ);
  f.b0 = 1.0;
  f.b1 = -2.0;
  f.b2 = 1.0;
  return f;
}

size_t FramesOf(double seconds) { return static_cast<size_t>(std::lround(seconds * kSampleRate)); }

// Loudness of every window of the given length, one every 100 ms.
std::vector<double> SlidingLoudness(const LoudnessMeter& meter, double seconds) {
  std::vector<double> result;
  const size_t length = FramesOf(seconds);
  const size_t hop = FramesOf(kBlockHopSeconds);
  for (size_t first = 0; first + length <= meter.frames; first += hop) {
    result.push_back(meter.Window(first, length));
  }
  return result;
}

// The loudness of the blocks' mean power; blocks is not empty.
double MeanLoudness(const std::vector<double>& blocks) {
  double power = 0.0;
  for (double b : blocks) power += std::pow(10.0, (b - kLoudnessOffset) / 10.0);
  return PowerToLoudness(power / blocks.size());
}

// The blocks louder than the absolute gate, then those within gateLu of their mean.
std::vector<double> Gated(const std::vector<double>& blocks, double gateLu) {
  std::vector<double> audible;
  for (double b : blocks) {
    if (b > kSilentLoudness) audible.push_back(b);
  }
  if (audible.empty()) return audible;
  const double gate = MeanLoudness(audible) + gateLu;
  audible.erase(
      std::remove_if(audible.begin(), audible.end(), [gate](double b) { return b <= gate; }),
      audible.end());
  return audible;
}

}  // namespace

double PowerToLoudness(double power) {
  if (power <= 0.0) return kSilentLoudness;
  return std::max(kSilentLoudness, kLoudnessOffset + 10.0 * std::log10(power));
}

double Decibels(double level) { return 20.0 * std::log10(level); }

Levels MeasureLevels(const SoundBuffer& audio) {
  Levels result;
  const size_t channels = static_cast<size_t>(audio.channels);
  result.dc.assign(channels, 0.0);
  double sumSquares = 0.0;
  for (size_t i = 0; i < audio.samples.size(); ++i) {
    const double s = audio.samples[i];
    result.peak = std::max(result.peak, std::fabs(s));
    sumSquares += s * s;
    result.dc[i % channels] += s;
  }
  if (audio.samples.empty()) return result;
  result.rms = std::sqrt(sumSquares / audio.samples.size());
  for (double& dc : result.dc) dc /= static_cast<double>(audio.Frames());
  return result;
}

LoudnessMeter::LoudnessMeter(const SoundBuffer& audio) : frames(audio.Frames()) {
  const size_t channels = static_cast<size_t>(audio.channels);
  std::vector<double> power(frames, 0.0);
  for (size_t c = 0; c < channels; ++c) {
    Biquad shelf = Shelf();
    Biquad highPass = HighPass();
    for (size_t f = 0; f < frames; ++f) {
      const double k = highPass.Run(shelf.Run(audio.samples[f * channels + c]));
      power[f] += k * k;
    }
  }
  // A mono file plays on both speakers.
  const double speakersPerChannel = static_cast<double>(kSpeakers) / std::min<size_t>(channels, 2);
  cumulative.assign(frames + 1, 0.0);
  for (size_t f = 0; f < frames; ++f) {
    cumulative[f + 1] = cumulative[f] + power[f] * speakersPerChannel;
  }
}

double LoudnessMeter::Window(size_t first, size_t count) const {
  const double energy = cumulative[first + count] - cumulative[first];
  return PowerToLoudness(energy / static_cast<double>(count));
}

double LoudnessMeter::Integrated() const {
  const std::vector<double> blocks =
      Gated(SlidingLoudness(*this, kBlockSeconds), kIntegratedGateLu);
  return blocks.empty() ? kSilentLoudness : MeanLoudness(blocks);
}

double LoudnessMeter::Range() const {
  std::vector<double> blocks = Gated(SlidingLoudness(*this, kShortTermSeconds), kRangeGateLu);
  if (blocks.empty()) return 0.0;
  std::sort(blocks.begin(), blocks.end());
  const auto at = [&blocks](double share) {
    return blocks[static_cast<size_t>(std::lround(share * (blocks.size() - 1)))];
  };
  return at(kRangeHighPercentile) - at(kRangeLowPercentile);
}

SoundFigures MeasureSound(const SoundBuffer& audio) {
  SoundFigures figures;
  figures.seconds = static_cast<double>(audio.Frames()) / kSampleRate;
  figures.levels = MeasureLevels(audio);
  if (audio.Frames() == 0) return figures;
  const LoudnessMeter meter(audio);
  const size_t window = FramesOf(kShortTermSeconds);
  figures.loop = audio.Frames() >= window;
  if (!figures.loop) {
    figures.loudness = meter.Whole();
    return figures;
  }
  figures.loudness = meter.Integrated();
  figures.range = meter.Range();
  figures.seam = meter.Window(0, window) - meter.Window(audio.Frames() - window, window);
  return figures;
}
