#pragma once

#include <string>

#include "Route.h"
#include "RouteRun.h"
#include "RouteSearch.h"

// Finding a route and proving it, shared by ilsmark_routefinder find and
// ilsmark-level prove. All of them work on the level files of the working
// directory's run folder, in private copies of it.

// One line on where a replay ended: door or not, where, health and gold.
std::string DescribeOutcome(const RouteOutcome& outcome);
// Replays route in the game's own 1280 x 720 window with the real font;
// seconds is the wall time it took.
RouteOutcome CheckRoute(const Route& route, double& seconds);
// Replays count copies of route with every key moved at random by up to
// error steps (seeds 1 to count); returns the first seed that does not
// finish the level, or 0 when all do.
unsigned FirstFailingSeed(const Route& route, int error, int count, RouteOutcome& failure);

// Searches a route (SearchRoute), checks it with every timing error up to
// the one asked and in the game's window, and writes it to path with a
// comment naming madeBy; name is how the level is called in what is printed.
// Prints the answer on standard output. Returns 0 when the route was proven
// and written, 1 when none was found or it failed its checks (the keys so far
// then go to path + ".partial"), 2 when a file could not be written.
int ProveRoute(const SearchOptions& options, const std::string& name, const std::string& path,
               const std::string& madeBy);
