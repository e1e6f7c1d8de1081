#include "Space.h"

#include <array>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDcCutoffHz = 8.0;        // well under the lowest bass note (A1 = 55 Hz)
constexpr double kEchoDampingHz = 3500.0;  // each repeat loses the top above this
constexpr double kDecayDb = 60.0;          // what "decay" time means: a fall of 60 dB

// The reverb: eight delay lines of lengths with no common factor (about
// 27 to 66 ms), fed back through a lossless mixing matrix, after two
// all-pass diffusers that smear a hit into a dense wash.
constexpr std::array<int, 8> kLineFrames = {601, 691, 797, 919, 1049, 1171, 1301, 1453};
constexpr std::array<int, 2> kDiffuserFrames = {113, 337};  // about 5 and 15 ms
constexpr double kDiffuserGain = 0.5;
constexpr double kReverbOutputGain = 0.35;  // keeps the tail of a full send near unity

// The coefficient of a one-pole low-pass at hz.
double OnePole(double hz) { return 1.0 - std::exp(-2.0 * kPi * hz / kSampleRate); }

// Runs process (a stateful sample-in, sample-out step) along channel c of
// audio. A loop is run through once first, so that what the end leaves in
// the process (echoes, tails, filter state) comes back in at the start.
template <typename Process>
void RunAlong(SoundBuffer& audio, size_t c, Process& process, bool loop) {
  const size_t channels = static_cast<size_t>(audio.channels);
  if (loop) {
    for (size_t i = c; i < audio.samples.size(); i += channels) process(audio.samples[i]);
  }
  for (size_t i = c; i < audio.samples.size(); i += channels) {
    audio.samples[i] = process(audio.samples[i]);
  }
}

// A delay line that returns what went in `length` samples ago.
class DelayLine {
 public:
  explicit DelayLine(size_t length) : line(length, 0.0f) {}
  float Out() const { return line[at]; }
  void In(float x) {
    line[at] = x;
    at = (at + 1) % line.size();
  }

 private:
  std::vector<float> line;
  size_t at = 0;
};

struct EchoProcess {
  EchoProcess(const Echo& echo, size_t delayFrames)
      : echo(echo), line(delayFrames), damping(OnePole(kEchoDampingHz)) {}
  float operator()(float x) {
    damped += damping * (line.Out() - damped);
    line.In(static_cast<float>(x + echo.feedback * damped));
    return static_cast<float>(x + echo.level * damped);
  }
  const Echo& echo;
  DelayLine line;
  double damping;
  double damped = 0.0;
};

// A Schroeder all-pass: passes every frequency at the same level, but
// spreads a click out in time.
struct Diffuser {
  explicit Diffuser(size_t length) : line(length) {}
  float operator()(float x) {
    const double delayed = line.Out();
    const double in = x + kDiffuserGain * delayed;
    line.In(static_cast<float>(in));
    return static_cast<float>(delayed - kDiffuserGain * in);
  }
  DelayLine line;
};

struct ReverbProcess {
  explicit ReverbProcess(const Reverb& reverb)
      : diffusers{Diffuser(kDiffuserFrames[0]), Diffuser(kDiffuserFrames[1])},
        damping(OnePole(reverb.damping)) {
    for (size_t i = 0; i < kLineFrames.size(); ++i) {
      lines.emplace_back(kLineFrames[i]);
      // Each line loses its share of the 60 dB per trip, by its length.
      gains[i] = std::pow(10.0, -kDecayDb / 20.0 * kLineFrames[i] / (reverb.decay * kSampleRate));
    }
  }
  float operator()(float x) {
    for (Diffuser& d : diffusers) x = d(x);
    std::array<double, kLineFrames.size()> out{};
    double sum = 0.0;
    double wet = 0.0;
    for (size_t i = 0; i < lines.size(); ++i) {
      damped[i] += damping * (lines[i].Out() - damped[i]);
      out[i] = gains[i] * damped[i];
      sum += out[i];
      wet += (i % 2 ? -1.0 : 1.0) * lines[i].Out();
    }
    // Householder mixing: every line feeds every other, and no energy is lost or made.
    const double mix = 2.0 * sum / lines.size();
    for (size_t i = 0; i < lines.size(); ++i) lines[i].In(static_cast<float>(out[i] - mix + x));
    return static_cast<float>(kReverbOutputGain * wet);
  }
  std::array<Diffuser, 2> diffusers;
  std::vector<DelayLine> lines;
  std::array<double, kLineFrames.size()> gains{};
  std::array<double, kLineFrames.size()> damped{};
  double damping;
};

struct DcProcess {
  float operator()(float x) {
    last = x - previousIn + pole * last;
    previousIn = x;
    return static_cast<float>(last);
  }
  double pole = 1.0 - 2.0 * kPi * kDcCutoffHz / kSampleRate;
  double previousIn = 0.0;
  double last = 0.0;
};

}  // namespace

void AddEcho(SoundBuffer& audio, const Echo& echo, bool loop) {
  const size_t delayFrames = static_cast<size_t>(std::lround(echo.delay * kSampleRate));
  if (delayFrames == 0 || echo.level <= 0.0) return;
  for (size_t c = 0; c < static_cast<size_t>(audio.channels); ++c) {
    EchoProcess process(echo, delayFrames);
    RunAlong(audio, c, process, loop);
  }
}

std::vector<float> ReverbTail(const std::vector<float>& send, const Reverb& reverb, bool loop) {
  SoundBuffer tail;
  tail.samples = send;
  if (reverb.decay <= 0.0) {
    tail.samples.assign(send.size(), 0.0f);
    return tail.samples;
  }
  ReverbProcess process(reverb);
  RunAlong(tail, 0, process, loop);
  return tail.samples;
}

void BlockDc(SoundBuffer& audio, bool loop) {
  for (size_t c = 0; c < static_cast<size_t>(audio.channels); ++c) {
    DcProcess process;
    RunAlong(audio, c, process, loop);
  }
}
