#pragma once

#include <string>
#include <vector>

#include "LevelReach.h"

// One thing the level check has to say about a level file: where (line and
// column as a text editor counts them, from 1; 0 when it is about the whole
// file or a whole line) and a sentence for the person who drew the level.
struct LevelFinding {
  enum class Weight {
    Error,      // the game cannot play the level as drawn
    HouseRule,  // the shipped levels keep it; a level of a player's own may break it
    Verdict,    // the reach model's answer about a playable level
  };
  Weight weight = Weight::Error;
  int line = 0;
  int column = 0;
  std::string sentence;
  bool bad = false;  // for a verdict: it fails the level (the door, the coins)
};

// The level check: the file's rules and the reach model's verdict on a
// level's text. The shipped-levels test holds the game's levels to every
// rule; ilsmark-level check prints the findings for any level file, and the
// launcher refuses a pack level with an error.
//
// Errors (the game cannot play the level as it is drawn): an empty file,
// more cells than the game loads, a character that is not a cell code,
// lines of unequal length, an open top, left or right edge (the player could
// leave the level), not exactly one start 'S' and one door 'D'.
// House rules of the shipped levels: at least 40 columns and 23 rows, some
// coins, no enemy within 6 columns and 3 rows of the start.
// The verdict (playable levels only): the door reachable from the start,
// enough coins on one way there, the coins and items out of reach, the
// dead ends.
class LevelCheck {
 public:
  static constexpr int kMinColumns = 40;        // narrowest level we ship
  static constexpr int kMinRows = 23;           // lowest: one window high, rounded up
  static constexpr int kEnemyStartColumns = 6;  // no enemy starts this close to the player
  static constexpr int kEnemyStartRows = 3;
  static constexpr int kDeadEndsShown = 5;  // dead-end cells named one by one, then counted

  // Checks the text of a level file; the reach model only when withReach
  // (it takes a moment on a large level).
  explicit LevelCheck(const std::string& text, bool withReach = true);
  // Reads and checks the file at path; a file that cannot be read is an error.
  static LevelCheck OfFile(const std::string& path, bool withReach = true);

  // The level file's lines: split at line feeds, a carriage return before a
  // line feed dropped, a line feed at the very end not making an extra line.
  static std::vector<std::string> SplitLines(const std::string& text);

  // The rules broken, errors and house rules, in the order of the file
  // (whole-file findings first).
  const std::vector<LevelFinding>& Problems() const { return problems; }
  // True when no error was found: the game can play the level.
  bool Playable() const;
  // False when the file could not be read at all (missing, a folder, no permission).
  bool Readable() const { return readable; }
  // The reach model's answers: filled only for a playable level checked with it.
  const LevelReach::Summary& Reach() const { return reach; }
  // The reach model's verdict as findings: the door, the coins, what cannot
  // be reached and the dead ends. Empty for a level the game cannot play, or
  // checked without the reach model.
  std::vector<LevelFinding> Verdict() const;
  // Playable, and the door reachable with the coins it asks for.
  bool Passes() const;

  // A finding as the tools print it: "name:line:column: sentence", the
  // numbers left out when 0, house rules marked as such.
  static std::string Format(const std::string& name, const LevelFinding& finding);

 private:
  void CheckSize();
  void CheckCells();
  void CheckEdges();
  void CheckOne(char code, const char* what, const std::vector<LevelReach::Cell>& found);
  void CheckHouseRules(const std::vector<LevelReach::Cell>& coins,
                       const std::vector<LevelReach::Cell>& enemies);
  void Add(LevelFinding::Weight weight, int line, int column, const std::string& sentence);

  std::vector<std::string> lines;
  bool readable = true;
  bool reached = false;            // the reach model was asked
  int columns = 0;                 // the first line's length
  LevelReach::Cell start{-1, -1};  // the first 'S' and 'D', or -1 when there is none
  LevelReach::Cell door{-1, -1};
  std::vector<LevelFinding> problems;
  LevelReach::Summary reach;
};
