/*
 * Reads the harness window back into memory and compares it with text rendered afresh by SDL_ttf.
 * A Frame snapshots the whole window once, on construction. ShowsText draws the expected line
 * alone on a cleared window and snapshots that as a reference. It then counts the pixels in the
 * line's box where the given frame differs from the reference.
 */
#include "harness/Screen.h"

#include <SDL_ttf.h>

#include "base/Rules.h"
#include "harness/Harness.h"

namespace harness {
namespace {
constexpr int kWindowWidth = rules::kWindowWidth;
constexpr int kWindowHeight = rules::kWindowHeight;
}  // namespace

Frame::Frame() : pixels(kWindowWidth * kWindowHeight) {
  // The pitch is four bytes per ARGB8888 pixel times the window width, which matches the vector's
  // row-major layout.
  SDL_RenderReadPixels(Renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                       kWindowWidth * 4);
}

// The mask drops the alpha byte so colours compare as 0xRRGGBB; x and y must lie inside the
// window.
Uint32 Frame::At(int x, int y) const { return pixels[y * kWindowWidth + x] & 0xFFFFFF; }

bool Frame::Lit(int x, int y, int w, int h) const {
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px)
      if (At(px, py) != 0) return true;
  return false;
}

testing::AssertionResult ShowsText(const Frame& frame, const std::string& line, int points, int x,
                                   int y) {
  TTF_Font* font = TTF_OpenFont("Resources/Assets/DejaVuSans.ttf", points);
  if (!font) return testing::AssertionFailure() << "the font did not open";
  SDL_Surface* surface = TTF_RenderText_Solid(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_CloseFont(font);
  if (!surface) return testing::AssertionFailure() << "could not render \"" << line << "\"";
  SDL_Texture* texture = SDL_CreateTextureFromSurface(Renderer(), surface);
  SDL_Rect where{x, y, surface->w, surface->h};
  SDL_FreeSurface(surface);
  ClearWindow();
  SDL_RenderCopy(Renderer(), texture, nullptr, &where);
  SDL_DestroyTexture(texture);
  // The reference is read before the second clear, so the window is black again when this returns.
  Frame reference;
  ClearWindow();
  int differing = 0;
  int lit = 0;
  for (int py = y; py < y + where.h && py < kWindowHeight; ++py) {
    for (int px = x; px < x + where.w && px < kWindowWidth; ++px) {
      if (reference.At(px, py) != 0) ++lit;
      if (reference.At(px, py) != frame.At(px, py)) ++differing;
    }
  }
  if (lit == 0) return testing::AssertionFailure() << "\"" << line << "\" renders as nothing";
  if (differing > 0)
    return testing::AssertionFailure()
           << differing << " pixels differ from \"" << line << "\" at (" << x << ", " << y << ")";
  return testing::AssertionSuccess();
}

}  // namespace harness
