/*
 * Checks TextRenderer by drawing into the harness window and measuring lit pixels. LitBox finds
 * the bounding box of non-black pixels in a region, which the tests compare with the requested
 * position and point size. Notice tests drive the manual Clock with SetClock and Clock::Advance to
 * check the expiry ShowNotice sets. They also check that UpdateNotice still draws a notice in the
 * step it expires, then drops it. Failure cases delete the font from a copied asset folder or pass
 * a null renderer, and capture stdout to check the messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Clock.h"
#include "base/Rules.h"
#include "gfx/TextRenderer.h"
#include "harness/Harness.h"

namespace {
// The bounding box of every lit pixel in a region of the window.
struct Lit {
  // Starts inverted so the first lit pixel sets all four edges, and Any stays false when none is
  // found.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Any() const { return right >= 0; }
};

Lit LitBox(int x, int y, int w, int h) {
  Lit box;
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      SDL_Color c = harness::PixelAt(px, py);
      // Pure black counts as unlit because the tests clear to black first; any other colour,
      // including grey glyph edges, widens the box.
      if (c.r == 0 && c.g == 0 && c.b == 0) continue;
      box.left = std::min(box.left, px);
      box.top = std::min(box.top, py);
      box.right = std::max(box.right, px);
      box.bottom = std::max(box.bottom, py);
    }
  }
  return box;
}

// Advances the manual clock to an exact reading.
void SetClock(int ms) { Clock::UseManual(ms); }
}  // namespace

// Expected defaults: no pending notice, expiry 0, a 1000 ms notice life and opaque white text.
TEST(TextRenderer, StartsWithNoNoticeAndWhiteText) {
  TextRenderer text(harness::Window(), harness::Renderer());
  EXPECT_EQ(text.window, harness::Window());
  EXPECT_EQ(text.renderer, harness::Renderer());
  EXPECT_EQ(text.notice, nullptr);
  EXPECT_EQ(text.noticeExpiry, 0);
  EXPECT_EQ(text.noticeDuration, 1000);
  EXPECT_EQ(text.colour.r, 255);
  EXPECT_EQ(text.colour.g, 255);
  EXPECT_EQ(text.colour.b, 255);
  EXPECT_EQ(text.colour.a, 255);
}

TEST(TextRenderer, DrawTextPlacesTheLineByItsTopLeftCorner) {
  TextRenderer text(harness::Window(), harness::Renderer());
  harness::ClearWindow();
  harness::CaptureStdout out;
  // The region searched below starts 20 pixels left of and above (300, 200), so stray pixels
  // before the anchor would be caught.
  text.DrawText("Level 1", 32, 300, 200);
  EXPECT_EQ(out.Text(), "");

  Lit box = LitBox(280, 180, 200, 80);
  ASSERT_TRUE(box.Any()) << "the line was not drawn";
  EXPECT_GE(box.left, 300) << "nothing left of x";
  EXPECT_GE(box.top, 200) << "nothing above y";
  // A small margin allows for the glyph's side bearing before the first lit column.
  EXPECT_LT(box.left, 300 + 8) << "the text starts at x";
  EXPECT_LT(box.top, 200 + 16) << "the text starts near y";
  // A 32-point line of seven characters is clearly wider than tall.
  EXPECT_GT(box.right - box.left, 60);
  EXPECT_LT(box.bottom - box.top, 40);
  // Solid rendering: every lit pixel of the leftmost column is pure white.
  SDL_Color glyph{0, 0, 0, 255};
  // The loop stops at the first pixel in the leftmost column whose red is non-zero, which must
  // then be exactly white.
  for (int y = box.top; y <= box.bottom && glyph.r == 0; ++y) glyph = harness::PixelAt(box.left, y);
  EXPECT_EQ(glyph.r, 255);
  EXPECT_EQ(glyph.g, 255);
  EXPECT_EQ(glyph.b, 255);
}

TEST(TextRenderer, PointSizeScalesTheLine) {
  TextRenderer text(harness::Window(), harness::Renderer());
  harness::ClearWindow();
  text.DrawText("HH", 12, 100, 100);
  Lit small = LitBox(100, 100, 200, 100);
  harness::ClearWindow();
  text.DrawText("HH", 48, 100, 100);
  Lit large = LitBox(100, 100, 200, 100);
  ASSERT_TRUE(small.Any());
  ASSERT_TRUE(large.Any());
  // Going from 12 to 48 points must more than triple the lit height: 9 pixels at 12 points would
  // need over 27 at 48.
  EXPECT_GT(large.bottom - large.top, 3 * (small.bottom - small.top));
}

TEST(TextRenderer, NoticeSitsBottomLeftAndLastsOneSecondAfterItsLatestShow) {
  // With the clock at 5000 ms, ShowNotice sets the expiry to 5000 + 1000 = 6000.
  SetClock(5000);
  TextRenderer text(harness::Window(), harness::Renderer());
  text.ShowNotice("Picked up a Coin.");
  ASSERT_NE(text.notice, nullptr);
  EXPECT_EQ(text.notice->x, 64);
  EXPECT_EQ(text.notice->y, 684);
  EXPECT_EQ(text.notice->text, "Picked up a Coin.");
  EXPECT_NE(text.notice->font, nullptr);
  EXPECT_EQ(text.noticeExpiry, 6000);

  // A second notice half a second later replaces the first and restarts the second.
  Clock::Advance(500);
  // At 5500 ms the expiry restarts from now: 5500 + 1000 = 6500.
  text.ShowNotice("Picked up a Health Pack.");
  ASSERT_NE(text.notice, nullptr);
  EXPECT_EQ(text.notice->text, "Picked up a Health Pack.");
  EXPECT_EQ(text.noticeExpiry, 6500);

  // Drawn in every step up to and including the first one past the expiry.
  Clock::Advance(1000);  // now 6500: not yet past
  harness::ClearWindow();
  text.UpdateNotice();
  ASSERT_NE(text.notice, nullptr) << "the first notice's deadline must not end the second";
  // The searched strip covers x 40 to 539 and y 670 to 719, around the notice anchor (64, 684).
  Lit box = LitBox(40, 670, 500, 50);
  ASSERT_TRUE(box.Any());
  EXPECT_GE(box.left, 64);
  EXPECT_GE(box.top, 684);

  Clock::Advance(1);  // 6501: past; drawn once more, then dropped
  harness::ClearWindow();
  text.UpdateNotice();
  EXPECT_EQ(text.notice, nullptr);
  EXPECT_TRUE(LitBox(40, 670, 500, 50).Any()) << "the expiring step still draws the notice";

  harness::ClearWindow();
  text.UpdateNotice();
  // Once dropped, UpdateNotice draws nothing more.
  EXPECT_FALSE(LitBox(40, 670, 500, 50).Any());
}

TEST(TextRenderer, NoticeLongerThanItsLifeStillDrawsWhenStepsResume) {
  // A notice left pending while the menu runs is drawn once and then dropped.
  SetClock(0);
  TextRenderer text(harness::Window(), harness::Renderer());
  text.ShowNotice("Picked up an Attack Charge.");
  // The clock jumps far past the 1000 ms expiry without any UpdateNotice in between.
  Clock::Advance(60000);
  harness::ClearWindow();
  text.UpdateNotice();
  EXPECT_TRUE(LitBox(40, 670, 500, 50).Any());
  EXPECT_EQ(text.notice, nullptr);
}

// Assets are copied into a temporary folder and the font deleted, so every attempt to draw text
// fails to load it.
TEST(TextRenderer, MissingFontIsReportedAndDrawsNothing) {
  harness::TempRunFolder folder;
  folder.CopyAssets();
  std::remove("Resources/Assets/DejaVuSans.ttf");
  SetClock(0);
  TextRenderer text(harness::Window(), harness::Renderer());
  harness::ClearWindow();
  {
    harness::CaptureStdout out;
    text.DrawText("Start", 24, 100, 100);
    std::string printed = out.Text();
    const std::string first = "Surface for font not loaded!\n";
    ASSERT_EQ(printed.compare(0, first.size(), first), 0) << printed;
    EXPECT_GT(printed.size(), first.size() + 1) << "the SDL error line follows";
    EXPECT_EQ(printed.back(), '\n');
  }
  {
    harness::CaptureStdout out;
    // ShowNotice still creates a notice with a null font, and the captured output from it and
    // UpdateNotice together must start with the font message.
    text.ShowNotice("Picked up a Coin.");
    ASSERT_NE(text.notice, nullptr);
    EXPECT_EQ(text.notice->font, nullptr);
    text.UpdateNotice();
    EXPECT_EQ(out.Text().rfind("Surface for font not loaded!\n", 0), 0u);
  }
  // Nothing may be lit anywhere in the window after both failed draws.
  EXPECT_FALSE(harness::AnyLitPixel(0, 0, rules::kWindowWidth, rules::kWindowHeight));
}

TEST(TextRenderer, TextureFailureIsReported) {
  // Expects the texture message first, so with a null renderer the font and text surface steps
  // must succeed without printing.
  TextRenderer text(harness::Window(), nullptr);
  harness::CaptureStdout out;
  text.DrawText("Options", 24, 0, 0);
  std::string printed = out.Text();
  EXPECT_EQ(printed.rfind("Texture for font not loaded!\n", 0), 0u) << printed;
}

TEST(TextRenderer, EmptyTextDrawsNothingAndDoesNotCrash) {
  TextRenderer text(harness::Window(), harness::Renderer());
  harness::ClearWindow();
  harness::CaptureStdout out;
  text.DrawText("", 24, 10, 10);
  // The captured output is read but not checked: for empty text only the black window is required.
  out.Text();
  EXPECT_FALSE(harness::AnyLitPixel(0, 0, 200, 100));
}
