#include "LevelCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "level/LevelFormat.h"

namespace {
using namespace level_format;
using Cell = LevelReach::Cell;
using Weight = LevelFinding::Weight;

const char* const kCodesHint = "use W P S D E I C, or . for air";

// The words for a character that is not a cell code.
std::string Character(char ch) {
  // Printable ASCII is quoted as itself, so 'x' gives "'x'"; anything else, including byte 0x7f,
  // is named by its hex value, so byte 0xC3 gives "... (byte 0xC3)".
  if (ch == ' ') return "a space";
  if (ch == '\t') return "a tab";
  const auto byte = static_cast<unsigned char>(ch);
  if (byte > ' ' && byte < 0x7f) return std::string("'") + ch + "'";
  char text[48];
  std::snprintf(text, sizeof text, "a character that is not a letter (byte 0x%02X)", byte);
  return text;
}

std::string Where(const Cell& cell) {
  return "line " + std::to_string(cell.r + 1) + ", column " + std::to_string(cell.c + 1);
}
}  // namespace

LevelCheck::LevelCheck(const std::string& text, bool withReach) : lines(SplitLines(text)) {
  if (lines.empty()) {
    // Returning here skips every other check, since they index lines[0]; columns stays 0 and
    // reached stays false.
    Add(Weight::Error, 0, 0, "the file is empty: a level is lines of cells, one character each");
    return;
  }
  columns = static_cast<int>(lines[0].size());
  CheckSize();
  CheckCells();
  CheckEdges();
  // Stable, so findings at the same place keep the order the checks added them in.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const LevelFinding& a, const LevelFinding& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  // Playable reads problems, so this must come after all the checks.
  reached = withReach && Playable();
  if (reached) reach = LevelReach(lines).Check();
}

LevelCheck LevelCheck::OfFile(const std::string& path, bool withReach) {
  std::error_code error;
  // The error_code overload does not throw; a missing path is simply not a folder and falls
  // through to the read failure below.
  if (std::filesystem::is_directory(path, error)) {
    // The empty text gives no lines, so the reach model is never run; its empty-file error is
    // replaced just below.
    LevelCheck check("");
    check.problems = {{Weight::Error, 0, 0, "is a folder, not a level file", true}};
    check.readable = false;
    return check;
  }
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  if (file) text << file.rdbuf();
  // Covers a file that could not be opened or that failed while being read; errno carries the
  // system's reason into the sentence.
  if (!file || file.bad()) {
    LevelCheck check("");
    check.problems = {
        {Weight::Error, 0, 0, std::string("cannot read the file: ") + std::strerror(errno), true}};
    check.readable = false;
    return check;
  }
  return LevelCheck(text.str(), withReach);
}

std::vector<std::string> LevelCheck::SplitLines(const std::string& text) {
  std::vector<std::string> split;
  std::string line;
  bool pending = false;
  // Drops one carriage return at the end of each line, including a last line with no line feed
  // after it.
  auto finish = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    split.push_back(line);
    line.clear();
  };
  for (char ch : text) {
    if (ch == '\n') {
      finish();
      pending = false;
    } else {
      line += ch;
      pending = true;
    }
  }
  // pending is true only when characters follow the last line feed. For example, "AB\r\nC\n" gives
  // {"AB", "C"} and "AB\n\n" gives {"AB", ""}; "" gives no lines at all.
  if (pending) finish();
  return split;
}

bool LevelCheck::Playable() const {
  return std::none_of(problems.begin(), problems.end(),
                      [](const LevelFinding& f) { return f.weight == Weight::Error; });
}

bool LevelCheck::Passes() const {
  // False whenever the reach model did not run, either for an unplayable level or when withReach
  // was false.
  return reached && reach.doorReachable && reach.coinsOnRoute >= reach.coinsNeeded;
}

void LevelCheck::Add(Weight weight, int line, int column, const std::string& sentence) {
  // Only errors are marked bad; house rules are reported but do not make a level unplayable.
  problems.push_back({weight, line, column, sentence, weight == Weight::Error});
}

void LevelCheck::CheckSize() {
  const int rows = static_cast<int>(lines.size());
  // Multiplied in long long so a huge width times height cannot overflow before it is compared.
  const long long cells = static_cast<long long>(columns) * rows;
  if (cells > kMaxCells) {
    Add(Weight::Error, 0, 0,
        std::to_string(columns) + " columns by " + std::to_string(rows) + " lines is " +
            std::to_string(cells) + " cells, more than the " + std::to_string(kMaxCells) +
            " the game loads");
  }
  if (columns < kMinColumns) {
    Add(Weight::HouseRule, 0, 0,
        "only " + std::to_string(columns) + " columns: the shipped levels are at least " +
            std::to_string(kMinColumns) + " wide (the game plays it)");
  }
  if (rows < kMinRows) {
    Add(Weight::HouseRule, 0, 0,
        "only " + std::to_string(rows) + " lines: the shipped levels are at least " +
            std::to_string(kMinRows) + " high, a window's height (the game plays it)");
  }
  // Starts at the second line because the first one defines columns.
  for (int r = 1; r < rows; ++r) {
    const int length = static_cast<int>(lines[r].size());
    if (length == columns) continue;
    const std::string cells =
        length == 0 ? "this line is empty" : "this line has " + std::to_string(length) + " cells";
    // The column points just past the shorter of the two lengths. With 40 columns, a 38-cell line
    // is marked at column 39, and a 45-cell line at column 41, its first extra cell.
    Add(Weight::Error, r + 1, std::min(length, columns) + 1,
        cells + ", the first has " + std::to_string(columns) +
            ": every line must be as long as the first");
  }
}

void LevelCheck::CheckCells() {
  const std::string codes = kAllCodes;
  std::vector<Cell> starts, doors, coins, enemies;
  for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
    for (int c = 0; c < static_cast<int>(lines[r].size()); ++c) {
      const char ch = lines[r][c];
      // Each unknown character is its own error, so a bad line can yield many findings.
      if (codes.find(ch) == std::string::npos)
        Add(Weight::Error, r + 1, c + 1, Character(ch) + " is not a cell code: " + kCodesHint);
      if (ch == kStart) starts.push_back({c, r});
      if (ch == kDoor) doors.push_back({c, r});
      if (ch == kCoin) coins.push_back({c, r});
      if (ch == kEnemy) enemies.push_back({c, r});
    }
  }
  CheckOne(kStart, "start", starts);
  CheckOne(kDoor, "door", doors);
  // Only the first start and door are kept; the edge, house-rule and verdict code use them even
  // when duplicates were reported.
  if (!starts.empty()) start = starts[0];
  if (!doors.empty()) door = doors[0];
  CheckHouseRules(coins, enemies);
}

void LevelCheck::CheckOne(char code, const char* what, const std::vector<Cell>& found) {
  const std::string named = std::string(what) + " '" + code + "'";
  if (found.empty()) {
    const char* hint = code == kStart ? "where the player begins" : "where the level ends";
    Add(Weight::Error, 0, 0, "there is no " + named + ": put one " + hint);
  }
  // Every start or door after the first gets its own error, which points back to the first.
  for (size_t i = 1; i < found.size(); ++i) {
    Add(Weight::Error, found[i].r + 1, found[i].c + 1,
        "a second " + named + " (the first is at " + Where(found[0]) +
            "): a level has exactly one");
  }
}

void LevelCheck::CheckHouseRules(const std::vector<Cell>& coins, const std::vector<Cell>& enemies) {
  if (coins.empty())
    Add(Weight::HouseRule, 0, 0, "no coins 'C': the door opens at once (the game plays it)");
  // Without a start there is nothing to measure enemies against.
  if (start.c < 0) return;
  for (const Cell& e : enemies) {
    // The comparisons are strict, so with 6 and 3 an enemy at most 5 columns and 2 rows away is
    // flagged, matching the numbers in the sentence.
    if (std::abs(e.c - start.c) < kEnemyStartColumns && std::abs(e.r - start.r) < kEnemyStartRows) {
      Add(Weight::HouseRule, e.r + 1, e.c + 1,
          "an enemy starts within " + std::to_string(kEnemyStartColumns - 1) + " columns and " +
              std::to_string(kEnemyStartRows - 1) +
              " lines of the start: give the player a moment before the first fight");
    }
  }
}

void LevelCheck::CheckEdges() {
  const char* const rule =
      ": the top line and the first and last columns must be wall 'W', or the player could "
      "leave the level";
  auto report = [&](const char* edge, int line, int column, int run, const char* unit) {
    const std::string length =
        run > 1 ? " for " + std::to_string(run) + " " + unit + " from here" : " here";
    Add(Weight::Error, line, column, std::string("the ") + edge + " edge is open" + length + rule);
  };
  // The top line, in runs of open cells along it.
  const std::string& top = lines[0];
  // Walks the top line in runs of non-wall cells. For "WW..W", c=2 finds a run of 2, reported at
  // column 3, and c then jumps to 4; c always moves on by at least 1.
  for (int c = 0; c < columns;) {
    int run = 0;
    while (c + run < columns && top[c + run] != kWall) ++run;
    if (run > 0) report("top", 1, c + 1, run, "cells");
    c += std::max(run, 1);
  }
  // The first and last columns below it, in runs down the level; a line of
  // the wrong length is reported as such.
  const int rows = static_cast<int>(lines.size());
  // An empty first line leaves no column to check.
  for (int side = 0; side < 2 && columns > 0; ++side) {
    const int c = side == 0 ? 0 : columns - 1;
    for (int r = 1; r < rows;) {
      auto open = [&](int row) {
        // A line of the wrong length counts as closed: it ends the run and keeps lines[row][c] in
        // range.
        return static_cast<int>(lines[row].size()) == columns && lines[row][c] != kWall;
      };
      int run = 0;
      while (r + run < rows && open(r + run)) ++run;
      if (run > 0) report(side == 0 ? "left" : "right", r + 1, c + 1, run, "lines");
      r += std::max(run, 1);
    }
  }
}

std::vector<LevelFinding> LevelCheck::Verdict() const {
  std::vector<LevelFinding> found;
  if (!reached) return found;
  auto add = [&](int line, int column, const std::string& sentence, bool bad) {
    found.push_back({Weight::Verdict, line, column, sentence, bad});
  };
  // reached implies a playable level with exactly one door, so door holds a real cell here.
  if (!reach.doorReachable) {
    add(door.r + 1, door.c + 1,
        "the door cannot be reached from the start with the moves a player surely has", true);
  } else {
    add(0, 0, "the door can be reached from the start", false);
    // The coin sentence is left out when the level has no coins.
    if (reach.coins > 0) {
      const bool enough = reach.coinsOnRoute >= reach.coinsNeeded;
      add(0, 0,
          std::string(enough ? "" : "only ") + std::to_string(reach.coinsOnRoute) + " of the " +
              std::to_string(reach.coins) +
              " coins can be taken on one way from the start to the door, which asks for " +
              std::to_string(reach.coinsNeeded),
          !enough);
    }
  }
  for (const Cell& coin : reach.unreachableCoins)
    add(coin.r + 1, coin.c + 1, "this coin can never be reached", false);
  for (const Cell& item : reach.unreachableItems)
    add(item.r + 1, item.c + 1, "this item can never be reached", false);
  // With the door out of reach every place is a dead end: nothing to add.
  const int deadEnds = reach.doorReachable ? static_cast<int>(reach.deadEnds.size()) : 0;
  // Only the first kDeadEndsShown are named: with 8 dead ends there are 5 findings and then "and 3
  // more dead-end places".
  for (int i = 0; i < std::min(deadEnds, kDeadEndsShown); ++i) {
    const Cell& cell = reach.deadEnds[i];
    add(cell.r + 1, cell.c + 1, "a dead end: the player can get here but never on to the door",
        false);
  }
  if (deadEnds > kDeadEndsShown)
    add(0, 0, "and " + std::to_string(deadEnds - kDeadEndsShown) + " more dead-end places", false);
  return found;
}

std::string LevelCheck::Format(const std::string& name, const LevelFinding& finding) {
  std::string text = name;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  if (finding.column > 0) text += ":" + std::to_string(finding.column);
  text += ": ";
  if (finding.weight == Weight::HouseRule) text += "house rule: ";
  return text + finding.sentence;
}
