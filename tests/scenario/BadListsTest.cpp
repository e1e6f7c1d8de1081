// Damaged sprite lists and effects lists in play: whatever the lists name,
// the level is played with every kind of actor and sound, each bad entry
// gets its console line, and the game goes on to the menu with the save
// untouched.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "harness/Cases.h"
#include "harness/PlayLoop.h"
#include "harness/TestContent.h"

namespace {
using harness::GameSession;

const char* const kSpriteLists[] = {
    "Resources/Data/PlayerSpriteList.txt", "Resources/Data/DumbEnemySpriteList.txt",
    "Resources/Data/StalkerSpriteList.txt", "Resources/Data/BirdEnemySpriteList.txt"};
const char* const kEffectsList = "Resources/Data/FXList.txt";
const char* const kSounds[] = {"Music.WAV",       "PlayerJump.WAV", "PlayerShoot.WAV",
                               "EnemyAttack.WAV", "EnemyDead.WAV",  "PlayerDead.WAV",
                               "Pickup.WAV",      "Coin.WAV"};

// Every cell code: enemies, items, coins, platforms and the door, which is
// walled in (passing it would store records in the save).
const std::string kLevel =
    "WWWWWWWWWWWWWWWWWWWW\n"
    "W..................W\n"
    "W...E......C...E...W\n"
    "W..PPPP......PPPWWWW\n"
    "WS..C...I.....E.WDWW\n"
    "WWWWWWWWWWWWWWWWWWWW\n";

// One damaged state of the lists: what every sprite list holds and what the
// effects list holds (none: the file is missing), the console lines it must
// print and the frames the player ends up with.
struct ListCase {
  const char* name;
  std::optional<std::string> sprites;
  std::optional<std::string> effects;
  std::vector<std::string> lines;
  size_t playerFrames;  // one a line that names a frame, or one invisible frame
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

const ListCase kCases[] = {
    {"Missing",
     std::nullopt,
     std::nullopt,
     {"Sprite list 'Resources/Data/PlayerSpriteList.txt' names no frames; the actor is "
      "invisible.",
      "Effects list 'Resources/Data/FXList.txt' cannot be read; the game plays no effects."},
     1},
    {"Empty",
     "",
     "",
     {"Sprite list 'Resources/Data/PlayerSpriteList.txt' names no frames; the actor is "
      "invisible.",
      "Effects list 'Resources/Data/FXList.txt' names no effects; the game plays no effects."},
     1},
    {"BlankLines",
     "\n\nPlayerStand.bmp\n\n",
     "\nCoin.WAV\n\n",
     {"Surface for bitmap 'Resources/Assets/' not loaded!", "Sound 'Resources/Assets/' not loaded"},
     4},
    {"NamesWithSpaces",
     " PlayerStand.bmp\nPlayer Stand.bmp\nPlayerStand.bmp \n",
     " Coin.WAV\nPlayer Jump.WAV\nPickup.WAV \n",
     {"Surface for bitmap 'Resources/Assets/ PlayerStand.bmp' not loaded!",
      "Surface for bitmap 'Resources/Assets/Player Stand.bmp' not loaded!",
      "Surface for bitmap 'Resources/Assets/PlayerStand.bmp ' not loaded!",
      "Sound 'Resources/Assets/ Coin.WAV' not loaded",
      "Sound 'Resources/Assets/Pickup.WAV ' not loaded"},
     3},
    {"NamesOfMissingFiles",
     "NoSuchFrame.bmp\nPlayerStand.bmp\n",
     "NoSuchSound.WAV\nCoin.WAV\n",
     {"Surface for bitmap 'Resources/Assets/NoSuchFrame.bmp' not loaded!",
      "Sound 'Resources/Assets/NoSuchSound.WAV' not loaded"},
     2},
    {"WrongCase",
     "playerstand.bmp\nPLAYERSTAND.BMP\n",
     "coin.wav\nCOIN.WAV\n",
     {"Surface for bitmap 'Resources/Assets/playerstand.bmp' not loaded!",
      "Surface for bitmap 'Resources/Assets/PLAYERSTAND.BMP' not loaded!",
      "Sound 'Resources/Assets/coin.wav' not loaded",
      "Sound 'Resources/Assets/COIN.WAV' not loaded"},
     2},
    {"Duplicates",
     "PlayerStand.bmp\nPlayerStand.bmp\nPlayerRun0.bmp\nPlayerStand.bmp\n",
     "Coin.WAV\nCoin.WAV\nPlayerJump.WAV\nCoin.WAV\n",
     {},
     4},
};

// Writes, or removes, one file of the run folder: none stands for a missing file.
void WriteOrRemove(const harness::TempRunFolder& folder, const char* path,
                   const std::optional<std::string>& text) {
  if (text) {
    folder.Write(path, *text);
  } else {
    std::remove(path);
  }
}

// A run folder of its own assets, with a short beep under every sound's name,
// the case's lists, and the level with every cell code as level 0.
void Prepare(const GameSession& session, const ListCase& c) {
  session.folder.CopyAssets();
  for (const char* sound : kSounds)
    session.folder.Write(std::string("Resources/Assets/") + sound, harness::Wav(0.1, 40));
  for (const char* list : kSpriteLists) WriteOrRemove(session.folder, list, c.sprites);
  WriteOrRemove(session.folder, kEffectsList, c.effects);
  session.WriteLevel(0, kLevel);
}

// What a play-through saw of the actors.
struct Seen {
  size_t playerFrames = 0;       // the player's frames when the level started
  bool framesThroughout = true;  // every actor had a frame at every step
  int steps = 0;                 // steps played
};

// Running with X held one way and then the other, jumping now and then, for
// up to 200 steps each way (fewer if the level ends).
void RunJumpAndShoot(GameSession& session, Seen& seen) {
  for (SDL_Keycode run : {SDLK_RIGHT, SDLK_LEFT}) {
    session.Press(run);
    session.Press(SDLK_x);
    for (int i = 0; i < 200 && session.playing; ++i, ++seen.steps) {
      if (i % 50 == 0) session.Press(SDLK_z);
      if (i % 50 == 1) session.Release(SDLK_z);
      harness::LoopPass(session);
      if (session.game.player && session.game.player->frames.empty()) seen.framesThroughout = false;
      for (const auto& enemy : session.game.enemies)
        if (enemy->frames.empty()) seen.framesThroughout = false;
    }
    session.Release(SDLK_x);
    session.Release(run);
  }
}

// Through the menu into level 0, running, jumping and shooting, a restart and
// more of the same, then back to the level select: with Escape, or by the
// game over's own way. Its checks wait in check until stdout is no longer captured.
Seen PlayThrough(GameSession& session, harness::DeferredChecks& check) {
  Seen seen;
  harness::Tap(session, SDLK_z);
  session.menu.levelChoice = 0;
  harness::Tap(session, SDLK_z);
  check.Expect(session.playing == 1 && session.game.player, "the level starts");
  if (session.game.player) seen.playerFrames = session.game.player->frames.size();
  check.Expect(!session.game.enemies.empty(), "the level has enemies");
  RunJumpAndShoot(session, seen);
  if (session.playing) harness::Tap(session, SDLK_r);
  RunJumpAndShoot(session, seen);
  if (session.playing) {
    harness::Tap(session, SDLK_ESCAPE);
  } else {
    session.Steps(1);  // already back in the menu after a game over
  }
  check.Expect(session.playing == 0 && session.menu.screen == 1, "back on the level select");
  check.Expect(harness::LoopPass(session), "the menu goes on");
  return seen;
}

// The play-through with the game's audio on the dummy device, so that every
// effect the game plays is looked up in the case's effects list.
Seen PlayThroughWithSound(GameSession& session, harness::DeferredChecks& check) {
  Audio audio;
  check.Expect(!audio.failed, "the dummy audio device is there");
  session.game.audio = &audio;
  session.menu.audio = &audio;
  const Seen seen = PlayThrough(session, check);
  session.game.audio = nullptr;
  session.menu.audio = nullptr;
  return seen;
}

class BadList : public testing::TestWithParam<ListCase> {};

}  // namespace

TEST_P(BadList, IsPlayedThroughWithItsConsoleLines) {
  const ListCase& c = GetParam();
  GameSession session(3);
  Prepare(session, c);
  const std::string saveBefore = harness::SaveText(session);

  harness::DeferredChecks check;
  harness::CaptureStdout out;
  const Seen seen = PlayThroughWithSound(session, check);
  const std::string printed = out.Text();
  check.Report();

  EXPECT_EQ(seen.playerFrames, c.playerFrames) << "one frame per line, or one invisible frame";
  EXPECT_TRUE(seen.framesThroughout) << "every actor always had a frame";
  EXPECT_GT(seen.steps, 100) << "the level was played";
  for (const std::string& line : c.lines)
    EXPECT_NE(printed.find(line), std::string::npos) << "no console line \"" << line << "\"";
  if (c.lines.empty()) {
    EXPECT_EQ(printed.find("not loaded"), std::string::npos) << printed.substr(0, 400);
  }
  // An actor whose frame has no size passes through walls, so the player
  // may reach the walled-in door; its records are all that may change.
  EXPECT_TRUE(harness::OnlyLevel0RecordsChanged(saveBefore, harness::SaveText(session)));
}

INSTANTIATE_TEST_SUITE_P(BadLists, BadList, testing::ValuesIn(kCases), harness::CaseName());
