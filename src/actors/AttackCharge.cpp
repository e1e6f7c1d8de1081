/*
 * A pickup that adds its value to the player's ammunition, clamped to 0..kMaxAmmo, and marks
 * itself collected; a player already at kMaxAmmo leaves it in place.
 */
#include "actors/AttackCharge.h"

#include <algorithm>

#include "actors/Player.h"
#include "base/Rules.h"

AttackCharge::AttackCharge(SDL_Renderer* renderer, Level* level, Player* player, int x, int y)
    : PickupItem(renderer, level, "Resources/Assets/AttackCharge.bmp", player, x, y) {
  kind = kAttackChargeKind;
}

void AttackCharge::Update() {
  if (player->ammo >= rules::kMaxAmmo || !TouchesPlayer()) return;
  player->ammo = std::clamp(player->ammo + value, 0, rules::kMaxAmmo);
  collected = true;
}
