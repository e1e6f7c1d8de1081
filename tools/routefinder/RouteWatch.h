#pragma once

#include "Route.h"
#include "RouteRun.h"

// Plays route in a real 1280 x 720 window at the game's own speed, with sound
// when there is a sound device, until the door, the route's end, Escape or
// the window's close button; the level is the working directory's run
// folder's, played in a private copy of it. SDL's video must be started (not
// the dummy driver). What the replay came to; started is false when the game
// refused the level.
RouteOutcome WatchRoute(const Route& route);
