#pragma once

// The game's rules, each written once: the window, the step, the grid, the
// levels, the player's health, box and tuning, and the door's gold. The game
// reads them from here, and so do the tools and tests that need to know them.
namespace rules {

// --- The window ---
constexpr const char* kWindowTitle = "Ilsmark - Quorvane";
constexpr int kWindowLeft = 250;  // screen pixels; the window is not centred
constexpr int kWindowTop = 50;
constexpr int kWindowWidth = 1280;  // pixels
constexpr int kWindowHeight = 720;

// --- Time ---
constexpr int kStepMs = 8;                         // a step runs once this much time has gathered
constexpr double kStepSeconds = kStepMs / 1000.0;  // the same step in seconds
constexpr int kStepsPerSecond = 1000 / kStepMs;    // 125

// --- The grid and the levels ---
constexpr int kTileSize = 32;    // pixels per tile side
constexpr int kLevelCount = 10;  // levels 0 to 9 in files and the save, shown 1 to 10
constexpr int kLastLevel = kLevelCount - 1;

// --- Physics ---
constexpr float kGravity = 650.0f;       // pixels per second per second, set on every level
constexpr float kCeilingBounce = 0.25f;  // share of gravity a head on a ceiling falls at

// --- The player ---
constexpr int kFullHealth = 100;        // health at the start and the most any character has
constexpr float kAcceleration = 40.0f;  // pixels per step gained per second of holding an arrow
constexpr float kDeceleration = 32.0f;  // pixels per step lost per second, always
constexpr float kMaxSpeed = 20.0f;      // pixels per step
constexpr float kBounce = 4.0f;         // landing factor
constexpr float kJumpImpulse = 350.0f;  // pixels per second, upward
// The player's box: the standing frame's size (the art is held to it by the
// shipped-content test). Levels are drawn for a box this size.
constexpr int kPlayerWidth = 24;   // pixels
constexpr int kPlayerHeight = 30;  // pixels

// --- Fighting ---
constexpr int kBulletDamage = 10;  // health a bullet takes from the enemy it hits
constexpr int kMaxAmmo = 50;       // the most shots the player can carry

// --- Gold and the door ---
constexpr int kGoldPerCoin = 10;    // gold a coin adds
constexpr float kExitShare = 0.5f;  // share of the level's gold the door asks for
constexpr int kCoinSize = 16;  // pixels: the coin's picture, square, in its cell's top-left corner

// The whole coins the door of a level with coinCount coins asks for: the
// door's share of them, rounded up.
constexpr int CoinsNeeded(int coinCount) {
  const float share = static_cast<float>(coinCount) * kExitShare;
  const int whole = static_cast<int>(share);
  return static_cast<float>(whole) < share ? whole + 1 : whole;
}

// The least gold that opens that door.
constexpr int GoldNeeded(int coinCount) { return CoinsNeeded(coinCount) * kGoldPerCoin; }

// What the door answers a player holding gold in a level of coinCount coins.
struct DoorAnswer {
  bool opens;        // the gold is at least the door's share of the level's gold
  int coinsMissing;  // otherwise: the whole coins still to collect (0 when it opens)
};

// The door's test and its message's count, in one place. The test compares
// the gold with the share of the level's gold in single precision; the count
// is the coins needed less the whole coins held (none when gold is not positive).
constexpr DoorAnswer AskDoor(int coinCount, int gold) {
  const float share = static_cast<float>(coinCount * kGoldPerCoin) * kExitShare;
  if (static_cast<float>(gold) >= share) return {true, 0};
  const int coinsHeld = gold > 0 ? gold / kGoldPerCoin : 0;
  return {false, CoinsNeeded(coinCount) - coinsHeld};
}

}  // namespace rules
