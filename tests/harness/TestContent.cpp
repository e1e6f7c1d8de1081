/*
 * Writes the small levels, bitmaps, sounds and save text that harness tests stage in a temporary
 * run folder. Room and LevelText produce level file text. LoadLevel0 writes that text as level 0
 * and constructs a Level over it without building it. WriteBitmap and UseTestArt replace the
 * shared art with flat-coloured BMPs, Wav assembles a PCM file in memory, and FreshSave lays out
 * the save's key and value lines.
 */
#include "harness/TestContent.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/Rules.h"
#include "frontend/GameData.h"
#include "level/Level.h"
#include "level/LevelFormat.h"

namespace harness {
namespace fs = std::filesystem;

std::string Room(int columns, int rows, const std::vector<Cell>& cells) {
  // Columns and rows must both be at least 1, as the border writes into the first and last row and
  // column.
  std::vector<std::string> grid(rows, std::string(columns, level_format::kAir));
  for (int c = 0; c < columns; ++c) grid[0][c] = grid[rows - 1][c] = level_format::kWall;
  for (int r = 0; r < rows; ++r) grid[r][0] = grid[r][columns - 1] = level_format::kWall;
  // Cells are written after the border, so a cell on the edge replaces the wall there; each cell
  // must lie inside the grid.
  for (const Cell& cell : cells) grid[cell.row][cell.column] = cell.code;
  return LevelText(grid);
}

std::string LevelText(const std::vector<std::string>& rows, const std::string& end) {
  std::string text;
  for (const std::string& row : rows) text += row + end;
  return text;
}

std::unique_ptr<Level> LoadLevel0(const TempRunFolder& folder, const std::vector<std::string>& rows,
                                  Game* game) {
  const std::string path = "Resources/Data/Level0.txt";
  folder.Write(path, LevelText(rows));
  // The width is taken from the first row, so rows must not be empty; the file is read here but
  // Build is left to the caller.
  return std::make_unique<Level>(Window(), Renderer(), path, static_cast<int>(rows[0].size()),
                                 static_cast<int>(rows.size()), game);
}

void WriteBitmap(const std::string& path, int width, int height, SDL_Color left, SDL_Color right) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    ADD_FAILURE() << "no surface for " << path << ": " << SDL_GetError();
    return;
  }
  // For odd widths the right half takes the extra column: width 5 gives halves of 2 and 3 pixels.
  SDL_Rect leftHalf{0, 0, width / 2, height};
  SDL_Rect rightHalf{width / 2, 0, width - width / 2, height};
  SDL_FillRect(surface, &leftHalf, SDL_MapRGB(surface->format, left.r, left.g, left.b));
  SDL_FillRect(surface, &rightHalf, SDL_MapRGB(surface->format, right.r, right.g, right.b));
  if (SDL_SaveBMP(surface, path.c_str()) != 0)
    ADD_FAILURE() << "cannot write " << path << ": " << SDL_GetError();
  SDL_FreeSurface(surface);
}

void WriteBitmap(const std::string& path, int width, int height, SDL_Color colour) {
  WriteBitmap(path, width, height, colour, colour);
}

namespace {
void PutLittleEndian(std::string& out, Uint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

std::string Wav(double seconds, int period) {
  constexpr Uint32 kRate = 22050;
  // Samples truncate toward zero: 0.5 s gives 11025 samples, which is 22050 data bytes at two
  // bytes each.
  const Uint32 samples = static_cast<Uint32>(seconds * kRate);
  const Uint32 dataBytes = samples * 2;
  std::string wav = "RIFF";
  // The RIFF size counts everything after its own eight bytes: the 36 header bytes that follow
  // plus the sample data.
  PutLittleEndian(wav, 36 + dataBytes, 4);
  wav += "WAVEfmt ";
  PutLittleEndian(wav, 16, 4);         // format chunk size
  PutLittleEndian(wav, 1, 2);          // PCM
  PutLittleEndian(wav, 1, 2);          // mono
  PutLittleEndian(wav, kRate, 4);      // sample rate
  PutLittleEndian(wav, kRate * 2, 4);  // bytes per second
  PutLittleEndian(wav, 2, 2);          // block align
  PutLittleEndian(wav, 16, 2);         // bits per sample
  wav += "data";
  PutLittleEndian(wav, dataBytes, 4);
  // Runs of period samples alternate: with period 50, samples 0 to 49 are 0xE000 (negative as
  // signed 16-bit) and samples 50 to 99 are 0x2000.
  for (Uint32 i = 0; i < samples; ++i) PutLittleEndian(wav, (i / period) % 2 ? 0x2000 : 0xE000, 2);
  return wav;
}

std::string FreshSave(const std::string& reached) {
  // Keys and values alternate on their own lines: the two volumes first, then the level reached,
  // then a score pair and a time pair for each level.
  std::string text = std::string(kMusicKey) + "\n" + std::to_string(kDefaultMusic) + "\n" +
                     kEffectsKey + "\n" + std::to_string(kDefaultEffects) + "\n" +
                     kLevelReachedKey + "\n" + reached + "\n";
  for (int n = 0; n < rules::kLevelCount; ++n) {
    text += ScoreKey(n) + "\n" + std::to_string(kDefaultScore) + "\n";
    text += TimeKey(n) + "\n" + std::to_string(kDefaultTime) + "\n";
  }
  return text;
}

std::string UseOwnAssets(const TempRunFolder& folder) {
  const std::string assets = folder.Path() + "/Resources/Assets";
  fs::remove(assets);  // the link to the shared assets, not what it points to
  fs::create_directory(assets);
  // The staged font is linked back in, so text still renders once the rest of the art is replaced.
  fs::create_symlink(RunDir() + "/Resources/Assets/DejaVuSans.ttf", assets + "/DejaVuSans.ttf");
  return assets;
}

void UseTestArt(const TempRunFolder& folder) {
  const std::string assets = UseOwnAssets(folder);
  const int tile = rules::kTileSize;
  WriteBitmap(assets + "/PlayerStand.bmp", rules::kPlayerWidth, rules::kPlayerHeight,
              kPlayerColour);
  WriteBitmap(assets + "/Wall.bmp", tile, tile, kWallColour);
  WriteBitmap(assets + "/Platform.bmp", tile, tile, kPlatformColour);
  WriteBitmap(assets + "/Coin.bmp", rules::kCoinSize, rules::kCoinSize, kCoinColour);
  WriteBitmap(assets + "/Door.bmp", tile, tile, kDoorColour);
  WriteBitmap(assets + "/Bullet.bmp", kBulletWidth, kBulletHeight, kBulletBack, kBulletFront);
  // The two bar bitmaps are kFullHealth pixels wide and 12 tall, the same size, so the bar covers
  // its background exactly when full.
  WriteBitmap(assets + "/Health.bmp", rules::kFullHealth, 12, kBarColour);
  WriteBitmap(assets + "/HealthBackground.bmp", rules::kFullHealth, 12, kBarBackgroundColour);
  WriteBitmap(assets + "/MenuIcon.bmp", kIconSize, kIconSize, kIconColour);
  // The list names one frame, so the player shows the plain colour whichever frame is chosen.
  folder.Write("Resources/Data/PlayerSpriteList.txt", "PlayerStand.bmp\n");
}

}  // namespace harness
