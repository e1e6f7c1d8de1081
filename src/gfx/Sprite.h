#pragma once

#include <SDL.h>

#include <string>

// One bitmap with magenta (255, 0, 255) as the transparent colour, drawn at
// its natural size, plain or mirrored. A bitmap that fails to load leaves a
// sprite that draws nothing (and has size 0 when the surface failed).
class Sprite {
 public:
  // Loads the BMP at path (relative to the working directory).
  Sprite(SDL_Renderer* renderer, const std::string& path);
  // A sprite of its own with a copy of original's bitmap, as if loaded again
  // from path (the name its messages give): the same pixels, colour key and
  // size, without reading the file; its surface shows the original's pixels,
  // held for as long as the copy lives. A copy of a sprite whose bitmap failed to
  // load has none either, and says nothing more.
  Sprite(SDL_Renderer* renderer, const Sprite& original, const std::string& path);
  // Destroys the texture, frees the surface and lets go of the pixels a copy
  // holds; the renderer is untouched.
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Copies the whole bitmap with its top-left corner at window pixel (x, y).
  void Draw(int x, int y);
  // As Draw when facingRight, else mirrored left to right in the same rectangle.
  void DrawFacing(bool facingRight, int x, int y);

  SDL_Surface* surface = nullptr;    // owned; null when loading failed
  SDL_Texture* texture = nullptr;    // owned; null when loading failed
  SDL_Renderer* renderer = nullptr;  // not owned
  int width = 0;                     // pixels
  int height = 0;                    // pixels
  int x = 0;                         // placement kept by owners that stay put
  int y = 0;

 private:
  // The surface whose pixels a copy's surface shows, held by its reference
  // count; null for a sprite loaded from its file.
  SDL_Surface* pixelOwner = nullptr;

  // Keys the surface's magenta, makes the texture and takes the size; a
  // copy passes its original, whose bitmap it shares pixel for pixel.
  void Finish(const std::string& path, const Sprite* original = nullptr);
};
