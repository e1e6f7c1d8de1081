#pragma once

#include <string>
#include <vector>

// The shape of a level as its file shows it: its size, the rows the player
// can stand on and the rows that hold coins, what it holds, and how much of
// it repeats pieces of other levels. The level report prints it.
struct LevelSurvey {
  int columns = 0;
  int rows = 0;
  int standTop = -1;  // the highest and lowest rows the player can reach and stand in; -1: none
  int standBottom = -1;
  int coinTop = -1;  // the highest and lowest rows holding a coin; -1: none
  int coinBottom = -1;
  int coins = 0;
  int enemies = 0;
  int items = 0;

  // Tile rows from the highest to the lowest, both counted; 0 when there are none.
  int StandSpan() const { return standTop < 0 ? 0 : standBottom - standTop + 1; }
  int CoinSpan() const { return coinTop < 0 ? 0 : coinBottom - coinTop + 1; }
};

// Surveys a level's lines; where the player can stand is the reach model's
// answer (cells it can get to from the start), not every floor in the file.
LevelSurvey SurveyLevel(const std::vector<std::string>& lines);

// A window is a piece of a level this many cells across and high (a screen's
// height in tiles, rounded up), at any place in it; enemies, items and coins
// are left out of it, and a window of nothing but rock is not a piece.
constexpr int kPieceColumns = 8;
constexpr int kPieceRows = 23;

// The share of level's windows that also occur somewhere in one of others:
// 0 for a level of its own, 1 for a copy.
double SharedPieces(const std::vector<std::string>& level,
                    const std::vector<std::vector<std::string>>& others);
