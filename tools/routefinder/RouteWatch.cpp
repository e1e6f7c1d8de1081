#include "RouteWatch.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "PrivateRunFolder.h"
#include "Session.h"
#include "base/Rules.h"

namespace {
constexpr int kWatchEndMs = 1500;  // the door's frame stays a moment before the window closes

// True once Escape is pressed in the window or the window is closed.
bool StopAsked() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) return true;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) return true;
  }
  return false;
}
}  // namespace

RouteOutcome WatchRoute(const Route& route) {
  PrivateRunFolder folder(true);
  const bool sound = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  Session session(rules::kWindowWidth, rules::kWindowHeight, sound, SDL_WINDOW_SHOWN, 0);
  if (!session.instance->audio) std::printf("no sound: %s\n", SDL_GetError());
  const std::string title =
      std::string(rules::kWindowTitle) + ": the route of level " + std::to_string(route.level + 1);
  SDL_SetWindowTitle(session.window, title.c_str());
  RouteRun run(*session.instance);
  if (!run.Start(route.level, route.seed, route.goal)) return RouteOutcome{};
  const auto begin = std::chrono::steady_clock::now();
  bool stopped = false;
  // At the game's own speed, until the door, the end or Escape.
  auto pace = [&] {
    std::this_thread::sleep_until(begin +
                                  std::chrono::milliseconds(rules::kStepMs * run.StepsRun()));
    stopped = StopAsked();
    return !stopped;
  };
  size_t next = 0;
  run.PlayEvents(route.events, next, route.steps, pace);
  if (!stopped) SDL_Delay(kWatchEndMs);
  return OutcomeOf(run);
}
