/*
 * Turns a sound-effect recipe into audio. ParseSoundRecipe reads the lines in order: channels and
 * gain come before the first "layer", and each "layer" line opens a block that the later lines
 * fill. StartLayer checks each block when the next one opens, and the last block is checked at the
 * end. RenderSound sizes a buffer to the latest layer end and adds each layer's note at its start.
 * It then removes DC and rejects any mix that peaks above full scale.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ContentError.h"
#include "LoudnessMeter.h"
#include "Space.h"

namespace {

constexpr double kLongestSound = 60.0;  // seconds; a recipe is a short effect
// Nyquist frequency (11025 Hz), the top of the range for a pitch given as a plain number.
constexpr double kMaxHz = kSampleRate / 2.0;

// Reads a note name such as "A4", "C#5" or "Bb3" as a MIDI note number;
// returns false when word is not one.
bool NoteNumber(const std::string& word, int& midi) {
  // Each letter's offset in semitones above C of the same octave, indexed by the letter minus 'A'.
  static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (word.size() < 2 || word[0] < 'A' || word[0] > 'G') return false;
  int semitone = kSemitone[word[0] - 'A'];
  size_t at = 1;
  if (word[at] == '#') {
    ++semitone;
    ++at;
  } else if (word[at] == 'b') {
    --semitone;
    ++at;
  }
  // The word must end with exactly one octave digit, so "C#" and "A10" are rejected.
  if (at + 1 != word.size() || word[at] < '0' || word[at] > '9') return false;
  // Octave n starts at 12*(n+1): "A4" gives 12*5+9 = 69, and "C#5" gives 12*6+1 = 73.
  midi = 12 * (word[at] - '0' + 1) + semitone;
  return true;
}

// A note name is tried first and a plain number second, so "A4" becomes 440 Hz through MidiToHz
// and "300" becomes 300 Hz.
double ParseHz(const TextSource& source, const TextLine& line, const std::string& word) {
  int midi = 0;
  if (NoteNumber(word, midi)) return MidiToHz(midi);
  return ParseNumber(source, line, word, 1.0, kMaxHz);
}

}  // namespace

bool ParseNoteName(const std::string& word, int& midi) { return NoteNumber(word, midi); }

bool ParseLayerSetting(const TextSource& source, const TextLine& line, Layer& layer) {
  static const NumberSetting<Layer> kNumbers[] = {
      {"at", &Layer::at, 0.0, kLongestSound},
      {"length", &Layer::length, 0.005, kLongestSound},
  };
  if (ParseNumberSetting(source, line, kNumbers, layer)) return true;
  const std::string& keyword = line.words[0];
  if (keyword == "freq") {
    if (line.words.size() != 2 && line.words.size() != 3) {
      throw ContentError(source.name, line.number,
                         "'freq' takes <start> [end]: Hz or note names such as A4");
    }
    layer.startHz = ParseHz(source, line, line.words[1]);
    // With a single value, endHz equals startHz, so the pitch stays steady.
    layer.endHz = line.words.size() == 3 ? ParseHz(source, line, line.words[2]) : layer.startHz;
  } else if (keyword == "sweep") {
    ExpectArguments(source, line, 1);
    if (line.words[1] == "linear") {
      layer.sweep = Sweep::Linear;
    } else if (line.words[1] == "exp") {
      layer.sweep = Sweep::Exponential;
    } else {
      throw ContentError(source.name, line.number,
                         "unknown sweep '" + line.words[1] + "' (linear or exp)");
    }
  } else {
    // Any other keyword is tried as a voice setting, and its false result reaches
    // ParseSoundRecipe, which reports the keyword as unknown.
    return ParseVoiceSetting(source, line, layer.voice);
  }
  return true;
}

void CheckLayer(const TextSource& source, const Layer& layer) {
  const Envelope& e = layer.voice.envelope;
  // The 1e-9 margin absorbs rounding, so attack 0.01 plus release 0.09 still fits a length of 0.1.
  if (e.attack + e.release > layer.length + 1e-9) {
    std::ostringstream message;
    message << "the envelope's attack and release (" << e.attack + e.release
            << " s) do not fit in the layer's length (" << layer.length << " s)";
    // The error names the layer's own "layer" line, because the envelope and the length may be set
    // on different lines.
    throw ContentError(source.name, layer.line, message.str());
  }
}

Layer* StartLayer(const TextSource& source, const TextLine& line, std::vector<Layer>& layers,
                  const Layer* current) {
  ExpectArguments(source, line, 0);
  // The previous layer is checked before emplace_back, which may reallocate and leave current
  // dangling.
  if (current) CheckLayer(source, *current);
  layers.emplace_back();
  layers.back().line = line.number;
  // The pointer stays valid only until the next append, and the caller keeps only the newest one.
  return &layers.back();
}

SoundRecipe ParseSoundRecipe(const TextSource& source) {
  SoundRecipe recipe;
  Layer* layer = nullptr;  // the block being filled; null before the first "layer"
  for (const TextLine& line : source.lines) {
    const std::string& keyword = line.words[0];
    if (keyword == "layer") {
      layer = StartLayer(source, line, recipe.layers, layer);
    } else if (!layer && keyword == "channels") {
      ExpectArguments(source, line, 1);
      recipe.channels = ParseInteger(source, line, line.words[1], 1, 2);
    } else if (!layer && keyword == "gain") {
      ExpectArguments(source, line, 1);
      recipe.gain = ParseNumber(source, line, line.words[1], 0.0, 4.0);
    } else if (layer && ParseLayerSetting(source, line, *layer)) {
      // applied to the current layer
    } else if (!layer) {
      throw ContentError(
          source.name, line.number,
          "'" + keyword + "' before the first 'layer' (only channels and gain go there)");
    } else {
      throw ContentError(source.name, line.number, "unknown keyword '" + keyword + "'");
    }
  }
  if (!layer) throw ContentError(source.name, 0, "no 'layer' in the recipe");
  // The last layer has no "layer" line after it, so it is checked here.
  CheckLayer(source, *layer);
  return recipe;
}

SoundBuffer RenderSound(const SoundRecipe& recipe, const std::string& fileName) {
  double end = 0.0;
  // Layers at 0 s for 0.2 s and at 0.1 s for 0.3 s end at 0.4 s, which gives ceil(0.4*22050) =
  // 8820 frames.
  for (const Layer& layer : recipe.layers) end = std::max(end, layer.at + layer.length);
  SoundBuffer audio;
  audio.channels = recipe.channels;
  const size_t frames = static_cast<size_t>(std::ceil(end * kSampleRate));
  audio.samples.assign(frames * static_cast<size_t>(recipe.channels), 0.0f);

  for (const Layer& layer : recipe.layers) {
    Note note = LayerNote(layer);
    note.gain = recipe.gain;
    const size_t start = static_cast<size_t>(std::lround(layer.at * kSampleRate));
    // wrap is false, so any part of a note past the buffer's end is dropped.
    RenderNote(layer.voice, note, audio, start, false);
  }
  BlockDc(audio, false);

  // The peak is measured after DC blocking, on the audio that will be written.
  const double peak = MeasureLevels(audio).peak;
  if (peak > 1.0) {
    std::ostringstream message;
    message << "the mix peaks at " << peak
            << " of full scale and would clip: lower the layer volumes or the gain";
    throw ContentError(fileName, 0, message.str());
  }
  return audio;
}

Note LayerNote(const Layer& layer) {
  Note note;
  note.startHz = layer.startHz;
  note.endHz = layer.endHz;
  note.sweep = layer.sweep;
  note.sweepTime = layer.length;
  // The release starts at gate, so it ends exactly at length: a length of 0.3 with a release of
  // 0.1 gives a gate of 0.2.
  note.gate = layer.length - layer.voice.envelope.release;
  return note;
}
