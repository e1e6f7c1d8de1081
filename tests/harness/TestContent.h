#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/Harness.h"

class Game;
class Level;

// Small levels and plain bitmaps that tests build for themselves, so that
// they do not depend on the shipped levels and art, which may change.
namespace harness {

struct Cell {
  int column;
  int row;
  char code;
};

// A level of columns x rows cells closed by walls on all four sides, with the
// given cells placed inside; lines end with a line feed.
std::string Room(int columns, int rows, const std::vector<Cell>& cells);

// The text of a level file with these rows, each ended by end.
std::string LevelText(const std::vector<std::string>& rows, const std::string& end = "\n");

// Writes the rows as the folder's level 0 and reads it into a level of their
// size for game (none: a level on its own), not yet built.
std::unique_ptr<Level> LoadLevel0(const TempRunFolder& folder, const std::vector<std::string>& rows,
                                  Game* game = nullptr);

// Writes a 24-bit BMP whose left and right halves have their own colours.
void WriteBitmap(const std::string& path, int width, int height, SDL_Color left, SDL_Color right);
// Writes a 24-bit BMP of one colour.
void WriteBitmap(const std::string& path, int width, int height, SDL_Color colour);

// The plain test art: bitmaps of known sizes and colours in place of the
// generated art, which may change. Tests that read pixels name these colours.
constexpr SDL_Color kPlayerColour{40, 200, 60, 255};  // the player's one frame, 24 x 30
constexpr SDL_Color kWallColour{120, 80, 40, 255};
constexpr SDL_Color kPlatformColour{80, 80, 160, 255};
constexpr SDL_Color kCoinColour{250, 200, 0, 255};  // 16 x 16
constexpr SDL_Color kDoorColour{20, 40, 160, 255};
constexpr SDL_Color kBarColour{220, 30, 30, 255};           // the health bar, 100 x 12
constexpr SDL_Color kBarBackgroundColour{90, 90, 90, 255};  // behind it, 100 x 12
constexpr SDL_Color kBulletBack{220, 30, 30, 255};          // left half of the bullet
constexpr SDL_Color kBulletFront{250, 240, 40, 255};  // right half: the nose when flying right
constexpr int kBulletWidth = 8;                       // pixels
constexpr int kBulletHeight = 4;
constexpr SDL_Color kIconColour{250, 140, 20, 255};  // the menu's icon, kIconSize square
constexpr int kIconSize = 20;

// Gives the folder the plain test art in place of the generated art (the
// font stays the staged one): the player's one frame and its sprite list,
// walls, platforms, coins, the door, the bullet, the health bar and the menu
// icon, each a tile or its item's size. Tests that need more write it after.
void UseTestArt(const TempRunFolder& folder);

// A mono 16-bit PCM WAV at 22050 Hz, as the game's sounds: a square wave
// whose half period is the given number of samples.
std::string Wav(double seconds, int period = 50);

// A save with every key the game reads and no records yet (the defaults of
// a first save), "Level Reached" at reached.
std::string FreshSave(const std::string& reached = "0");

// Replaces the folder's linked assets with an empty folder of its own that
// holds only the staged font; returns that folder's path.
std::string UseOwnAssets(const TempRunFolder& folder);

}  // namespace harness
