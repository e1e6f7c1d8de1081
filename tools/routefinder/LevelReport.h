#pragma once

#include <set>
#include <string>
#include <vector>

#include "LevelSurvey.h"
#include "Newcomer.h"
#include "RouteFigures.h"

// One level's rows of the level report: what its main routes show a player,
// what its full routes (every coin) prove, and its shape as the file shows it.
struct LevelRow {
  int level = 0;
  int routes = 0;                    // main routes: to the door with the gold it asks
  int finished = 0;                  // main routes that reached the door with enough gold
  double seconds = 0.0;              // mean main route time
  double keyChangesPerSecond = 0.0;  // mean
  int tolerance = -1;                // steps: the least any route survives; -1 when not measured
  double blackMedian = 0.0, blackMax = 0.0, topBlackMedian = 0.0;  // shares of frames
  double climbingShare = 0.0;                                      // of the summed route time
  int longestRun = 0;           // moves of one shape in a row, the most in any route
  int shots = 0;                // fired in all routes
  int ammoBeforeShooting = -1;  // shots held before the first one fired, the least in any route
  int fewestKills = 0;          // enemies killed by shots, in the route with the fewest
  int health = 0;               // at the door, the least in any route
  int gold = 0;                 // at the door, the least in any route
  int goldNeeded = 0;
  int unseenLandings = 0;  // in all routes
  int landingsNearEnemies = 0;
  double awayShare = 0.0;  // of arrow-key time, holding the arrow away from the door
  double climbingSeconds = 0.0, totalSeconds = 0.0;  // summed over the main routes

  // What the level holds and how its main routes use it.
  LevelSurvey survey;
  double sharedPieces = 0.0;       // share of its windows found in another level
  int bestCoinGold = 0;            // the most gold from the level's own coins a main route takes
  std::set<TileCell> mainCrossed;  // tiles some main route's player crossed
  std::vector<TileCell> mainCoinsLeft;  // coins that no main route takes
  int coinsInOnePlace = 0;              // the most of those in one place (CoinsInOnePlace)
  int coinGold = 0;          // the gold of all its coins: the high score without enemy drops
  int enemiesInView = 0;     // the most enemies on screen at once along the main routes
  int fullRoutes = 0;        // routes that mean to take every coin
  int fullFinished = 0;      // those that did, and reached the door
  double fullSeconds = 0.0;  // their mean time
  NewcomerOutcome newcomer;  // how far a first-time player gets (PlayAsNewcomer)
};

// Puts a level's route figures together (main and full routes alike, told
// apart by their goal); tolerance is the least timing error its routes
// survive (-1 when not measured).
LevelRow Summarise(int level, const std::vector<RouteFigures>& figures, int tolerance);
// The most of coins that lie in one place off the main way. A coin lies on
// the floor tile under it (the reach model's standing cell); floor tiles
// that no main route crossed make one place when they lie at most a row
// apart and at most kPlaceGap columns of air apart: a step, a stone or a
// well a person jumps. A coin whose floor a main route crossed is on the
// main way, in no place.
constexpr int kPlaceGap = 3;
int CoinsInOnePlace(const std::vector<std::string>& lines, const std::set<TileCell>& crossed,
                    const std::vector<TileCell>& coins);
// The report as two tables, how the main routes play and the levels' shape:
// aligned text, or Markdown (a header, a rule and a row per level), each with
// a last row for all levels together.
std::string FormatReport(const std::vector<LevelRow>& rows, bool markdown);
