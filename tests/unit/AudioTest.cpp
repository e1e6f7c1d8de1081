/*
 * Checks the audio loader against what the mixer itself reports. Each test builds a private run
 * folder of freshly written music and effect clips, writes an effects list, constructs an Audio,
 * and compares the chunks the mixer says are playing with the chunks the loaded entries hold. The
 * list sets the order and count of the effects, one entry per line, empty and repeated lines
 * included. PlaySound answers only to a name equal to an entry's name. The last test forces a
 * failed device open, then restores the dummy driver so later tests still get a device.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "audio/Audio.h"
#include "harness/Harness.h"
#include "harness/TestContent.h"

namespace {
using harness::PlayingChunks;
using harness::Wav;
// Mix_VolumeChunk with -1 only reads a chunk's volume, so the checks below compare it with the
// mixer's full volume.
constexpr int kDefaultVolume = MIX_MAX_VOLUME;

// A run folder with private assets: the music and the effects the tests name,
// each long enough to be still playing when a test looks at the channels.
struct SoundFolder {
  // The copied assets are overwritten with three-second clips, so each effect is still on a
  // channel when a test reads the channels right after PlaySound.
  SoundFolder() {
    folder.CopyAssets();
    folder.Write("Resources/Assets/Music.WAV", Wav(3.0));
    folder.Write("Resources/Assets/PlayerJump.WAV", Wav(3.0, 20));
    folder.Write("Resources/Assets/Pickup.wav", Wav(3.0, 30));
    folder.Write("Resources/Assets/Coin.WAV", Wav(3.0, 40));
  }
  // The text is written exactly as given, so a test decides empty lines and whether the last line
  // ends in a line feed.
  void List(const std::string& text) const { folder.Write("Resources/Data/FXList.txt", text); }
  harness::TempRunFolder folder;
};
}  // namespace

TEST(Audio, LoadsMusicAndEveryListedEffectAndLoopsTheMusic) {
  SoundFolder sounds;
  sounds.List("PlayerJump.WAV\nCoin.WAV\n");
  {
    Audio audio;
    EXPECT_FALSE(audio.failed);
    ASSERT_NE(audio.music, nullptr);
    ASSERT_EQ(audio.effects.size(), 2u);
    EXPECT_EQ(audio.effects[0]->name, "PlayerJump.WAV");
    EXPECT_EQ(audio.effects[1]->name, "Coin.WAV");
    EXPECT_NE(audio.effects[0]->chunk, nullptr);
    EXPECT_NE(audio.effects[1]->chunk, nullptr);
    // A multiset compares counts too: a second copy of the music, or any effect playing at start,
    // fails this.
    EXPECT_EQ(PlayingChunks(), std::multiset<Mix_Chunk*>{audio.music}) << "only the music plays";
    // Every chunk is at the mixer's default until SetVolumes.
    EXPECT_EQ(Mix_VolumeChunk(audio.music, -1), kDefaultVolume);
    EXPECT_EQ(Mix_VolumeChunk(audio.effects[0]->chunk, -1), kDefaultVolume);
  }
  // Checked after the block closes, once the Audio destructor has run.
  EXPECT_TRUE(PlayingChunks().empty()) << "destroying the audio frees and stops every chunk";
}

TEST(Audio, PlaySoundMatchesTheWholeNameExactly) {
  SoundFolder sounds;
  // The pickup line has a lower-case extension: it must not answer "Pickup.WAV".
  sounds.List("Pickup.wav\nCoin.WAV\n");
  Audio audio;
  ASSERT_EQ(audio.effects.size(), 2u);
  ASSERT_NE(audio.effects[0]->chunk, nullptr) << "Pickup.wav itself loads";
  const auto musicOnly = std::multiset<Mix_Chunk*>{audio.music};

  // Each name differs from a listed one only by case, extension, surrounding space, a cut or an
  // extra character. None plays, so the match is not by case-insensitive comparison, prefix or
  // trimming.
  for (const char* name : {"Pickup.WAV", "pickup.wav", "Coin.wav", "Coin", "Coin.WAV ", " Coin.WAV",
                           "", "Coin.WAVX"}) {
    audio.PlaySound(name);
    EXPECT_EQ(PlayingChunks(), musicOnly) << "'" << name << "' must not play anything";
  }
  audio.PlaySound("Pickup.wav");
  EXPECT_EQ(PlayingChunks(), (std::multiset<Mix_Chunk*>{audio.music, audio.effects[0]->chunk}));
  audio.PlaySound("Coin.WAV");
  EXPECT_EQ(PlayingChunks(), (std::multiset<Mix_Chunk*>{audio.music, audio.effects[0]->chunk,
                                                        audio.effects[1]->chunk}));
}

TEST(Audio, SameNameTwiceInAStepPlaysOnTwoChannels) {
  SoundFolder sounds;
  sounds.List("Coin.WAV\n");
  Audio audio;
  ASSERT_EQ(audio.effects.size(), 1u);
  audio.PlaySound("Coin.WAV");
  audio.PlaySound("Coin.WAV");
  // Two copies of one chunk show that a second call takes a new channel rather than restarting the
  // first.
  EXPECT_EQ(PlayingChunks().count(audio.effects[0]->chunk), 2u);
}

TEST(Audio, DuplicatedLineLoadsTwiceFirstPlaysBothTakeTheVolume) {
  SoundFolder sounds;
  sounds.List("PlayerJump.WAV\nPlayerJump.WAV\n");
  Audio audio;
  ASSERT_EQ(audio.effects.size(), 2u);
  Mix_Chunk* first = audio.effects[0]->chunk;
  Mix_Chunk* second = audio.effects[1]->chunk;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second) << "each line loads its own sample";

  audio.PlaySound("PlayerJump.WAV");
  auto playing = PlayingChunks();
  EXPECT_EQ(playing.count(first), 1u);
  EXPECT_EQ(playing.count(second), 0u) << "the first entry with a name wins";

  // The music takes the first argument and every effect the second, including the duplicate that
  // PlaySound never reaches.
  audio.SetVolumes(0, 100);
  EXPECT_EQ(Mix_VolumeChunk(audio.music, -1), 0);
  EXPECT_EQ(Mix_VolumeChunk(first, -1), 100);
  EXPECT_EQ(Mix_VolumeChunk(second, -1), 100);
  audio.SetVolumes(37, 5);
  EXPECT_EQ(Mix_VolumeChunk(audio.music, -1), 37);
  EXPECT_EQ(Mix_VolumeChunk(first, -1), 5);
  EXPECT_EQ(Mix_VolumeChunk(second, -1), 5);
}

TEST(Audio, MissingFilesLeaveNullChunksAndTheGameGoesOn) {
  SoundFolder sounds;
  // Removed after the folder is built, so the list loads but these samples do not.
  std::remove("Resources/Assets/Music.WAV");
  std::remove("Resources/Assets/Coin.WAV");
  // An empty line (the bare folder) and missing files are entries with no sample.
  sounds.List("Missing.WAV\n\nCoin.WAV\nMissing.WAV\n");
  Audio audio;
  EXPECT_FALSE(audio.failed);
  EXPECT_EQ(audio.music, nullptr);
  ASSERT_EQ(audio.effects.size(), 4u);
  EXPECT_EQ(audio.effects[1]->name, "");
  for (const auto& effect : audio.effects) EXPECT_EQ(effect->chunk, nullptr) << effect->name;
  EXPECT_TRUE(PlayingChunks().empty()) << "no music to start";

  // Playing and setting volumes with only null chunks must do nothing; nothing may start.
  audio.PlaySound("Missing.WAV");
  audio.PlaySound("");
  audio.PlaySound("Coin.WAV");
  audio.SetVolumes(50, 50);
  EXPECT_TRUE(PlayingChunks().empty());
}

TEST(Audio, MissingEffectsListGivesNoEffects) {
  SoundFolder sounds;
  std::remove("Resources/Data/FXList.txt");
  Audio audio;
  EXPECT_FALSE(audio.failed);
  // Without a list the music still loads, plays and takes SetVolumes.
  EXPECT_NE(audio.music, nullptr);
  EXPECT_TRUE(audio.effects.empty());
  audio.PlaySound("Coin.WAV");
  audio.SetVolumes(10, 10);
  EXPECT_EQ(PlayingChunks(), std::multiset<Mix_Chunk*>{audio.music});
  EXPECT_EQ(Mix_VolumeChunk(audio.music, -1), 10);
}

TEST(Audio, DamagedWavFilesAreNullChunks) {
  SoundFolder sounds;
  // A valid file cut to its first 30 bytes, a file of one repeated byte and an empty file each
  // leave a null chunk, while their entries stay.
  std::string truncated = Wav(0.5).substr(0, 30);
  sounds.folder.Write("Resources/Assets/Music.WAV", truncated);
  sounds.folder.Write("Resources/Assets/Noise.WAV", std::string(500, '\x5A'));
  sounds.folder.Write("Resources/Assets/Empty.WAV", "");
  sounds.List("Noise.WAV\nEmpty.WAV\nCoin.WAV");
  Audio audio;
  EXPECT_EQ(audio.music, nullptr);
  ASSERT_EQ(audio.effects.size(), 3u);
  EXPECT_EQ(audio.effects[0]->chunk, nullptr);
  EXPECT_EQ(audio.effects[1]->chunk, nullptr);
  EXPECT_NE(audio.effects[2]->chunk, nullptr) << "a last line without a line feed is read";
}

TEST(Audio, NoDeviceSetsFailedAndPrintsTheLine) {
  SoundFolder sounds;
  sounds.List("Coin.WAV\n");
  // Close every opening of the mixer so that the next open really asks for a
  // device, then make the device unavailable.
  while (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // With a driver name that matches no driver, reinitialising leaves the mixer no device to open.
  setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  {
    harness::CaptureStdout out;
    Audio audio;
    std::string printed = out.Text();
    EXPECT_TRUE(audio.failed);
    EXPECT_EQ(audio.music, nullptr);
    EXPECT_TRUE(audio.effects.empty()) << "nothing is loaded without a device";
    const std::string prefix = "Error: ";
    const std::string suffix = ", Audio failed. Returning.";
    // The line must hold some error text between the fixed prefix and suffix.
    ASSERT_GT(printed.size(), prefix.size() + suffix.size()) << printed;
    EXPECT_EQ(printed.compare(0, prefix.size(), prefix), 0) << printed;
    EXPECT_EQ(printed.compare(printed.size() - suffix.size(), suffix.size(), suffix), 0)
        << "no line break after the line: " << printed;
  }
  // The dummy driver and a fresh audio subsystem are restored before the test ends, because later
  // tests open the mixer again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  Audio again;
  EXPECT_FALSE(again.failed) << "the dummy device is back for the other tests";
}
