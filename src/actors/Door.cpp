/*
 * The level's exit door. It draws itself when in view. On entry it saves the results, then either
 * ends play after the last level or records the level reached and launches the next one.
 */
#include "actors/Door.h"

#include "base/Rules.h"
#include "frontend/GameData.h"
#include "frontend/Menu.h"
#include "game/Game.h"
#include "level/Level.h"

Door::Door(SDL_Renderer* renderer, Game* game, Menu* menu, Level* level, Player* player, int x,
           int y)
    : sprite(std::make_unique<Sprite>(renderer, "Resources/Assets/Door.bmp")),
      game(game),
      menu(menu),
      level(level),
      player(player),
      x(static_cast<float>(x)),
      y(static_cast<float>(y)) {}

void Door::Draw() {
  int dx = static_cast<int>(x);
  int dy = static_cast<int>(y);
  if (!level->InView(dx, dy, sprite->width, sprite->height)) return;
  sprite->Draw(static_cast<int>(x - level->cameraX), static_cast<int>(y - level->cameraY));
}

void Door::Enter() {
  game->SaveResults();
  int next = menu->levelChoice + 1;
  if (next >= rules::kLevelCount) {
    game->EndLevel(true);  // the last level is done: back to the menu
    return;
  }
  // levelReached only grows and is written to the save at once; after the last level it is left
  // unchanged.
  if (menu->levelReached < next) {
    menu->levelReached = next;
    WriteValue(kLevelReachedKey, menu->levelReached);
  }
  // The new choice is set before the launch, which is the last step: nothing of the door may be
  // used after it.
  menu->levelChoice = next;
  // Starting the next level releases this door, its level and the player.
  menu->LaunchLevel();
}
