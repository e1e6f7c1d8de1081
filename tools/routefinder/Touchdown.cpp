/*
 * Tells whether the player stands on a wall or a platform top, and records the player's corner and
 * feet cell at a move's first return to ground after leaving it.
 */
#include "Touchdown.h"

#include "actors/Player.h"
#include "base/Rules.h"
#include "level/Level.h"

bool OnGround(const Level& level, const Player& hero) {
  const Sprite* box = hero.CurrentFrame();
  const int x = static_cast<int>(hero.x);
  const int under = static_cast<int>(hero.y + static_cast<float>(box->height));
  const int feet = static_cast<int>(hero.y + static_cast<float>(box->height) - 1.0f);
  // A platform holds the feet only when their last pixel row and the row below fall in different
  // tiles.
  const bool onTop = feet / rules::kTileSize != under / rules::kTileSize;
  return level.WallInRow(x, box->width - 1, under) ||
         (onTop && level.PlatformInRow(x, box->width - 1, under));
}

void FeetCellOf(const Player& hero, int& column, int& row) {
  const Sprite* box = hero.CurrentFrame();
  column = static_cast<int>((hero.x + static_cast<float>(box->width) / 2.0f) / rules::kTileSize);
  row = static_cast<int>((hero.y + static_cast<float>(box->height - 1)) / rules::kTileSize);
}

void Touchdown::Follow(const Level& level, const Player& hero) {
  if (landed) return;
  if (!OnGround(level, hero)) {
    airborne = true;
    return;
  }
  // Still on the ground the move started from, so this is no landing yet.
  if (!airborne) return;
  landed = true;
  x = hero.x;
  y = hero.y;
  FeetCellOf(hero, column, row);
}
