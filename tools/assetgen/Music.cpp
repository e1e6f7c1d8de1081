#include "Music.h"

#include <algorithm>
#include <cmath>

#include "ContentError.h"
#include "LoudnessMeter.h"

namespace {

constexpr double kSilence = 1e-9;  // peak below which a mix counts as silent
constexpr bool kLoop = true;       // a song is always rendered as a loop

// One track laid end to end across the song, with each step's gain
// (velocity and the pattern's level).
struct Lane {
  std::vector<Step> steps;
  std::vector<double> gains;
};

// The gain of step `at` of pattern: its velocity on the pattern's level,
// which moves evenly from the first step to the last.
double StepGain(const Pattern& pattern, const Step& step, int at) {
  const double along = pattern.steps > 1 ? static_cast<double>(at) / (pattern.steps - 1) : 0.0;
  const double level = pattern.levelStart + (pattern.levelEnd - pattern.levelStart) * along;
  return level * step.velocity / kLoudestVelocity;
}

// Every track (each instrument and the drums) across the song; a track
// that no pattern of an entry plays rests there.
std::map<std::string, Lane> LayOut(const Song& song) {
  std::map<std::string, Lane> lanes;
  for (const Instrument& i : song.instruments) lanes[i.name];
  lanes[kDrumTrack];
  for (const std::vector<size_t>& entry : song.order) {
    const int steps = song.patterns[entry.front()].steps;
    for (auto& [name, lane] : lanes) {
      const Pattern* owner = nullptr;
      for (size_t index : entry) {
        if (song.patterns[index].tracks.count(name)) owner = &song.patterns[index];
      }
      for (int s = 0; s < steps; ++s) {
        const Step step = owner ? owner->tracks.at(name)[s] : Step{};
        lane.steps.push_back(step);
        lane.gains.push_back(owner ? StepGain(*owner, step, s) : 0.0);
      }
    }
  }
  return lanes;
}

// Where each step starts, in frames: rounded from exact times so the tempo never drifts.
struct StepFrames {
  double framesPerStep;
  size_t operator()(int step) const {
    return static_cast<size_t>(std::llround(step * framesPerStep));
  }
};

SoundBuffer Silence(const Song& song, size_t frames) {
  SoundBuffer audio;
  audio.channels = song.channels;
  audio.samples.assign(frames * static_cast<size_t>(song.channels), 0.0f);
  return audio;
}

// A pitched track: a note (or a chord) sounds from its step until the next
// step that is not a hold.
void RenderInstrument(const Instrument& instrument, const Lane& lane, const StepFrames& frameOf,
                      SoundBuffer& out) {
  const int totalSteps = static_cast<int>(lane.steps.size());
  for (int s = 0; s < totalSteps; ++s) {
    if (lane.steps[s].kind != Step::Kind::Note) continue;
    int end = s + 1;
    while (end < totalSteps && lane.steps[end].kind == Step::Kind::Hold) ++end;
    Note note;
    note.gate = (frameOf(end) - frameOf(s)) / static_cast<double>(kSampleRate);
    note.gain = lane.gains[s];
    for (int midi : lane.steps[s].midi) {
      note.startHz = note.endHz = MidiToHz(midi + instrument.transpose);
      RenderNote(instrument.voice, note, out, frameOf(s), kLoop);
    }
  }
  AddEcho(out, instrument.echo, kLoop);
}

// One drum's hits: each plays its layers whole.
void RenderDrum(const Drum& drum, const Lane& lane, const StepFrames& frameOf, SoundBuffer& out) {
  for (size_t s = 0; s < lane.steps.size(); ++s) {
    const Step& step = lane.steps[s];
    if (step.kind != Step::Kind::Hits || step.hits.find(drum.key) == std::string::npos) continue;
    for (const Layer& layer : drum.layers) {
      Note note = LayerNote(layer);
      note.gain = lane.gains[s];
      const size_t start =
          frameOf(static_cast<int>(s)) + static_cast<size_t>(std::lround(layer.at * kSampleRate));
      RenderNote(layer.voice, note, out, start, kLoop);
    }
  }
}

// Adds a rendered part to the mix, and its share (send) to the reverb's input.
void MixIn(const SoundBuffer& part, double send, SoundBuffer& mix, std::vector<float>& reverbIn) {
  const size_t channels = static_cast<size_t>(part.channels);
  for (size_t i = 0; i < part.samples.size(); ++i) {
    mix.samples[i] += part.samples[i];
    reverbIn[i / channels] += static_cast<float>(send * part.samples[i] / channels);
  }
}

}  // namespace

double StepSeconds(const Song& song) { return 60.0 / (song.tempo * song.stepsPerBeat); }

int StepsBefore(const Song& song, size_t index) {
  int steps = 0;
  for (size_t i = 0; i < index; ++i) steps += song.patterns[song.order[i].front()].steps;
  return steps;
}

int SongSteps(const Song& song) { return StepsBefore(song, song.order.size()); }

std::set<std::string> PartsPlaying(const Song& song, const std::vector<size_t>& entry) {
  std::set<std::string> playing;
  for (size_t index : entry) {
    for (const auto& [track, steps] : song.patterns[index].tracks) {
      const bool sounds = std::any_of(steps.begin(), steps.end(), [](const Step& s) {
        return s.kind == Step::Kind::Note || s.kind == Step::Kind::Hits;
      });
      if (sounds) playing.insert(track);
    }
  }
  return playing;
}

SoundBuffer RenderSong(const Song& song, const std::string& fileName) {
  const StepFrames frameOf{StepSeconds(song) * kSampleRate};
  const size_t frames = frameOf(SongSteps(song));
  if (frames == 0) throw ContentError(fileName, 0, "the song has no steps");
  SoundBuffer mix = Silence(song, frames);
  std::vector<float> reverbIn(frames, 0.0f);

  // Each part on its own, so that its echo and its reverb send are its own.
  const std::map<std::string, Lane> lanes = LayOut(song);
  for (const Instrument& instrument : song.instruments) {
    SoundBuffer part = Silence(song, frames);
    RenderInstrument(instrument, lanes.at(instrument.name), frameOf, part);
    MixIn(part, instrument.reverbSend, mix, reverbIn);
  }
  for (const Drum& drum : song.drums) {
    SoundBuffer part = Silence(song, frames);
    RenderDrum(drum, lanes.at(kDrumTrack), frameOf, part);
    MixIn(part, drum.reverbSend, mix, reverbIn);
  }

  // The room, heard the same on both sides.
  const std::vector<float> tail = ReverbTail(reverbIn, song.reverb, kLoop);
  for (size_t i = 0; i < mix.samples.size(); ++i) {
    mix.samples[i] += static_cast<float>(song.reverb.level * tail[i / song.channels]);
  }
  BlockDc(mix, kLoop);

  // Headroom: the loudest moment lands exactly at the song's peak.
  const double peak = MeasureLevels(mix).peak;
  if (peak < kSilence) throw ContentError(fileName, 0, "the song renders as silence");
  const float scale = static_cast<float>(song.peak / peak);
  for (float& s : mix.samples) s *= scale;
  return mix;
}
