// Every shipped level can be finished by a person: its committed input route
// keeps a person's pace, and replayed on the real game from the shipped level
// file and sprite lists, as written and with every key change moved at random
// by a person's timing error, it reaches the door with enough gold from the
// level's own coins, and the door records the level's score and time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Judge.h"
#include "LevelReport.h"
#include "LevelSurvey.h"
#include "Newcomer.h"
#include "PersonModel.h"
#include "PrivateRunFolder.h"
#include "Route.h"
#include "RouteFigures.h"
#include "RouteRun.h"
#include "actors/Player.h"
#include "base/Rules.h"
#include "frontend/GameData.h"
#include "harness/GameHarness.h"
#include "harness/TestContent.h"

namespace {
namespace fs = std::filesystem;
using harness::GameSession;
constexpr int kNoRecord = -1;  // what a read leaves when the save lacks the key
// Replays of every route with its level's timing error, beside the route as
// written; none under the sanitizers, where a replay takes several times as
// long and the timing says nothing about memory.
#ifdef __SANITIZE_ADDRESS__
constexpr int kJitteredReplays = 0;
#else
constexpr int kJitteredReplays = 1;
#endif

int Stored(const std::string& key) {
  int value = kNoRecord;
  ReadValue(key.c_str(), value);
  return value;
}

std::string Describe(const RouteOutcome& outcome, const Route& route) {
  std::ostringstream text;
  text << "after " << outcome.stepsRun << " of " << route.steps << " steps the player was ";
  if (!outcome.last.alive) {
    text << "dead";
  } else {
    text << "at (" << outcome.last.x << ", " << outcome.last.y << "), tile ("
         << static_cast<int>(outcome.last.x) / rules::kTileSize << ", "
         << static_cast<int>(outcome.last.y) / rules::kTileSize << "), health "
         << outcome.last.health;
  }
  text << ", holding " << outcome.last.gold << " gold of " << outcome.goldNeeded << " needed";
  return text.str();
}

// A route file of a level and how it is played: 0 as written, n > 0 with
// every key change moved at random by up to the level's timing error (seed n).
struct Replay {
  int level;
  std::string path;
  int variant;
};

// How a case is named in test listings: the route file and the timing.
void PrintTo(const Replay& replay, std::ostream* out) {
  *out << fs::path(replay.path).filename().string()
       << (replay.variant == 0 ? " as written"
                               : " jittered, seed " + std::to_string(replay.variant));
}

std::vector<Replay> AllReplays() {
  std::vector<Replay> replays;
  for (int level = 0; level < rules::kLevelCount; ++level) {
    for (const std::string& path : LevelRouteFiles(ILSMARK_ROUTES_DIR, level))
      for (int variant = 0; variant <= kJitteredReplays; ++variant)
        replays.push_back({level, path, variant});
  }
  return replays;
}

class RouteReplay : public ::testing::TestWithParam<Replay> {};

// Three main routes, to the door with the gold it asks, in three worlds
// (seeds) for every level, and a route that takes every coin: every coin in
// the game can be taken by a person.
TEST(RouteFiles, EveryLevelHasMainRoutesForThreeWorldsAndAFullRoute) {
  for (int level = 0; level < rules::kLevelCount; ++level) {
    std::set<unsigned> mainSeeds;
    int fullRoutes = 0;
    for (const std::string& path : LevelRouteFiles(ILSMARK_ROUTES_DIR, level)) {
      Route route;
      std::string error;
      ASSERT_TRUE(ReadRoute(path, route, error)) << error;
      if (route.goal == RouteGoal::Door)
        mainSeeds.insert(route.seed);
      else
        ++fullRoutes;
    }
    EXPECT_GE(mainSeeds.size(), 3u) << "level " << level + 1 << ": main routes in three worlds";
    EXPECT_GE(fullRoutes, 1) << "level " << level + 1 << ": a route that takes every coin";
  }
}

TEST_P(RouteReplay, ReachesTheDoorWithEnoughGold) {
  const Replay& replay = GetParam();
  const int level = replay.level;
  Route route;
  std::string error;
  ASSERT_TRUE(ReadRoute(replay.path, route, error)) << error;
  ASSERT_EQ(route.level, level) << replay.path << " is a route for another level";
  EXPECT_EQ(BreaksPersonModel(route), "") << replay.path << " is not played at a person's pace";
  if (replay.variant > 0)
    route = Jittered(route, static_cast<unsigned>(replay.variant),
                     person::kLevelTimingErrorSteps[level]);

  GameSession session(route.seed);
  session.folder.Write("Resources/Data/GameData.txt", harness::FreshSave());
  // Without the font, as the route tool replays (the console lines it
  // causes are captured).
  fs::remove(session.folder.Path() + "/Resources/Assets");  // the link, not what it points to
  LinkAssets(harness::RunDir() + "/Resources/Assets", session.folder.Path() + "/Resources/Assets",
             false);
  RouteOutcome outcome;
  {
    harness::CaptureStdout console;
    outcome = ReplayRoute(route, session.instance);
  }
  ASSERT_TRUE(outcome.started) << "the game refused Level" << level << ".txt";

  EXPECT_TRUE(outcome.doorEntered)
      << "Level " << level << ": the route did not reach the door: " << Describe(outcome, route);
  // Enemies drop coins at random: the route must not need them.
  EXPECT_GE(outcome.last.placedGold, outcome.goldNeeded)
      << "the level's own coins did not pay for the door: " << Describe(outcome, route);
  // What the door stored: the gold held at the door (a coin taken in the
  // door's own step counts, so it may exceed the gold seen before that step)
  // and a time below the default.
  const std::string prefix = "Level" + std::to_string(level);
  const int score = Stored(prefix + " Score");
  EXPECT_GE(score, outcome.goldNeeded)
      << "the door recorded " << score << " gold: " << Describe(outcome, route);
  EXPECT_GE(score, outcome.last.gold) << "the door recorded less gold than the player held";
  EXPECT_LT(Stored(prefix + " Time"), kDefaultTime)
      << "the door did not record a time: " << Describe(outcome, route);
  if (level + 1 < rules::kLevelCount) {
    EXPECT_EQ(Stored(kLevelReachedKey), level + 1) << "the next level was not unlocked";
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, RouteReplay, ::testing::ValuesIn(AllReplays()),
                         [](const ::testing::TestParamInfo<Replay>& info) {
                           std::string name = fs::path(info.param.path).stem().string();
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           const int variant = info.param.variant;
                           return name +
                                  (variant == 0 ? "" : "_Jittered" + std::to_string(variant));
                         });

}  // namespace

namespace {
// A 40 × 23 level of rock with one corridor three tiles high along the
// bottom: a block one tile high, a wall two tiles high further on, and an
// enemy sealed in a pocket of rock above the corridor.
std::vector<std::string> ReportLevel() {
  std::vector<std::string> lines(23, std::string(40, 'W'));
  for (int r = 19; r <= 21; ++r)
    for (int c = 1; c <= 38; ++c) lines[r][c] = '.';
  lines[21][2] = 'S';
  lines[21][8] = 'W';                   // the block
  lines[20][14] = lines[21][14] = 'W';  // the wall
  lines[17][12] = 'E';                  // sealed in rock over the corridor: it can never reach it
  lines[21][37] = 'D';
  return lines;
}
}  // namespace

// The level report's figures for one route on a made-up level, where walls
// decide where every move ends: a walk right into the block, a jump over it
// into the wall, a shot into that wall, a walk back left into the block.
TEST(LevelReport, FiguresOfAMadeUpLevel) {
  GameSession session(1);
  session.WriteLevel(0, harness::LevelText(ReportLevel()));
  Route route;
  route.level = 0;
  route.steps = 700;
  route.events = {{10, true, RouteKey::Right},  {110, false, RouteKey::Right},
                  {200, true, RouteKey::Jump},  {208, false, RouteKey::Jump},
                  {200, true, RouteKey::Right}, {300, false, RouteKey::Right},
                  {400, true, RouteKey::Shoot}, {408, false, RouteKey::Shoot},
                  {460, true, RouteKey::Left},  {580, false, RouteKey::Left}};
  std::stable_sort(route.events.begin(), route.events.end(),
                   [](const RouteEvent& a, const RouteEvent& b) { return a.step < b.step; });
  fs::remove(session.folder.Path() + "/Resources/Assets");  // the link, not what it points to
  LinkAssets(harness::RunDir() + "/Resources/Assets", session.folder.Path() + "/Resources/Assets",
             false);
  RouteFigures figures;
  {
    harness::CaptureStdout console;
    figures = MeasureRoute(route, session.instance, true,
                           harness::RunDir() + "/Resources/Assets/DejaVuSans.ttf");
  }
  ASSERT_TRUE(figures.started);
  EXPECT_FALSE(figures.finished) << "the route never reaches the door";
  EXPECT_EQ(figures.steps, 700);
  EXPECT_NEAR(figures.keyChangesPerSecond, 10 / 5.6, 1e-9);

  ASSERT_EQ(figures.moves.size(), 4u);
  const char* shapes[] = {"walk right +5 +0", "jump right +6 +0", "shot none +0 +0",
                          "walk left -4 +0"};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(figures.moves[i].Shape(), shapes[i]) << "move " << i;
  EXPECT_EQ(figures.LongestRun(), 1);
  EXPECT_EQ(figures.Landings(), 1) << "only the jump lands";
  EXPECT_EQ(figures.UnseenLandings(), 0) << "the whole corridor is on screen";
  EXPECT_EQ(figures.LandingsNearEnemies(), 1)
      << "the jump comes down a tile or two from the pocket";
  EXPECT_DOUBLE_EQ(figures.ClimbingSeconds(), 0.0);
  EXPECT_EQ(figures.shots, 1);
  EXPECT_EQ(figures.ammoBeforeShooting, 10) << "a level starts with ten shots";
  EXPECT_EQ(figures.killsByShots, 0);
  EXPECT_TRUE(figures.enemyKinds == "beetle" || figures.enemyKinds == "stalker" ||
              figures.enemyKinds == "bird")
      << "the one enemy's kind, not '" << figures.enemyKinds << "'";
  EXPECT_EQ(figures.health, rules::kFullHealth);
  // The arrows: 100 + 100 steps right, towards the door, then 120 left, away.
  EXPECT_EQ(figures.arrowSteps, 320);
  EXPECT_EQ(figures.awaySteps, 120);

  // A frame every half second: 700 steps hold 11. The window shows the whole
  // level; the corridor's air is all the black there is, and none of it is
  // in the top half.
  ASSERT_EQ(figures.black.size(), 11u);
  const double air = (3.0 * 38 - 3) * 32 * 32 / (1.0 * rules::kWindowWidth * rules::kWindowHeight);
  for (size_t i = 0; i < figures.black.size(); ++i) {
    EXPECT_NEAR(figures.black[i], air, 0.01) << "frame " << i;
    EXPECT_EQ(figures.topBlack[i], 0.0) << "frame " << i;
  }

  EXPECT_EQ(figures.enemiesInView, 1) << "the sealed enemy is on screen all the time";
  EXPECT_EQ(figures.coinGold, 0) << "the level has no coins";
  EXPECT_TRUE(figures.coinsLeft.empty());
  // The player went from the start to the wall and no further.
  EXPECT_EQ(figures.crossed.count({21, 2}), 1u) << "the start";
  EXPECT_EQ(figures.crossed.count({21, 13}), 1u) << "against the wall";
  EXPECT_EQ(figures.crossed.count({21, 15}), 0u) << "beyond the wall";

  // Two main routes and a full one: the full route counts apart.
  // Coins count as off the main way only when no main route takes them.
  RouteFigures full = figures;
  full.goal = RouteGoal::EveryCoin;
  RouteFigures other = figures;
  figures.coinsLeft = {{1, 1}, {2, 2}};
  other.coinsLeft = {{2, 2}, {3, 3}};
  const LevelRow row = Summarise(0, {figures, full, other}, 3);
  EXPECT_EQ(row.mainCoinsLeft, (std::vector<TileCell>{{2, 2}})) << "left by both main routes";
  EXPECT_EQ(row.mainCrossed, figures.crossed);
  EXPECT_EQ(row.routes, 2);
  EXPECT_EQ(row.finished, 0);
  EXPECT_EQ(row.fullRoutes, 1);
  EXPECT_EQ(row.fullFinished, 0);
  EXPECT_NEAR(row.fullSeconds, 5.6, 1e-9);
  EXPECT_EQ(row.tolerance, 3);
  EXPECT_EQ(row.shots, 2) << "the full route's shot is not counted";
  EXPECT_EQ(row.enemiesInView, 1);
  EXPECT_NEAR(row.blackMedian, air, 0.01);
  EXPECT_NEAR(row.awayShare, 120.0 / 320, 1e-9);
  const std::string table = FormatReport({row}, true);
  EXPECT_EQ(table.rfind("| level | routes | time s |", 0), 0u) << table;
  EXPECT_NE(table.find("| 1 | 0/2 | 5.6 |"), std::string::npos) << table;
  EXPECT_NE(table.find("| level | size | stand rows |"), std::string::npos) << table;
  EXPECT_NE(table.find("| main coins/all | one place | on screen |"), std::string::npos) << table;
  EXPECT_NE(table.find("| 0/0 (0%) | 0/0 (0%) | 1 | 0/1, 5.6 s |"), std::string::npos) << table;
}

// Coins off the main way, grouped by the floor they lie on: a floor west of
// a well three tiles wide with three coins (one hung in the air over it), a
// stone over the well's east lip, and a floor beyond with three more coins.
TEST(LevelReport, CoinsInOnePlaceOfAMadeUpLevel) {
  std::vector<std::string> level = {"WWWWWWWWWWWWWWWWWWWW", "W..C...............W",
                                    "W..................W", "W.CC.C...WC...C..C.W",
                                    "WWWWWW...WWWWWWWWWWW", "WWWWWW...WWWWWWWWWWW",
                                    "WWWWWWWWWWWWWWWWWWWW"};
  const std::vector<TileCell> coins = {{1, 3}, {3, 2}, {3, 3}, {3, 5}, {3, 10}, {3, 14}, {3, 17}};
  EXPECT_EQ(CoinsInOnePlace(level, {}, coins), 7) << "the stone and the well are jumped";
  EXPECT_EQ(CoinsInOnePlace(level, {{3, 14}}, coins), 6) << "a coin a main route crossed";
  EXPECT_EQ(CoinsInOnePlace(level, {{3, 11}, {3, 12}, {3, 13}, {3, 14}, {3, 15}}, coins), 5)
      << "a main route's landing parts the east floor";
  for (int r = 3; r <= 5; ++r) level[r][9] = '.';  // the well four tiles wide
  EXPECT_EQ(CoinsInOnePlace(level, {}, coins), 4) << "too wide to join its sides";
}

// A first-time player on the made-up level: Right held, a jump at the block
// and at the wall, through the door (the level has no coins to ask for); a
// wall three tiles high stops it for good; sealed coins leave it at the door
// without the gold.
TEST(LevelReport, ANewcomerOnAMadeUpLevel) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> walls;  // (column, row) made rock
    std::vector<std::pair<int, int>> coins;
    bool finished;
    bool atDoor;
    double reached;
  };
  const Case cases[] = {
      {"open", {}, {}, true, true, 1.0},
      {"a wall too high", {{14, 19}}, {}, false, false, (14 * 32 - 24) / (40.0 * 32)},
      {"coins sealed in rock", {}, {{30, 5}, {31, 5}}, false, true, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameSession session(1);
    std::vector<std::string> lines = ReportLevel();
    for (const auto& [column, row] : c.walls) lines[row][column] = 'W';
    for (const auto& [column, row] : c.coins) lines[row][column] = 'C';
    session.WriteLevel(0, harness::LevelText(lines));
    fs::remove(session.folder.Path() + "/Resources/Assets");  // without the font, as the tool plays
    LinkAssets(harness::RunDir() + "/Resources/Assets", session.folder.Path() + "/Resources/Assets",
               false);
    NewcomerOutcome outcome;
    {
      harness::CaptureStdout console;
      outcome = PlayAsNewcomer(session.instance, 0, 1);
    }
    ASSERT_TRUE(outcome.started);
    EXPECT_EQ(outcome.Finished(), c.finished);
    EXPECT_EQ(outcome.atDoor, c.atDoor);
    EXPECT_FALSE(outcome.dead);
    EXPECT_EQ(outcome.gold, 0);
    EXPECT_NEAR(outcome.reached, c.reached, 0.01);
  }
}

// The shape of the small example level of the level format: two rows of
// platforms, two coins, an enemy; and the share of its pieces that other
// levels hold.
TEST(LevelReport, ShapeOfAMadeUpLevel) {
  const std::vector<std::string> level = {"WWWWWWWWWWWW", "W.........DW", "W....C..PPPW",
                                          "W..PPP.....W", "WS....E..C.W", "WWWWWWWWWWWW"};
  const LevelSurvey survey = SurveyLevel(level);
  EXPECT_EQ(survey.columns, 12);
  EXPECT_EQ(survey.rows, 6);
  EXPECT_EQ(survey.coins, 2);
  EXPECT_EQ(survey.enemies, 1);
  EXPECT_EQ(survey.items, 0);
  EXPECT_EQ(survey.coinTop, 2);
  EXPECT_EQ(survey.coinBottom, 4);
  EXPECT_EQ(survey.CoinSpan(), 3);
  // Only floors the player can get to count: the platforms by the door lie
  // a tile under the ceiling, where no jump the reach model counts on lands.
  EXPECT_EQ(survey.standTop, 2) << "on the lower platforms";
  EXPECT_EQ(survey.standBottom, 4) << "on the floor";
  EXPECT_EQ(survey.StandSpan(), 3);

  // Pieces are 8 columns wide and as high as the level here: five of them.
  std::vector<std::string> coinsMoved = level;
  coinsMoved[2][5] = '.';
  coinsMoved[4][2] = 'C';
  coinsMoved[4][6] = 'I';
  EXPECT_DOUBLE_EQ(SharedPieces(level, {coinsMoved}), 1.0) << "enemies, items, coins aside";
  std::vector<std::string> doorMoved = level;
  doorMoved[1][10] = '.';
  EXPECT_DOUBLE_EQ(SharedPieces(level, {doorMoved}), 3.0 / 5) << "the three left of the door";
  EXPECT_DOUBLE_EQ(SharedPieces(level, {doorMoved, coinsMoved}), 1.0);
  EXPECT_DOUBLE_EQ(SharedPieces(level, {}), 0.0);
  const std::vector<std::string> rock(6, std::string(12, 'W'));
  EXPECT_DOUBLE_EQ(SharedPieces(rock, {rock}), 0.0) << "solid rock is not a piece";
}

// How the route search weighs a place: a level with a coin on a platform
// over the upper floor, a drop from the upper floor's end down to a lower
// floor the player cannot climb back from, three coins and the door there.
// Past the drop with the platform's coin left behind, a plan for every coin
// can no longer come true, while a plan for the door is only nearer to it.
TEST(RouteSearchJudge, AOneWayDropPastACoinEndsAPlanForEveryCoin) {
  std::vector<std::string> lines(23, std::string(40, 'W'));
  for (int r = 10; r <= 15; ++r)
    for (int c = 1; c <= 20; ++c) lines[r][c] = '.';
  for (int r = 10; r <= 21; ++r)
    for (int c = 21; c <= 38; ++c) lines[r][c] = '.';
  lines[15][2] = 'S';
  for (int c = 8; c <= 10; ++c) lines[14][c] = 'P';
  lines[13][9] = 'C';
  lines[21][28] = lines[21][30] = lines[21][32] = 'C';
  lines[21][36] = 'D';
  for (const RouteGoal goal : {RouteGoal::EveryCoin, RouteGoal::Door}) {
    GameSession session(1);
    session.WriteLevel(0, harness::LevelText(lines));
    RouteRun run(session.instance);
    bool started = false;
    {
      harness::CaptureStdout console;
      started = run.Start(0, 1, goal);
    }
    ASSERT_TRUE(started);
    Judge judge(lines, run.GoldNeeded() + (goal == RouteGoal::Door ? rules::kGoldPerCoin : 0),
                run.GoldNeeded(), 0);
    for (int step = 0; step < 100; ++step) run.Step();  // settled at the start
    const double atStart = judge.Score(run);
    run.Send(RouteKey::Right, true);
    while (run.Alive() && run.Hero().x < 21 * rules::kTileSize) run.Step();
    run.Send(RouteKey::Right, false);
    for (int step = 0; step < 100; ++step) run.Step();
    ASSERT_TRUE(run.Alive());
    ASSERT_GT(run.Hero().y, 20 * rules::kTileSize) << "not down on the lower floor";
    ASSERT_LT(run.Hero().x, 28 * rules::kTileSize) << "stopped short of the lower floor's coins";
    if (goal == RouteGoal::EveryCoin)
      EXPECT_LT(judge.Score(run), atStart - 1e6);
    else
      EXPECT_GT(judge.Score(run), atStart);
  }
}
