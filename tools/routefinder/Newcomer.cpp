#include "Newcomer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RouteRun.h"
#include "Touchdown.h"
#include "actors/Door.h"
#include "actors/Enemy.h"
#include "actors/Player.h"
#include "app/GameInstance.h"
#include "base/Rules.h"
#include "game/Game.h"
#include "level/Level.h"
#include "level/LevelFormat.h"

namespace {
constexpr int kFirstStep = 10;         // a moment to see the level before running
constexpr int kTapSteps = 8;           // a jump is a short press
constexpr int kJumpPause = 30;         // steps between jumps: the last one has to come down
constexpr int kBlockedSteps = 12;      // standing still this long against something: jump
constexpr float kEdgeReach = 12.0f;    // pixels from a pit's edge at which the jump comes
constexpr float kSightAhead = 320.0f;  // pixels: an enemy this close ahead is shot at
constexpr float kSameFloor = 40.0f;    // pixels up or down that count as the player's floor
constexpr int kStuckSteps = 10 * rules::kStepsPerSecond;
constexpr int kMostSteps = 180 * rules::kStepsPerSecond;

// True when the column holds nothing to stand on from row down to the
// bottom: a pit, not a step down.
bool PitBelow(const Level& level, int column, int row) {
  for (int r = row; r < level.rows; ++r) {
    const char cell = level.Cell(column, r);
    if (cell == level_format::kWall || cell == level_format::kPlatform) return false;
  }
  return true;
}

// A pit opens just ahead of the player's front edge.
bool PitAhead(const Level& level, const Player& hero) {
  const Sprite* box = hero.CurrentFrame();
  const float front = hero.x + static_cast<float>(box->width);
  const int column = static_cast<int>((front + kEdgeReach) / rules::kTileSize);
  const int underFeet =
      static_cast<int>((hero.y + static_cast<float>(box->height)) / rules::kTileSize);
  return column != static_cast<int>(front / rules::kTileSize) && PitBelow(level, column, underFeet);
}

bool EnemyAhead(const Game& game, const Player& hero) {
  return std::any_of(game.enemies.begin(), game.enemies.end(), [&hero](const auto& enemy) {
    const float ahead = enemy->x - hero.x;
    return ahead > 0.0f && ahead < kSightAhead && std::fabs(enemy->y - hero.y) < kSameFloor;
  });
}
}  // namespace

NewcomerOutcome PlayAsNewcomer(GameInstance& instance, int levelNumber, unsigned seed) {
  NewcomerOutcome outcome;
  RouteRun run(instance);
  if (!run.Start(levelNumber, seed)) return outcome;
  outcome.started = true;
  outcome.goldNeeded = run.GoldNeeded();
  const Level& level = *instance.game->level;
  const float width = static_cast<float>(level.columns * rules::kTileSize);
  const int doorColumn = level.door ? static_cast<int>(level.door->x) / rules::kTileSize : -1;
  const int doorRow = level.door ? static_cast<int>(level.door->y) / rules::kTileSize : -1;
  float furthest = 0.0f;
  int furthestStep = 0;
  float lastX = 0.0f;
  int stillSteps = 0;
  int jumpStep = -kJumpPause;
  while (!run.Over() && run.Alive() && run.StepsRun() < kMostSteps &&
         run.StepsRun() - furthestStep < kStuckSteps) {
    const Player& hero = run.Hero();
    const int step = run.StepsRun();
    if (step >= kFirstStep) run.Send(RouteKey::Right, true);
    if (run.Held(RouteKey::Jump) && step - jumpStep >= kTapSteps) run.Send(RouteKey::Jump, false);
    stillSteps = hero.x > lastX + 1.0f ? 0 : stillSteps + 1;
    if (hero.x > lastX + 1.0f) lastX = hero.x;
    const bool grounded = OnGround(level, hero);
    if (step >= kFirstStep && grounded && step - jumpStep >= kJumpPause &&
        (stillSteps >= kBlockedSteps || PitAhead(level, hero))) {
      run.Send(RouteKey::Jump, true);
      jumpStep = step;
      stillSteps = 0;
    }
    run.Send(RouteKey::Shoot, EnemyAhead(*instance.game, hero));
    // At the door: its cell, or just over or past it (a jump at full speed
    // flies over a door one tile wide; a step back would enter it).
    if (std::abs(static_cast<int>(hero.x) / rules::kTileSize - doorColumn) <= 1 &&
        std::abs(static_cast<int>(hero.y) / rules::kTileSize - doorRow) <= 2)
      outcome.atDoor = true;
    if (hero.x > furthest + 1.0f) {
      furthest = hero.x;
      furthestStep = step;
    }
    run.Step();
  }
  outcome.doorEntered = run.DoorEntered();
  outcome.dead = !run.Over() && !run.Alive();
  outcome.gold = run.LastPlayer().placedGold;
  outcome.atDoor = outcome.atDoor || outcome.doorEntered;
  outcome.reached = outcome.atDoor ? 1.0 : std::min(1.0, static_cast<double>(furthest / width));
  return outcome;
}
