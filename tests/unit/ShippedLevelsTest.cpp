// The level check: every shipped level follows the file's rules (the house
// rules too), and the door and at least half the coins can be reached from
// the start with the moves the player surely has (see
// tools/levelkit/LevelCheck.h and LevelReach.h). The check itself is tested
// on small hand-made grids, so a broken level is shown to fail it with the
// line, column and sentence a player reads.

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

using Cell = LevelReach::Cell;

// The staged level's text; empty when the file is missing.
std::string ReadLevel(int number) {
  std::ifstream file(LevelPath(number), std::ios::binary);
  if (!file) return {};
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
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

// The text of a level file with these lines.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What the check prints about a level, named name, one finding a line.
std::vector<std::string> Printed(const std::string& name, const std::vector<LevelFinding>& found) {
  std::vector<std::string> printed;
  for (const LevelFinding& finding : found) printed.push_back(LevelCheck::Format(name, finding));
  return printed;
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
    text = ReadLevel(GetParam());
    ASSERT_FALSE(text.empty()) << LevelPath(GetParam()) << " is missing or empty";
    lines = LevelCheck::SplitLines(text);
  }
  std::string Name() const { return "Level" + std::to_string(GetParam()); }

  std::string text;
  std::vector<std::string> lines;
};

TEST_P(ShippedLevel, FollowsTheFileRulesAndTheHouseRules) {
  // The house rules too: no enemy beside the start, coins, a window's size.
  const LevelCheck check(text);
  EXPECT_TRUE(check.Problems().empty()) << Joined(Printed(Name(), check.Problems()));
}

TEST_P(ShippedLevel, DoorAndHalfTheCoinsCanBeReachedFromTheStart) {
  const LevelReach::Summary& reach = Analysed(GetParam(), lines);
  std::string unreachable;
  for (const Cell& coin : reach.unreachableCoins)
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
  for (const Cell& cell : Analysed(GetParam(), lines).deadEnds)
    ADD_FAILURE() << Name() << " row " << cell.r << " column " << cell.c
                  << ": the player can get here but never on to the door";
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
  const char* problem;  // the line the check prints for it
  bool playable;        // a house rule only: the game still plays the level
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

const FormatCase kBrokenRules[] = {
    {"UnknownCellCode", [](Grid& g) { g[21][7] = 'X'; },
     "Bad:22:8: 'X' is not a cell code: use W P S D E I C, or . for air", false},
    {"Space", [](Grid& g) { g[3][9] = ' '; },
     "Bad:4:10: a space is not a cell code: use W P S D E I C, or . for air", false},
    {"ShortLine", [](Grid& g) { g[5].pop_back(); },
     "Bad:6:44: this line has 43 cells, the first has 44: every line must be as long as the first",
     false},
    {"EmptyLastLine", [](Grid& g) { g.push_back(""); },
     "Bad:24:1: this line is empty, the first has 44: every line must be as long as the first",
     false},
    {"OpenLeftEdge", [](Grid& g) { g[10][0] = '.'; },
     "Bad:11:1: the left edge is open here: the top line and the first and last columns must be "
     "wall 'W', or the player could leave the level",
     false},
    {"PlatformsInTheTopEdge", [](Grid& g) { g[0].replace(20, 3, "PPP"); },
     "Bad:1:21: the top edge is open for 3 cells from here: the top line and the first and last "
     "columns must be wall 'W', or the player could leave the level",
     false},
    {"TwoStarts", [](Grid& g) { g[21][6] = 'S'; },
     "Bad:22:7: a second start 'S' (the first is at line 22, column 3): a level has exactly one",
     false},
    {"NoDoor", [](Grid& g) { g[21][14] = '.'; },
     "Bad: there is no door 'D': put one where the level ends", false},
    {"TooManyCells",
     [](Grid& g) {
       for (std::string& line : g) line.insert(1, 11000, line[1]);
     },
     "Bad: 11044 columns by 23 lines is 254012 cells, more than the 250000 the game loads", false},
    {"TooFewLines", [](Grid& g) { g.erase(g.begin() + 1); },
     "Bad: house rule: only 22 lines: the shipped levels are at least 23 high, a window's height "
     "(the game plays it)",
     true},
    {"TooFewColumns",
     [](Grid& g) {
       for (std::string& line : g) line = line.substr(0, 30) + "W";
     },
     "Bad: house rule: only 31 columns: the shipped levels are at least 40 wide (the game plays "
     "it)",
     true},
    {"NoCoins", [](Grid& g) { g[21][8] = '.'; },
     "Bad: house rule: no coins 'C': the door opens at once (the game plays it)", true},
    {"EnemyBesideTheStart", [](Grid& g) { g[21][6] = 'E'; },
     "Bad:22:7: house rule: an enemy starts within 5 columns and 2 lines of the start: give the "
     "player a moment before the first fight",
     true},
};

class BrokenRule : public testing::TestWithParam<FormatCase> {};

TEST_P(BrokenRule, IsNamedWithItsLineAndColumn) {
  Grid lines = SmallLevel({".S.....C.....D", kFloor});
  GetParam().breakRule(lines);
  const LevelCheck check(Text(lines));
  const std::vector<std::string> printed = Printed("Bad", check.Problems());
  EXPECT_EQ(printed, std::vector<std::string>{GetParam().problem});
  EXPECT_EQ(check.Playable(), GetParam().playable);
  EXPECT_EQ(check.Verdict().empty(), !GetParam().playable)
      << "the reach model answers for every level the game plays, and only for those";
}

INSTANTIATE_TEST_SUITE_P(LevelCheckFormat, BrokenRule, testing::ValuesIn(kBrokenRules),
                         harness::CaseName());

TEST(LevelCheckFormat, AcceptsAWellFormedLevel) {
  const LevelCheck check(Text(SmallLevel({".S.....C.....D", kFloor})));
  EXPECT_TRUE(check.Problems().empty()) << Joined(Printed("Good", check.Problems()));
  EXPECT_TRUE(check.Passes());
  EXPECT_EQ(Printed("Good", check.Verdict()),
            (std::vector<std::string>{
                "Good: the door can be reached from the start",
                "Good: 1 of the 1 coins can be taken on one way from the start to the door, which "
                "asks for 1"}));
}

TEST(LevelCheckFormat, AFileThatCannotBeReadOrIsEmptyIsNotPlayable) {
  const LevelCheck missing = LevelCheck::OfFile("/nonexistent/Level3.txt");
  EXPECT_EQ(
      Printed("Level3.txt", missing.Problems()),
      std::vector<std::string>{"Level3.txt: cannot read the file: No such file or directory"});
  const LevelCheck folder = LevelCheck::OfFile(".");
  EXPECT_EQ(Printed("x", folder.Problems()),
            std::vector<std::string>{"x: is a folder, not a level file"});
  const LevelCheck empty("");
  EXPECT_EQ(Printed("x", empty.Problems()),
            std::vector<std::string>{
                "x: the file is empty: a level is lines of cells, one character each"});
  EXPECT_FALSE(missing.Playable() || folder.Playable() || empty.Playable());
}

TEST(LevelCheckFormat, ReadsCarriageReturnLineFeedLikeLineFeed) {
  std::vector<std::string> lf = LevelCheck::SplitLines("WWW\nW.W\nWWW\n");
  std::vector<std::string> crlf = LevelCheck::SplitLines("WWW\r\nW.W\r\nWWW\r\n");
  std::vector<std::string> unterminated = LevelCheck::SplitLines("WWW\nW.W\nWWW");
  EXPECT_EQ(lf, (std::vector<std::string>{"WWW", "W.W", "WWW"}));
  EXPECT_EQ(crlf, lf);
  EXPECT_EQ(unterminated, lf);
  // An empty line before the last line feed is a row of its own, and too short.
  EXPECT_EQ(LevelCheck::SplitLines("WWW\n\n").size(), 2u);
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

TEST(LevelCheckReach, TheVerdictNamesWhatCannotBeReached) {
  // The door behind a wall three tiles high; a coin and an item sealed in
  // the rock above it; two coins and an enemy on the floor before it.
  const LevelCheck check(Text(SmallLevel({
      "...................WWWW",
      ".S.................WCIW",
      "..............WWWWWWWWW",
      "..............W",
      "....C....C.E..W.....D",
      kFloor,
  })));
  EXPECT_TRUE(check.Problems().empty()) << Joined(Printed("Walled", check.Problems()));
  EXPECT_FALSE(check.Passes());
  const std::vector<LevelFinding> verdict = check.Verdict();
  EXPECT_EQ(Printed("Walled", verdict),
            (std::vector<std::string>{
                "Walled:22:22: the door cannot be reached from the start with the moves a player "
                "surely has",
                "Walled:19:22: this coin can never be reached",
                "Walled:19:23: this item can never be reached",
            }));
  ASSERT_FALSE(verdict.empty());
  EXPECT_TRUE(verdict[0].bad);
}

}  // namespace
