// Checks of the shipped art, sounds and music against what the game needs:
// every sprite-list frame exists at its kind's size; every listed effect is
// short and clean and as loud as its role asks, next to the music; a hit
// repeated in every step of a contact never clips; the music is long, has
// sections, and loops without a seam.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ByteIo.h"
#include "LoudnessMeter.h"
#include "Music.h"
#include "PixelArt.h"
#include "SongParser.h"
#include "TextSource.h"
#include "Wav.h"
#include "base/Rules.h"
#include "frontend/GameData.h"

namespace {

const std::string kContent = ASSETGEN_CONTENT_DIR;
const std::string kAssets = ASSETGEN_ASSETS_DIR;  // the run folder's Resources/Assets

constexpr double kLongestEffect = 0.6;      // seconds
constexpr double kEffectHeadroomDb = -1.0;  // dBFS an effect's peak must stay under
constexpr double kEdgeSeconds = 0.0005;     // over the first and last half millisecond...
constexpr double kEdgeShare = 0.5;          // ...an effect stays under this share of its peak,
constexpr double kEndLevel = 0.02;          // and its very first and last samples near silence
constexpr double kMostDc = 0.001;           // fraction of full scale (-60 dB) off centre
// 40 minutes of play (2400 s) hear the loop at most 13 times.
constexpr double kShortestMusic = 2400.0 / 13.0;  // seconds
constexpr size_t kLargestMusicFile = 10000000;    // bytes
constexpr double kMusicPeakLimit = 0.9;           // fraction of full scale
constexpr double kMostSeamStepLu = 1.0;     // level change from the loop's last 3 s to its first
constexpr double kLeastMusicRangeLu = 3.0;  // quiet sections and loud ones
constexpr size_t kFewestTextures = 4;       // sections that differ in the parts that play

// The mixer: 16-bit samples, volumes on a scale of 0 to 128 (the game's
// settings, 0 to 100, go to it unchanged).
constexpr int kMixerFullVolume = 128;
constexpr int kFullScale = 32767;
// A contact starts the hit sound again in every step of the game.
constexpr int kHitCopies = 8;

// The lines of a data file as the game reads them: whole lines, a final
// line break adds no empty line, a carriage return before it is dropped.
std::vector<std::string> DataLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// "Name.bmp" -> the picture drawn from content/art/Name.pix.
Image PictureFor(const std::string& bitmapName) {
  const std::string suffix = ".bmp";
  EXPECT_GT(bitmapName.size(), suffix.size());
  EXPECT_EQ(bitmapName.substr(bitmapName.size() - suffix.size()), suffix)
      << "'" << bitmapName << "' is not a generated bitmap name";
  const std::string stem = bitmapName.substr(0, bitmapName.size() - suffix.size());
  const Palette palette = ParsePalette(ReadTextSource(kContent + "/art/palette.txt"));
  return ParsePicture(ReadTextSource(kContent + "/art/" + stem + ".pix"), palette);
}

bool RowHasPaint(const Image& image, int y) {
  for (int x = 0; x < image.width; ++x) {
    if (image.At(x, y) != kTransparent) return true;
  }
  return false;
}

const std::string kMusicPath = kContent + "/music/Music.song";

// A sound the build generated into the run folder, by its file name.
SoundBuffer Generated(const std::string& name) {
  return DecodeWavSound(ReadWholeFile(kAssets + "/" + name));
}

// The shipped music, read once for every test that listens to it.
const SoundBuffer& ShippedMusic() {
  static const SoundBuffer music = Generated("Music.WAV");
  return music;
}

// What an effect is for, and so how loud and long it may be.
struct Role {
  const char* effect;
  double quietestLu;  // loudness over the music's, at least...
  double loudestLu;   // ...and at most
  double longest;     // seconds
  const char* why;
};

// The two volume settings, as the mixer takes them.
struct Volumes {
  int music;
  int effects;
};

// The volumes the first save file (content/data/GameData.txt) starts a player with.
Volumes FirstSaveVolumes() {
  const std::vector<std::string> lines = DataLines(kContent + "/data/GameData.txt");
  const auto valueOf = [&lines](const std::string& key) {
    const auto found = std::find(lines.begin(), lines.end(), key);
    EXPECT_TRUE(found != lines.end() && found + 1 != lines.end())
        << "no " << key << " in the first save";
    return found != lines.end() && found + 1 != lines.end() ? std::stoi(*(found + 1)) : 0;
  };
  return {valueOf(kMusicKey), valueOf(kEffectsKey)};
}

// A sample at a volume, as SDL_mixer scales it: in whole numbers, truncated.
int MixerScaled(int16_t sample, int volume) { return sample * volume / kMixerFullVolume; }

// The hit started kHitCopies times, a game step apart, at volume.
std::vector<int> Burst(const std::vector<int16_t>& hit, int volume) {
  const auto startOf = [](int copy) {
    return static_cast<size_t>(std::lround(copy * rules::kStepSeconds * kSampleRate));
  };
  std::vector<int> burst(hit.size() + startOf(kHitCopies - 1), 0);
  for (int copy = 0; copy < kHitCopies; ++copy) {
    for (size_t i = 0; i < hit.size(); ++i) burst[startOf(copy) + i] += MixerScaled(hit[i], volume);
  }
  return burst;
}

// The first frame of the loudest second of audio, in steps of 100 ms.
size_t LoudestSecond(const SoundBuffer& audio) {
  const LoudnessMeter meter(audio);
  const size_t second = kSampleRate;
  const size_t hop = second / 10;
  size_t loudest = 0;
  for (size_t start = 0; start + second <= audio.Frames(); start += hop) {
    if (meter.Window(start, second) > meter.Window(loudest, second)) loudest = start;
  }
  return loudest;
}

struct SpriteKind {
  const char* list;
  int width;   // pixels: the kind's collision box
  int height;  // pixels
  size_t fewestFrames;
  bool walks;  // stands on the floor, so its feet reach the frame's bottom row
};

}  // namespace

TEST(ShippedContent, EverySpriteListNamesFramesOfItsKindsSize) {
  const SpriteKind kinds[] = {
      {"PlayerSpriteList.txt", rules::kPlayerWidth, rules::kPlayerHeight, 5, true},
      {"DumbEnemySpriteList.txt", 28, 22, 2, true},
      {"StalkerSpriteList.txt", 24, 30, 2, true},
      {"BirdEnemySpriteList.txt", 30, 20, 2, false},
  };
  for (const SpriteKind& kind : kinds) {
    const std::vector<std::string> names = DataLines(kContent + "/data/" + kind.list);
    EXPECT_GE(names.size(), kind.fewestFrames) << kind.list;
    size_t distinct = 0;
    for (size_t i = 0; i < names.size(); ++i) {
      if (std::find(names.begin(), names.begin() + i, names[i]) == names.begin() + i) ++distinct;
      const Image frame = PictureFor(names[i]);
      EXPECT_EQ(frame.width, kind.width) << kind.list << " frame " << i << " " << names[i];
      EXPECT_EQ(frame.height, kind.height) << kind.list << " frame " << i << " " << names[i];
      if (kind.walks && frame.height > 0) {
        EXPECT_TRUE(RowHasPaint(frame, frame.height - 1))
            << kind.list << " frame " << i << " " << names[i] << " floats above its floor";
      }
    }
    EXPECT_GE(distinct, 2u) << kind.list << " needs at least two different pictures to animate";
  }
  const std::vector<std::string> player = DataLines(kContent + "/data/PlayerSpriteList.txt");
  ASSERT_FALSE(player.empty());
  EXPECT_EQ(player[0], "PlayerStand.bmp") << "the player rests on frame 0";
}

TEST(ShippedContent, TilesAndItemsHaveTheSizesTheLevelIsBuiltFrom) {
  struct Expected {
    const char* bitmap;
    int width;
    int height;
  };
  const Expected pictures[] = {
      {"Wall.bmp", 32, 32},    {"Platform.bmp", 32, 32},
      {"Door.bmp", 32, 32},    {"Coin.bmp", rules::kCoinSize, rules::kCoinSize},
      {"Health.bmp", 100, 12}, {"HealthBackground.bmp", 101, 13},
  };
  for (const Expected& e : pictures) {
    const Image image = PictureFor(e.bitmap);
    EXPECT_EQ(image.width, e.width) << e.bitmap;
    EXPECT_EQ(image.height, e.height) << e.bitmap;
  }
  // The wall is solid: a tile with holes would show the background between bricks.
  const Image wall = PictureFor("Wall.bmp");
  EXPECT_EQ(std::count(wall.pixels.begin(), wall.pixels.end(), kTransparent), 0);
}

namespace {
constexpr double kLitLuminance = 180.0;  // a pixel this bright reads as light on screen
constexpr double kQuietRock = 12.0;      // the most the rock's luminance may spread (std. dev.)
constexpr double kBrightBullet = 170.0;  // the least mean luminance of a bullet in flight

double Luminance(Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// The luminance of a picture's painted pixels: their mean and spread, and
// how many of them are lit.
struct Brightness {
  double mean = 0.0;
  double spread = 0.0;
  int lit = 0;
};

Brightness BrightnessOf(const Image& image) {
  Brightness b;
  std::vector<double> values;
  for (const Rgb& pixel : image.pixels)
    if (pixel != kTransparent) values.push_back(Luminance(pixel));
  if (values.empty()) return b;
  for (double v : values) b.mean += v / values.size();
  for (double v : values) {
    b.spread += (v - b.mean) * (v - b.mean) / values.size();
    b.lit += v > kLitLuminance ? 1 : 0;
  }
  b.spread = std::sqrt(b.spread);
  return b;
}

// The mean luminance step between neighbouring columns (or rows) of a tile,
// at the given seam: from the last one back round to the first.
double SeamStep(const Image& image, bool columns, int at) {
  const int across = columns ? image.height : image.width;
  const int along = columns ? image.width : image.height;
  double sum = 0.0;
  for (int i = 0; i < across; ++i) {
    const int a = at, b = (at + 1) % along;
    const Rgb p = columns ? image.At(a, i) : image.At(i, a);
    const Rgb q = columns ? image.At(b, i) : image.At(i, b);
    sum += std::fabs(Luminance(p) - Luminance(q));
  }
  return sum / across;
}
}  // namespace

// What a screen of the game shows: quiet rock that tiles without a seam
// behind everything that moves or can be taken, a bullet bright enough to
// follow, and the door's light the brightest thing there.
TEST(ShippedContent, TheRockSitsBehindTheSpritesAndTheDoorShinesMost) {
  const Image wall = PictureFor("Wall.bmp");
  const Brightness rock = BrightnessOf(wall);
  EXPECT_LE(rock.spread, kQuietRock) << "the rock's contrast competes with the sprites";
  // No seam: the step from the tile's last column to the next tile's first
  // is like any step inside it, across and down.
  for (bool columns : {true, false}) {
    const int along = columns ? wall.width : wall.height;
    double inside = 0.0;
    for (int at = 0; at + 1 < along; ++at) inside += SeamStep(wall, columns, at) / (along - 1);
    EXPECT_LE(SeamStep(wall, columns, along - 1), 1.5 * inside)
        << (columns ? "the right edge does not meet the left" : "the bottom does not meet the top");
  }
  const Brightness door = BrightnessOf(PictureFor("Door.bmp"));
  const char* onTheRock[] = {"PlayerStand.bmp", "PlayerRun0.bmp",   "DumbEnemy0.bmp",
                             "Stalker0.bmp",    "BirdEnemy0.bmp",   "Coin.bmp",
                             "HealthPack.bmp",  "AttackCharge.bmp", "Bullet.bmp",
                             "Platform.bmp",    "Door.bmp"};
  for (const char* name : onTheRock) {
    const Brightness sprite = BrightnessOf(PictureFor(name));
    EXPECT_GT(sprite.mean, rock.mean) << name << " is darker than the rock behind it";
    if (std::string(name) != "Door.bmp") {
      EXPECT_GT(door.lit, sprite.lit) << name << " has more light in it than the door";
    }
  }
  // Every pixel of the bullet shows against the rock, not only its head.
  const Image bullet = PictureFor("Bullet.bmp");
  EXPECT_GE(BrightnessOf(bullet).mean, kBrightBullet) << "a bullet this dark is lost in flight";
  for (const Rgb& pixel : bullet.pixels) {
    if (pixel == kTransparent) continue;
    EXPECT_GT(Luminance(pixel), 2.0 * rock.mean) << "a part of the bullet vanishes on the rock";
  }
}

TEST(ShippedContent, EveryListedEffectIsShortAndClean) {
  const std::vector<std::string> effects = DataLines(kContent + "/data/FXList.txt");
  ASSERT_EQ(effects.size(), 7u);
  for (const std::string& name : effects) {
    const SoundBuffer audio = Generated(name);
    ASSERT_GT(audio.Frames(), 0u) << name;
    const double seconds = static_cast<double>(audio.Frames()) / kSampleRate;
    EXPECT_LT(seconds, kLongestEffect) << name;
    const Levels levels = MeasureLevels(audio);
    EXPECT_LT(Decibels(levels.peak), kEffectHeadroomDb) << name;
    for (double dc : levels.dc) EXPECT_LT(std::fabs(dc), kMostDc) << name << " sits off centre";

    // No click: the sound fades in and out instead of jumping to or from its level.
    EXPECT_LT(std::fabs(audio.samples.front()), kEndLevel) << name << " starts with a click";
    EXPECT_LT(std::fabs(audio.samples.back()), kEndLevel) << name << " ends with a click";
    const size_t edge = static_cast<size_t>(kEdgeSeconds * kSampleRate) * audio.channels;
    float head = 0.0f;
    float tail = 0.0f;
    for (size_t i = 0; i < edge; ++i) {
      head = std::max(head, std::fabs(audio.samples[i]));
      tail = std::max(tail, std::fabs(audio.samples[audio.samples.size() - 1 - i]));
    }
    EXPECT_LT(head, kEdgeShare * levels.peak) << name << " starts at full level: no attack";
    EXPECT_LT(tail, kEdgeShare * levels.peak) << name << " stops at full level: no release";
  }
}

TEST(ShippedContent, EffectsAreMixedByTheirRoleAgainstTheMusic) {
  // Loudness over the music's, as the game plays both (the same volume
  // setting scales both, so the differences hold at any setting).
  const Role roles[] = {
      {"PlayerJump.WAV", -5.0, 1.0, 0.15, "the most frequent sound: soft and short"},
      {"PlayerShoot.WAV", -6.0, 0.0, 0.10, "fired five times a second: soft and short"},
      {"EnemyAttack.WAV", 6.0, 12.0, 0.30, "the player is hurt: clearly above the music"},
      {"PlayerDead.WAV", 6.0, 12.0, 0.60, "the player dies: clearly above the music"},
      {"EnemyDead.WAV", 2.0, 8.0, 0.45, "an enemy dies: a reward above the music"},
      {"Pickup.WAV", 2.0, 8.0, 0.25, "an item is taken: bright and short"},
      {"Coin.WAV", 2.0, 8.0, 0.25, "a menu choice: bright and short"},
  };
  const double music = MeasureSound(ShippedMusic()).loudness;
  std::map<std::string, double> overMusic;
  for (const std::string& name : DataLines(kContent + "/data/FXList.txt")) {
    const Role* role = std::find_if(std::begin(roles), std::end(roles),
                                    [&name](const Role& r) { return name == r.effect; });
    ASSERT_NE(role, std::end(roles)) << name << " has no role in the mix";
    const SoundFigures figures = MeasureSound(Generated(name));
    overMusic[name] = figures.loudness - music;
    EXPECT_GE(overMusic[name], role->quietestLu) << name << ": " << role->why;
    EXPECT_LE(overMusic[name], role->loudestLu) << name << ": " << role->why;
    EXPECT_LE(figures.seconds, role->longest) << name << ": " << role->why;
  }
  EXPECT_LE(overMusic["PlayerShoot.WAV"], overMusic["EnemyAttack.WAV"])
      << "the shot, heard all the time, is louder than being hurt";
}

TEST(ShippedContent, AHitRepeatedInEveryStepOfAContactNeverClipsOverTheMusic) {
  // Eight hits a step apart, mixed the way SDL_mixer mixes (each sample
  // scaled by its volume in whole numbers, then added), started at every
  // sample of the music's loudest second, at the first save's volumes and
  // at full volume: no sample may reach full scale.
  const WavInfo hit = DecodeWav(ReadWholeFile(kAssets + "/EnemyAttack.WAV"));
  const WavInfo music = DecodeWav(ReadWholeFile(kAssets + "/Music.WAV"));
  ASSERT_EQ(hit.channels, 1) << "the hit is mono: the mixer plays it on both sides";
  const size_t channels = static_cast<size_t>(music.channels);
  const size_t frames = music.samples.size() / channels;
  const size_t loudest = LoudestSecond(ShippedMusic());
  const Volumes settings[] = {FirstSaveVolumes(), {kMixerFullVolume, kMixerFullVolume}};
  for (const Volumes& volumes : settings) {
    const std::vector<int> burst = Burst(hit.samples, volumes.effects);
    int worst = 0;
    for (size_t start = loudest; start < loudest + kSampleRate; ++start) {
      for (size_t t = 0; t < burst.size(); ++t) {
        for (size_t c = 0; c < channels; ++c) {
          const int16_t m = music.samples[((start + t) % frames) * channels + c];
          worst = std::max(worst, std::abs(MixerScaled(m, volumes.music) + burst[t]));
        }
      }
    }
    const double peakDb = Decibels(static_cast<double>(worst) / kFullScale);
    EXPECT_LT(worst, kFullScale) << "at music " << volumes.music << ", effects " << volumes.effects
                                 << " the mix peaks at " << peakDb << " dBFS";
    std::printf("eight hits over the music's loudest second at music %d, effects %d: %.2f dBFS\n",
                volumes.music, volumes.effects, peakDb);
  }
}

TEST(ShippedContent, TheMusicIsLongAndLoopsWithoutASeam) {
  const SoundBuffer& audio = ShippedMusic();
  const double seconds = static_cast<double>(audio.Frames()) / kSampleRate;
  EXPECT_GE(seconds, kShortestMusic);
  EXPECT_LE(ReadWholeFile(kAssets + "/Music.WAV").size(), kLargestMusicFile);
  const SoundFigures figures = MeasureSound(audio);
  EXPECT_LE(figures.levels.peak, kMusicPeakLimit);
  for (double dc : figures.levels.dc) EXPECT_LT(std::fabs(dc), kMostDc) << "off centre";
  EXPECT_LE(std::fabs(figures.seam), kMostSeamStepLu) << "the level steps at the loop point";

  // Across the loop point, from the last frame to the first, each channel
  // moves no more than it does between 99 in 100 neighbouring frames inside
  // the tune: a click would show as a jump far larger than that.
  const size_t channels = static_cast<size_t>(audio.channels);
  const size_t frames = audio.Frames();
  for (size_t c = 0; c < channels; ++c) {
    std::vector<float> steps;
    steps.reserve(frames);
    for (size_t f = 1; f < frames; ++f) {
      steps.push_back(
          std::fabs(audio.samples[f * channels + c] - audio.samples[(f - 1) * channels + c]));
    }
    const auto percentile99 = steps.begin() + steps.size() * 99 / 100;
    std::nth_element(steps.begin(), percentile99, steps.end());
    const float typical = *percentile99;
    const float seam = std::fabs(audio.samples[c] - audio.samples[(frames - 1) * channels + c]);
    EXPECT_LE(seam, typical) << "channel " << c << " jumps at the loop point";
  }
}

TEST(ShippedContent, TheMusicHasSectionsOfDifferentTextureAndDynamics) {
  const Song song = ParseSong(ReadTextSource(kMusicPath));
  // A texture: which parts play in an entry of the song.
  std::set<std::set<std::string>> textures;
  for (const std::vector<size_t>& entry : song.order) textures.insert(PartsPlaying(song, entry));
  EXPECT_GE(textures.size(), kFewestTextures);
  EXPECT_GE(MeasureSound(ShippedMusic()).range, kLeastMusicRangeLu) << "the loop has no dynamics";
}
