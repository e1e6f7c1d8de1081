/*
 * Builds a window, its renderer and a game on them, and tears them down in the reverse order.
 */
#include "Session.h"

// Members start in declaration order: the renderer needs the window, and the game needs both.
Session::Session(int width, int height, bool withAudio, Uint32 windowFlags, Uint32 rendererFlags)
    : window(SDL_CreateWindow(rules::kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              width, height, windowFlags)),
      renderer(SDL_CreateRenderer(window, -1, rendererFlags)),
      instance(std::make_unique<GameInstance>(window, renderer, withAudio)) {}

Session::~Session() {
  instance.reset();  // its sprites belong to the renderer
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
}
