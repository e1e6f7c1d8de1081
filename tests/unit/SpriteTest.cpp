/*
 * Checks Sprite against real bitmaps written into a temporary run folder. Each test writes a small
 * RGB24 BMP with WriteBmp and builds a Sprite from it through the harness renderer. It then draws
 * the sprite and reads window pixels back with ExpectPixel or harness::AnyLitPixel. The shared 3
 * by 2 kPicture lets every pixel be predicted, including the magenta one that must show whatever
 * lay behind it. Failure cases capture stdout to check the printed lines and confirm that a sprite
 * lacking a surface or texture draws nothing.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "gfx/Sprite.h"
#include "harness/Harness.h"

namespace {
// No alpha channel: transparency in these tests comes from the exact magenta key, not from alpha.
struct Rgb {
  Uint8 r, g, b;
};

constexpr Rgb kMagenta{255, 0, 255};      // the transparent colour
constexpr Rgb kNearMagenta{254, 0, 255};  // one step off: drawn
constexpr Rgb kRed{200, 0, 0};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kBlue{0, 0, 200};
constexpr Rgb kWhite{255, 255, 255};

// Writes a 24-bit BMP (as the asset generator does) whose rows are given
// top to bottom.
void WriteBmp(const std::string& path, int width, int height, const Rgb* pixels) {
  // Rows are addressed through the surface pitch, not width times 3, because SDL may pad each row
  // of an RGB24 surface.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  // A fatal assertion in a void helper returns only from WriteBmp, so the calling test goes on and
  // fails later when it loads the file.
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // For (x, y) = (1, 1) this is byte pitch + 3, filled from pixels[1 * 3 + 1], which in
      // kPicture is kGreen.
      Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 3;
      const Rgb& c = pixels[y * width + x];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
}

// A 3 by 2 picture: row 0 red, magenta, blue; row 1 near-magenta, green, white.
const Rgb kPicture[] = {kRed, kMagenta, kBlue, kNearMagenta, kGreen, kWhite};

// Compares only r, g and b, ignoring alpha, and prints channels through int so Uint8 values do not
// print as characters.
void ExpectPixel(int x, int y, Rgb want) {
  SDL_Color got = harness::PixelAt(x, y);
  EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
      << "pixel (" << x << ", " << y << ") is (" << int(got.r) << ", " << int(got.g) << ", "
      << int(got.b) << "), expected (" << int(want.r) << ", " << int(want.g) << ", " << int(want.b)
      << ")";
}

// Pixels the sprite must not touch read as this after harness::ClearWindow.
constexpr Rgb kBlack{0, 0, 0};
}  // namespace

// Drawing at (10, 20) must put bitmap pixel (i, j) at window (10 + i, 20 + j), and the constructor
// must record the renderer, the bitmap size and position (0, 0).
TEST(Sprite, LoadsSizeAndDrawsAtItsTopLeftWithMagentaTransparent) {
  harness::TempRunFolder folder;
  WriteBmp("picture.bmp", 3, 2, kPicture);
  harness::CaptureStdout out;
  Sprite sprite(harness::Renderer(), "picture.bmp");
  EXPECT_EQ(out.Text(), "") << "a good bitmap prints nothing";
  EXPECT_NE(sprite.surface, nullptr);
  EXPECT_NE(sprite.texture, nullptr);
  EXPECT_EQ(sprite.renderer, harness::Renderer());
  EXPECT_EQ(sprite.width, 3);
  EXPECT_EQ(sprite.height, 2);
  EXPECT_EQ(sprite.x, 0);
  EXPECT_EQ(sprite.y, 0);

  harness::ClearWindow();
  sprite.Draw(10, 20);
  ExpectPixel(10, 20, kRed);
  ExpectPixel(11, 20, kBlack);  // magenta is not drawn
  ExpectPixel(12, 20, kBlue);
  // Near-magenta must be drawn, so the colour key is an exact match and not a range.
  ExpectPixel(10, 21, kNearMagenta);
  ExpectPixel(11, 21, kGreen);
  ExpectPixel(12, 21, kWhite);
  // Natural size: nothing outside the 3 by 2 rectangle.
  EXPECT_FALSE(harness::AnyLitPixel(0, 0, 40, 20));
  // Together the four strips cover the area around the 3 by 2 block at (10, 20): above, below,
  // left and right of rows 20 and 21.
  EXPECT_FALSE(harness::AnyLitPixel(0, 22, 40, 10));
  EXPECT_FALSE(harness::AnyLitPixel(0, 20, 10, 2));
  EXPECT_FALSE(harness::AnyLitPixel(13, 20, 20, 2));
}

// A filled square is painted first so the magenta pixel, bitmap (1, 0) landing on window (6, 5),
// must show that fill; a black pixel there would mean magenta was drawn as black.
TEST(Sprite, TransparentPixelsKeepWhatIsBehind) {
  harness::TempRunFolder folder;
  WriteBmp("picture.bmp", 3, 2, kPicture);
  Sprite sprite(harness::Renderer(), "picture.bmp");
  harness::ClearWindow();
  SDL_SetRenderDrawColor(harness::Renderer(), 10, 90, 30, 255);
  SDL_Rect under{0, 0, 50, 50};
  SDL_RenderFillRect(harness::Renderer(), &under);
  sprite.Draw(5, 5);
  ExpectPixel(6, 5, Rgb{10, 90, 30});
  ExpectPixel(5, 5, kRed);
}

// The rock has no magenta at all: it is copied without blending, which a
// software renderer does several times faster, and looks exactly the same.
// A level start makes its tiles as copies of one decoded bitmap and lets the
// bitmap go: the copies keep its pixels.
TEST(Sprite, BitmapsWithoutMagentaAndTheirCopiesDrawOpaqueWithTheSamePixels) {
  harness::TempRunFolder folder;
  // Holds near-magenta but no exact magenta, so this bitmap must take the opaque path.
  const Rgb opaque[] = {kRed, kNearMagenta, kBlue, kGreen, kWhite, kBlack};
  WriteBmp("rock.bmp", 3, 2, opaque);
  WriteBmp("picture.bmp", 3, 2, kPicture);
  auto rock = std::make_unique<Sprite>(harness::Renderer(), "rock.bmp");
  // A copy of a copy checks that the chain still draws after both earlier sprites are destroyed.
  auto copy = std::make_unique<Sprite>(harness::Renderer(), *rock, "rock.bmp");
  Sprite copyOfCopy(harness::Renderer(), *copy, "rock.bmp");
  auto keyed = std::make_unique<Sprite>(harness::Renderer(), "picture.bmp");
  Sprite keyedCopy(harness::Renderer(), *keyed, "picture.bmp");
  // Starts from SDL_BLENDMODE_INVALID so a failed query cannot pass as NONE or BLEND.
  auto blend = [](const Sprite& sprite) {
    SDL_BlendMode mode = SDL_BLENDMODE_INVALID;
    SDL_GetTextureBlendMode(sprite.texture, &mode);
    return mode;
  };
  EXPECT_EQ(blend(*rock), SDL_BLENDMODE_NONE);
  EXPECT_EQ(blend(copyOfCopy), SDL_BLENDMODE_NONE);
  EXPECT_EQ(blend(*keyed), SDL_BLENDMODE_BLEND) << "magenta must stay transparent";
  EXPECT_EQ(blend(keyedCopy), SDL_BLENDMODE_BLEND);
  // The sources are freed before any drawing, so the copies must keep their own pixels.
  rock.reset();
  copy.reset();
  keyed.reset();

  // Clears to the fill colour instead of black, so a transparent pixel reads (10, 90, 30).
  SDL_SetRenderDrawColor(harness::Renderer(), 10, 90, 30, 255);
  SDL_RenderClear(harness::Renderer());
  copyOfCopy.Draw(5, 5);
  keyedCopy.Draw(5, 10);
  for (int i = 0; i < 6; ++i) {
    // i walks the grid row by row: i = 4 is column 1, row 1, so window (6, 6) for the rock and (6,
    // 11) for the keyed copy.
    ExpectPixel(5 + i % 3, 5 + i / 3, opaque[i]);
    // Only index 1, the magenta pixel, shows the background.
    ExpectPixel(5 + i % 3, 10 + i / 3, i == 1 ? Rgb{10, 90, 30} : kPicture[i]);
  }
  // What a copy's surface shows is the bitmap too, not freed memory.
  ASSERT_NE(copyOfCopy.surface, nullptr);
  // Converting to RGB24 lets the first pixel's bytes be read as r, g, b whatever format the copy
  // keeps.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(copyOfCopy.surface, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_NE(rgb, nullptr) << SDL_GetError();
  const Uint8* first = static_cast<const Uint8*>(rgb->pixels);
  EXPECT_EQ(first[0], kRed.r);
  EXPECT_EQ(first[2], kRed.b);
  SDL_FreeSurface(rgb);
}

// DrawFacing(true, ...) matches Draw, while false mirrors inside the same 3-wide rectangle, so
// bitmap column i lands on window column 100 + 2 - i.
TEST(Sprite, DrawFacingLeftMirrorsInTheSameRectangle) {
  harness::TempRunFolder folder;
  WriteBmp("picture.bmp", 3, 2, kPicture);
  Sprite sprite(harness::Renderer(), "picture.bmp");

  harness::ClearWindow();
  sprite.DrawFacing(true, 100, 50);
  ExpectPixel(100, 50, kRed);
  ExpectPixel(102, 50, kBlue);
  ExpectPixel(102, 51, kWhite);

  harness::ClearWindow();
  sprite.DrawFacing(false, 100, 50);
  ExpectPixel(100, 50, kBlue);
  // Magenta sits in the middle column, which maps to itself under the mirror, so it stays unlit.
  ExpectPixel(101, 50, kBlack);
  ExpectPixel(102, 50, kRed);
  ExpectPixel(100, 51, kWhite);
  ExpectPixel(101, 51, kGreen);
  ExpectPixel(102, 51, kNearMagenta);
  EXPECT_FALSE(harness::AnyLitPixel(97, 50, 3, 2)) << "the top-left corner must not move";
  EXPECT_FALSE(harness::AnyLitPixel(103, 50, 3, 2));
}

// Positions partly off the window are passed to the renderer unchanged and clipped there: at (-1,
// -1) only bitmap row 1, columns 1 and 2, stay visible.
TEST(Sprite, OffWindowPositionsArePassedOn) {
  harness::TempRunFolder folder;
  WriteBmp("picture.bmp", 3, 2, kPicture);
  Sprite sprite(harness::Renderer(), "picture.bmp");
  harness::ClearWindow();
  sprite.Draw(-1, -1);
  ExpectPixel(0, 0, kGreen);  // bitmap pixel (1, 1)
  ExpectPixel(1, 0, kWhite);  // bitmap pixel (2, 1)
  ExpectPixel(2, 0, kBlack);
  harness::ClearWindow();
  // Only window row 719 is covered, and window (1279, 719) is bitmap pixel (1, 0), the magenta
  // one, so it stays black.
  sprite.Draw(1278, 719);
  ExpectPixel(1278, 719, kRed);
  ExpectPixel(1279, 719, kBlack);
}

// A missing file must print the named-bitmap line and exactly one SDL error line, leave surface
// and texture null and both sizes zero, and make every draw call draw nothing.
TEST(Sprite, MissingFilePrintsBothLinesHasNoSizeAndDrawsNothing) {
  harness::TempRunFolder folder;
  harness::CaptureStdout out;
  Sprite sprite(harness::Renderer(), "Resources/Assets/NoSuchPicture.bmp");
  std::string text = out.Text();
  const std::string first = "Surface for bitmap 'Resources/Assets/NoSuchPicture.bmp' not loaded!\n";
  ASSERT_EQ(text.compare(0, first.size(), first), 0) << text;
  std::string second = text.substr(first.size());
  EXPECT_GT(second.size(), 1u) << "the SDL error line follows";
  EXPECT_EQ(second.back(), '\n');
  // The first newline is also the last character only when the SDL error text holds no line break
  // of its own.
  EXPECT_EQ(second.find('\n'), second.size() - 1) << "exactly one more line";
  EXPECT_EQ(sprite.surface, nullptr);
  EXPECT_EQ(sprite.texture, nullptr);
  EXPECT_EQ(sprite.width, 0);
  EXPECT_EQ(sprite.height, 0);

  harness::ClearWindow();
  sprite.Draw(0, 0);
  sprite.DrawFacing(false, 0, 0);
  sprite.DrawFacing(true, 0, 0);
  EXPECT_FALSE(harness::AnyLitPixel(0, 0, 64, 64));
}

// Each damaged file is written and loaded. One SDL rejects must be reported, have zero size and
// draw nothing, while one SDL accepts is skipped.
TEST(Sprite, DamagedFilesAreReportedNotFatal) {
  harness::TempRunFolder folder;
  WriteBmp("good.bmp", 3, 2, kPicture);
  std::string good = folder.Read("good.bmp");
  // A plain 24-bit bitmap has 54 bytes of file and info header, so the good file must be longer.
  ASSERT_GT(good.size(), 54u);

  // A fixed seed gives the same noise on each run with a given C library, so SDL takes the same
  // path each time.
  std::srand(7);
  std::string noise(300, '\0');
  for (char& c : noise) c = static_cast<char>(std::rand() & 0xFF);
  std::string hugeDimensions = good;
  // Offsets 18 and 22 are the little-endian width and height fields of the BMP info header; only
  // the low three bytes of each are overwritten.
  hugeDimensions[18] = hugeDimensions[19] = hugeDimensions[20] = '\x7F';  // width ~ 2^23
  hugeDimensions[22] = hugeDimensions[23] = hugeDimensions[24] = '\x7F';  // height likewise

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty.bmp", ""},
      {"header-only.bmp", good.substr(0, 10)},
      {"truncated-info.bmp", good.substr(0, 30)},
      {"noise.bmp", noise},
      {"BM-then-noise.bmp", "BM" + noise},
      {"huge.bmp", hugeDimensions},
  };
  for (const Case& c : cases) {
    // Labels any failure inside this iteration with the case's file name.
    SCOPED_TRACE(c.name);
    folder.Write(c.name, c.bytes);
    harness::CaptureStdout out;
    Sprite sprite(harness::Renderer(), c.name);
    std::string text = out.Text();
    if (sprite.surface) continue;  // SDL may accept a damaged file; then it is a picture
    EXPECT_NE(text.find(std::string("Surface for bitmap '") + c.name + "' not loaded!\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(sprite.width, 0);
    EXPECT_EQ(sprite.height, 0);
    harness::ClearWindow();
    sprite.Draw(0, 0);
    EXPECT_FALSE(harness::AnyLitPixel(0, 0, 32, 32));
  }
}

// With a null renderer the bitmap loads but the texture cannot be made, so the surface and its
// size stay, the texture line is printed first, and drawing must not crash.
TEST(Sprite, FailedTextureKeepsTheBitmapSizeAndDrawsNothing) {
  harness::TempRunFolder folder;
  WriteBmp("picture.bmp", 3, 2, kPicture);
  harness::CaptureStdout out;
  Sprite sprite(nullptr, "picture.bmp");  // no renderer to make the texture with
  std::string text = out.Text();
  // rfind from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(text.rfind("Texture for bitmap 'picture.bmp' not loaded!\n", 0), 0u) << text;
  EXPECT_NE(sprite.surface, nullptr);
  EXPECT_EQ(sprite.texture, nullptr);
  EXPECT_EQ(sprite.width, 3);
  EXPECT_EQ(sprite.height, 2);
  sprite.Draw(0, 0);
  sprite.DrawFacing(false, 0, 0);
}
