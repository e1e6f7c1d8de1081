/*
 * Movement and collision for every character. Positions are floats in level pixels, and the
 * current frame's size is the box. Each move goes forward in small steps and asks the level after
 * every step whether the box touches a wall or has landed on a platform. ApplyGravity drives
 * vertical motion through MoveUp and MoveDown, while MoveLeft and MoveRight treat leftSpeed and
 * rightSpeed as distances. Jump only sets verticalSpeed, which the next ApplyGravity uses.
 */
#include "actors/Character.h"

#include <cmath>

#include "base/Clock.h"
#include "base/Rules.h"
#include "game/FrameTimers.h"
#include "gfx/AnimationSet.h"
#include "level/Level.h"

namespace {
constexpr float kRestSpeed = 0.2f;       // pixels per second below which a landing stops dead
constexpr int kDefaultFrameDelay = 100;  // milliseconds between animation frames

// Adds delta to value in double precision and rounds back to single precision.
float AddDouble(float value, double delta) {
  return static_cast<float>(static_cast<double>(value) + delta);
}

// Moves coordinate by step pixels at a time (step's sign is the way) until
// distance is covered, or until blocked() says the last step went into a
// wall, which is then taken back.
template <typename Blocked>
void StepUntilBlocked(float& coordinate, double step, float distance, Blocked blocked) {
  // Each step adds |step| here and the loop runs while distance is still larger, so the last step
  // can overshoot: with step 0.5 and distance 1.2 the coordinate moves three times, 1.5 in all.
  float moved = 0.0f;
  // A zero or negative distance takes no step, which the do-while would otherwise take, so a speed
  // that has coasted below zero moves nothing.
  if (distance <= 0.0f) return;
  do {
    coordinate = AddDouble(coordinate, step);
    if (blocked()) {
      // Only the step into the wall is undone, and the rest of distance is dropped.
      coordinate = AddDouble(coordinate, -step);
      return;
    }
    moved = AddDouble(moved, std::fabs(step));
  } while (distance > moved);
}
}  // namespace

Character::Character(SDL_Renderer* renderer, Level* level, const std::string& spriteListPath,
                     Audio* audio, int x, int y)
    : renderer(renderer),
      level(level),
      audio(audio),
      x(static_cast<float>(x)),
      y(static_cast<float>(y)),
      frames(LoadAnimationSet(renderer, spriteListPath)),
      nextFrameTime(0),
      frameDelay(kDefaultFrameDelay),
      frameIndex(0),
      dead(false) {}

Character::~Character() = default;

// --- Probes: each asks the level about one run of pixels along an edge. ---

bool Character::WallAtLeftEdge() const {
  return level->WallInColumn(static_cast<int>(x), static_cast<int>(y), CurrentFrame()->height - 1);
}

bool Character::WallAtRightEdge() const {
  const Sprite* frame = CurrentFrame();
  // The rightmost pixel column of the box: with x 10.7 and width 24 that is column 33.
  return level->WallInColumn(static_cast<int>(static_cast<float>(frame->width - 1) + x),
                             static_cast<int>(y), frame->height - 1);
}

bool Character::WallAtHead() const {
  return level->WallInRow(static_cast<int>(x), CurrentFrame()->width - 1, static_cast<int>(y));
}

bool Character::WallAtBottomRow() const {
  const Sprite* frame = CurrentFrame();
  return level->WallInRow(static_cast<int>(x), frame->width - 1,
                          static_cast<int>(static_cast<float>(frame->height - 1) + y));
}

bool Character::OnTopOfPlatformRow() const {
  // The bottom edge has just crossed into a new tile row.
  float bottom = static_cast<float>(CurrentFrame()->height) + y;
  // True only while the bottom edge lies within the first pixel of a tile row: with tileSize 32
  // and height 30, y 2.5 gives bottom 32.5 and true, while y 3 gives 33 and false.
  return static_cast<int>(bottom - 1.0f) / level->tileSize !=
         static_cast<int>(bottom) / level->tileSize;
}

bool Character::Standing() const {
  const Sprite* frame = CurrentFrame();
  int underFeet = static_cast<int>(static_cast<float>(frame->height) + y);
  int column = static_cast<int>(x);
  // A wall under the feet supports at any depth, a platform only from its top pixel row.
  if (level->WallInRow(column, frame->width - 1, underFeet)) return true;
  return level->PlatformInRow(column, frame->width - 1, underFeet) && OnTopOfPlatformRow();
}

bool Character::OutsideLevel() const {
  float t = static_cast<float>(level->tileSize);
  // With tileSize 32 and 20 rows, any y above 608 is outside; x may go up to columns tiles.
  if (y / t > static_cast<float>(level->rows - 1) || y / t < 0.0f) return true;
  return x / t > static_cast<float>(level->columns) || x / t < 0.0f;
}

// --- The virtual operations. ---

void Character::Update() {
  if (OutsideLevel()) dead = true;
}

void Character::ChangeHealth(int delta) {
  health = health + delta;
  // Only a result of zero or below marks the character dead, and dead is never cleared here.
  if (health > rules::kFullHealth) {
    health = rules::kFullHealth;
  } else if (health <= 0) {
    dead = true;
  }
}

// --- Movement in sub-steps of deltaSeconds pixels. ---

void Character::MoveLeft() {
  StepUntilBlocked(x, -deltaSeconds, leftSpeed, [this] { return WallAtLeftEdge(); });
}

void Character::MoveRight() {
  StepUntilBlocked(x, deltaSeconds, rightSpeed, [this] { return WallAtRightEdge(); });
}

void Character::MoveUp(float distance) {
  StepUntilBlocked(y, -deltaSeconds, distance, [this] { return WallAtHead(); });
}

void Character::MoveDown(float distance, bool unitSteps) {
  // Unit steps let a drop move exactly one pixel: from a bottom edge on a platform row's first
  // pixel, one step makes OnTopOfPlatformRow false, so the character stops standing.
  const float step = unitSteps ? 1.0f : static_cast<float>(deltaSeconds);
  float moved = 0.0f;
  if (distance <= 0.0f) return;
  const float lastRow = static_cast<float>(level->rows - 1);
  const float t = static_cast<float>(level->tileSize);
  do {
    y = y + step;
    // This test runs before the wall test, so a step below the last row kills even where a wall
    // would stop it.
    if (y / t > lastRow) {
      dead = true;  // fell out of the bottom of the level
      return;
    }
    if (WallAtBottomRow()) {
      y = y - step;
      return;
    }
    const Sprite* frame = CurrentFrame();
    int underFeet = static_cast<int>(static_cast<float>(frame->height) + y);
    // A landing keeps the step that reached the platform, so the feet stay where Standing holds.
    if (level->PlatformInRow(static_cast<int>(x), frame->width - 1, underFeet) &&
        OnTopOfPlatformRow())
      return;  // landed on a platform
    moved = moved + step;
  } while (distance > moved);
}

void Character::ApplyGravity() {
  const float gravity = level->gravity;
  verticalSpeed = AddDouble(verticalSpeed, -static_cast<double>(gravity) * deltaSeconds);
  const Sprite* frame = CurrentFrame();
  bool headBlocked =
      level->WallInRow(static_cast<int>(x), frame->width - 1, static_cast<int>(y - 1.0f));

  // Rising.
  if (verticalSpeed > 0.0f && !headBlocked) {
    MoveUp(static_cast<float>(static_cast<double>(verticalSpeed) * deltaSeconds));
    return;
  }
  // Falling: a ceiling hit sends the character down at a fixed speed at once.
  if (!Standing()) {
    // With a gravity of 650 the ceiling sets verticalSpeed to -162.5, replacing any upward speed.
    if (headBlocked) verticalSpeed = gravity * -rules::kCeilingBounce;
    MoveDown(static_cast<float>(-static_cast<double>(verticalSpeed) * deltaSeconds), false);
    return;
  }
  // Landed: a small rebound proportional to the impact, or rest.
  if (verticalSpeed > kRestSpeed || verticalSpeed < -kRestSpeed) {
    // The rebound is upward: with bounce 4 and a landing at -300 it becomes 1200 times
    // deltaSeconds.
    verticalSpeed = static_cast<float>(static_cast<double>(bounce) * deltaSeconds *
                                       std::fabs(static_cast<double>(verticalSpeed)));
  } else {
    verticalSpeed = 0.0f;
  }
}

void Character::Jump(float impulse) {
  const Sprite* frame = CurrentFrame();
  float bottom = static_cast<float>(frame->height) + y;
  int probeRow = static_cast<int>(bottom + 1.0f);
  int column = static_cast<int>(x);
  bool wall = level->WallInRow(column, frame->width - 1, probeRow);
  bool platform = level->PlatformInRow(column, frame->width - 1, probeRow);
  int t = level->tileSize;
  // For a platform, the box's last row and the probe row must lie in different tile rows: with
  // tileSize 32, height 30 and y 2, row 31 is in tile row 0 and row 33 in tile row 1, so the jump
  // is taken.
  if (wall || (platform && static_cast<int>(bottom - 1.0f) / t != probeRow / t))
    verticalSpeed = impulse;
}

void Character::Translate(float dx, float dy) {
  x = x + dx;
  y = y + dy;
  const Sprite* frame = CurrentFrame();
  const int w = frame->width;
  const int h = frame->height;
  const int t = level->tileSize;
  // The shove comes first and walls are checked afterwards. Horizontal pushes come before vertical
  // ones, one whole pixel at a time, so the fractional parts of x and y are kept.
  if (dx < 0.0f) {
    while (WallAtLeftEdge()) x = x + 1.0f;
  } else if (dx > 0.0f) {
    while (level->WallInColumn(static_cast<int>(static_cast<float>(w) + x - 1.0f),
                               static_cast<int>(y), h - 1))
      x = x - 1.0f;
  }
  if (dy < 0.0f) {
    while (WallAtHead()) y = y + 1.0f;
  } else if (dy > 0.0f) {
    while (true) {
      int bottomRow = static_cast<int>(static_cast<float>(h) + y - 1.0f);
      if (level->WallInRow(static_cast<int>(x), w - 1, bottomRow)) {
        y = y - 1.0f;
      } else if (level->PlatformInRow(static_cast<int>(x), w - 1, bottomRow) &&
                 bottomRow / t != static_cast<int>(static_cast<float>(h) + y) / t) {
        // A platform lifts the box only while the box's last row is the last pixel row of its tile
        // row.
        y = y - 1.0f;
      } else {
        break;
      }
    }
  }
}

void Character::Draw() {
  Sprite* frame = CurrentFrame();
  if (!level->InView(static_cast<int>(x), static_cast<int>(y), frame->width, frame->height)) return;
  // DrawFacing gets true for every facing other than left.
  frame->DrawFacing(facing != kFacingLeft, static_cast<int>(x - level->cameraX),
                    static_cast<int>(y - level->cameraY));
}

void Character::AdvanceFrame() {
  if (Clock::Now() <= nextFrameTime) return;
  // frames is never empty, so the wrap keeps frameIndex in range: with three frames, index 2 goes
  // back to 0.
  frameIndex = frameIndex + 1 >= frames.size() ? 0 : frameIndex + 1;
  nextFrameTime = Clock::Now() + frameDelay;
}
