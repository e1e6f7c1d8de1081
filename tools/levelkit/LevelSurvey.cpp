/*
 * Counts a level's enemies, items and coins and the rows its coins span, and takes the top and
 * bottom standing rows from a LevelReach model of the level. It also measures how much of a level
 * repeats others. Each window of kPieceColumns by up to kPieceRows cells that is not all rock
 * becomes a string of its walls, platforms, start and door. The result is the share of the level's
 * windows found among the other levels' windows.
 */
#include "LevelSurvey.h"

#include <algorithm>
#include <unordered_set>

#include "LevelReach.h"
#include "level/LevelFormat.h"

namespace {
using namespace level_format;

// The cell as a piece shows it: rock, platforms, the start and the door as
// they are, and everything else (air, enemies, items, coins) as air.
char PieceCell(const std::vector<std::string>& lines, int column, int row) {
  const std::string& line = lines[row];
  // Cells past the end of a short line read as air.
  const char code = column < static_cast<int>(line.size()) ? line[column] : kAir;
  return code == kWall || code == kPlatform || code == kStart || code == kDoor ? code : kAir;
}

// Every window of the level that is not solid rock, as text.
std::vector<std::string> Pieces(const std::vector<std::string>& lines) {
  std::vector<std::string> pieces;
  const int rows = static_cast<int>(lines.size());
  // The width comes from the first line alone, so columns beyond it in longer lines are never
  // windowed.
  const int columns = rows > 0 ? static_cast<int>(lines[0].size()) : 0;
  // A level with fewer rows than kPieceRows gives windows of its full height.
  const int high = std::min(kPieceRows, rows);
  for (int top = 0; top + high <= rows; ++top) {
    for (int left = 0; left + kPieceColumns <= columns; ++left) {
      std::string piece;
      bool open = false;
      for (int r = top; r < top + high; ++r) {
        for (int c = left; c < left + kPieceColumns; ++c) {
          piece += PieceCell(lines, c, r);
          open = open || piece.back() != kWall;
        }
      }
      if (open) pieces.push_back(piece);
    }
  }
  return pieces;
}
}  // namespace

LevelSurvey SurveyLevel(const std::vector<std::string>& lines) {
  LevelSurvey survey;
  survey.rows = static_cast<int>(lines.size());
  survey.columns = survey.rows > 0 ? static_cast<int>(lines[0].size()) : 0;
  for (int r = 0; r < survey.rows; ++r) {
    for (char code : lines[r]) {
      if (code == kEnemy) ++survey.enemies;
      if (code == kItem) ++survey.items;
      if (code != kCoin) continue;
      ++survey.coins;
      // Rows are scanned top down, so coinTop takes the first coin's row and coinBottom is left at
      // the last.
      if (survey.coinTop < 0) survey.coinTop = r;
      survey.coinBottom = r;
    }
  }
  const LevelReach reach(lines);
  survey.standTop = reach.Check().highestStandingRow;
  survey.standBottom = reach.Check().lowestStandingRow;
  return survey;
}

double SharedPieces(const std::vector<std::string>& level,
                    const std::vector<std::vector<std::string>>& others) {
  const std::vector<std::string> own = Pieces(level);
  // A level with no open window shares nothing, which also keeps the division below from being by
  // zero.
  if (own.empty()) return 0.0;
  std::unordered_set<std::string> elsewhere;
  for (const auto& other : others)
    for (std::string& piece : Pieces(other)) elsewhere.insert(std::move(piece));
  // Repeated windows within the level each count, so the result is a share of window positions:
  // for example, 3 of 4 found elsewhere gives 0.75.
  const auto shared = std::count_if(
      own.begin(), own.end(), [&](const std::string& piece) { return elsewhere.count(piece) > 0; });
  return static_cast<double>(shared) / static_cast<double>(own.size());
}
