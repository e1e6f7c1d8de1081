// The player's own rules: hits and the invulnerability window, the shot
// rules and where a shot leaves, and the HUD it draws every step.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/Bullet.h"
#include "actors/Player.h"
#include "base/Rules.h"
#include "harness/GameHarness.h"
#include "harness/Screen.h"
#include "harness/TestContent.h"

namespace {
namespace fs = std::filesystem;
using harness::Cell;
using harness::Frame;
using harness::GameSession;
using harness::Room;
using harness::ShowsText;
using harness::WriteBitmap;

using harness::kBarColour;
using harness::kPlayerColour;
using harness::Rgb;
// The background bitmap is painted in this colour, so a pixel of it in a frame shows the
// background and not the bar.
constexpr SDL_Color kBackgroundColour = harness::kBarBackgroundColour;
constexpr int kBarBitmapWidth = 50;  // narrower than the bar at full health on purpose
// Wider than the bar ever gets, so the background stays visible to the right of the bar at any
// health, out to x 64 + 120 - 1 = 183.
constexpr int kBackgroundWidth = 120;

// The plain test art with a second player frame, and health bitmaps whose
// widths differ from the bar's, so that the bar's width shows.
void UseTestArt(GameSession& session) {
  harness::UseTestArt(session.folder);
  const std::string assets = session.folder.Path() + "/Resources/Assets";
  // The run frame has the player's full size but its own colour, giving the sprite list a second
  // frame of the same dimensions.
  WriteBitmap(assets + "/PlayerRun.bmp", rules::kPlayerWidth, rules::kPlayerHeight,
              SDL_Color{30, 160, 50, 255});
  WriteBitmap(assets + "/Health.bmp", kBarBitmapWidth, 12, kBarColour);
  WriteBitmap(assets + "/HealthBackground.bmp", kBackgroundWidth, 12, kBackgroundColour);
  // Written after harness::UseTestArt, so this two-frame list, stand first, is the one in the
  // folder when the session starts.
  session.folder.Write("Resources/Data/PlayerSpriteList.txt", "PlayerStand.bmp\nPlayerRun.bmp\n");
}

// A session in a 40 x 8 room with the player standing on the floor.
void StartStanding(GameSession& session) {
  UseTestArt(session);
  // Level 0 holds only a start cell at column 20, row 6, so Start(0) puts the player in an
  // otherwise empty room.
  session.WriteLevel(0, Room(40, 8, {{20, 6, 'S'}}));
  session.Start(0);
  session.Steps(10);  // warm-up, then the 2 px fall onto the floor
}

TEST(PlayerTest, AHitCostsItsFullAmountThenProtectsForOneSecond) {
  GameSession session;
  StartStanding(session);
  Player* player = session.game.player.get();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->health, 100);

  // The clock is read right after the hit, so every later step count is measured from the start of
  // the window.
  player->ChangeHealth(-10);
  const int hitTime = Clock::Now();
  EXPECT_EQ(player->health, 90);
  EXPECT_TRUE(player->invulnerable);

  // Each step advances the clock by 8 ms: 25 steps are 200 ms, and 25 + 38 = 63 steps are 504 ms.
  session.Steps(25);  // 200 ms after the hit
  player->ChangeHealth(25);
  EXPECT_EQ(player->health, 90) << "a health pack inside the window must heal nothing";

  session.Steps(38);  // 504 ms after the hit
  player->ChangeHealth(-30);
  EXPECT_EQ(player->health, 90) << "a second hit 500 ms after the first must be lost";

  // 63 + 62 = 125 steps at 8 ms each is exactly 1000 ms, which the next assertion checks against
  // the clock.
  session.Steps(62);  // exactly 1000 ms after the hit: not yet past the window
  ASSERT_EQ(Clock::Now(), hitTime + 1000);
  EXPECT_TRUE(player->invulnerable) << "the window ends only once the clock is past it";
  // One more step brings the clock to 1008 ms, the first step past the window.
  session.Steps(1);
  EXPECT_FALSE(player->invulnerable) << "the window must end in the first step past 1000 ms";

  player->ChangeHealth(-10);
  EXPECT_EQ(player->health, 80) << "two hits more than a second apart must cost two";

  // Another 130 steps put the window long gone, so the heal counts: 80 + 50 would be 130, and the
  // cap brings it to 100.
  session.Steps(130);
  player->ChangeHealth(50);
  EXPECT_EQ(player->health, 100) << "healing is capped at 100";
  EXPECT_FALSE(player->invulnerable) << "healing must not start the window";
}

TEST(PlayerTest, AHitBelowZeroHealthKillsAndTheGameRemovesThePlayer) {
  GameSession session;
  StartStanding(session);
  Player* player = session.game.player.get();
  ASSERT_NE(player, nullptr);

  // Health is set directly, so a single ordinary hit carries it below zero.
  player->health = 5;
  player->ChangeHealth(-10);
  EXPECT_EQ(player->health, -5) << "the hit is taken in full, not stopped at 0";
  EXPECT_TRUE(player->dead);

  // ChangeHealth only sets dead; removing the player is left to the game's next step.
  session.Steps(1);
  EXPECT_EQ(session.game.player, nullptr) << "the step that sees the flag must remove the player";
  EXPECT_EQ(session.playing, 1) << "game over keeps the level running";
}

TEST(PlayerTest, ShotsNeedTheWeaponAmmunitionAndTheDelayAndLeaveFromTheFront) {
  GameSession session;
  StartStanding(session);
  Player& player = *session.game.player;
  auto& bullets = session.game.bullets;
  // The current frame's width and height fix where a shot starts, so it is taken before any
  // shooting.
  const Sprite& frame = *player.CurrentFrame();

  // No sideways key yet: the player faces right, and so does its first shot.
  ASSERT_EQ(player.facing, 1);
  // Health starts at 100 and ammunition at 10, so a successful shot leaves 9.
  player.Shoot();
  ASSERT_EQ(bullets.size(), 1u) << "the first shot is allowed once the clock passed construction";
  EXPECT_EQ(bullets[0]->direction, 1);
  EXPECT_EQ(bullets[0]->x, std::floor(player.x + static_cast<float>(frame.width)))
      << "a right-facing shot starts at the player's right edge";
  EXPECT_EQ(bullets[0]->y, std::floor(player.y + 0.4f * static_cast<float>(frame.height)))
      << "a shot leaves at 40 % of the frame height";
  EXPECT_EQ(player.ammo, 9);

  // This call comes on the same clock as the first shot and is refused; the call at +200 ms tests
  // the other end of the delay.
  player.Shoot();
  Clock::Advance(200);
  player.Shoot();
  EXPECT_EQ(bullets.size(), 1u) << "no second shot within 200 ms, 200 included";
  Clock::Advance(1);
  // Facing 0 is left, so this shot starts on the player's left side.
  player.facing = 0;
  player.Shoot();
  ASSERT_EQ(bullets.size(), 2u) << "a shot is allowed 201 ms after the last";
  EXPECT_EQ(bullets[1]->direction, 0);
  EXPECT_EQ(bullets[1]->x, std::floor(player.x - 1.0f))
      << "a left-facing shot starts one pixel left of the player";

  // 201 ms clears the delay, so only the weapon and the ammunition can block the next two calls.
  Clock::Advance(201);
  player.weapon = 2;
  player.Shoot();
  EXPECT_EQ(bullets.size(), 2u) << "only weapon 1 shoots";
  player.weapon = 1;
  player.ammo = 0;
  player.Shoot();
  EXPECT_EQ(bullets.size(), 2u) << "no shot without ammunition";
  EXPECT_EQ(player.ammo, 0);

  // 60 is outside the range; after one shot 59 is clamped down to 50.
  player.ammo = 60;
  player.Shoot();
  EXPECT_EQ(bullets.size(), 3u);
  EXPECT_EQ(player.ammo, 50) << "ammunition is kept within 0 to 50 after a shot";
}

TEST(PlayerTest, TheHudSitsAtItsPlacesAndTheBarIsHealthPixelsWide) {
  GameSession session;
  StartStanding(session);
  Player& player = *session.game.player;
  HealthBar& bar = *player.healthBar;

  // The HUD text positions are fixed pixel coordinates, not worked out from the window size.
  EXPECT_EQ(bar.goldTextX, 1152);
  EXPECT_EQ(bar.goldTextY, 36);
  EXPECT_EQ(bar.ammoTextX, 640);
  EXPECT_EQ(bar.ammoTextY, 72);

  session.Steps(1);
  Frame step;
  // The pixels just left of and just above the bar are empty (0), so its top-left corner is
  // exactly at (64, 36).
  EXPECT_EQ(step.At(64, 36), Rgb(kBarColour)) << "the bar's top-left corner is at (64, 36)";
  EXPECT_EQ(step.At(163, 47), Rgb(kBarColour))
      << "at health 100 the bar is 100 px wide, whatever the bitmap's width";
  EXPECT_EQ(step.At(164, 36), Rgb(kBackgroundColour)) << "the background shows beyond the bar";
  EXPECT_EQ(step.At(63, 36), 0u);
  EXPECT_EQ(step.At(64, 35), 0u);
  EXPECT_TRUE(ShowsText(step, "0 gold", 24, 1152, 36));
  EXPECT_TRUE(ShowsText(step, "Ammo: 10 / 50", 24, 640, 72));

  // Drawing the bar straight onto a cleared window shows its width for a chosen health, with no
  // game step involved.
  harness::ClearWindow();
  bar.Draw(35);
  Frame hurt;
  // The bar starts at x 64, so 35 pixels of bar cover x 64 to 64 + 35 - 1 = 98.
  EXPECT_EQ(hurt.At(98, 40), Rgb(kBarColour)) << "at health 35 the bar ends at x 98";
  EXPECT_EQ(hurt.At(99, 40), Rgb(kBackgroundColour));
  EXPECT_EQ(hurt.At(64 + kBackgroundWidth - 1, 40), Rgb(kBackgroundColour))
      << "the background keeps its full width";

  // Zero and negative health both draw no bar, but the background still starts at x 64.
  for (int health : {0, -5}) {
    harness::ClearWindow();
    bar.Draw(health);
    Frame empty;
    EXPECT_EQ(empty.At(64, 40), Rgb(kBackgroundColour)) << "health " << health;
    EXPECT_EQ(empty.At(63, 40), 0u) << "health " << health << ": nothing left of the bar";
  }
}

}  // namespace
