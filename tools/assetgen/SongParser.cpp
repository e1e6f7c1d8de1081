/*
 * Turns a song text source into a Song in one pass over its lines. A line that opens an
 * instrument, drum or pattern block first closes the open block; each later line goes to that
 * block's reader, and a line outside any block is a song-wide setting. Closing a block checks it:
 * a drum needs a layer, and a pattern's tracks must be of equal length. Song lines are only noted
 * during the pass and read at the end, once every pattern exists. Each song line becomes entries
 * of song.order, whose patterns must match in length and must not share a track.
 */
#include "SongParser.h"

#include <algorithm>

#include "ContentError.h"

namespace {

constexpr char kVelocityMark = ':';     // "A4:9", "ks:3": a step's velocity follows
constexpr char kTogether = '+';         // "melody+beat" in a song line: patterns played together
constexpr char kChordJoin = '/';        // "A3/C4/E4": the notes of a chord, struck together
constexpr double kSlowestTempo = 30.0;  // beats a minute
constexpr double kFastestTempo = 400.0;
constexpr double kLowestPeak = 0.05;  // fraction of full scale
constexpr double kLoudestLevel = 2.0;
constexpr double kLongestEcho = 2.0;      // seconds
constexpr double kMostFeedback = 0.9;     // an echo must die away
constexpr double kLongestReverb = 10.0;   // seconds of decay
constexpr double kLowestDamping = 200.0;  // Hz
// Half the sample rate, the highest frequency the output can hold.
constexpr double kHighestDamping = kSampleRate / 2.0;

// The pieces of word between separators; "a+" gives "a" and "".
std::vector<std::string> Pieces(const std::string& word, char separator) {
  std::vector<std::string> pieces;
  // Looping while start <= size keeps a trailing separator's empty piece, and an empty word yields
  // one empty piece, so the result is never empty. Trace "a+": end 1 gives "a", start 2; find
  // fails, end clamps to 2 and gives "", start 3 stops.
  for (size_t start = 0; start <= word.size();) {
    const size_t end = std::min(word.find(separator, start), word.size());
    pieces.push_back(word.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// Splits "A4:7" into "A4" and velocity 7; a word without a mark keeps the
// plain velocity.
std::string TakeVelocity(const TextSource& source, const TextLine& line, const std::string& word,
                         int& velocity) {
  const size_t mark = word.find(kVelocityMark);
  if (mark == std::string::npos) return word;
  const std::string digits = word.substr(mark + 1);
  // Exactly one character from '1' to '9': "A4:10", "A4:" and "A4:9:9" all fail, and velocity is
  // written only after the check passes.
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '0' + kLoudestVelocity) {
    throw ContentError(source.name, line.number,
                       "'" + word + "': a velocity is one digit from 1 to 9 after ':'");
  }
  velocity = digits[0] - '0';
  return word.substr(0, mark);
}

Step ParseNoteStep(const TextSource& source, const TextLine& line, const std::string& word) {
  Step step;
  // A default Step is a rest with the plain velocity.
  if (word == ".") return step;
  if (word == "-") {
    step.kind = Step::Kind::Hold;
    return step;
  }
  for (const std::string& name :
       Pieces(TakeVelocity(source, line, word, step.velocity), kChordJoin)) {
    int midi = 0;
    if (!ParseNoteName(name, midi)) {
      throw ContentError(source.name, line.number,
                         "'" + word +
                             "' is not a note (such as A4, Eb5, A4:9 with a velocity, or a chord "
                             "A3/C4/E4), '-' (hold) or '.' (rest)");
    }
    step.midi.push_back(midi);
  }
  step.kind = Step::Kind::Note;
  return step;
}

Step ParseDrumStep(const TextSource& source, const TextLine& line, const std::string& word,
                   const std::vector<Drum>& drums) {
  Step step;
  // A drum hit always plays its layers whole, so a hold has nothing to extend and reads as a rest.
  if (word == "." || word == "-") return step;
  step.hits = TakeVelocity(source, line, word, step.velocity);
  // Only the drums defined so far are known, so a drum must be defined before any pattern line
  // that strikes it. A key written twice, as in "kk", passes here, and RenderDrum strikes it once
  // because it only asks whether the key occurs.
  for (char key : step.hits) {
    const bool known =
        std::any_of(drums.begin(), drums.end(), [key](const Drum& d) { return d.key == key; });
    if (!known) {
      throw ContentError(source.name, line.number,
                         std::string("'") + key + "' in '" + word + "' is not a drum of this song");
    }
  }
  step.kind = Step::Kind::Hits;
  return step;
}

// The pointer points into song.instruments, so a later push_back can invalidate it; the parser
// only tests it against null.
const Instrument* FindInstrument(const Song& song, const std::string& name) {
  for (const Instrument& i : song.instruments) {
    if (i.name == name) return &i;
  }
  return nullptr;
}

// Block being filled while parsing.
enum class Block { None, Instrument, Drum, Pattern };

void FinishPattern(const TextSource& source, Pattern& pattern) {
  if (pattern.tracks.empty()) {
    throw ContentError(source.name, pattern.line, "pattern '" + pattern.name + "' has no tracks");
  }
  // The length comes from the map's first track, which is the alphabetically first name. Trace:
  // lead with 16 steps and bass with 12 gives steps 12, and the error then names lead against
  // bass. Refusing a pattern with no tracks guarantees this begin() exists.
  pattern.steps = static_cast<int>(pattern.tracks.begin()->second.size());
  for (const auto& [name, steps] : pattern.tracks) {
    if (static_cast<int>(steps.size()) != pattern.steps) {
      throw ContentError(source.name, pattern.line,
                         "in pattern '" + pattern.name + "' track '" + name + "' has " +
                             std::to_string(steps.size()) + " steps but track '" +
                             pattern.tracks.begin()->first + "' has " +
                             std::to_string(pattern.steps));
    }
  }
}

double ParseSend(const TextSource& source, const TextLine& line) {
  ExpectArguments(source, line, 1);
  return ParseNumber(source, line, line.words[1], 0.0, 1.0);
}

// Reads a song's lines one at a time: block openers, song-wide settings
// and the lines inside the open block.
class SongParser {
 public:
  // Only a reference to source is held, and songLines keeps pointers into source.lines, so the
  // source must outlive the parser.
  explicit SongParser(const TextSource& source) : source(source) {}

  Song Parse() {
    for (const TextLine& line : source.lines) {
      if (!OpensBlock(line)) ReadLine(line);
    }
    // The last block has no opener after it, so it is closed and checked here.
    CloseBlock();
    // Reading song lines after the pass lets a song line name a pattern defined further down.
    for (const TextLine* line : songLines) ReadOrder(*line);
    if (song.order.empty()) throw ContentError(source.name, 0, "no 'song' line: nothing to play");
    return song;
  }

 private:
  void CloseBlock() {
    if (block == Block::Drum) {
      // CloseBlock itself checks only the drum's current layer.
      if (!layer) {
        throw ContentError(source.name, song.drums.back().line,
                           std::string("drum '") + song.drums.back().key + "' has no 'layer'");
      }
      CheckLayer(source, *layer);
    } else if (block == Block::Pattern) {
      FinishPattern(source, song.patterns.back());
    }
    // Clearing layer keeps ReadDrumLine from treating the next drum as already having a layer.
    block = Block::None;
    layer = nullptr;
  }

  // Opens an instrument, drum or pattern block, or notes a song line; false
  // for any other line.
  bool OpensBlock(const TextLine& line) {
    // words[0] is read unchecked, so each line must carry at least one word.
    const std::string& keyword = line.words[0];
    if (keyword == "instrument") {
      CloseBlock();
      OpenInstrument(line);
    } else if (keyword == "drum") {
      CloseBlock();
      OpenDrum(line);
    } else if (keyword == "pattern") {
      CloseBlock();
      OpenPattern(line);
    } else if (keyword == "song") {
      CloseBlock();
      if (line.words.size() < 2) {
        throw ContentError(source.name, line.number, "'song' lists one or more pattern names");
      }
      songLines.push_back(&line);  // read at the end: patterns may follow
    } else {
      return false;
    }
    return true;
  }

  void OpenInstrument(const TextLine& line) {
    ExpectArguments(source, line, 1);
    const std::string& name = line.words[1];
    // Pattern tracks are keyed by instrument name with "drums" beside them, and LayOut keys its
    // lanes the same way. An instrument called "drums" would therefore collide with the drum
    // track.
    if (name == kDrumTrack || FindInstrument(song, name)) {
      throw ContentError(source.name, line.number,
                         "instrument name '" + name + "' is already taken");
    }
    song.instruments.push_back(Instrument{});
    song.instruments.back().name = name;
    block = Block::Instrument;
  }

  void OpenDrum(const TextLine& line) {
    ExpectArguments(source, line, 1);
    const std::string& key = line.words[1];
    // '.' and '-' are step words and '|' is a bar line; ':' starts a velocity. A drum with one of
    // these keys could not be told apart in a track.
    if (key.size() != 1 || key == "." || key == "-" || key == "|" || key[0] == kVelocityMark) {
      throw ContentError(source.name, line.number,
                         "a drum is named by one character other than '.', '-', '|' and ':'");
    }
    for (const Drum& d : song.drums) {
      if (d.key == key[0]) {
        throw ContentError(source.name, line.number, "drum '" + key + "' is already defined");
      }
    }
    song.drums.push_back(Drum{});
    song.drums.back().key = key[0];
    song.drums.back().line = line.number;
    block = Block::Drum;
  }

  void OpenPattern(const TextLine& line) {
    ExpectArguments(source, line, 1);
    const std::string& name = line.words[1];
    // Song lines split their words on '+', so such a name could never be found.
    if (name.find(kTogether) != std::string::npos) {
      throw ContentError(source.name, line.number,
                         "a pattern name may not hold '+', which joins patterns in a song line");
    }
    for (const Pattern& p : song.patterns) {
      if (p.name == name) {
        throw ContentError(source.name, line.number, "pattern '" + name + "' is already defined");
      }
    }
    song.patterns.push_back(Pattern{});
    song.patterns.back().name = name;
    song.patterns.back().line = line.number;
    block = Block::Pattern;
  }

  // A line of the open block, or a song-wide setting outside every block.
  void ReadLine(const TextLine& line) {
    switch (block) {
      // The block returns to None only when CloseBlock runs on an opener or a song line. A setting
      // after an instrument, drum or pattern block is therefore read inside that block and
      // rejected, unless a song line comes between them.
      case Block::None:
        return ReadSetting(line);
      case Block::Instrument:
        return ReadInstrumentLine(line);
      case Block::Drum:
        return ReadDrumLine(line);
      case Block::Pattern:
        return ReadPatternLine(line);
    }
  }

  void ReadSetting(const TextLine& line) {
    static const NumberSetting<Song> kNumbers[] = {
        {"tempo", &Song::tempo, kSlowestTempo, kFastestTempo},
        {"peak", &Song::peak, kLowestPeak, 1.0},
    };
    if (ParseNumberSetting(source, line, kNumbers, song)) return;
    const std::string& keyword = line.words[0];
    if (keyword == "steps") {
      ExpectArguments(source, line, 1);
      // Steps per beat from 1 to 16, and 1 (mono) or 2 (stereo) channels.
      song.stepsPerBeat = ParseInteger(source, line, line.words[1], 1, 16);
    } else if (keyword == "channels") {
      ExpectArguments(source, line, 1);
      song.channels = ParseInteger(source, line, line.words[1], 1, 2);
    } else if (keyword == "reverb") {
      // Three arguments: decay seconds, damping frequency, then the wet level.
      ExpectArguments(source, line, 3);
      song.reverb.decay = ParseNumber(source, line, line.words[1], 0.1, kLongestReverb);
      song.reverb.damping =
          ParseNumber(source, line, line.words[2], kLowestDamping, kHighestDamping);
      song.reverb.level = ParseNumber(source, line, line.words[3], 0.0, 1.0);
    } else {
      throw ContentError(source.name, line.number,
                         "unknown keyword '" + keyword +
                             "' (expected tempo, steps, channels, peak, reverb, instrument, drum, "
                             "pattern or song)");
    }
  }

  void ReadInstrumentLine(const TextLine& line) {
    const std::string& keyword = line.words[0];
    Instrument& instrument = song.instruments.back();
    if (keyword == "transpose") {
      ExpectArguments(source, line, 1);
      instrument.transpose = ParseInteger(source, line, line.words[1], -48, 48);
    } else if (keyword == "echo") {
      if (line.words.size() != 3 && line.words.size() != 4) {
        throw ContentError(source.name, line.number,
                           "'echo' takes <delay seconds> <level> [feedback]");
      }
      Echo& echo = instrument.echo;
      echo.delay = ParseNumber(source, line, line.words[1], 0.01, kLongestEcho);
      echo.level = ParseNumber(source, line, line.words[2], 0.0, 1.0);
      // Without a third argument, feedback is 0 and the echo sounds once.
      echo.feedback = line.words.size() == 4
                          ? ParseNumber(source, line, line.words[3], 0.0, kMostFeedback)
                          : 0.0;
    } else if (keyword == "reverb") {
      // Inside an instrument, "reverb" is the part's send into the song's reverb, not the room
      // itself.
      instrument.reverbSend = ParseSend(source, line);
    } else if (!ParseVoiceSetting(source, line, instrument.voice)) {
      throw ContentError(source.name, line.number, "unknown instrument keyword '" + keyword + "'");
    }
  }

  void ReadDrumLine(const TextLine& line) {
    const std::string& keyword = line.words[0];
    Drum& drum = song.drums.back();
    if (keyword == "layer") {
      // Each "layer" starts a fresh layer of drum.layers, and the settings that follow fill it.
      layer = StartLayer(source, line, drum.layers, layer);
    } else if (!layer && keyword == "reverb") {
      drum.reverbSend = ParseSend(source, line);
    } else if (!layer) {
      throw ContentError(
          source.name, line.number,
          "'" + keyword + "' before the drum's first 'layer' (only reverb goes there)");
    } else if (!ParseLayerSetting(source, line, *layer)) {
      throw ContentError(source.name, line.number, "unknown drum keyword '" + keyword + "'");
    }
  }

  void ReadPatternLine(const TextLine& line) {
    const std::string& keyword = line.words[0];
    Pattern& pattern = song.patterns.back();
    if (keyword == "level") {
      if (line.words.size() != 2 && line.words.size() != 3) {
        throw ContentError(source.name, line.number, "'level' takes <start> [end]");
      }
      pattern.levelStart = ParseNumber(source, line, line.words[1], 0.0, kLoudestLevel);
      // A single argument holds the level constant across the pattern; two give a swell or a fade.
      pattern.levelEnd = line.words.size() == 3
                             ? ParseNumber(source, line, line.words[2], 0.0, kLoudestLevel)
                             : pattern.levelStart;
      return;
    }
    const bool isDrums = keyword == kDrumTrack;
    // Instruments are looked up as lines arrive, so an instrument must be defined above any
    // pattern that plays it.
    if (!isDrums && !FindInstrument(song, keyword)) {
      throw ContentError(
          source.name, line.number,
          "'" + keyword + "' is neither an instrument of this song, 'drums' nor 'level'");
    }
    // operator[] finds or creates the track, so repeated lines for one track append, and a long
    // track can span several lines.
    std::vector<Step>& track = pattern.tracks[keyword];
    for (size_t w = 1; w < line.words.size(); ++w) {
      const std::string& word = line.words[w];
      // Bar lines add no step, so they never change a track's length.
      if (word == "|") continue;  // bar line, for the reader's eye only
      track.push_back(isDrums ? ParseDrumStep(source, line, word, song.drums)
                              : ParseNoteStep(source, line, word));
    }
  }

  size_t FindPattern(const TextLine& line, const std::string& name) const {
    const auto found = std::find_if(song.patterns.begin(), song.patterns.end(),
                                    [&name](const Pattern& p) { return p.name == name; });
    if (found == song.patterns.end()) {
      throw ContentError(source.name, line.number, "no pattern named '" + name + "'");
    }
    return static_cast<size_t>(found - song.patterns.begin());
  }

  // A song line's entries, in order: "a+b" plays patterns a and b together,
  // which must be as long as each other and not share a track.
  void ReadOrder(const TextLine& line) {
    // Records the index of this line's first entry. Trace: "song intro verse+beat" then "song
    // chorus" gives sectionStarts {0, 2} and order {{intro}, {verse, beat}, {chorus}}.
    song.sectionStarts.push_back(song.order.size());
    for (size_t w = 1; w < line.words.size(); ++w) {
      std::vector<size_t> together;
      // Rebuilt for each word, so one track may appear in different entries but not twice within
      // one.
      std::map<std::string, std::string> trackOwner;  // track -> the pattern that plays it
      const std::string& word = line.words[w];
      for (const std::string& name : Pieces(word, kTogether)) {
        const size_t index = FindPattern(line, name);
        const Pattern& pattern = song.patterns[index];
        together.push_back(index);
        const Pattern& first = song.patterns[together.front()];
        if (pattern.steps != first.steps) {
          throw ContentError(source.name, line.number,
                             "in '" + word + "' pattern '" + pattern.name + "' has " +
                                 std::to_string(pattern.steps) + " steps but '" + first.name +
                                 "' has " + std::to_string(first.steps));
        }
        for (const auto& track : pattern.tracks) {
          // LayOut keeps only the last pattern of an entry that carries a track, so a shared track
          // would lose a part without notice. "a+a" fails here too, because the second a's tracks
          // are already owned.
          const auto [owner, fresh] = trackOwner.emplace(track.first, pattern.name);
          if (!fresh) {
            throw ContentError(source.name, line.number,
                               "in '" + word + "' both '" + owner->second + "' and '" +
                                   pattern.name + "' play '" + track.first + "'");
          }
        }
      }
      song.order.push_back(together);
    }
  }

  const TextSource& source;
  Song song;
  Block block = Block::None;
  // Null from each drum's opening until its first "layer", and after every CloseBlock.
  Layer* layer = nullptr;  // the drum layer being filled, when inside a drum block
  std::vector<const TextLine*> songLines;
};

}  // namespace

// A temporary parser reads the source once and returns the finished song by value.
Song ParseSong(const TextSource& source) { return SongParser(source).Parse(); }
