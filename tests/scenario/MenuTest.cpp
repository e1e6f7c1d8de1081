// The front end as the shell shows it, one screen operation per frame: the
// main menu, the level select and its records, the options, the exit
// question, the launching of levels, and what a damaged save gives.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/Audio.h"
#include "audio/SoundEffect.h"
#include "base/Rules.h"
#include "frontend/GameData.h"
#include "harness/GameHarness.h"
#include "harness/PlayLoop.h"
#include "harness/Screen.h"
#include "harness/TestContent.h"

namespace {
namespace fs = std::filesystem;
using harness::Frame;
using harness::GameSession;
using harness::MenuFrame;
using harness::ShowsText;
using harness::Tap;
using harness::WriteBitmap;

using harness::kIconColour;
using harness::kIconSize;
using harness::Rgb;
// The save's path relative to the working directory. The tests write and read it through
// session.folder and remove it with fs::remove by the same relative path.
const char* const kSavePath = "Resources/Data/GameData.txt";

// Declared ahead so that UseTestArt can write a default save before the definition below.
std::string SaveFile(const std::map<std::string, std::string>& overrides);

// The plain test art (the menu's icon is loaded again from it) and a fresh save.
void UseTestArt(GameSession& session) {
  harness::UseTestArt(session.folder);
  // A full default save here means that every test calling UseTestArt starts with level reached 0,
  // both volumes at 100 and empty records, whatever save was there before.
  session.folder.Write(kSavePath, SaveFile({}));
  // The icon is built again after the art is replaced, because the menu's earlier icon came from
  // the previous file. Assigning the new unique_ptr releases the old Sprite.
  session.menu.icon =
      std::make_unique<Sprite>(harness::Renderer(), "Resources/Assets/MenuIcon.bmp");
}

// A whole save file: every key with its usual first value unless overridden.
// A value of "" leaves the key out.
std::string SaveFile(const std::map<std::string, std::string>& overrides) {
  // Defaults in file order: music, effects, level reached, then a score and time pair for each
  // level. That gives 3 + 2 × kLevelCount pairs before overrides.
  std::vector<std::pair<std::string, std::string>> pairs = {
      {kMusicKey, "100"}, {kEffectsKey, "100"}, {kLevelReachedKey, "0"}};
  for (int n = 0; n < rules::kLevelCount; ++n) {
    pairs.push_back({ScoreKey(n), "0"});
    // These two defaults, 0 and 9999, are the same figures the level select shows when a record
    // key is missing, as MissingRecordsShowTheirDefaults checks.
    pairs.push_back({TimeKey(n), "9999"});
  }
  std::string text;
  // Each pair becomes two lines, the key and then its value. Only the default keys are looked up,
  // so an override for any other key has no effect. For example, {kMusicKey, ""} drops both lines,
  // and the reader meets no music key at all.
  for (auto& [key, value] : pairs) {
    auto found = overrides.find(key);
    const std::string& shown = found == overrides.end() ? value : found->second;
    if (!shown.empty()) text += key + "\n" + shown + "\n";
  }
  return text;
}

// The value line that follows key in text, or "" when key is missing.
std::string ValueLine(const std::string& text, const std::string& key) {
  // Scans for the first line that equals key exactly and returns the line after it. A key on the
  // last line, with no value after it, gives "".
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (line == key) return std::getline(lines, line) ? line : "";
  return "";
}

// A playable three-line level, 40 cells wide.
std::string SmallLevel(const char* lineEnd, bool lastLineEnd) {
  // Both wall rows are 40 'W'. The middle row is a wall, the start cell 'S', 37 dots and a wall,
  // so 1 + 1 + 37 + 1 = 40 cells. For example, SmallLevel("\r\n", false) gives three rows
  // separated by CR LF, with nothing after the last wall row.
  const std::string walls(40, 'W');
  const std::string middle = "WS" + std::string(37, '.') + "W";
  return walls + lineEnd + middle + lineEnd + walls + (lastLineEnd ? lineEnd : "");
}

TEST(MenuTest, TheMainMenuWrapsAroundItsThreeRows) {
  GameSession session;
  ASSERT_EQ(session.menu.selection, 0);
  // Three Down presses from row 0 visit 1 and 2, then wrap back to 0.
  const int expected[] = {1, 2, 0};
  for (int press = 0; press < 3; ++press) {
    Tap(session, SDLK_DOWN);
    EXPECT_EQ(session.menu.selection, expected[press]) << "after Down " << press + 1;
  }
  // Up from row 0 wraps to the last row, 2.
  Tap(session, SDLK_UP);
  EXPECT_EQ(session.menu.selection, 2) << "Up from Start highlights Exit";
  Tap(session, SDLK_UP);
  EXPECT_EQ(session.menu.selection, 1);
  // Left, Right, X and R are tapped only to show that they change neither the selection nor the
  // screen.
  for (SDL_Keycode idle : {SDLK_LEFT, SDLK_RIGHT, SDLK_x, SDLK_r}) Tap(session, idle);
  EXPECT_EQ(session.menu.selection, 1) << "other keys do nothing on the main menu";
  EXPECT_EQ(session.menu.screen, 0);
}

TEST(MenuTest, TheMainMenuDrawsItsLabelsAndTheIconAtTheirPlaces) {
  GameSession session;
  UseTestArt(session);
  session.menu.selection = 2;
  MenuFrame(session);
  Frame frame;
  // The top-left and bottom-right icon pixels carry kIconColour, while the pixels just above and
  // just to the left are black. Together these pin the icon's rectangle exactly.
  EXPECT_EQ(frame.At(300, 628), Rgb(kIconColour)) << "with Exit highlighted the icon is at y 628";
  EXPECT_EQ(frame.At(300 + kIconSize - 1, 628 + kIconSize - 1), Rgb(kIconColour));
  EXPECT_EQ(frame.At(300, 627), 0u);
  EXPECT_EQ(frame.At(299, 628), 0u);
  EXPECT_EQ(frame.At(300, 500), 0u) << "no icon at the Start row";
  // The three labels are checked at x 350 on rows 500, 564 and 624, the same rows the icon uses
  // for its highlight.
  EXPECT_TRUE(ShowsText(frame, "Start", 12, 350, 500));
  EXPECT_TRUE(ShowsText(frame, "Options", 12, 350, 564));
  EXPECT_TRUE(ShowsText(frame, "Exit", 12, 350, 624));
}

TEST(MenuTest, HoldingZSelectsOnceAndPlaysTheCoinSoundOnce) {
  GameSession session;
  // Audio is built before UseTestArt, so its effects come from the staged sound files.
  Audio audio;  // the staged effects and music, loaded before the test art replaces them
  ASSERT_FALSE(audio.failed);
  UseTestArt(session);
  session.menu.audio = &audio;
  // Keeps the Coin.WAV chunk pointer so that the playing chunks can be counted against it later.
  Mix_Chunk* coin = nullptr;
  for (const auto& effect : audio.effects)
    if (effect->name == "Coin.WAV") coin = effect->chunk;
  ASSERT_NE(coin, nullptr) << "the effects list names Coin.WAV";
  // A playable level 0 exists so that, if an auto-repeated Z were taken as a second selection, the
  // level would really start and playing would become 1.
  session.WriteLevel(0, SmallLevel("\n", true));
  session.Press(SDLK_z);
  MenuFrame(session);
  EXPECT_EQ(session.menu.screen, 1) << "Z on Start opens the level select";
  for (int frame = 0; frame < 5; ++frame) {
    // The third argument marks each KeyDown as an auto-repeat, while the key stays held from
    // Press.
    session.input.OnKeyDown(harness::KeyDown(SDLK_z, KMOD_NONE, true));  // auto-repeat
    MenuFrame(session);
  }
  EXPECT_EQ(session.menu.screen, 1);
  EXPECT_EQ(session.playing, 0) << "auto-repeat must not also start the level";
  EXPECT_EQ(session.game.level, nullptr);
  // A count of exactly 1 means only the first selection played the coin sound.
  EXPECT_EQ(harness::PlayingChunks().count(coin), 1u) << "one selection, one sound";
  session.Release(SDLK_z);
  // Detached before the local Audio goes out of scope, so the session's menu no longer points at
  // it.
  session.menu.audio = nullptr;
}

TEST(MenuTest, WithOnlyLevel1ReachedEveryArrowKeepsIt) {
  GameSession session;
  UseTestArt(session);
  // Z on the default row 0 opens the level select, which reads level reached 0 from the fresh
  // save.
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 1);
  ASSERT_EQ(session.menu.levelReached, 0);
  // With only level 0 reachable, every arrow wraps within the range 0..0.
  for (SDL_Keycode key : {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN}) {
    Tap(session, key);
    EXPECT_EQ(session.menu.levelChoice, 0) << "after key " << key;
  }
  MenuFrame(session);
  Frame frame;
  // The number shown is levelChoice + 1, so choice 0 is drawn as 1. Later, choice 1 is drawn as "<
  // 2 / 10 >".
  EXPECT_TRUE(ShowsText(frame, "< 1 / 10 >", 24, 350, 400));
  EXPECT_TRUE(ShowsText(frame, "Select Level", 24, 350, 200));
}

TEST(MenuTest, TheLevelSelectWrapsWithinTheLevelsReached) {
  GameSession session;
  session.folder.Write(kSavePath, SaveFile({{kLevelReachedKey, "3"}}));
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.levelReached, 3);
  // Opening the level select reads level reached 3 from the save and starts the choice there.
  EXPECT_EQ(session.menu.levelChoice, 3) << "the level select opens at the highest level reached";
  Tap(session, SDLK_RIGHT);
  EXPECT_EQ(session.menu.levelChoice, 0) << "Right from the highest wraps to the first";
  Tap(session, SDLK_LEFT);
  EXPECT_EQ(session.menu.levelChoice, 3) << "Left from the first wraps to the highest";
  // Up steps the choice down like Left does, and Down steps it up like Right does: 3 → 2 → 3.
  Tap(session, SDLK_UP);
  EXPECT_EQ(session.menu.levelChoice, 2);
  Tap(session, SDLK_DOWN);
  EXPECT_EQ(session.menu.levelChoice, 3);
  Tap(session, SDLK_x);
  EXPECT_EQ(session.menu.screen, 0) << "X goes back to the main menu";
}

TEST(MenuTest, TheRecordsAreReadFromTheSaveEveryFrame) {
  GameSession session;
  UseTestArt(session);
  Tap(session, SDLK_z);
  MenuFrame(session);
  {
    Frame frame;
    EXPECT_TRUE(ShowsText(frame, "High Score: 0", 32, 750, 200));
    EXPECT_TRUE(ShowsText(frame, "Best Time: 9999", 32, 750, 250));
  }
  // WriteValue changes the save directly, not through the menu. The level select therefore takes
  // its records from the file on each frame, not when it is opened.
  WriteValue(ScoreKey(0).c_str(), 70);
  WriteValue(TimeKey(0).c_str(), 42);
  MenuFrame(session);
  {
    Frame frame;
    EXPECT_TRUE(ShowsText(frame, "High Score: 70", 32, 750, 200))
        << "a record written between frames shows in the next frame";
    EXPECT_TRUE(ShowsText(frame, "Best Time: 42", 32, 750, 250));
  }
}

TEST(MenuTest, HeldArrowsMoveTheVolumeOncePerFrameWithin0To100) {
  GameSession session;
  UseTestArt(session);
  // Music at 95 and effects at 3 sit near opposite ends, so both clamps can be reached in a few
  // frames.
  session.folder.Write(kSavePath, SaveFile({{kMusicKey, "95"}, {kEffectsKey, "3"}}));
  session.menu.selection = 1;
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 2);
  ASSERT_EQ(session.menu.musicVolume, 95) << "choosing Options reads the volumes again";

  session.Press(SDLK_RIGHT);
  // Thirty held frames at one step each would give 95 + 30 = 125, but the value stops at 100.
  for (int frame = 0; frame < 30; ++frame) MenuFrame(session);
  session.Release(SDLK_RIGHT);
  EXPECT_EQ(session.menu.musicVolume, 100) << "holding Right stops at 100";
  {
    Frame frame;
    EXPECT_TRUE(ShowsText(frame, "Music: 100", 12, 350, 500));
    EXPECT_TRUE(ShowsText(frame, "Effects: 3", 12, 350, 564));
  }

  // Down moves the options highlight from music (row 0) to effects (row 1).
  Tap(session, SDLK_DOWN);
  ASSERT_EQ(session.menu.optionsRow, 1);
  session.Press(SDLK_LEFT);
  // Two frames take effects from 3 to 1. The ten that follow would reach -9 without the clamp at
  // 0.
  for (int frame = 0; frame < 2; ++frame) MenuFrame(session);
  EXPECT_EQ(session.menu.effectsVolume, 1) << "one step per frame while Left is held";
  for (int frame = 0; frame < 10; ++frame) MenuFrame(session);
  session.Release(SDLK_LEFT);
  EXPECT_EQ(session.menu.effectsVolume, 0) << "holding Left stops at 0";
  EXPECT_EQ(session.menu.musicVolume, 100) << "only the highlighted volume moves";
  // Nothing has left the Options screen with X yet, so the file still holds the 95 it started
  // with.
  EXPECT_EQ(ValueLine(session.folder.Read(kSavePath), kMusicKey), "95")
      << "the volumes reach the file only when leaving with X";
}

TEST(MenuTest, LeavingTheOptionsWithXStoresBothVolumesEvenUnchanged) {
  GameSession session;
  // Leading blanks read as the same numbers but show whether a line was rewritten.
  session.folder.Write(kSavePath, SaveFile({{kMusicKey, " 40"}, {kEffectsKey, " 70"}}));
  session.menu.selection = 1;
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.musicVolume, 40);
  ASSERT_EQ(session.menu.effectsVolume, 70);
  Tap(session, SDLK_x);
  EXPECT_EQ(session.menu.screen, 0);
  const std::string save = session.folder.Read(kSavePath);
  // The values come back as "40" and "70" without the leading blank only if leaving with X rewrote
  // both lines.
  EXPECT_EQ(ValueLine(save, kMusicKey), "40") << "the music volume must be written";
  EXPECT_EQ(ValueLine(save, kEffectsKey), "70") << "the effects volume must be written";
}

TEST(MenuTest, TheExitQuestionGoesBackWithXAndQuitsWithZ) {
  GameSession session;
  UseTestArt(session);
  session.menu.selection = 2;
  // Z on row 2 opens screen 3, the exit question.
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 3);
  MenuFrame(session);
  {
    Frame frame;
    EXPECT_TRUE(ShowsText(frame, "Are you sure you want to exit?", 32, 640, 360));
  }
  Tap(session, SDLK_x);
  EXPECT_EQ(session.menu.screen, 0);
  // X on the question returns to the main menu, with quit still false and row 2 still highlighted.
  EXPECT_EQ(session.menu.selection, 2) << "Exit stays highlighted";
  EXPECT_FALSE(session.menu.quit);
  Tap(session, SDLK_z);
  EXPECT_EQ(session.menu.screen, 3) << "a second Z shows the question again";
  // A frame with no new press follows, so only a stale Z from the previous tap could answer the
  // question here.
  MenuFrame(session);
  EXPECT_FALSE(session.menu.quit) << "the Z that opened the question must not answer it";
  // Only a fresh Z on the question sets quit.
  Tap(session, SDLK_z);
  EXPECT_TRUE(session.menu.quit);
}

TEST(MenuTest, LaunchLevelMeasuresTheFirstLineAndCountsTheLines) {
  struct Case {
    const char* name;
    std::string text;
    int rows;
  };
  const Case cases[] = {
      {"line feeds", SmallLevel("\n", true), 3},
      {"no last line feed", SmallLevel("\n", false), 3},
      {"CR LF", SmallLevel("\r\n", true), 3},
      {"an empty line before the last line feed", SmallLevel("\n", true) + "\n", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    UseTestArt(session);
    session.WriteLevel(0, c.text);
    session.menu.levelChoice = 0;
    // LaunchLevel is called directly, without key presses, to build level levelChoice.
    session.menu.LaunchLevel();
    ASSERT_NE(session.game.level, nullptr);
    EXPECT_EQ(session.game.level->columns, 40);
    EXPECT_EQ(session.game.level->rows, c.rows);
  }
}

TEST(MenuTest, ALevelThatCannotBePlayedLeavesTheLevelSelectShowing) {
  struct Case {
    const char* name;
    bool exists;
    std::string text;
  };
  const Case cases[] = {
      {"missing file", false, ""},
      {"empty file", true, ""},
      {"no start cell", true, std::string(40, 'W') + "\nW" + std::string(38, '.') + "W\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    UseTestArt(session);
    // Removes any Level0.txt so the missing case really lacks the file. The other two cases then
    // write their own.
    fs::remove("Resources/Data/Level0.txt");
    if (c.exists) session.WriteLevel(0, c.text);
    Tap(session, SDLK_z);
    ASSERT_EQ(session.menu.screen, 1);

    // Captures what the launching Z prints. The file name must appear in that output.
    harness::CaptureStdout console;
    Tap(session, SDLK_z);
    const std::string printed = console.Text();
    // A failed launch leaves playing at 0, no level and no player, with screen 1 still showing.
    EXPECT_EQ(session.playing, 0);
    EXPECT_EQ(session.game.level, nullptr);
    EXPECT_EQ(session.game.player, nullptr);
    EXPECT_EQ(session.menu.screen, 1);
    EXPECT_NE(printed.find("Level0.txt"), std::string::npos) << "console: " << printed;
    // Runs one more level select frame after the failure, which must proceed without fault.
    MenuFrame(session);  // the level select goes on working
  }
}

TEST(MenuTest, EscapeDuringPlayShowsTheLevelSelectAgainAtTheSameLevel) {
  GameSession session;
  UseTestArt(session);
  session.WriteLevel(0, SmallLevel("\n", true));
  // The first Z opens the level select and the second starts level 0.
  Tap(session, SDLK_z);
  Tap(session, SDLK_z);
  ASSERT_EQ(session.playing, 1);
  session.Steps(10);
  // Escape is held for exactly one step of play before release, and the menu must come back on
  // screen 1 at choice 0.
  session.Press(SDLK_ESCAPE);
  session.Steps(1);
  session.Release(SDLK_ESCAPE);
  ASSERT_EQ(session.playing, 0);
  EXPECT_EQ(session.menu.screen, 1);
  EXPECT_EQ(session.menu.levelChoice, 0);
  MenuFrame(session);
  Frame frame;
  EXPECT_TRUE(ShowsText(frame, "< 1 / 10 >", 24, 350, 400));
}

TEST(MenuTest, ValuesFromTheSaveAreClampedAndMissingKeysGetDefaults) {
  struct Case {
    const char* name;
    std::string save;
    int reached, music, effects;
  };
  const Case cases[] = {
      {"far too high",
       SaveFile({{kLevelReachedKey, "57"}, {kMusicKey, "250"}, {kEffectsKey, "101"}}), 9, 100, 100},
      {"negative", SaveFile({{kLevelReachedKey, "-3"}, {kMusicKey, "-1"}, {kEffectsKey, "-40"}}), 0,
       0, 0},
      {"not numbers", SaveFile({{kLevelReachedKey, "x"}, {kMusicKey, "loud"}, {kEffectsKey, "-"}}),
       0, 100, 100},
      {"keys missing", SaveFile({{kLevelReachedKey, ""}, {kMusicKey, ""}, {kEffectsKey, ""}}), 0,
       100, 100},
      {"no save at all", "", 0, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    UseTestArt(session);
    // An empty save in a case means removing the file, not writing an empty one.
    if (c.save.empty()) {
      fs::remove(kSavePath);
    } else {
      session.folder.Write(kSavePath, c.save);
    }
    // Snapshot of the file, compared after all the reading below to require that nothing changed
    // it.
    const std::string before = session.folder.Read(kSavePath);
    // session.menu was built before this save was written, so a new Menu is needed to see what
    // construction reads. It shares the session's input, text, game and playing.
    Menu fresh(harness::Window(), harness::Renderer(), &session.input, &session.text, &session.game,
               nullptr, &session.playing);
    EXPECT_EQ(fresh.musicVolume, c.music) << "at construction";
    EXPECT_EQ(fresh.effectsVolume, c.effects) << "at construction";

    // Opening the level select reads level reached, and Options below reads both volumes again, so
    // each read path is checked against the same case.
    Tap(session, SDLK_z);
    EXPECT_EQ(session.menu.levelReached, c.reached);
    EXPECT_EQ(session.menu.levelChoice, c.reached);
    MenuFrame(session);
    Tap(session, SDLK_x);
    session.menu.selection = 1;
    Tap(session, SDLK_z);
    ASSERT_EQ(session.menu.screen, 2);
    EXPECT_EQ(session.menu.musicVolume, c.music) << "on choosing Options";
    EXPECT_EQ(session.menu.effectsVolume, c.effects) << "on choosing Options";
    EXPECT_EQ(session.folder.Read(kSavePath), before) << "reading must not change the save";
  }
}

TEST(MenuTest, KeysTheSaveLacksKeepWhatThisSessionSet) {
  GameSession session;
  UseTestArt(session);
  session.folder.Write(kSavePath,
                       SaveFile({{kMusicKey, ""}, {kEffectsKey, ""}, {kLevelReachedKey, ""}}));
  // Level 0 is a 12 by 4 room with the start at (2, 2) and a door at (6, 2), four cells to its
  // right.
  session.WriteLevel(0, harness::Room(12, 4, {{2, 2, 'S'}, {6, 2, 'D'}}));
  session.WriteLevel(1, SmallLevel("\n", true));

  // The music goes down to 97; leaving with X has no key to store it under.
  session.menu.selection = 1;
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 2);
  session.Press(SDLK_LEFT);
  // Three held frames take music from 100 to 97.
  for (int frame = 0; frame < 3; ++frame) MenuFrame(session);
  session.Release(SDLK_LEFT);
  Tap(session, SDLK_x);
  // Reopening Options reads the save again. With the music key missing, the value set in this
  // session, 97, must stay rather than fall back to 100.
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 2);
  MenuFrame(session);
  {
    Frame frame;
    EXPECT_TRUE(ShowsText(frame, "Music: 97", 12, 350, 500)) << "the next visit shows 100 again";
    EXPECT_TRUE(ShowsText(frame, "Effects: 100", 12, 350, 564));
  }
  Tap(session, SDLK_x);

  // The door unlocks level 2; "Level Reached" is not there to store it either.
  session.menu.selection = 0;
  Tap(session, SDLK_z);
  Tap(session, SDLK_z);
  ASSERT_EQ(session.playing, 1);
  session.Press(SDLK_RIGHT);
  // Runs right one step at a time until entering the door changes levelChoice to 1, giving up
  // after 300 steps.
  for (int step = 0; step < 300 && session.menu.levelChoice == 0; ++step) session.Steps(1);
  session.Release(SDLK_RIGHT);
  ASSERT_EQ(session.menu.levelChoice, 1) << "the door was never entered";
  Tap(session, SDLK_ESCAPE);
  Tap(session, SDLK_x);
  // Reopening the level select reads the save, which has no level reached key. The session's
  // unlock of level 1 must survive that read.
  Tap(session, SDLK_z);
  ASSERT_EQ(session.menu.screen, 1);
  MenuFrame(session);
  Frame frame;
  EXPECT_TRUE(ShowsText(frame, "< 2 / 10 >", 24, 350, 400))
      << "the level select lost the level unlocked in this session";
  // Right from choice 1 wraps to 0, showing that 1 is the highest level offered.
  Tap(session, SDLK_RIGHT);
  EXPECT_EQ(session.menu.levelChoice, 0) << "level 2 is the highest offered";
}

TEST(MenuTest, MissingRecordsShowTheirDefaults) {
  GameSession session;
  UseTestArt(session);
  // Only level 0's score and time keys are dropped. The frame must still show 0 and 9999.
  session.folder.Write(kSavePath, SaveFile({{ScoreKey(0), ""}, {TimeKey(0), ""}}));
  Tap(session, SDLK_z);
  MenuFrame(session);
  Frame frame;
  EXPECT_TRUE(ShowsText(frame, "High Score: 0", 32, 750, 200));
  EXPECT_TRUE(ShowsText(frame, "Best Time: 9999", 32, 750, 250));
}

}  // namespace
