#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "SoundRecipe.h"
#include "Space.h"
#include "Synth.h"
#include "Wav.h"

constexpr const char* kDrumTrack = "drums";  // the track name of the drums in a pattern
constexpr int kLoudestVelocity = 9;          // velocities run from 1 (faintest) to 9 (an accent)
constexpr int kPlainVelocity = 7;            // a note written without one

// A pitched part of the band (lead, bass, arpeggio...): one voice, played
// by the notes of its track lines.
struct Instrument {
  std::string name;
  Voice voice;
  int transpose = 0;  // semitones added to every note
  Echo echo;
  double reverbSend = 0.0;  // share of the part sent into the song's reverb, 0..1
};

// A percussion hit, named by one character in drum tracks; sounds like a
// short sound recipe.
struct Drum {
  char key = '?';
  std::vector<Layer> layers;
  double reverbSend = 0.0;  // share of the hit sent into the song's reverb, 0..1
  int line = 0;             // where the drum is defined, for messages
};

// One step of a track.
struct Step {
  enum class Kind { Rest, Hold, Note, Hits };
  Kind kind = Kind::Rest;
  std::vector<int> midi;          // Note: the MIDI note numbers, one for a note, more for a chord
  std::string hits;               // Hits: the drum keys struck together
  int velocity = kPlainVelocity;  // Note and Hits: 1..9
};

// A named block of steps, one track per instrument (and "drums").
struct Pattern {
  std::string name;
  int steps = 0;
  std::map<std::string, std::vector<Step>> tracks;  // by instrument name, or "drums"
  double levelStart = 1.0;                          // gain of the pattern's first step...
  double levelEnd = 1.0;  // ...moving evenly to this on its last: a swell or a fade
  int line = 0;
};

struct Song {
  double tempo = 120.0;  // beats per minute
  int stepsPerBeat = 4;  // 4: each step is a sixteenth note
  int channels = 2;
  double peak = 0.8;  // the finished mix is scaled so its loudest sample is this
  Reverb reverb;
  std::vector<Instrument> instruments;
  std::vector<Drum> drums;
  std::vector<Pattern> patterns;
  // The playing order: each entry is one or more patterns (indices into
  // patterns) of the same length played together.
  std::vector<std::vector<size_t>> order;
  // Where each song line begins in order: a line is a section of the song.
  std::vector<size_t> sectionStarts;
};

// Seconds per step at the song's tempo.
double StepSeconds(const Song& song);
// Total steps of the song as ordered.
int SongSteps(const Song& song);

// The parts (instrument names, and "drums") that sound in an entry of the order.
std::set<std::string> PartsPlaying(const Song& song, const std::vector<size_t>& entry);
// The steps from the song's start to the start of entry `index` of the order.
int StepsBefore(const Song& song, size_t index);

// Renders the whole song as one seamless loop: notes, echoes and reverb
// that ring past the end continue at the start, so playing it on repeat has
// no seam. The mix goes through a DC blocker and is scaled to song.peak.
// Throws ContentError naming fileName for an empty or silent song.
SoundBuffer RenderSong(const Song& song, const std::string& fileName);
