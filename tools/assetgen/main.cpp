// assetgen: turns the game's content text into the files the game loads.
//
//   assetgen art   <palette.txt> <picture.pix> <out.bmp>
//   assetgen icon  <palette.txt> <picture.pix> <out.svg>   the desktop icon
//   assetgen sound <recipe.sfx> <out.WAV>
//   assetgen music <song.song> <out.WAV>
//   assetgen stat  <file.WAV>...        prints a table of length, peak,
//                                       loudness and DC (docs/art.md)
//   assetgen sections <song.song> <song.WAV>
//                                       prints the loudness and parts of each
//                                       section (song line) of a rendered song
//
// A fault in a content file is printed as "file:line: error: ..." and the
// exit status is 1; nothing is written then.

#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Bmp.h"
#include "ByteIo.h"
#include "ContentError.h"
#include "LoudnessMeter.h"
#include "Music.h"
#include "PixelArt.h"
#include "SongParser.h"
#include "SoundRecipe.h"
#include "Svg.h"
#include "TextSource.h"
#include "Wav.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: assetgen art <palette.txt> <picture.pix> <out.bmp>\n"
               "       assetgen icon <palette.txt> <picture.pix> <out.svg>\n"
               "       assetgen sound <recipe.sfx> <out.WAV>\n"
               "       assetgen music <song.song> <out.WAV>\n"
               "       assetgen stat <file.WAV>...\n"
               "       assetgen sections <song.song> <song.WAV>\n");
  return 2;
}

constexpr const char* kMusicName = "Music.WAV";  // effects are compared with it

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// One row of the table; musicLoudness is NAN when no music was measured.
// A loop's row adds its loudness range and the level step at its seam.
void PrintRow(const std::string& name, const SoundFigures& f, double musicLoudness) {
  std::printf("| %s | %.3f | %.1f | %.1f | %.1f |", name.c_str(), f.seconds,
              Decibels(f.levels.peak), Decibels(f.levels.rms), f.loudness);
  if (f.loop || std::isnan(musicLoudness)) {
    std::printf(" |");
  } else {
    std::printf(" %+.1f |", f.loudness - musicLoudness);
  }
  for (double dc : f.levels.dc) std::printf(" %.0f", Decibels(std::fabs(dc)));
  if (f.loop) {
    std::printf(" | %.1f | %+.2f |\n", f.range, f.seam);
  } else {
    std::printf(" | | |\n");
  }
}

// Measures every file and prints one Markdown table row per file. Loudness
// is LUFS as the game plays the file: integrated for the music, over the
// whole sound for an effect; the effects are also given against Music.WAV
// when it is one of the files.
int Stat(int argc, char** argv) {
  std::vector<std::pair<std::string, SoundFigures>> rows;
  double musicLoudness = NAN;
  for (int i = 2; i < argc; ++i) {
    const std::string name = BaseName(argv[i]);
    rows.emplace_back(name, MeasureSound(DecodeWavSound(ReadWholeFile(argv[i]))));
    if (name == kMusicName) musicLoudness = rows.back().second.loudness;
  }
  std::printf(
      "| File | Length (s) | Peak (dBFS) | RMS (dBFS) | Loudness (LUFS) | Over the music (LU) "
      "| DC (dBFS) | Range (LU) | Seam (LU) |\n"
      "|---|---|---|---|---|---|---|---|---|\n");
  for (const auto& [name, figures] : rows) PrintRow(name, figures, musicLoudness);
  return 0;
}

// Prints one Markdown table row per section (song line) of the song in the
// file rendered from it: where it starts, how long it lasts, its loudness
// and peak, and the parts that play in it.
int Sections(const char* songPath, const char* wavPath) {
  const Song song = ParseSong(ReadTextSource(songPath));
  const SoundBuffer audio = DecodeWavSound(ReadWholeFile(wavPath));
  const LoudnessMeter meter(audio);
  const double framesPerStep = StepSeconds(song) * kSampleRate;
  const auto frameOfEntry = [&](size_t entry) {
    return static_cast<size_t>(std::llround(StepsBefore(song, entry) * framesPerStep));
  };
  if (frameOfEntry(song.order.size()) != audio.Frames()) {
    throw std::runtime_error(std::string(wavPath) + " is not as long as " + songPath);
  }
  std::printf(
      "| Section | From (s) | Length (s) | Loudness (LUFS) | Peak (dBFS) | Parts |\n"
      "|---|---|---|---|---|---|\n");
  const size_t count = song.sectionStarts.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t firstEntry = song.sectionStarts[i];
    const size_t endEntry = i + 1 < count ? song.sectionStarts[i + 1] : song.order.size();
    std::set<std::string> parts;
    for (size_t e = firstEntry; e < endEntry; ++e) {
      const std::set<std::string> playing = PartsPlaying(song, song.order[e]);
      parts.insert(playing.begin(), playing.end());
    }
    const size_t from = frameOfEntry(firstEntry);
    const size_t to = frameOfEntry(endEntry);
    SoundBuffer stretch;
    stretch.channels = audio.channels;
    stretch.samples.assign(audio.samples.begin() + from * audio.channels,
                           audio.samples.begin() + to * audio.channels);
    std::string names;
    for (const std::string& part : parts) names += (names.empty() ? "" : ", ") + part;
    std::printf("| %zu | %.1f | %.1f | %.1f | %.1f | %s |\n", i + 1,
                static_cast<double>(from) / kSampleRate,
                static_cast<double>(to - from) / kSampleRate, meter.Window(from, to - from),
                Decibels(MeasureLevels(stretch).peak), names.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  try {
    if ((command == "art" || command == "icon") && argc == 5) {
      const Palette palette = ParsePalette(ReadTextSource(argv[2]));
      const Image image = ParsePicture(ReadTextSource(argv[3]), palette);
      if (command == "art") {
        WriteFileAtomically(argv[4], EncodeBmp(image));
      } else {
        const std::string svg = EncodeSvg(image);
        WriteFileAtomically(argv[4], std::vector<uint8_t>(svg.begin(), svg.end()));
      }
    } else if (command == "sound" && argc == 4) {
      const SoundRecipe recipe = ParseSoundRecipe(ReadTextSource(argv[2]));
      WriteFileAtomically(argv[3], EncodeWav(RenderSound(recipe, argv[2])));
    } else if (command == "music" && argc == 4) {
      const Song song = ParseSong(ReadTextSource(argv[2]));
      WriteFileAtomically(argv[3], EncodeWav(RenderSong(song, argv[2])));
    } else if (command == "stat" && argc >= 3) {
      return Stat(argc, argv);
    } else if (command == "sections" && argc == 4) {
      return Sections(argv[2], argv[3]);
    } else {
      return Usage();
    }
  } catch (const ContentError& error) {
    std::fprintf(
        stderr, "%s: error: %s\n",
        (error.line > 0 ? error.file + ":" + std::to_string(error.line) : error.file).c_str(),
        error.message.c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "assetgen: error: %s\n", error.what());
    return 1;
  }
  return 0;
}
