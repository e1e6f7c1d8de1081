#include "gfx/Sprite.h"

#include <cstdio>
#include <cstring>

namespace {
// Pixels of exactly this colour are not drawn.
constexpr Uint8 kKeyRed = 255;
constexpr Uint8 kKeyGreen = 0;
constexpr Uint8 kKeyBlue = 255;
// The game's pictures are tiles and frames; a bitmap whose header claims
// more pixels than this is damaged, and loading it would ask for gigabytes.
constexpr long long kMaxPixels = 4096LL * 4096LL;
constexpr size_t kHeaderBytes = 26;  // file header and the info header up to the height

// The pixel count a BMP header claims, or 0 when the header is too short to
// tell (the loader then reports it). Heights may be negative (top-down rows).
long long ClaimedPixels(SDL_RWops* stream) {
  Uint8 header[kHeaderBytes] = {};
  size_t got = SDL_RWread(stream, header, 1, kHeaderBytes);
  SDL_RWseek(stream, 0, RW_SEEK_SET);
  if (got < kHeaderBytes || header[0] != 'B' || header[1] != 'M') return 0;
  auto le32 = [&header](int at) {
    return static_cast<Sint32>(Uint32{header[at]} | Uint32{header[at + 1]} << 8 |
                               Uint32{header[at + 2]} << 16 | Uint32{header[at + 3]} << 24);
  };
  auto le16 = [&header](int at) { return Uint16{header[at]} | Uint16(header[at + 1] << 8); };
  long long width = 0;
  long long height = 0;
  if (le32(14) == 12) {  // the old core header: 16-bit sizes
    width = le16(18);
    height = le16(20);
  } else {
    width = le32(18);
    height = le32(22);
  }
  return (width < 0 ? -width : width) * (height < 0 ? -height : height);
}

// A surface of its own (colour key, blit map, palette reference) over the
// original's pixels, which nothing changes once a bitmap is loaded: a level
// start makes thousands of rock tiles from one decoded bitmap, and a copy of
// the rows for each would take a third of the memory the tiles need.
SDL_Surface* ViewOf(SDL_Surface* original) {
  const SDL_PixelFormat* format = original->format;
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormatFrom(original->pixels, original->w, original->h,
                                         format->BitsPerPixel, original->pitch, format->format);
  if (view && format->palette) SDL_SetSurfacePalette(view, format->palette);
  return view;
}

// True when some pixel of the surface has the key colour's value.
bool HasKeyPixels(SDL_Surface* surface, Uint32 key) {
  if (SDL_LockSurface(surface) != 0) return true;
  const int bytes = surface->format->BytesPerPixel;
  bool found = false;
  for (int row = 0; row < surface->h && !found; ++row) {
    const Uint8* pixel =
        static_cast<const Uint8*>(surface->pixels) + static_cast<size_t>(row) * surface->pitch;
    for (int column = 0; column < surface->w && !found; ++column, pixel += bytes) {
      Uint32 value = 0;
      std::memcpy(&value, pixel, static_cast<size_t>(bytes));
      found = value == key;
    }
  }
  SDL_UnlockSurface(surface);
  return found;
}

// A bitmap without a single key-coloured pixel looks the same drawn with or
// without blending, and a software renderer copies it several times faster
// without: the rock, which fills most of every frame, is such a bitmap. A
// copy takes its original's answer instead of looking at every pixel again.
SDL_BlendMode BlendFor(SDL_Surface* surface, Uint32 key, const Sprite* original) {
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  if (original && original->texture && SDL_GetTextureBlendMode(original->texture, &mode) == 0)
    return mode;
  return HasKeyPixels(surface, key) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
}
}  // namespace

Sprite::Sprite(SDL_Renderer* renderer, const std::string& path) : renderer(renderer) {
  // The loader closes the stream, and fails cleanly when the file could not
  // be opened (a null stream).
  SDL_RWops* stream = SDL_RWFromFile(path.c_str(), "rb");
  if (stream && ClaimedPixels(stream) > kMaxPixels) {
    SDL_RWclose(stream);
    std::printf("Surface for bitmap '%s' not loaded!\n", path.c_str());
    std::printf("The bitmap claims more than %lld pixels: it is damaged.\n", kMaxPixels);
    return;
  }
  surface = SDL_LoadBMP_RW(stream, 1);
  if (!surface) {
    std::printf("Surface for bitmap '%s' not loaded!\n", path.c_str());
    std::printf("%s\n", SDL_GetError());
    return;
  }
  Finish(path);
}

Sprite::Sprite(SDL_Renderer* renderer, const Sprite& original, const std::string& path)
    : renderer(renderer) {
  if (!original.surface) return;
  surface = ViewOf(original.surface);
  if (surface) {
    // Hold the pixels' owner, so that they outlive the original sprite.
    pixelOwner = original.pixelOwner ? original.pixelOwner : original.surface;
    ++pixelOwner->refcount;
  } else {
    std::printf("Surface for bitmap '%s' not loaded!\n", path.c_str());
    std::printf("%s\n", SDL_GetError());
    return;
  }
  Finish(path, &original);
}

void Sprite::Finish(const std::string& path, const Sprite* original) {
  Uint32 key = SDL_MapRGB(surface->format, kKeyRed, kKeyGreen, kKeyBlue);
  SDL_SetColorKey(surface, SDL_TRUE, key);
  texture = SDL_CreateTextureFromSurface(renderer, surface);
  if (texture) SDL_SetTextureBlendMode(texture, BlendFor(surface, key, original));
  if (!texture) {
    std::printf("Texture for bitmap '%s' not loaded!\n", path.c_str());
    std::printf("%s\n", SDL_GetError());
  }
  // The surface keeps its size even when only the texture failed.
  width = surface->w;
  height = surface->h;
}

Sprite::~Sprite() {
  if (texture) SDL_DestroyTexture(texture);
  if (surface) SDL_FreeSurface(surface);
  if (pixelOwner) SDL_FreeSurface(pixelOwner);  // drops this sprite's hold
}

void Sprite::Draw(int x, int y) {
  if (!texture) return;
  SDL_Rect destination{x, y, width, height};
  SDL_RenderCopy(renderer, texture, nullptr, &destination);
}

void Sprite::DrawFacing(bool facingRight, int x, int y) {
  if (facingRight) {
    Draw(x, y);
    return;
  }
  if (!texture) return;
  SDL_Rect destination{x, y, width, height};
  SDL_RenderCopyEx(renderer, texture, nullptr, &destination, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
}
