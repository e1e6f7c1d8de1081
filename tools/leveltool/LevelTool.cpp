// ilsmark-level: the level tools of Ilsmark - Quorvane for players who draw
// levels of their own. check tells what is wrong with a level file, by line
// and column, and what the game's reach model says of it; prove searches a
// route a person can play through it and writes it beside the level; watch
// plays a route in a window. See docs/making-levels.md and ilsmark-level(6).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "LevelCommands.h"
#include "PersonModel.h"
#include "RouteSearch.h"

namespace {
constexpr int kUsageStatus = 2;
constexpr double kDefaultProveSeconds = 600.0;  // a search's budget, wall time
constexpr int kMostTimingError = 12;            // steps; beyond it no route is ever found

const char* const kUsage =
    "usage: ilsmark-level check [--playable] FILE...\n"
    "       ilsmark-level prove FILE [--error STEPS] [--seed N] [--seconds S] [--jobs J] [--why]\n"
    "       ilsmark-level watch ROUTE [LEVEL-FILE]\n"
    "       ilsmark-level --help | --version\n";

const char* const kHelp =
    "The level tools of Ilsmark - Quorvane.\n"
    "\n"
    "  check FILE...   every problem of each level file by line and column, then whether\n"
    "                  the door can be reached from the start with the coins it asks, and\n"
    "                  the coins and items that can never be reached; exit 0 when every\n"
    "                  file passes, 1 otherwise. --playable: only what keeps the game from\n"
    "                  playing a level (what `ilsmark --levels` refuses).\n"
    "  prove FILE      searches a route a person can play (keys held as a hand holds them,\n"
    "                  at most 6 key changes a second, each early or late by --error steps\n"
    "                  of 8 ms, default 2) in the world of --seed (default 1), for at most\n"
    "                  --seconds (default 600), with --jobs copies of the game at once\n"
    "                  (default: the cores); writes it beside the level (Level3.txt:\n"
    "                  Level3.route); --why names every move turned down. Exit 0 when\n"
    "                  proven, 1 when not.\n"
    "  watch ROUTE     plays the route in a window at the game's speed (Escape stops it);\n"
    "                  the level is LEVEL-FILE, else the .txt of the route's name beside it,\n"
    "                  else the game's own level of the route's number.\n"
    "\n"
    "Exit status 2: a usage error; for prove and watch also a file that cannot be read or\n"
    "written, or (watch) no display. check counts a file it cannot read as failing (1).\n"
    "More: man 6 ilsmark-level, /usr/share/doc/ilsmark/examples/.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return kUsageStatus;
}

// Reads a whole number from text into value; false unless it is one within [low, high].
bool Number(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

// Reads prove's options after its file; false on anything unknown or out of range.
bool ParseProve(const std::vector<std::string>& args, SearchOptions& options) {
  options.seconds = kDefaultProveSeconds;
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& option = args[i];
    const bool valued = i + 1 < args.size();
    long value = 0;
    if (option == "--why") {
      options.why = true;
    } else if (option == "--error" && valued &&
               Number(args[++i].c_str(), 0, kMostTimingError, value)) {
      options.timingError = static_cast<int>(value);
    } else if (option == "--seed" && valued && Number(args[++i].c_str(), 0, 0x7fffffff, value)) {
      options.seed = static_cast<unsigned>(value);
    } else if (option == "--seconds" && valued && Number(args[++i].c_str(), 1, 86400, value)) {
      options.seconds = static_cast<double>(value);
    } else if (option == "--jobs" && valued && Number(args[++i].c_str(), 1, 64, value)) {
      options.jobs = static_cast<int>(value);
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") {
    std::printf("%s\n%s", kUsage, kHelp);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("ilsmark-level (Ilsmark - Quorvane) %s\n", ILSMARK_VERSION);
    return 0;
  }
  if (args.size() < 2) return Usage();
  const std::string& command = args[0];
  if (command == "check") {
    const bool playable = args[1] == "--playable";
    std::vector<std::string> files(args.begin() + (playable ? 2 : 1), args.end());
    if (files.empty()) return Usage();
    return CheckLevels(files, playable);
  }
  if (command == "prove") {
    SearchOptions options;
    if (!ParseProve(args, options)) return Usage();
    return ProveLevel(args[1], options);
  }
  if (command == "watch" && args.size() <= 3)
    return WatchLevelRoute(args[1], args.size() == 3 ? args[2] : "");
  return Usage();
}
