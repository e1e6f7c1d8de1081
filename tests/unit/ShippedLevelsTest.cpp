// The level check: every shipped level follows the file's rules, and the door
// and at least half the coins can be reached from the start with the moves
// the player surely has (see tools/levelkit/LevelReach.h). The check itself is
// tested on small hand-made grids, so a broken level is shown to fail it.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "LevelReach.h"
#include "base/Rules.h"
#include "harness/Cases.h"

namespace {

std::string LevelPath(int number) {
  return "Resources/Data/Level" + std::to_string(number) + ".txt";
}

// The staged level's lines; empty when the file is missing.
std::vector<std::string> ReadLevel(int number) {
  std::ifstream file(LevelPath(number), std::ios::binary);
  if (!file) return {};
  std::stringstream text;
  text << file.rdbuf();
  return level_check::SplitLines(text.str());
}

// The analysis of a shipped level, worked out once per test run.
const LevelReach::Summary& Analysed(int number, const std::vector<std::string>& lines) {
  static std::map<int, LevelReach::Summary> done;
  auto found = done.find(number);
  if (found == done.end()) found = done.emplace(number, LevelReach(lines).Check()).first;
  return found->second;
}

// The reach model's check of a hand-made level.
LevelReach::Summary Analyse(const std::vector<std::string>& lines) {
  return LevelReach(lines).Check();
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "\n  " + line;
  return all;
}

// A 44 × 23 level closed by walls: the given rows sit at the bottom, padded
// with empty cells to the width; everything above them is open air.
std::vector<std::string> SmallLevel(const std::vector<std::string>& bottom) {
  const int width = 44;
  std::vector<std::string> lines{std::string(width, 'W')};
  const int open = 23 - 1 - static_cast<int>(bottom.size());
  for (int i = 0; i < open; ++i) lines.push_back("W" + std::string(width - 2, '.') + "W");
  for (std::string row : bottom) {
    row.resize(width - 2, '.');
    lines.push_back("W" + row + "W");
  }
  return lines;
}

const std::string kFloor(42, 'W');

// A row of the small level with the start and the door at the given cells
// (counted inside the left wall) and nothing else.
std::string StartAndDoor(int start, int door) {
  std::string row(42, '.');
  row[start] = 'S';
  row[door] = 'D';
  return row;
}

// A row of the small level: floor, a pit of the given width, floor again.
std::string Pit(int floorBefore, int width) {
  return std::string(floorBefore, 'W') + std::string(width, '.') +
         std::string(42 - floorBefore - width, 'W');
}

// ---------------------------------------------------------------------------
// The shipped levels

class ShippedLevel : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    lines = ReadLevel(GetParam());
    ASSERT_FALSE(lines.empty()) << LevelPath(GetParam()) << " is missing or empty";
  }
  std::string Name() const { return "Level" + std::to_string(GetParam()); }

  std::vector<std::string> lines;
};

TEST_P(ShippedLevel, FollowsTheFileRules) {
  const std::vector<std::string> problems = level_check::FormatProblems(Name(), lines);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_P(ShippedLevel, DoorAndHalfTheCoinsCanBeReachedFromTheStart) {
  const LevelReach::Summary& reach = Analysed(GetParam(), lines);
  std::string unreachable;
  for (const level_check::Cell& coin : reach.unreachableCoins)
    unreachable += " (column " + std::to_string(coin.c) + ", row " + std::to_string(coin.r) + ")";
  EXPECT_GT(reach.coins, 0) << Name() << " has no coins to find";
  EXPECT_TRUE(reach.doorReachable) << Name() << ": the door cannot be reached from the start";
  EXPECT_GE(reach.coinsOnRoute, reach.coinsNeeded)
      << Name() << ": only " << reach.coinsOnRoute << " of " << reach.coins
      << " coins can be taken on the way to the door, the door asks for " << reach.coinsNeeded
      << "; coins out of reach:" << unreachable;
}

TEST_P(ShippedLevel, HasNoDeadEnds) {
  // Every place the player can get to, short of falling out of the level,
  // still leads to the door: nobody has to restart to get out of a hole.
  for (const level_check::Cell& cell : Analysed(GetParam(), lines).deadEnds)
    ADD_FAILURE() << Name() << " row " << cell.r << " column " << cell.c
                  << ": the player can get here but never on to the door";
}

TEST_P(ShippedLevel, NoEnemyStartsNextToThePlayer) {
  for (const level_check::Cell& enemy : level_check::EnemiesNearStart(lines))
    ADD_FAILURE() << Name() << " row " << enemy.r << " column " << enemy.c
                  << ": an enemy starts right next to the player's start";
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShippedLevel, testing::Range(0, rules::kLevelCount),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

// ---------------------------------------------------------------------------
// The format rules on broken files

using Grid = std::vector<std::string>;

// The small level with its start and door, and one rule broken in it.
struct FormatCase {
  const char* name;
  std::function<void(Grid&)> breakRule;
  const char* problem;  // the line the check gives for it
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kBrokenRules[] = {
    {"UnknownCellCode", [](Grid& g) { g[21][7] = 'X'; },
     "Bad row 21 column 7: 'X' is not a cell code"},
    {"ShortRow", [](Grid& g) { g[5].pop_back(); },
     "Bad row 5: 43 characters, the first line has 44"},
    {"OpenLeftEdge", [](Grid& g) { g[10][0] = '.'; },
     "Bad row 10 column 0: the edge must be a wall"},
    {"PlatformInTheTopEdge", [](Grid& g) { g[0][20] = 'P'; },
     "Bad row 0 column 20: the edge must be a wall"},
    {"TwoStarts", [](Grid& g) { g[21][6] = 'S'; }, "Bad: 2 'S' cells, not 1"},
    {"NoDoor", [](Grid& g) { g[21][14] = '.'; }, "Bad: 0 'D' cells, not 1"},
    {"TooFewRows", [](Grid& g) { g.erase(g.begin() + 1); }, "Bad: 22 rows, fewer than 23"},
    {"TooFewColumns",
     [](Grid& g) {
       for (std::string& line : g) line = line.substr(0, 30) + "W";
     },
     "Bad: 31 columns, fewer than 40"},
};

class BrokenRule : public testing::TestWithParam<FormatCase> {};

TEST_P(BrokenRule, IsNamedWithItsRowAndColumn) {
  Grid lines = SmallLevel({".S...........D", kFloor});
  GetParam().breakRule(lines);
  const std::string problems = Joined(level_check::FormatProblems("Bad", lines));
  EXPECT_NE(problems.find(GetParam().problem), std::string::npos) << problems;
}

INSTANTIATE_TEST_SUITE_P(LevelCheckFormat, BrokenRule, testing::ValuesIn(kBrokenRules),
                         harness::CaseName());

TEST(LevelCheckFormat, AcceptsAWellFormedLevel) {
  EXPECT_TRUE(level_check::FormatProblems("Good", SmallLevel({".S.....C.....D", kFloor})).empty());
}

TEST(LevelCheckFormat, ReadsCarriageReturnLineFeedLikeLineFeed) {
  std::vector<std::string> lf = level_check::SplitLines("WWW\nW.W\nWWW\n");
  std::vector<std::string> crlf = level_check::SplitLines("WWW\r\nW.W\r\nWWW\r\n");
  std::vector<std::string> unterminated = level_check::SplitLines("WWW\nW.W\nWWW");
  EXPECT_EQ(lf, (std::vector<std::string>{"WWW", "W.W", "WWW"}));
  EXPECT_EQ(crlf, lf);
  EXPECT_EQ(unterminated, lf);
  // An empty line before the last line feed is a row of its own, and too short.
  EXPECT_EQ(level_check::SplitLines("WWW\n\n").size(), 2u);
}

// ---------------------------------------------------------------------------
// The reachability analysis on grids that are and are not finishable

// The rows at the bottom of a small level, and whether the reach model finds
// a way from its start to its door.
struct DoorCase {
  const char* name;
  Grid bottom;
  bool reachable;
};

void PrintTo(const DoorCase& c, std::ostream* os) { *os << c.name; }

const DoorCase kDoors[] = {
    {"LedgeTwoTilesUpIsWithinAJump",
     {
         "............D",
         "..........WWWWW",
         ".S........WWWWW",
         kFloor,
     },
     true},
    {"SheerWallThreeTilesHighCannotBeClimbed",
     {
         "............D",
         "..........WWWWW",
         "..........WWWWW",
         ".S........WWWWW",
         kFloor,
     },
     false},
    {"PlatformsThreeRowsApartAreOutOfReach",
     {
         "......................D",
         "..................PPPPPP",
         "",
         "",
         ".............PPPP",
         "",
         "",
         ".........PPP",
         "",
         "",
         ".....PPP",
         "",
         ".S",
         kFloor,
     },
     false},
    {"SealedRoom",
     {
         "..........WWWWW",
         ".S........W..DW",
         "..........WWWWW",
         kFloor,
     },
     false},
    // Standing on a platform roof, Down drops the player into the room.
    {"RoomUnderAPlatformRoof",
     {
         "..........WPPPW",
         ".S........W..DW",
         kFloor,
     },
     true},
    {"RoomUnderAWallRoof",
     {
         "..........WWWWW",
         ".S........W..DW",
         kFloor,
     },
     false},
    // Gaps in the bottom row are deadly: falling into one ends the run.
    {"PitTooWideForAnyJump", {StartAndDoor(1, 40), Pit(3, 36), Pit(3, 36)}, false},
    {"PitWithAFloorBelow", {StartAndDoor(1, 40), Pit(3, 36), kFloor}, true},
    {"ShortPit", {StartAndDoor(1, 40), Pit(20, 4), Pit(20, 4)}, true},
    // Twelve tiles of floor are run-up enough for twenty tiles of pit, three are not.
    {"LongPitWithARunUp", {StartAndDoor(1, 40), Pit(14, 20), Pit(14, 20)}, true},
    {"LongPitWithoutARunUp", {StartAndDoor(1, 40), Pit(3, 20), Pit(3, 20)}, false},
};

class DoorReach : public testing::TestWithParam<DoorCase> {};

TEST_P(DoorReach, IsFoundWhereThePlayerCanGo) {
  EXPECT_EQ(Analyse(SmallLevel(GetParam().bottom)).doorReachable, GetParam().reachable);
}

INSTANTIATE_TEST_SUITE_P(LevelCheckReach, DoorReach, testing::ValuesIn(kDoors),
                         harness::CaseName());

TEST(LevelCheckReach, AWidePitLeavesOnlyTheFloorBeforeIt) {
  LevelReach::Summary wide = Analyse(SmallLevel({StartAndDoor(1, 40), Pit(3, 36), Pit(3, 36)}));
  EXPECT_EQ(wide.standingCells, 3) << "only the three cells of floor left of the pit";
}

TEST(LevelCheckReach, CountsOnlyCoinsTakenOnAWayToTheDoor) {
  // Four coins: two on the way, one sealed away, one at the bottom of a shaft
  // the player can fall into but never leave.
  LevelReach::Summary reach = Analyse(SmallLevel({
      "....................WWW",
      ".S..C....C.........WWCW.....D",
      "WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "WWWWWWWWWWWWWCWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      kFloor,
  }));
  EXPECT_TRUE(reach.doorReachable);
  EXPECT_EQ(reach.coins, 4);
  EXPECT_EQ(reach.coinsNeeded, 2);
  EXPECT_EQ(reach.coinsReachable, 3) << "the shaft's coin can be taken, the sealed one not";
  EXPECT_EQ(reach.coinsOnRoute, 2) << "the shaft's coin leaves the player stuck below the door";
  ASSERT_EQ(reach.unreachableCoins.size(), 1u);
  EXPECT_EQ(reach.unreachableCoins[0].c, 22);
  EXPECT_EQ(reach.unreachableCoins[0].r, 18);
}

TEST(LevelCheckReach, FindsDeadEnds) {
  // A shaft three tiles deep in the floor: the player can fall in, not out.
  std::vector<std::string> shaft = SmallLevel({
      StartAndDoor(1, 40),
      "WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      "WWWWWWWWWWWWW.WWWWWWWWWWWWWWWWWWWWWWWWWWWW",
      kFloor,
  });
  LevelReach::Summary reach = Analyse(shaft);
  EXPECT_TRUE(reach.doorReachable);
  ASSERT_EQ(reach.deadEnds.size(), 1u);
  EXPECT_EQ(reach.deadEnds[0].c, 14);
  EXPECT_EQ(reach.deadEnds[0].r, 21);
  // Two tiles deep it is only a dip.
  shaft.erase(shaft.begin() + 19);
  shaft.insert(shaft.begin() + 1, shaft[1]);
  EXPECT_TRUE(Analyse(shaft).deadEnds.empty());
}

TEST(LevelCheckReach, AskedForMoreCoinsThanTheWayOffersItFallsShort) {
  // Three coins, two needed, but two of them are behind a three-tile wall.
  LevelReach::Summary reach = Analyse(SmallLevel({
      "............WWWWWWWWWWWWWW",
      "............W.....C..C...W",
      "............W...WWWWWWWWWW",
      ".S...C.....DW...W",
      kFloor,
  }));
  EXPECT_TRUE(reach.doorReachable);
  EXPECT_EQ(reach.coinsNeeded, 2);
  EXPECT_LT(reach.coinsOnRoute, reach.coinsNeeded);
}

TEST(LevelCheck, FlagsEnemiesBesideTheStart) {
  EXPECT_EQ(level_check::EnemiesNearStart(SmallLevel({".S..E........D", kFloor})).size(), 1u);
  EXPECT_TRUE(level_check::EnemiesNearStart(SmallLevel({".S........E..D", kFloor})).empty());
}

}  // namespace
