/*
 * Turns per-route figures into the level report. Summarise folds one level's RouteFigures into a
 * LevelRow: routes with the Door goal are the main routes, added through AddMainRoute, and the
 * rest count as full routes. CoinsInOnePlace joins floor tiles that no main route crossed into
 * connected patches with a union-find over a map, and returns the largest coin count in any patch.
 * FormatReport lays the rows out as two tables, play and shape. Each table is driven by a Column
 * array, so Header and Line produce cells in the same order. Both tables end with an "all" line
 * that fills chosen column positions.
 */
#include "LevelReport.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "LevelReach.h"

namespace {
// Takes a copy, so sorting leaves the caller's vector alone. Empty gives 0. An even count gives
// the mean of the two middle values, so {1, 2, 3, 4} gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

std::string Percent(double share) {
  char text[16];
  // Rounded to a whole percent: 0.456 prints as "46%".
  std::snprintf(text, sizeof text, "%.0f%%", 100.0 * share);
  return text;
}

// "part/whole (share)".
std::string OutOf(int part, int whole) {
  // A zero whole prints 0% rather than dividing by zero, so 3 of 4 gives "3/4 (75%)" and 0 of 0
  // gives "0/0 (0%)".
  return std::to_string(part) + "/" + std::to_string(whole) + " (" +
         Percent(whole > 0 ? static_cast<double>(part) / whole : 0.0) + ")";
}

// A report column: its heading and the function that renders one row's cell. The capture-less
// lambdas in the tables convert to this function pointer.
struct Column {
  const char* title;
  std::string (*value)(const LevelRow&);
};

std::string Text(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// What a first-time player came to: through the door, at the door without
// enough gold, or dead or stuck some way in, with the gold held.
std::string Newcomer(const NewcomerOutcome& n) {
  // Not started shows "-". Finished is tested before atDoor, so a run through the door never reads
  // as short.
  if (!n.started) return "-";
  const std::string gold = std::to_string(n.gold) + "/" + std::to_string(n.goldNeeded);
  if (n.Finished()) return "door " + gold;
  if (n.atDoor) return "short at door " + gold;
  // For example, "died at 40% 20/50".
  return std::string(n.dead ? "died at " : "stuck at ") + Percent(n.reached) + " " + gold;
}

std::string Span(int top, int bottom) {
  // A top of -1 means none and shows "-". Otherwise the count includes both ends: rows 3 to 7 give
  // "5 (3-7)".
  if (top < 0) return "-";
  return std::to_string(bottom - top + 1) + " (" + std::to_string(top) + "-" +
         std::to_string(bottom) + ")";
}

// How the main routes play.
const Column kPlayColumns[] = {
    {"level", [](const LevelRow& r) { return std::to_string(r.level + 1); }},
    {"routes",
     [](const LevelRow& r) { return std::to_string(r.finished) + "/" + std::to_string(r.routes); }},
    {"time s", [](const LevelRow& r) { return Text("%.1f", r.seconds); }},
    {"keys/s", [](const LevelRow& r) { return Text("%.2f", r.keyChangesPerSecond); }},
    {"error",
     [](const LevelRow& r) {
       // A negative tolerance means none was found and shows "-".
       return r.tolerance < 0 ? std::string("-") : "±" + std::to_string(r.tolerance);
     }},
    {"black med", [](const LevelRow& r) { return Percent(r.blackMedian); }},
    {"black max", [](const LevelRow& r) { return Percent(r.blackMax); }},
    {"top black", [](const LevelRow& r) { return Percent(r.topBlackMedian); }},
    {"climb", [](const LevelRow& r) { return Percent(r.climbingShare); }},
    {"run", [](const LevelRow& r) { return std::to_string(r.longestRun); }},
    {"shots", [](const LevelRow& r) { return std::to_string(r.shots); }},
    {"ammo",
     [](const LevelRow& r) {
       // A negative value means no main route shot, and shows "-".
       return r.ammoBeforeShooting < 0 ? std::string("-") : std::to_string(r.ammoBeforeShooting);
     }},
    {"kills", [](const LevelRow& r) { return std::to_string(r.fewestKills); }},
    {"health", [](const LevelRow& r) { return std::to_string(r.health); }},
    {"gold/needed",
     [](const LevelRow& r) { return std::to_string(r.gold) + "/" + std::to_string(r.goldNeeded); }},
    {"unseen", [](const LevelRow& r) { return std::to_string(r.unseenLandings); }},
    {"near enemy", [](const LevelRow& r) { return std::to_string(r.landingsNearEnemies); }},
    {"away", [](const LevelRow& r) { return Percent(r.awayShare); }},
};

// The level's shape, what it holds, and how much of it the main routes use.
const Column kShapeColumns[] = {
    {"level", [](const LevelRow& r) { return std::to_string(r.level + 1); }},
    {"size",
     [](const LevelRow& r) {
       return std::to_string(r.survey.columns) + "x" + std::to_string(r.survey.rows);
     }},
    {"stand rows", [](const LevelRow& r) { return Span(r.survey.standTop, r.survey.standBottom); }},
    {"coin rows", [](const LevelRow& r) { return Span(r.survey.coinTop, r.survey.coinBottom); }},
    {"coins", [](const LevelRow& r) { return std::to_string(r.survey.coins); }},
    {"enemies", [](const LevelRow& r) { return std::to_string(r.survey.enemies); }},
    {"items", [](const LevelRow& r) { return std::to_string(r.survey.items); }},
    {"shared", [](const LevelRow& r) { return Percent(r.sharedPieces); }},
    {"main coins/all", [](const LevelRow& r) { return OutOf(r.bestCoinGold, r.coinGold); }},
    {"one place", [](const LevelRow& r) { return OutOf(r.coinsInOnePlace, r.survey.coins); }},
    {"on screen", [](const LevelRow& r) { return std::to_string(r.enemiesInView); }},
    {"full",
     [](const LevelRow& r) {
       // fullSeconds is already the mean over full routes, as Summarise computes it.
       if (r.fullRoutes == 0) return std::string("-");
       return std::to_string(r.fullFinished) + "/" + std::to_string(r.fullRoutes) + ", " +
              Text("%.1f s", r.fullSeconds);
     }},
    {"newcomer", [](const LevelRow& r) { return Newcomer(r.newcomer); }},
};

// The array size is a template parameter, so Header and Line always walk the same columns in the
// same order.
template <size_t N>
std::vector<std::string> Header(const Column (&columns)[N]) {
  std::vector<std::string> header;
  for (const Column& column : columns) header.push_back(column.title);
  return header;
}

template <size_t N>
std::vector<std::string> Line(const Column (&columns)[N], const LevelRow& row) {
  std::vector<std::string> line;
  for (const Column& column : columns) line.push_back(column.value(row));
  return line;
}

// A table's cells, aligned or as Markdown.
std::string Table(const std::vector<std::vector<std::string>>& cells, bool markdown) {
  // cells[0] is the header row, which FormatReport always puts first. Each width is the widest
  // cell in that column, header included.
  std::vector<size_t> widths(cells[0].size(), 0);
  for (const auto& line : cells)
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  std::string text;
  for (size_t l = 0; l < cells.size(); ++l) {
    for (size_t i = 0; i < cells[l].size(); ++i) {
      std::string cell = cells[l][i];
      // Plain text pads each cell to its column width plus two spaces. Markdown ignores widths.
      if (!markdown) cell.resize(widths[i] + 2, ' ');
      text += markdown ? "| " + cell + " " : cell;
    }
    text += markdown ? "|\n" : "\n";
    // Markdown needs a separator line after the header, with one "|---" per column.
    if (markdown && l == 0) {
      for (size_t i = 0; i < cells[0].size(); ++i) text += "|---";
      text += "|\n";
    }
  }
  return text;
}

// Adds the main routes' figures to row.
void AddMainRoute(LevelRow& row, const RouteFigures& f, std::vector<double>& black,
                  std::vector<double>& topBlack, int& arrowSteps, int& awaySteps) {
  // The first main route seeds the minimum fields, because the row's defaults are not route
  // values. The min calls below then leave them unchanged for this route.
  if (row.routes == 0) {
    row.fewestKills = f.killsByShots;
    row.health = f.health;
    row.gold = f.gold;
  }
  // routes is incremented before the mainCoinsLeft step below, so the test for 1 there catches the
  // first route.
  ++row.routes;
  // The last route's value stands.
  row.goldNeeded = f.goldNeeded;
  row.finished += f.finished ? 1 : 0;
  row.totalSeconds += f.Seconds();
  row.climbingSeconds += f.ClimbingSeconds();
  // Summed here, then divided by routes in Summarise to give a mean.
  row.keyChangesPerSecond += f.keyChangesPerSecond;
  black.insert(black.end(), f.black.begin(), f.black.end());
  topBlack.insert(topBlack.end(), f.topBlack.begin(), f.topBlack.end());
  row.longestRun = std::max(row.longestRun, f.LongestRun());
  row.shots += f.shots;
  // A negative value means the route never shot. The row keeps the smallest non-negative value
  // seen.
  if (f.ammoBeforeShooting >= 0 &&
      (row.ammoBeforeShooting < 0 || f.ammoBeforeShooting < row.ammoBeforeShooting))
    row.ammoBeforeShooting = f.ammoBeforeShooting;
  row.fewestKills = std::min(row.fewestKills, f.killsByShots);
  row.health = std::min(row.health, f.health);
  row.gold = std::min(row.gold, f.gold);
  row.bestCoinGold = std::max(row.bestCoinGold, f.placedGold);
  row.mainCrossed.insert(f.crossed.begin(), f.crossed.end());
  if (row.routes == 1) {
    row.mainCoinsLeft = f.coinsLeft;
  } else {
    // The row keeps only coins that every main route left. Left {A, B} then {B, C} leaves {B}.
    auto taken = std::remove_if(
        row.mainCoinsLeft.begin(), row.mainCoinsLeft.end(), [&f](const TileCell& coin) {
          return std::find(f.coinsLeft.begin(), f.coinsLeft.end(), coin) == f.coinsLeft.end();
        });
    row.mainCoinsLeft.erase(taken, row.mainCoinsLeft.end());
  }
  row.enemiesInView = std::max(row.enemiesInView, f.enemiesInView);
  row.unseenLandings += f.UnseenLandings();
  row.landingsNearEnemies += f.LandingsNearEnemies();
  arrowSteps += f.arrowSteps;
  awaySteps += f.awaySteps;
}

// The tile's place in the union of places: the root of its tree.
TileCell Root(std::map<TileCell, TileCell>& parent, TileCell tile) {
  while (parent[tile] != tile) tile = parent[tile] = parent[parent[tile]];
  return tile;
}
}  // namespace

int CoinsInOnePlace(const std::vector<std::string>& lines, const std::set<TileCell>& crossed,
                    const std::vector<TileCell>& coins) {
  const LevelReach reach(lines);
  // Each floor tile no main route crossed starts as a place of its own.
  std::map<TileCell, TileCell> parent;
  for (int row = 0; row < static_cast<int>(lines.size()); ++row)
    for (int column = 0; column < static_cast<int>(lines[row].size()); ++column) {
      int standing = row;
      // StandingCell may move standing to another row. A tile counts only when standing stays on
      // its own row and no main route crossed it. TileCell keys are (row, column).
      if (reach.StandingCell(column, standing) && standing == row &&
          crossed.count({row, column}) == 0)
        parent[{row, column}] = {row, column};
    }
  // Joined to the floor tiles a step or a short jump to the east.
  for (const auto& [tile, ignored] : parent)
    for (int rows = -1; rows <= 1; ++rows)
      for (int columns = 1; columns <= kPlaceGap + 1; ++columns) {
        const TileCell next{tile.first + rows, tile.second + columns};
        if (parent.count(next)) parent[Root(parent, next)] = Root(parent, tile);
      }
  std::map<TileCell, int> coinsIn;
  int most = 0;
  for (auto [row, column] : coins) {
    // Coins that are not on an uncrossed standing tile of their own row belong to no place and are
    // skipped.
    if (!reach.StandingCell(column, row) || parent.count({row, column}) == 0) continue;
    // Counted per patch root. The result is 0 when no coin qualifies.
    most = std::max(most, ++coinsIn[Root(parent, {row, column})]);
  }
  return most;
}

LevelRow Summarise(int level, const std::vector<RouteFigures>& figures, int tolerance) {
  LevelRow row;
  row.level = level;
  row.tolerance = tolerance;
  std::vector<double> black, topBlack;
  int arrowSteps = 0;
  int awaySteps = 0;
  for (const RouteFigures& f : figures) {
    // Each figure overwrites this value, so the last one stands.
    row.coinGold = f.coinGold;
    if (f.goal == RouteGoal::Door) {
      AddMainRoute(row, f, black, topBlack, arrowSteps, awaySteps);
      continue;
    }
    ++row.fullRoutes;
    row.fullFinished += f.finished ? 1 : 0;
    row.fullSeconds += f.Seconds();
  }
  // The total time of the full routes becomes their mean.
  if (row.fullRoutes > 0) row.fullSeconds /= row.fullRoutes;
  // With no main routes, every play figure keeps its default.
  if (row.routes == 0) return row;
  row.seconds = row.totalSeconds / row.routes;
  row.keyChangesPerSecond /= row.routes;
  row.blackMedian = Median(black);
  row.blackMax = black.empty() ? 0.0 : *std::max_element(black.begin(), black.end());
  row.topBlackMedian = Median(topBlack);
  row.climbingShare = row.totalSeconds > 0.0 ? row.climbingSeconds / row.totalSeconds : 0.0;
  // The share of arrow steps spent away, for example 30 of 120 steps gives 25%. With no arrow
  // steps it is 0.
  row.awayShare = arrowSteps > 0 ? static_cast<double>(awaySteps) / arrowSteps : 0.0;
  return row;
}

std::string FormatReport(const std::vector<LevelRow>& rows, bool markdown) {
  std::vector<std::vector<std::string>> play{Header(kPlayColumns)};
  std::vector<std::vector<std::string>> shape{Header(kShapeColumns)};
  for (const LevelRow& row : rows) {
    play.push_back(Line(kPlayColumns, row));
    shape.push_back(Line(kShapeColumns, row));
  }
  // All levels together: the medians of the black medians and of the shared
  // shares, the summed climbing.
  std::vector<double> medians, shared;
  double climbing = 0.0, total = 0.0;
  for (const LevelRow& row : rows) {
    medians.push_back(row.blackMedian);
    shared.push_back(row.sharedPieces);
    climbing += row.climbingSeconds;
    total += row.totalSeconds;
  }
  // Index 5 is "black med" and index 8 is "climb" in kPlayColumns. Index 7 below is "shared" in
  // kShapeColumns. Reordering those arrays means changing these indices.
  std::vector<std::string> all(play[0].size(), "");
  all[0] = "all";
  all[5] = Percent(Median(medians)) + " (median)";
  // Climbing is summed over all levels, so levels with longer routes weigh more than in a mean of
  // the per-level shares.
  all[8] = Percent(total > 0.0 ? climbing / total : 0.0);
  play.push_back(all);
  std::vector<std::string> shapeAll(shape[0].size(), "");
  shapeAll[0] = "all";
  shapeAll[7] = Percent(Median(shared)) + " (median)";
  shape.push_back(shapeAll);
  // The two tables are separated by one blank line.
  return Table(play, markdown) + "\n" + Table(shape, markdown);
}
