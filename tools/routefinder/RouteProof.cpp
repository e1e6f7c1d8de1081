/*
 * Runs the route search, checks what it finds and writes the route file. CheckRoute replays a
 * route once in the game's full-size window and times that replay. FirstFailingSeed replays it
 * repeatedly in the small quiet search window, with its keys moved at random. ProveRoute searches
 * first, then calls Checked, which runs both kinds of replay and the person model, and finally
 * writes either the route or a ".partial" file. Each of these opens its own PrivateRunFolder and
 * Session only for the time of its replays, and ProveRoute returns 0 when proven, 1 when not, 2
 * when the file cannot be written.
 */
#include "RouteProof.h"

#include <chrono>
#include <cstdio>

#include "PersonModel.h"
#include "PrivateRunFolder.h"
#include "QuietConsole.h"
#include "Session.h"
#include "base/Rules.h"

// snprintf into the 256-byte buffer cuts a longer description short rather than writing past it.
std::string DescribeOutcome(const RouteOutcome& outcome) {
  char text[256];
  std::snprintf(text, sizeof text,
                "%s after %d steps: player %s at (%.1f, %.1f), health %d, gold %d (%d from the "
                "level's own coins) of %d needed",
                outcome.doorEntered ? "door entered" : "door NOT entered", outcome.stepsRun,
                outcome.last.alive ? "alive" : "dead", outcome.last.x, outcome.last.y,
                outcome.last.health, outcome.last.gold, outcome.last.placedGold,
                outcome.goldNeeded);
  return text;
}

RouteOutcome CheckRoute(const Route& route, double& seconds) {
  PrivateRunFolder folder(true);
  Session session(rules::kWindowWidth, rules::kWindowHeight);
  // The clock starts after the folder and session are set up, so seconds measures the replay
  // alone.
  auto begin = std::chrono::steady_clock::now();
  RouteOutcome outcome = ReplayRoute(route, *session.instance);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return outcome;
}

// Returns the first seed from 1 to count whose jittered replay does not finish, leaving that
// replay's outcome in failure; 0 means every seed finished, which is why seeds start at 1. With
// count 0 nothing runs and 0 comes back.
unsigned FirstFailingSeed(const Route& route, int error, int count, RouteOutcome& failure) {
  PrivateRunFolder folder(false);
  QuietConsole quiet;
  Session session(kSearchWindowSide, kSearchWindowSide);
  for (unsigned seed = 1; seed <= static_cast<unsigned>(count); ++seed) {
    failure = ReplayRoute(Jittered(route, seed, error), *session.instance);
    if (!Finished(failure)) return seed;
  }
  return 0;
}

namespace {
// Says where a search that found no route stopped, and keeps its keys.
int NotFound(const SearchOptions& options, const std::string& name, const std::string& path,
             const Route& route, const SearchProgress& stopped) {
  // The partial file is written before any of the messages, so even a level the game never started
  // keeps the keys the search reached.
  const std::string partial = path + ".partial";
  WriteRoute(partial, route, "Where the search gave up.");
  // No place reached at all means the level never began, so the furthest point below would say
  // nothing.
  if (stopped.places == 0) {
    std::printf("%s: not proven: the game did not start the level\n", name.c_str());
    return 1;
  }
  if (stopped.outOfPlaces) {
    std::printf(
        "%s: not proven: there is no route; the search tried all %d places that a person's moves "
        "reach (every key up to %d steps early or late) in %.0f s\n",
        name.c_str(), stopped.places, options.timingError, stopped.seconds);
  } else {
    std::printf("%s: not proven: no route found within %.0f s (%d places tried)\n", name.c_str(),
                stopped.seconds, stopped.places);
  }
  std::printf(
      "%s: the search got furthest at line %d, column %d, with %d of the %d gold the door asks; "
      "the keys up to there are in %s (--why names every move turned down and why)\n",
      name.c_str(), stopped.bestRow + 1, stopped.bestColumn + 1, stopped.bestGold,
      stopped.goldNeeded, partial.c_str());
  return 1;
}

// Checks a route found with every timing error up to the one asked and in
// the game's window; prints what failed. True when it passed.
bool Checked(const SearchOptions& options, const std::string& name, const Route& route,
             RouteOutcome& outcome, double& seconds) {
  // Every error up to the one asked, as the tolerance measure tries them: a
  // route that survives twenty timings at three steps may still fail one of
  // the timings at two.
  RouteOutcome failure;
  unsigned failingSeed = 0;
  int failingError = 0;
  // Stops at the first error with a failing seed, and failingError keeps that error: errors 1 and
  // 2 pass, 3 fails at seed 7, so it prints "up to 3 steps, seed 7". With timingError 0 no
  // jittered replay runs.
  for (int error = 1; error <= options.timingError && failingSeed == 0; ++error) {
    failingSeed = FirstFailingSeed(route, error, kCheckedTimings, failure);
    failingError = error;
  }
  // The plain replay and the person-model check run even after a jittered failure, so every fault
  // is printed together.
  outcome = CheckRoute(route, seconds);
  const std::string fault = BreaksPersonModel(route);
  if (Finished(outcome) && failingSeed == 0 && fault.empty()) return true;
  std::printf("%s: the route found fails its checks: %s\n", name.c_str(),
              DescribeOutcome(outcome).c_str());
  if (failingSeed != 0) {
    std::printf("with a timing error of up to %d steps, seed %u: %s\n", failingError, failingSeed,
                DescribeOutcome(failure).c_str());
  }
  if (!fault.empty()) std::printf("a person could not play it: %s\n", fault.c_str());
  return false;
}
}  // namespace

int ProveRoute(const SearchOptions& options, const std::string& name, const std::string& path,
               const std::string& madeBy) {
  Route route;
  SearchProgress stopped;
  bool found = false;
  {
    // The braces close this folder, console and session before Checked and CheckRoute open their
    // own.
    PrivateRunFolder folder(false);
    QuietConsole quiet;
    Session session(kSearchWindowSide, kSearchWindowSide);
    found = SearchRoute(options, *session.instance, route, &stopped);
  }
  if (!found) return NotFound(options, name, path, route, stopped);
  RouteOutcome outcome;
  double seconds = 0.0;
  if (!Checked(options, name, route, outcome, seconds)) {
    // A route that fails is kept only under .partial; nothing is written at path itself.
    WriteRoute(path + ".partial", route, "A route that failed its checks.");
    std::printf("%s: not proven; the route is in %s.partial only\n", name.c_str(), path.c_str());
    return 1;
  }
  char comment[256];
  std::snprintf(comment, sizeof comment,
                "Level %d: %d steps (%.1f s), %zu key changes (%.2f a second), %d gold at the "
                "door of %d asked, every key up to %d steps early or late. Made by %s.",
                options.level, route.steps, route.steps * rules::kStepSeconds, route.events.size(),
                EventsPerSecond(route), outcome.last.gold, outcome.goldNeeded, options.timingError,
                madeBy.c_str());
  // A write failure returns 2, set apart from 1, which means the route was not proven.
  if (!WriteRoute(path, route, comment)) {
    std::fprintf(stderr, "%s: cannot write the route to %s\n", name.c_str(), path.c_str());
    return 2;
  }
  std::printf(
      "%s: proven: a person can finish it in %.1f s (%d steps, %zu key changes, %.2f a second), "
      "at the door with %d gold (it asks %d), with every key up to %d steps (%d ms) early or "
      "late (searched %.0f s, checked in the game's window in %.1f s)\n",
      name.c_str(), route.steps * rules::kStepSeconds, route.steps, route.events.size(),
      EventsPerSecond(route), outcome.last.gold, outcome.goldNeeded, options.timingError,
      options.timingError * rules::kStepMs, stopped.seconds, seconds);
  std::printf("%s: the route is in %s\n", name.c_str(), path.c_str());
  return 0;
}
