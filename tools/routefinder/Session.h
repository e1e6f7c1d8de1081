#pragma once

#include <SDL.h>

#include <memory>

#include "app/GameInstance.h"
#include "base/Rules.h"

// The side of the small window that headless searches and checks draw into,
// in pixels: they only need the game to run.
constexpr int kSearchWindowSide = 64;

// A window, its renderer and a running game on them; sound only when asked.
// SDL's video must be started.
struct Session {
  Session(int width, int height, bool withAudio = false, Uint32 windowFlags = 0,
          Uint32 rendererFlags = SDL_RENDERER_SOFTWARE);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SDL_Window* window;
  SDL_Renderer* renderer;
  std::unique_ptr<GameInstance> instance;
};
