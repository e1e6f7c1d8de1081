// Level files that a player's disk may hold: each one is either refused with
// a console line, leaving the level select showing, or played without a
// fault; either way the game goes on and the save stays as it was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "actors/BirdEnemy.h"
#include "base/Rules.h"
#include "frontend/GameData.h"
#include "harness/PlayLoop.h"
#include "harness/TestContent.h"

namespace {
using harness::GameSession;
using harness::LoopPass;
using harness::Tap;
// Integer division drops any remainder of the ten seconds; the ten extra steps make up for it and
// more.
constexpr int kGameOverSteps = 10000 / rules::kStepMs + 10;  // a little over ten seconds
const char* const kLevel0 = "Resources/Data/Level0.txt";
// Ten columns by three rows, walled all round, with the start in column 1 of the middle row: a
// grid that passes every check the refused files fail.
const std::string kGoodLevel = "WWWWWWWWWW\nWS.......W\nWWWWWWWWWW\n";

// A grid of columns x rows closed by walls, with the start near the bottom left.
std::string WalledGrid(int columns, int rows) {
  // Columns must be at least 3 for the start row's fill; WalledGrid(5, 4) gives WWWWW, W...W,
  // WS..W, WWWWW.
  std::string text;
  const std::string wall(columns, 'W');
  const std::string open = "W" + std::string(columns - 2, '.') + "W";
  for (int r = 0; r < rows; ++r) {
    if (r == 0 || r == rows - 1) {
      text += wall;
    } else if (r == rows - 2) {
      text += "WS" + std::string(columns - 3, '.') + "W";
    } else {
      text += open;
    }
    text += '\n';
  }
  return text;
}

// A player's session that has reached the level select for level 0 through
// the main menu, remembering the save as it was.
struct AtLevelSelect {
  // Each fixture passes its seed to a session of its own, so the cases in one test share no game
  // state.
  explicit AtLevelSelect(unsigned seed = 1) : session(seed) {
    harness::UseKnownSpriteLists(session);
    // The save is read before the first key, so later checks compare against the file exactly as
    // the session staged it.
    saveBefore = harness::SaveText(session);
    Tap(session, SDLK_z);
    // Screen 1 is the level select, the screen the later checks expect to return to.
    EXPECT_EQ(session.menu.screen, 1) << "Z on Start opens the level select";
    // Level 0 is chosen directly, so every launch reads the file written as Level0.txt.
    session.menu.levelChoice = 0;
  }
  // Z on the level select; returns what the console got.
  std::string Launch() {
    // Stdout is captured only for the pass that launches, so a refusal line lands in the returned
    // text.
    harness::CaptureStdout out;
    Tap(session, SDLK_z);
    return out.Text();
  }
  // Writes grid as level 0 and launches it: succeeds when it is played.
  testing::AssertionResult Plays(const std::string& grid) {
    session.WriteLevel(0, grid);
    Launch();
    if (session.playing == 1) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the level is not played";
  }
  // Escape during play: the level select shows again, the save is untouched.
  void ExpectEscapeBackToTheMenu(bool saveUnchanged = true) {
    session.Press(SDLK_ESCAPE);
    EXPECT_TRUE(LoopPass(session));
    // Escape must be released before the next pass: in the menu, a held Escape makes LoopPass
    // report that the program ends.
    session.Release(SDLK_ESCAPE);
    EXPECT_EQ(session.playing, 0) << "Escape ends the level";
    EXPECT_EQ(session.menu.screen, 1) << "and the level select shows";
    EXPECT_TRUE(session.game.level == nullptr);
    EXPECT_TRUE(LoopPass(session)) << "the menu goes on";
    // Tests whose door writes the level reached pass false here.
    if (saveUnchanged) {
      EXPECT_EQ(harness::SaveText(session), saveBefore) << "the save changed";
    }
  }
  // Holds key for n steps (fewer if the level ends).
  void Hold(SDL_Keycode key, int steps) {
    // The key stays down for every one of the steps and is released after them.
    session.Press(key);
    session.Steps(steps);
    session.Release(key);
  }

  GameSession session;
  std::string saveBefore;
};

// ---------------------------------------------------------------------------
// Refused

TEST(BadLevelFiles, UnplayableFilesAreRefusedAndTheLevelSelectGoesOn) {
  // 2000 x 2000 is 4000000 cells, sixteen times kMaxCells; the reason must give that exact count.
  const std::string huge = WalledGrid(2000, 2000);
  // W, S, 2^20 - 3 dots and W make one row of 1048576 columns, so a single line exceeds the limit
  // alone.
  std::string megabyteLine = "WS" + std::string((1u << 20) - 3, '.') + "W";
  struct Case {
    const char* what;
    std::optional<std::string> bytes;  // none: no file at all
    std::string reason;
  };
  // The blank-first-line case shows the grid's width comes from that line, so a good grid below it
  // still counts as empty; the last case is 501 x 499 = 249999 cells plus a one-character row,
  // giving 501 x 500 = 250500.
  const Case cases[] = {
      {"missing file", std::nullopt, "the level file is missing or empty"},
      {"empty file", std::string(), "the level file is missing or empty"},
      {"only line feeds", std::string("\n\n\n\n"), "the level file is missing or empty"},
      {"only CR LF", std::string("\r\n\r\n"), "the level file is missing or empty"},
      {"empty first line", "\n" + kGoodLevel, "the level file is missing or empty"},
      {"no start cell", std::string("WWWWW\nW.D.W\nWWWWW\n"), "the level has no start cell 'S'"},
      {"one line without a start", std::string("WWWWW"), "the level has no start cell 'S'"},
      {"2000 x 2000 cells", huge,
       "the level has 4000000 cells, more than the 250000 a level may hold"},
      {"a 1 MB single line", megabyteLine,
       "the level has 1048576 cells, more than the 250000 a level may hold"},
      {"one cell over the limit", WalledGrid(501, 499) + "W",
       "the level has 250500 cells, more than the 250000 a level may hold"},
  };
  for (const Case& c : cases) {
    // Each case builds a fresh session at the level select, so one refusal cannot leave state for
    // the next.
    SCOPED_TRACE(c.what);
    AtLevelSelect at;
    if (c.bytes) {
      at.session.WriteLevel(0, *c.bytes);
    } else {
      // The missing-file case deletes the level rather than writing it.
      std::remove(kLevel0);
    }
    std::string printed = at.Launch();
    // The whole console line is matched: the level's path, the reason, the closing full stop and
    // the line feed. Only the first 300 printed characters go into a failure message.
    EXPECT_NE(printed.find("Level '" + std::string(kLevel0) + "' not started: " + c.reason + ".\n"),
              std::string::npos)
        << "printed: " << printed.substr(0, 300);
    EXPECT_EQ(at.session.playing, 0);
    EXPECT_EQ(at.session.menu.screen, 1) << "the level select stays";
    // A refusal leaves neither a level nor a player behind.
    EXPECT_TRUE(at.session.game.level == nullptr);
    EXPECT_TRUE(at.session.game.player == nullptr);
    EXPECT_TRUE(LoopPass(at.session)) << "the menu goes on";

    // The player mends the file and the same level select starts it.
    at.session.WriteLevel(0, kGoodLevel);
    at.Launch();
    EXPECT_EQ(at.session.playing, 1) << "a good level starts after a refused one";
    // Thirty steps let the started level run and create its player before Escape.
    at.session.Steps(30);
    EXPECT_TRUE(at.session.game.player != nullptr);
    at.ExpectEscapeBackToTheMenu();
  }
}

// ---------------------------------------------------------------------------
// Played

TEST(BadLevelFiles, TheLargestLevelAllowedPlays) {
  AtLevelSelect at;
  // 500 x 500 is exactly kMaxCells, the largest grid Unplayable lets through.
  at.session.WriteLevel(0, WalledGrid(500, 500));
  std::string printed = at.Launch();
  EXPECT_EQ(printed.find("not started"), std::string::npos) << printed;
  ASSERT_EQ(at.session.playing, 1) << "500 x 500 cells is exactly the limit";
  // Build pushes one path node per cell, walls included, so the count equals the grid's size.
  EXPECT_EQ(at.session.game.level->nodes.size(), 250000u);
  at.Hold(SDLK_RIGHT, 100);
  ASSERT_TRUE(at.session.game.player != nullptr);
  // The start is in column 1, so an x beyond two tiles means the player moved at least a tile to
  // the right.
  EXPECT_GT(at.session.game.player->x, 2.0f * rules::kTileSize) << "the player ran";
  at.ExpectEscapeBackToTheMenu();
}

TEST(BadLevelFiles, OneLineLevelDropsThePlayerOutAndGameOverEndsInTheMenu) {
  AtLevelSelect at;
  // A single row has no floor under the start.
  ASSERT_TRUE(at.Plays("W.S.W")) << "a one-line level with a start is played";
  at.session.Steps(20);
  // Twenty steps are enough for the fall out of a one-row grid to remove the player, while the
  // level itself stays.
  EXPECT_TRUE(at.session.game.player == nullptr) << "with no floor the player falls out and dies";
  EXPECT_TRUE(at.session.game.level != nullptr) << "game over shows in the level";
  // kGameOverSteps covers the whole game-over wait, after which the session is back at the level
  // select.
  at.session.Steps(kGameOverSteps);
  EXPECT_EQ(at.session.playing, 0) << "game over runs out";
  EXPECT_EQ(at.session.menu.screen, 1);
  EXPECT_EQ(harness::SaveText(at.session), at.saveBefore) << "game over does not touch the save";
  EXPECT_TRUE(LoopPass(at.session));
}

TEST(BadLevelFiles, CarriageReturnLineFeedLevelPlaysExactlyAsItsLineFeedTwin) {
  const std::vector<std::string> grid = {
      "WWWWWWWWWWWWWWWWWWWW",  //
      "W..................W",  //
      "W......C...E.......W",  //
      "W...PPPP.....PPP...W",  //
      "WS....C........I..DW",  //
      "WWWWWWWWWWWWWWWWWWWW",
  };
  struct Outcome {
    float x = 0, y = 0;
    int gold = 0, ammo = 0;
    size_t enemies = 0, pickups = 0;
  };
  auto play = [&](const char* end) {
    // Both runs use the same seed, so the two sessions differ only in their line ends.
    AtLevelSelect at(5);
    at.session.WriteLevel(0, harness::LevelText(grid, end));
    at.Launch();
    Outcome outcome;
    EXPECT_EQ(at.session.playing, 1);
    if (!at.session.game.level) return outcome;
    // The first line holds 20 cells, so a width of 20 shows the trailing carriage return added no
    // column.
    EXPECT_EQ(at.session.game.level->columns, 20) << "the carriage return is not a cell";
    // The script runs right, jumps once, fires for 30 steps and runs back left, touching a coin,
    // the platforms and the enemy's area.
    at.Hold(SDLK_RIGHT, 60);
    at.session.Press(SDLK_z);
    at.session.Steps(1);
    at.session.Release(SDLK_z);
    at.Hold(SDLK_x, 30);
    at.Hold(SDLK_LEFT, 40);
    if (at.session.game.player) {
      // The outcome stays at zero when the player died, and then both runs must have died alike.
      outcome = {at.session.game.player->x,      at.session.game.player->y,
                 at.session.game.player->gold,   at.session.game.player->ammo,
                 at.session.game.enemies.size(), at.session.game.pickups.size()};
    }
    at.ExpectEscapeBackToTheMenu();
    return outcome;
  };
  Outcome lf = play("\n");
  Outcome crlf = play("\r\n");
  EXPECT_FLOAT_EQ(crlf.x, lf.x);
  EXPECT_FLOAT_EQ(crlf.y, lf.y);
  EXPECT_EQ(crlf.gold, lf.gold);
  EXPECT_EQ(crlf.ammo, lf.ammo);
  EXPECT_EQ(crlf.enemies, lf.enemies);
  EXPECT_EQ(crlf.pickups, lf.pickups);
  // Without a collected coin, two runs where nothing happened could match trivially.
  EXPECT_GT(lf.gold, 0) << "the script collected a coin, so the runs compared real play";
}

TEST(BadLevelFiles, RaggedLinesReadTheirMissingCellsAsEmpty) {
  AtLevelSelect at;
  ASSERT_TRUE(at.Plays(harness::LevelText({
      "WWWWWWWWWWWWWWWW",           // the first line: 16 columns
      "W..............W",           //
      "WS.....",                    // shorter: open on the right
      "WWWWWWWWWWWWWWWWWWWWWWWWW",  // longer than the first
  })));
  // The width comes from the first line; Build only visits 16 columns, so the longer last line's
  // extra walls are never read.
  EXPECT_EQ(at.session.game.level->columns, 16);
  float furthest = 0.0f;
  at.session.Press(SDLK_RIGHT);
  // The loop stops once the player is removed and keeps the furthest x reached; 600 steps bounds
  // it.
  for (int i = 0; i < 600 && at.session.game.player; ++i) {
    at.session.Steps(1);
    if (at.session.game.player) furthest = std::max(furthest, at.session.game.player->x);
  }
  at.session.Release(SDLK_RIGHT);
  // The short line has seven cells, and Cell returns no code past a line's end, so passing column
  // 7 means those cells acted as air.
  EXPECT_GT(furthest, 7.0f * rules::kTileSize) << "the cells past the short line's end are empty";
  EXPECT_TRUE(at.session.game.player == nullptr)
      << "running out of the open side leaves the level, which kills the player";
  at.session.Steps(100);
  at.ExpectEscapeBackToTheMenu();
}

TEST(BadLevelFiles, NoDoorOrSeveralStartsAndDoors) {
  {
    SCOPED_TRACE("no door");
    AtLevelSelect at;
    // The coin is in column 3, straight to the right of the start, and one coin is expected to
    // give 10 gold.
    ASSERT_TRUE(at.Plays("WWWWWWWW\nWS.C...W\nWWWWWWWW\n"));
    EXPECT_TRUE(at.session.game.level->door == nullptr);
    const Level* level = at.session.game.level.get();
    at.Hold(SDLK_RIGHT, 300);
    ASSERT_TRUE(at.session.game.player != nullptr);
    EXPECT_EQ(at.session.game.player->gold, 10) << "the coin is collected";
    EXPECT_EQ(at.session.game.level.get(), level) << "without a door the level just goes on";
    at.ExpectEscapeBackToTheMenu();
  }
  {
    SCOPED_TRACE("two starts, two doors");
    AtLevelSelect at;
    // Starts in columns 1 and 7, doors in columns 3 and 11, a coin in column 5.
    at.session.WriteLevel(1, kGoodLevel);
    ASSERT_TRUE(at.Plays("WWWWWWWWWWWWW\nWS.D.C.S...DW\nWWWWWWWWWWWWW\n"));
    ASSERT_TRUE(at.session.game.player != nullptr);
    // Build overwrites the start position at each S it meets, so the start in column 7 wins over
    // column 1.
    EXPECT_FLOAT_EQ(at.session.game.player->x, 7.0f * rules::kTileSize) << "the last start counts";
    const Level* level = at.session.game.level.get();
    // Running left from column 7 passes the coin in column 5 and the first door in column 3. That
    // door was replaced by the later one, so the level stays.
    at.Hold(SDLK_LEFT, 300);
    ASSERT_TRUE(at.session.game.player != nullptr);
    EXPECT_EQ(at.session.game.player->gold, 10);
    EXPECT_LT(at.session.game.player->x, 3.0f * rules::kTileSize)
        << "the player ran past the first door";
    EXPECT_EQ(at.session.game.level.get(), level) << "only the last door leads out";
    EXPECT_EQ(at.session.menu.levelChoice, 0);
    at.Hold(SDLK_RIGHT, 400);
    // Running right reaches the door in column 11; with the coin collected it opens and level 1 is
    // chosen.
    EXPECT_EQ(at.session.menu.levelChoice, 1) << "the last door leads to the next level";
    EXPECT_EQ(at.session.playing, 1);
    int reached = -1;
    // Passing the door records level 1 as reached, which is why the save check after Escape is
    // turned off below.
    ReadValue(kLevelReachedKey, reached);
    EXPECT_EQ(reached, 1);
    at.ExpectEscapeBackToTheMenu(false);
  }
}

TEST(BadLevelFiles, WithoutBorderWallsCharactersFallOutAndBulletsLeaveTheGrid) {
  // No walls around: open at the top, on both sides and at the bottom right.
  const std::string open = harness::LevelText({
      "...........",  //
      "...S.......",  //
      "WWWWWWWW...",  //
  });
  {
    SCOPED_TRACE("bullets to the left and to the right");
    AtLevelSelect at;
    ASSERT_TRUE(at.Plays(open));
    // Twenty steps let the player settle on the floor before firing.
    at.session.Steps(20);
    size_t most = 0;
    for (SDL_Keycode direction : {SDLK_LEFT, SDLK_RIGHT}) {
      // One step with the arrow key turns the player to face that way.
      at.Hold(direction, 1);  // face that way
      at.session.Press(SDLK_x);
      for (int i = 0; i < 30; ++i) {
        at.session.Steps(1);
        most = std::max(most, at.session.game.bullets.size());
      }
      at.session.Release(SDLK_x);
      at.session.Steps(150);  // 1.2 s: bullets live for 5 s unless they stop
      EXPECT_TRUE(at.session.game.bullets.empty()) << "bullets that leave the grid are removed";
    }
    // This is checked after both directions, so at least one bullet existed at some point while X
    // was held.
    EXPECT_GT(most, 0u) << "X fired";
    ASSERT_TRUE(at.session.game.player != nullptr);
    at.ExpectEscapeBackToTheMenu();
  }
  {
    SCOPED_TRACE("the player runs off the floor and falls out");
    AtLevelSelect at;
    ASSERT_TRUE(at.Plays(open));
    at.Hold(SDLK_RIGHT, 400);
    EXPECT_TRUE(at.session.game.player == nullptr) << "falling out of the bottom kills";
    at.session.Steps(kGameOverSteps);
    EXPECT_EQ(at.session.playing, 0);
    EXPECT_EQ(at.session.menu.screen, 1);
  }
  {
    SCOPED_TRACE("the player jumps out of the top");
    AtLevelSelect at;
    ASSERT_TRUE(at.Plays(open));
    at.session.Steps(20);
    at.Hold(SDLK_z, 1);
    at.session.Steps(100);
    EXPECT_TRUE(at.session.game.player == nullptr) << "leaving through the top kills";
    at.ExpectEscapeBackToTheMenu();
  }
  // Enemies of every kind over the gap: the walking kinds fall out and are
  // removed; their drops land outside the grid and must not break the game.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("enemies, seed " + std::to_string(seed));
    AtLevelSelect at(seed);
    // Two enemies in the top row and one in the second all sit over open cells, since the floor
    // ends at column 7.
    ASSERT_TRUE(
        at.Plays(harness::LevelText({"...........EE.", "...S........E.", "WWWWWWWW......"})));
    ASSERT_EQ(at.session.game.enemies.size(), 3u);
    at.session.Steps(250);
    // Only flying kinds may remain after 250 steps; a walking kind still listed means it neither
    // fell nor was removed.
    for (const auto& enemy : at.session.game.enemies)
      EXPECT_TRUE(dynamic_cast<BirdEnemy*>(enemy.get()) != nullptr)
          << "a walking enemy over the gap is still there at (" << enemy->x << ", " << enemy->y
          << ")";
    // Fifty more steps let any drops outside the grid be updated before Escape.
    at.session.Steps(50);
    at.ExpectEscapeBackToTheMenu();
  }
}

TEST(BadLevelFiles, NulAndOtherBinaryBytesAreEmptyCells) {
  std::string middle = "WS..";
  // std::string(1, '\0') adds the NUL bytes, which a string literal would end at. Every odd byte,
  // the carriage return and tab included, sits in columns 4 to 12, and none is a cell code.
  middle += std::string(1, '\0') + "\x01\x7f\x80\xff\t\r\x1b" + std::string(1, '\0') + "...W";
  const std::string wall(middle.size(), 'W');
  AtLevelSelect at;
  ASSERT_TRUE(at.Plays(wall + "\n" + std::string(middle) + "\n" + wall + "\n"));
  EXPECT_EQ(at.session.game.level->columns, static_cast<int>(middle.size()))
      << "the width counts every byte of the first line";
  // Tiles are the full top and bottom rows plus the two end walls of the middle row: 2 x 17 + 2 =
  // 36.
  EXPECT_EQ(at.session.game.level->tiles.size(), 2 * wall.size() + 2)
      << "binary bytes make no tiles";
  at.session.Steps(100);
  ASSERT_TRUE(at.session.game.player != nullptr);
  const float standing = at.session.game.player->y;
  at.Hold(SDLK_RIGHT, 400);
  ASSERT_TRUE(at.session.game.player != nullptr);
  // Column 12 holds the last odd byte, so going past it means the player crossed them all.
  EXPECT_GT(at.session.game.player->x, 12.0f * rules::kTileSize)
      << "the player ran across the odd bytes";
  // An unchanged y shows that no odd byte acted as solid ground or a step in the player's way.
  EXPECT_FLOAT_EQ(at.session.game.player->y, standing) << "still on the floor";
  at.ExpectEscapeBackToTheMenu();
}

}  // namespace
