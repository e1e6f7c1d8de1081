#pragma once

#include <string>

// The level file's facts, each written once: the cell codes, the largest
// grid the game loads, and where level n lives in the run folder. The game,
// the level tools and the tests all read them from here.
namespace level_format {

// --- Cell codes (case matters; any other character is air).
constexpr char kWall = 'W';      // solid from every side; stops bullets
constexpr char kPlatform = 'P';  // one-way: stood on from above only
constexpr char kStart = 'S';     // the player's start
constexpr char kEnemy = 'E';     // an enemy of a random kind
constexpr char kItem = 'I';      // a health pack or an attack charge, at random
constexpr char kCoin = 'C';      // a coin; counts towards what the door asks for
constexpr char kDoor = 'D';      // the exit
constexpr char kAir = '.';       // the code the shipped levels write for air
// Every code a level may hold, air included.
constexpr const char* kAllCodes = "WPSEICD.";

// The largest grid a level may have: every cell is a path cell, and every
// wall or platform has its own tile, so a vast grid would take minutes to
// build and gigabytes to hold. Shipped levels are a few thousand cells.
constexpr long long kMaxCells = 250000;

// "Resources/Data/Level<n>.txt": where the game reads level n (0 to 9).
std::string LevelPath(int n);

}  // namespace level_format
