// Finds, checks and shows input routes for the shipped levels by playing the
// real game. Run it from the run folder; it works in a private copy of the
// data, so the save is never touched:
//   ilsmark_routefinder find <level> <route file> [--seed N] [--error E] [--seconds S] [--jobs J]
//                       [--every-coin] [--verbose] [--why]
//   ilsmark_routefinder replay <route file>
//   ilsmark_routefinder tolerance <route file>
//   ilsmark_routefinder watch <route file>
//   ilsmark_routefinder report <routes folder> [--no-tolerance] [--moves] [--levels A-B]
//                       [--markdown FILE]
// find searches a route that a person can play (see RouteSearch.h), checks
// it with every key moved at random by a person's timing error and by a
// replay in the game's own window with the real font, and writes it; replay
// plays a route file and tells where it ended; tolerance finds the widest
// timing error the route survives; watch plays it in a real window at the
// game's own speed, with sound; report replays every level's routes and
// prints the level report (see LevelReport.h). The search draws into a small window without
// the font: what is drawn never changes what happens in a level, and text
// rendering is most of the cost of a step.
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelReport.h"
#include "Newcomer.h"
#include "PersonModel.h"
#include "PrivateRunFolder.h"
#include "QuietConsole.h"
#include "Route.h"
#include "RouteFigures.h"
#include "RouteProof.h"
#include "RouteRun.h"
#include "RouteSearch.h"
#include "RouteWatch.h"
#include "Session.h"
#include "app/GameInstance.h"
#include "base/LineReader.h"
#include "base/Rules.h"
#include "level/LevelFormat.h"

namespace {
namespace fs = std::filesystem;

// The game's window: the camera and drawing as in play.
constexpr int kWindowWidth = rules::kWindowWidth;
constexpr int kWindowHeight = rules::kWindowHeight;
constexpr int kToleranceVariants = kCheckedTimings;  // replays per timing error tried
constexpr int kWidestError = 12;                     // steps; tolerance stops looking here

// What the report covers and how.
struct ReportOptions {
  std::string folder;     // where the route files are
  bool tolerance = true;  // measure the timing error each route survives (slow)
  bool moves = false;     // print every route's moves
  int firstLevel = 0;     // levels 0-9
  int lastLevel = rules::kLastLevel;
  std::string markdown;  // a file for the Markdown table, or empty
};

void PrintOutcome(const RouteOutcome& outcome) {
  std::printf("%s\n", DescribeOutcome(outcome).c_str());
}

bool Load(const std::string& path, Route& route) {
  std::string error;
  if (ReadRoute(path, route, error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

int Replay(const std::string& path) {
  Route route;
  if (!Load(path, route)) return 2;
  double seconds = 0.0;
  RouteOutcome outcome = CheckRoute(route, seconds);
  PrintOutcome(outcome);
  std::printf("%zu key events (%.2f a second, at most %d in one second), replayed in %.2f s\n",
              route.events.size(), EventsPerSecond(route), BusiestWindow(route), seconds);
  const std::string fault = BreaksPersonModel(route);
  if (!fault.empty()) std::printf("a person could not play this route: %s\n", fault.c_str());
  return Finished(outcome) && fault.empty() ? 0 : 1;
}

// The widest timing error at which kToleranceVariants replays with keys
// moved at random all finish the level (0 when even one step fails), each
// error tried from 1 up; with print, a line per error tried.
int WidestError(const Route& route, bool print) {
  int survived = 0;
  for (int error = 1; error <= kWidestError; ++error) {
    RouteOutcome failure;
    const unsigned seed = FirstFailingSeed(route, error, kToleranceVariants, failure);
    if (seed != 0) {
      if (print) {
        std::printf("timing error of %d steps, seed %u: ", error, seed);
        PrintOutcome(failure);
      }
      break;
    }
    survived = error;
    if (print)
      std::printf("timing error of %d steps: all %d replays finish the level\n", error,
                  kToleranceVariants);
  }
  return survived;
}

int Tolerance(const std::string& path) {
  Route route;
  if (!Load(path, route)) return 2;
  const int survived = WidestError(route, true);
  std::printf("level %d survives a timing error of +-%d steps (%d ms)\n", route.level, survived,
              survived * rules::kStepMs);
  return 0;
}

void PrintMoves(const RouteFigures& figures) {
  for (const RouteMove& move : figures.moves) {
    std::printf("    %6.2f s  %-24s (%d, %d) -> (%d, %d)%s%s\n",
                move.firstStep * rules::kStepSeconds, move.Shape().c_str(), move.fromColumn,
                move.fromRow, move.toColumn, move.toRow,
                move.landing && !move.landingSeen ? "  LANDING NOT IN VIEW" : "",
                move.landing && move.nearEnemy ? "  LANDS NEAR AN ENEMY'S START" : "");
  }
}

// Every level's lines as the run folder holds them (none for a missing file).
std::vector<std::vector<std::string>> ReadLevels() {
  std::vector<std::vector<std::string>> levels(rules::kLevelCount);
  for (int n = 0; n < rules::kLevelCount; ++n) {
    LineReader reader(level_format::LevelPath(n));
    std::string line;
    while (reader.Next(line)) levels[n].push_back(line);
  }
  return levels;
}

// The level's shape and how much of it the other levels hold too.
void Survey(const std::vector<std::vector<std::string>>& levels, LevelRow& row) {
  std::vector<std::vector<std::string>> others;
  for (int n = 0; n < static_cast<int>(levels.size()); ++n)
    if (n != row.level) others.push_back(levels[n]);
  row.survey = SurveyLevel(levels[row.level]);
  row.sharedPieces = SharedPieces(levels[row.level], others);
  row.coinsInOnePlace = CoinsInOnePlace(levels[row.level], row.mainCrossed, row.mainCoinsLeft);
}

// A first-time player's try at level, in the world of seed.
NewcomerOutcome TryAsNewcomer(int level, unsigned seed) {
  PrivateRunFolder folder(false);
  QuietConsole quiet;
  Session session(kWindowWidth, kWindowHeight);
  return PlayAsNewcomer(*session.instance, level, seed);
}

// Replays every level's routes in folder and prints the level report;
// with markdown, also writes it as a Markdown table there.
int Report(const ReportOptions& options) {
  const fs::path font = fs::absolute("Resources/Assets/DejaVuSans.ttf");
  const std::vector<std::vector<std::string>> levels = ReadLevels();
  std::vector<LevelRow> rows;
  for (int level = options.firstLevel; level <= options.lastLevel; ++level) {
    std::vector<RouteFigures> figures;
    int tolerance = options.tolerance ? kWidestError : -1;
    unsigned seed = 1;  // the newcomer plays in the world of the level's first route
    for (const std::string& file : LevelRouteFiles(options.folder, level)) {
      Route route;
      if (!Load(file, route)) return 2;
      if (figures.empty()) seed = route.seed;
      {
        PrivateRunFolder folder(false);
        QuietConsole quiet;
        Session session(kWindowWidth, kWindowHeight);
        figures.push_back(MeasureRoute(route, *session.instance, true, font.string()));
      }
      const RouteFigures& f = figures.back();
      std::printf(
          "  %s: %s, %.1f s, health %d, gold %d of %d, %zu moves, longest run %d, enemies: %s\n",
          fs::path(file).filename().c_str(), f.finished ? "finished" : "NOT FINISHED", f.Seconds(),
          f.health, f.gold, f.goldNeeded, f.moves.size(), f.LongestRun(),
          f.enemyKinds.empty() ? "none" : f.enemyKinds.c_str());
      if (f.goal == RouteGoal::EveryCoin) continue;  // a full route proves coins, not play
      if (options.moves) PrintMoves(f);
      if (options.tolerance) tolerance = std::min(tolerance, WidestError(route, false));
    }
    rows.push_back(Summarise(level, figures, figures.empty() ? -1 : tolerance));
    Survey(levels, rows.back());
    rows.back().newcomer = TryAsNewcomer(level, seed);
  }
  const std::string table = FormatReport(rows, false);
  std::printf("%s", table.c_str());
  if (options.markdown.empty()) return 0;
  std::FILE* out = std::fopen(options.markdown.c_str(), "w");
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", options.markdown.c_str());
    return 2;
  }
  std::fputs(FormatReport(rows, true).c_str(), out);
  std::fclose(out);
  return 0;
}

int Watch(const std::string& path) {
  Route route;
  if (!Load(path, route)) return 2;
  PrintOutcome(WatchRoute(route));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: ilsmark_routefinder find <level> <route file> [--seed N] [--seconds S] "
               "[--jobs J] [--error E] [--every-coin] [--verbose] [--why]\n"
               "       ilsmark_routefinder replay <route file>\n"
               "       ilsmark_routefinder tolerance <route file>\n"
               "       ilsmark_routefinder watch <route file>\n"
               "       ilsmark_routefinder report <routes folder> [--no-tolerance] [--moves] "
               "[--levels A-B] [--markdown FILE]\n");
  return 2;
}

// Reads the options after "report <folder>"; false on anything unknown.
bool ParseReportOptions(int argc, char** argv, ReportOptions& options) {
  options.folder = fs::absolute(argv[2]).string();
  for (int i = 3; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--no-tolerance") {
      options.tolerance = false;
    } else if (option == "--moves") {
      options.moves = true;
    } else if (option == "--markdown" && i + 1 < argc) {
      options.markdown = fs::absolute(argv[++i]).string();
    } else if (option == "--levels" && i + 1 < argc &&
               std::sscanf(argv[++i], "%d-%d", &options.firstLevel, &options.lastLevel) == 2) {
      options.firstLevel -= 1;  // levels are named as players see them, 1 to 10
      options.lastLevel -= 1;
    } else {
      return false;
    }
  }
  return options.firstLevel >= 0 && options.lastLevel <= rules::kLastLevel &&
         options.firstLevel <= options.lastLevel;
}

// Reads the options after "find <level> <file>"; false on anything unknown.
bool ParseFindOptions(int argc, char** argv, SearchOptions& options) {
  char* end = nullptr;
  long level = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || level < 0 || level > 9) return false;
  options.level = static_cast<int>(level);
  for (int i = 4; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--verbose") {
      options.verbose = true;
    } else if (option == "--why") {
      options.why = true;
    } else if (option == "--every-coin") {
      options.goal = RouteGoal::EveryCoin;
    } else if (option == "--seed" && i + 1 < argc) {
      options.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (option == "--seconds" && i + 1 < argc) {
      options.seconds = std::strtod(argv[++i], nullptr);
    } else if (option == "--error" && i + 1 < argc) {
      options.timingError = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else if (option == "--jobs" && i + 1 < argc) {
      options.jobs = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  SearchOptions options;
  ReportOptions report;
  if (command == "find" && (argc < 4 || !ParseFindOptions(argc, argv, options))) return Usage();
  if (command == "report" && !ParseReportOptions(argc, argv, report)) return Usage();
  if (command != "find" && command != "replay" && command != "tolerance" && command != "watch" &&
      command != "report")
    return Usage();
  // Paths given on the command line are taken from where the tool was started.
  const std::string path = fs::absolute(command == "find" ? argv[3] : argv[2]).string();
  if (!fs::is_directory("Resources/Data") || !fs::is_directory("Resources/Assets")) {
    std::fprintf(stderr, "run ilsmark_routefinder from the game's run folder (build/run)\n");
    return 2;
  }
  if (command != "watch") {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Ctrl+C and kill end a long search as they end any other program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "SDL start-up failed: %s\n", SDL_GetError());
    return 2;
  }
  if (command == "find") {
    const std::string name = "level " + std::to_string(options.level);
    return ProveRoute(options, name, path, "ilsmark_routefinder");
  }
  if (command == "replay") return Replay(path);
  if (command == "tolerance") return Tolerance(path);
  if (command == "report") return Report(report);
  return Watch(path);
}
