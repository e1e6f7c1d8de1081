#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "RouteSearch.h"

// The commands of ilsmark-level, each returning the program's exit status.

// Where the game's content is: the folder holding Resources/Data and
// Resources/Assets, found from the tool's own place (beside it in a build's
// run folder, ../share/games/ilsmark when installed in /usr/games); empty
// when there is none.
std::filesystem::path FindContent();

// Prints every finding of the level check for each file. Returns 0 when
// every file passes (the game can play it and the door can be reached with
// the coins it asks), else 1. With playableOnly, prints only what keeps the
// game from playing a level, and returns 0 when the game can play them all.
int CheckLevels(const std::vector<std::string>& files, bool playableOnly);

// Searches a route a person can play through the level file (options.level
// is taken from its name, LevelN.txt, else 0) on the game's content and
// writes it beside the level, with the extension .route. Returns 0 when
// proven, 1 when not (or the game cannot play the level), 2 when the level
// cannot be read, the content is missing or the route cannot be written.
int ProveLevel(const std::string& file, SearchOptions options);

// Plays the route in a window; its level is levelFile when given, else the
// level file of the route's name beside it (Level3.route: Level3.txt), else
// the installed level of the route's number. Returns 0 when the route
// reached the door, 1 when not, 2 when the route or level cannot be read or
// no window can be opened.
int WatchLevelRoute(const std::string& routeFile, const std::string& levelFile);
