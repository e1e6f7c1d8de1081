/*
 * Carries out the tool's three commands and the content lookup they share. CheckLevels runs the
 * level check on each file and prints its findings and a verdict. ProveLevel and WatchLevelRoute
 * check the level first, then call StartSdl, then PrivateFolderWith, in that order, and only then
 * hand over to ProveRoute or WatchRoute. The private run folder sits in a local unique_ptr, so it
 * stays alive until the search or the replay returns. Each command returns 0 on success, 1 when
 * the level or route falls short, and 2 when something cannot be read, started or made.
 */
#include "LevelCommands.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "LevelCheck.h"
#include "PrivateRunFolder.h"
#include "Route.h"
#include "RouteProof.h"
#include "RouteWatch.h"
#include "level/LevelFormat.h"

namespace fs = std::filesystem;

namespace {
// Prefix of every message this file prints to standard error, and part of the hint printed for a
// passing level.
const char* const kTool = "ilsmark-level";
// Joined to the executable's folder by FindContent, so /usr/games/ilsmark-level looks in
// /usr/games/../share/games/ilsmark, which is /usr/share/games/ilsmark.
const char* const kInstalledContent = "../share/games/ilsmark";  // from /usr/games

// The level number of a file named LevelN.txt (N from 0 to 9); 0 for any other name.
int LevelNumberOf(const fs::path& file) {
  // regex_match must match the whole file name, so Level3.txt gives 3, while MyLevel3.txt and
  // Level12.txt give 0.
  static const std::regex name("Level([0-9])\\.txt");
  std::smatch match;
  const std::string base = file.filename().string();
  return std::regex_match(base, match, name) ? match[1].str()[0] - '0' : 0;
}

// Starts SDL's video and the font library; headless unless a window is wanted.
bool StartSdl(bool window) {
  if (!window) {
    // The overwrite flag is 1, so in headless mode these replace any driver already set in the
    // environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // Ctrl+C and kill end a long search as they end any other program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // TTF_Init runs only when SDL_Init succeeded, because of the short-circuit.
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "%s: cannot %s: %s\n", kTool,
                 window ? "open a window (is there a display?)" : "start SDL", SDL_GetError());
    return false;
  }
  // With no display SDL falls back to drawing off screen, where nobody sees
  // the window; only a driver asked for by name is taken as meant.
  const std::string driver = SDL_GetCurrentVideoDriver();
  // In window mode this function never sets SDL_VIDEODRIVER, so a value here was set by the user
  // and is respected.
  if (window && !std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    std::fprintf(stderr,
                 "%s: cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are unset)\n",
                 kTool);
    return false;
  }
  return true;
}

// Prints the level check's findings on file; the same as check prints.
void PrintFindings(const std::string& file, const LevelCheck& check, bool playableOnly) {
  // With playableOnly, only error-weight problems print and the reach verdict is skipped.
  for (const LevelFinding& finding : check.Problems()) {
    if (!playableOnly || finding.weight == LevelFinding::Weight::Error)
      std::printf("%s\n", LevelCheck::Format(file, finding).c_str());
  }
  if (playableOnly) return;
  for (const LevelFinding& finding : check.Verdict())
    std::printf("%s\n", LevelCheck::Format(file, finding).c_str());
}

// Says every few seconds how the search stands.
void PrintProgress(const SearchProgress& now) {
  // Rows and columns are zero-based in SearchProgress and printed one-based.
  std::fprintf(stderr,
               "%s: searching, %.0f s: %d places reached, the furthest at line %d, column %d "
               "with %d of the %d gold the door asks\n",
               kTool, now.seconds, now.places, now.bestRow + 1, now.bestColumn + 1, now.bestGold,
               now.goldNeeded);
}

// Makes a private run folder from the game's content with level (when not
// empty) copied in as level number; false (said on standard error) when it
// cannot be made.
bool PrivateFolderWith(std::unique_ptr<PrivateRunFolder>& folder, const fs::path& level,
                       int number) {
  // The content is found before anything is made, so a missing install fails without creating a
  // folder.
  const fs::path content = FindContent();
  if (content.empty()) {
    std::fprintf(stderr,
                 "%s: cannot find the game's content (Resources) beside the tool or in "
                 "/usr/share/games/ilsmark: reinstall the package ilsmark\n",
                 kTool);
    return false;
  }
  try {
    folder = std::make_unique<PrivateRunFolder>(content, true);
    // An empty level, which watch passes when it has no level file, leaves the folder's files as
    // they are. Otherwise the copy overwrites whatever is at LevelPath(number).
    if (!level.empty())
      fs::copy_file(level, level_format::LevelPath(number), fs::copy_options::overwrite_existing);
  } catch (const fs::filesystem_error& error) {
    std::fprintf(stderr, "%s: cannot make a private run folder: %s\n", kTool, error.what());
    // Only filesystem errors are caught. Resetting here means a false return never leaves the
    // caller holding a folder.
    folder.reset();
    return false;
  }
  return true;
}
}  // namespace

fs::path FindContent() {
  std::error_code error;
  // A failed read of the link yields an empty path, which callers treat as content not found.
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  // The build layout, next to the binary, is tried before the installed one. A candidate needs
  // both Resources folders.
  for (const fs::path& candidate : {self.parent_path(), self.parent_path() / kInstalledContent}) {
    if (fs::is_directory(candidate / "Resources/Data", error) &&
        fs::is_directory(candidate / "Resources/Assets", error))
      return fs::weakly_canonical(candidate, error);
  }
  return {};
}

int CheckLevels(const std::vector<std::string>& files, bool playableOnly) {
  // A file that fails does not stop the loop, so every file is reported. The status is 1 if any
  // file failed.
  bool allPass = true;
  for (const std::string& file : files) {
    const LevelCheck check = LevelCheck::OfFile(file, !playableOnly);
    PrintFindings(file, check, playableOnly);
    const bool passes = playableOnly ? check.Playable() : check.Passes();
    allPass = allPass && passes;
    if (playableOnly) continue;
    // Three verdicts: unplayable, playable but the door is out of reach with its coins, or passes.
    if (!check.Playable())
      std::printf("%s: fails: the game cannot play this level\n", file.c_str());
    else if (!passes)
      std::printf(
          "%s: fails: the game plays it, but the door cannot be reached with the coins "
          "it asks\n",
          file.c_str());
    else
      std::printf("%s: passes (%s prove %s tells whether a person can finish it)\n", file.c_str(),
                  kTool, file.c_str());
  }
  return allPass ? 0 : 1;
}

int ProveLevel(const std::string& file, SearchOptions options) {
  const LevelCheck check = LevelCheck::OfFile(file);
  if (!check.Playable()) {
    PrintFindings(file, check, true);
    std::printf("%s: not proven: the game cannot play this level\n", file.c_str());
    // A readable but unplayable level gives 1. A level that cannot be read gives 2.
    return check.Readable() ? 1 : 2;
  }
  // A failing reach check only prints a note; the search still runs.
  if (!check.Passes())
    std::printf(
        "%s: the level check finds no sure way to the door with its coins; searching "
        "anyway\n",
        file.c_str());
  const fs::path level = fs::absolute(file);
  // The route path comes from the absolute level path, so dir/Level3.txt gives dir/Level3.route.
  const fs::path route = fs::path(level).replace_extension(".route");
  // The number from the file name sets both the level the search plays and where PrivateFolderWith
  // copies the file.
  options.level = LevelNumberOf(level);
  options.progress = PrintProgress;
  if (!StartSdl(false)) return 2;
  std::unique_ptr<PrivateRunFolder> folder;
  if (!PrivateFolderWith(folder, level, options.level)) return 2;
  // The timing error is printed in steps and in milliseconds, as timingError × rules::kStepMs.
  std::printf(
      "%s: searching a route a person can play, every key up to %d steps (%d ms) early "
      "or late, seed %u, for at most %.0f s\n",
      file.c_str(), options.timingError, options.timingError * rules::kStepMs, options.seed,
      options.seconds);
  // Flushed so this line is out before the long search starts.
  std::fflush(stdout);
  return ProveRoute(options, file, route.string(), std::string(kTool) + " prove");
}

int WatchLevelRoute(const std::string& routeFile, const std::string& levelFile) {
  Route route;
  std::string error;
  if (!ReadRoute(routeFile, route, error)) {
    std::fprintf(stderr, "%s: %s\n", kTool, error.c_str());
    return 2;
  }
  // With no level given, the level is guessed from the route's name: Level3.route gives Level3.txt
  // beside it.
  fs::path level =
      levelFile.empty() ? fs::path(routeFile).replace_extension(".txt") : fs::path(levelFile);
  std::error_code missing;
  // Only a guessed level may be missing, and then the game's installed level is used. An
  // explicitly given path is kept and goes to the check.
  if (levelFile.empty() && !fs::exists(level, missing)) level.clear();
  if (!level.empty()) {
    const LevelCheck check = LevelCheck::OfFile(level.string());
    if (!check.Playable()) {
      PrintFindings(level.string(), check, true);
      std::printf("%s: the game cannot play this level\n", level.c_str());
      return 2;
    }
    level = fs::absolute(level);
  }
  if (!StartSdl(true)) return 2;
  std::unique_ptr<PrivateRunFolder> folder;
  // With an empty level nothing is copied, and the route plays the folder's level number
  // route.level.
  if (!PrivateFolderWith(folder, level, route.level)) return 2;
  std::printf("%s: playing %s on %s\n", kTool, routeFile.c_str(),
              level.empty() ? ("the game's level " + std::to_string(route.level + 1)).c_str()
                            : level.c_str());
  const RouteOutcome outcome = WatchRoute(route);
  std::printf("%s\n", DescribeOutcome(outcome).c_str());
  // Returns 0 only when the replay started and reached the door.
  return outcome.started && Finished(outcome) ? 0 : 1;
}
