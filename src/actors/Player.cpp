/*
 * The keyboard-driven player. Each Update runs the out-of-level test, then controls, then gravity,
 * then the end of invulnerability, and finally draws the HUD. Running keeps separate left and
 * right speeds that grow while an arrow is held and shrink by deceleration every step. Bullets are
 * built here and handed to the game.
 */
#include "actors/Player.h"

#include <algorithm>
#include <cstdio>

#include "actors/Bullet.h"
#include "app/Input.h"
#include "audio/Audio.h"
#include "base/Clock.h"
#include "base/Rules.h"
#include "game/FrameTimers.h"
#include "game/Game.h"
#include "gfx/TextRenderer.h"
#include "level/Level.h"

namespace {
constexpr int kStartAmmo = 10;
constexpr int kShotDelay = 200;        // milliseconds between shots
// With a 30-pixel frame, bullets leave 12 pixels below the top.
constexpr float kMuzzleHeight = 0.4f;  // share of the frame height where bullets leave
constexpr int kHudPoints = 24;
}  // namespace

Player::Player(SDL_Renderer* renderer, Level* level, Input* input, Game* game, Audio* audio, int x,
               int y)
    : Character(renderer, level, "Resources/Data/PlayerSpriteList.txt", audio, x, y),
      game(game),
      input(input) {
  health = rules::kFullHealth;
  leftSpeed = 0.0f;
  rightSpeed = 0.0f;
  acceleration = rules::kAcceleration;
  deceleration = rules::kDeceleration;
  maxSpeed = rules::kMaxSpeed;
  verticalSpeed = 0.0f;
  bounce = rules::kBounce;
  facing = kFacingRight;
  ammo = kStartAmmo;
  // A shot needs Clock::Now() past nextShotTime, so none fires before the clock moves on from
  // construction.
  nextShotTime = Clock::Now();
  shotDelay = kShotDelay;
  healthBar = std::make_unique<HealthBar>(renderer, game->text, level);
}

void Player::Update() {
  Character::Update();
  // A dead player skips controls and the HUD.
  if (dead) return;
  HandleControls();
  ApplyGravity();
  if (invulnerable && Clock::Now() > invulnerableUntil) invulnerable = false;

  healthBar->Draw(health);
  char line[64];
  std::snprintf(line, sizeof line, "%i gold", gold);
  game->text->DrawText(line, kHudPoints, healthBar->goldTextX, healthBar->goldTextY);
  std::snprintf(line, sizeof line, "Ammo: %i / %i", ammo, rules::kMaxAmmo);
  game->text->DrawText(line, kHudPoints, healthBar->ammoTextX, healthBar->ammoTextY);
}

void Player::HandleControls() {
  if (input->keyX) Shoot();  // left set: holding X fires at the shot rate
  if (input->keyZ) {
    if (audio) audio->PlaySound("PlayerJump.WAV");
    Jump(rules::kJumpImpulse);
    // Clearing the flag makes each press one jump attempt.
    input->keyZ = false;
  } else if (input->down) {
    MoveDown(1.0f, true);  // one pixel: enough to drop through a platform
    input->down = false;
  }

  auto accelerate = [this](bool held, float& speed, int direction) {
    if (held && speed < maxSpeed) {
      facing = direction;
      speed = static_cast<float>(static_cast<double>(speed) +
                                 static_cast<double>(acceleration) * deltaSeconds);
    } else if (speed > maxSpeed) {
      speed = maxSpeed;
    }
  };
  accelerate(input->left, leftSpeed, 0);
  accelerate(input->right, rightSpeed, 1);

  auto coast = [this](float& speed, void (Character::*move)()) {
    if (speed > 0.0f) {
      // The speed is lowered before the move, so a speed that turns negative moves nothing. It is
      // reset to zero on the next call.
      speed = static_cast<float>(static_cast<double>(speed) -
                                 static_cast<double>(deceleration) * deltaSeconds);
      (this->*move)();
      AdvanceFrame();
    } else {
      speed = 0.0f;
    }
  };
  coast(leftSpeed, &Character::MoveLeft);
  coast(rightSpeed, &Character::MoveRight);

  if (leftSpeed <= 0.0f && rightSpeed <= 0.0f) frameIndex = 0;  // the standing frame
}

void Player::Shoot() {
  if (weapon != 1 || ammo <= 0 || Clock::Now() <= nextShotTime) return;
  if (audio) audio->PlaySound("PlayerShoot.WAV");
  const Sprite* frame = CurrentFrame();
  int y0 = static_cast<int>(static_cast<float>(frame->height) * kMuzzleHeight + y);
  int x0 = 0;
  // A left shot starts one pixel left of the box and a right shot just past its right edge; any
  // other facing leaves x0 at 0.
  if (facing == kFacingLeft) {
    x0 = static_cast<int>(x - 1.0f);
  } else if (facing == kFacingRight) {
    x0 = static_cast<int>(static_cast<float>(frame->width) + x);
  }
  game->AddBullet(std::make_unique<Bullet>(renderer, level, facing, x0, y0));
  ammo = std::clamp(ammo - 1, 0, rules::kMaxAmmo);
  nextShotTime = Clock::Now() + shotDelay;
}

void Player::ChangeHealth(int delta) {
  if (invulnerable) return;  // no damage and no healing inside the window
  // Only damage opens the window; healing leaves it closed.
  if (delta < 0) {
    invulnerable = true;
    invulnerableUntil = static_cast<int>(static_cast<float>(Clock::Now()) + invulnerabilityTime);
  }
  Character::ChangeHealth(delta);
}
