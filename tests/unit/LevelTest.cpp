// The level grid: loading the file, the tile tests every movement asks, the
// camera limits, the on-screen test and the construction of a level's
// contents from its cells.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/Coin.h"
#include "actors/Door.h"
#include "harness/GameHarness.h"
#include "harness/Harness.h"
#include "harness/TestContent.h"
#include "level/Level.h"

namespace {
using harness::LevelText;

// The same relative path is written by LoadedLevel and handed to Level, so the constructor reads
// exactly the text the test just put in the run folder.
const char* const kLevelPath = "Resources/Data/Level0.txt";

// A level read from text written into a private run folder; nothing built.
struct LoadedLevel {
  // The text goes to disk before the Level exists, because the Level has its lines filled as soon
  // as it is constructed, with no further call. Columns and rows are passed apart from the text,
  // so a test can give a size the text alone would not show, as the four-row case with a trailing
  // empty line does.
  LoadedLevel(const std::string& text, int columns, int rows) {
    folder.Write(kLevelPath, text);
    // The last argument is nullptr and Build is never called, so only the loaded grid and the
    // sizes are there to inspect.
    level = std::make_unique<Level>(harness::Window(), harness::Renderer(), kLevelPath, columns,
                                    rows, nullptr);
  }
  // Takes the size from the grid itself: columns from the first line's length, rows from the line
  // count, so {"WWWW", "WSCW", "WWWW"} gives 4 x 3; the grid must have at least one line, since
  // grid[0] is read.
  explicit LoadedLevel(const std::vector<std::string>& grid)
      : LoadedLevel(LevelText(grid), static_cast<int>(grid[0].size()),
                    static_cast<int>(grid.size())) {}

  // Declared before level, so level is destroyed first and the folder outlives the Level made from
  // its file.
  harness::TempRunFolder folder;
  std::unique_ptr<Level> level;
};

// A level with no file behind it: only its size matters (the camera).
std::unique_ptr<Level> SizedLevel(int columns, int rows) {
  // No TempRunFolder is made and nothing writes this path; the tests below rely on the grid coming
  // out empty while columns and rows still set the camera limits.
  return std::make_unique<Level>(harness::Window(), harness::Renderer(),
                                 "Resources/Data/NoSuchLevel.txt", columns, rows, nullptr);
}

// A level started the way the level select starts it.
struct StartedLevel {
  // Writing the level before Start matters: Start(0) builds the level from file 0 the way the game
  // does, so the file must already hold the grid.
  explicit StartedLevel(const std::vector<std::string>& grid) {
    session.WriteLevel(0, LevelText(grid));
    session.Start(0);
  }
  // Dereferences without a check; each test asserts that session.game.level is not null before
  // calling this.
  Level& level() { return *session.game.level; }

  // Owns the whole running game, including the level that level() returns.
  harness::GameSession session;
};

// ---------------------------------------------------------------------------
// Loading

TEST(LevelLoading, LineEndsAndTheLastLine) {
  // Every later load in this test must give these same three rows.
  const std::vector<std::string> grid = {"WWWW", "WS.W", "WWWW"};

  LoadedLevel lf(LevelText(grid), 4, 3);
  EXPECT_EQ(lf.level->lines, grid) << "LF file";

  LoadedLevel crlf(LevelText(grid, "\r\n"), 4, 3);
  EXPECT_EQ(crlf.level->lines, grid) << "a CR LF file must load the same grid as LF";

  // Three rows are passed, matching the three lines even though the last has no line feed.
  LoadedLevel noFinalBreak("WWWW\nWS.W\nWWWW", 4, 3);
  EXPECT_EQ(noFinalBreak.level->lines, grid) << "a last line without a line feed is still a row";

  // Four line feeds make four rows here, the last one empty, unlike the final line feed of the LF
  // file, which adds no row.
  LoadedLevel emptyLineBeforeEnd("WWWW\nWS.W\nWWWW\n\n", 4, 4);
  ASSERT_EQ(emptyLineBeforeEnd.level->lines.size(), 4u)
      << "an empty line before the final line feed is a row of its own";
  EXPECT_EQ(emptyLineBeforeEnd.level->lines[3], "");
}

TEST(LevelLoading, FreshLevelHoldsOnlyTheGrid) {
  LoadedLevel loaded({"WWWW", "WSCW", "WWWW"});
  const Level& level = *loaded.level;
  EXPECT_EQ(level.tileSize, 32);
  EXPECT_EQ(level.columns, 4);
  EXPECT_EQ(level.rows, 3);
  EXPECT_EQ(level.coinCount, 0) << "coins are counted by Build, not by loading";
  EXPECT_TRUE(level.tiles.empty());
  EXPECT_TRUE(level.nodes.empty());
  EXPECT_FLOAT_EQ(level.cameraX, 0.0f);
  EXPECT_FLOAT_EQ(level.cameraY, 0.0f);
  EXPECT_FLOAT_EQ(level.gravity, 0.0f);
  EXPECT_TRUE(level.door == nullptr);

  // The size 4 x 3 is given, but with no file the lines stay empty, so every tile test below finds
  // nothing whatever pixels it asks about.
  auto missing = SizedLevel(4, 3);
  EXPECT_TRUE(missing->lines.empty()) << "a missing file gives an empty grid";
  EXPECT_FALSE(missing->WallInRow(0, 128, 0)) << "an empty grid has no walls";
  EXPECT_FALSE(missing->WallInColumn(0, 0, 96));
  EXPECT_FALSE(missing->PlatformInRow(0, 128, 40));
}

// ---------------------------------------------------------------------------
// Tile tests

TEST(LevelTiles, CodesAreCaseSensitive) {
  // Cells are 32 pixels; the row tests take a start x, a span in pixels and a y, so (64, 32, 0)
  // asks about column 2 of row 0.
  LoadedLevel loaded({"wpW", "7P."});
  const Level& level = *loaded.level;
  EXPECT_FALSE(level.WallInRow(0, 32, 0)) << "'w' is an empty cell";
  EXPECT_FALSE(level.PlatformInRow(32, 32, 0)) << "'p' is an empty cell";
  EXPECT_TRUE(level.WallInRow(64, 32, 0)) << "'W' is a wall";
  EXPECT_FALSE(level.WallInRow(0, 32, 32)) << "a digit is an empty cell";
  EXPECT_FALSE(level.WallInRow(32, 32, 32)) << "a platform is not a wall";
  EXPECT_TRUE(level.PlatformInRow(32, 32, 32));
  EXPECT_FALSE(level.PlatformInRow(64, 32, 0)) << "a wall is not a platform";
  // x 40 lies in column 1 and the span 0..63 covers rows 0 and 1, which hold 'p' and 'P'; neither
  // counts as a wall.
  EXPECT_FALSE(level.WallInColumn(40, 0, 64)) << "platform cells are not walls along a column";
}

// A pixel becomes a cell by integer division by 32, which truncates toward zero, so both 5 and -5
// fall in cell 0.
TEST(LevelTiles, SpansAndPixelToCell) {
  // Row 0 has walls in columns 0, 2 and 3; row 1 only in column 1.
  LoadedLevel loaded({"W.WW", ".W.."});
  const Level& level = *loaded.level;

  EXPECT_FALSE(level.WallInRow(0, 0, 0)) << "span 0 covers nothing, even on a wall";
  EXPECT_FALSE(level.WallInRow(0, -5, 0)) << "a negative span covers nothing";
  EXPECT_FALSE(level.WallInColumn(0, 0, 0));
  EXPECT_FALSE(level.PlatformInRow(0, 0, 0));

  // x = 63 is the last pixel of column 1, x = 64 the first of column 2, and
  // -5 truncates to column 0.
  EXPECT_FALSE(level.WallInColumn(63, 0, 1)) << "row 0, x 63: column 1 is empty";
  // x 64 / 32 = 2, and column 2 of row 0 is 'W'.
  EXPECT_TRUE(level.WallInColumn(64, 0, 1)) << "row 0, x 64: column 2 is a wall";
  EXPECT_TRUE(level.WallInColumn(-5, 0, 1)) << "row 0, x -5: column 0 is a wall";
  EXPECT_TRUE(level.WallInColumn(63, 32, 1)) << "row 1, x 63: column 1 is a wall";
  EXPECT_FALSE(level.WallInColumn(64, 32, 1)) << "row 1, x 64: column 2 is empty";
  EXPECT_FALSE(level.WallInColumn(-5, 32, 1)) << "row 1, x -5: column 0 is empty";

  // A run touching the wall only with its last pixel.
  EXPECT_TRUE(level.WallInRow(0, 33, 32)) << "pixels 0..32 reach column 1";
  EXPECT_FALSE(level.WallInRow(0, 32, 32)) << "pixels 0..31 end one pixel before column 1";
  EXPECT_TRUE(level.WallInRow(64 + 31, 1, 0)) << "the last pixel of a wall cell";
  EXPECT_TRUE(level.WallInColumn(32, 31, 2)) << "rows 31..32 reach row 1";
  EXPECT_FALSE(level.WallInColumn(32, 0, 32)) << "rows 0..31 stay in row 0";
}

// The middle line has only two cells, so the grid is ragged; rows 0 and 2 are walls across all
// four columns.
TEST(LevelTiles, OutsideTheGridIsEmpty) {
  LoadedLevel loaded({"WWWW", "PP", "WWWW"});  // the middle line is short
  const Level& level = *loaded.level;

  // Rows: pixel -31 still truncates to row 0; -32 is row -1, outside.
  EXPECT_TRUE(level.WallInRow(0, 32, -31));
  EXPECT_FALSE(level.WallInRow(0, 32, -32)) << "a row above the grid holds no wall";
  EXPECT_TRUE(level.WallInRow(0, 32, 95));
  EXPECT_FALSE(level.WallInRow(0, 32, 96)) << "a row below the grid holds no wall";
  EXPECT_FALSE(level.WallInRow(0, 128, 5000));
  EXPECT_FALSE(level.PlatformInRow(0, 128, -100));
  // Pixels -100..-51 divide to rows -3 and -1, all above the grid.
  EXPECT_FALSE(level.WallInColumn(0, -100, 50)) << "rows -3..-1 are all outside";
  // Pixels -40..-31 cover rows -1 and 0; row 0, column 0 is 'W'.
  EXPECT_TRUE(level.WallInColumn(0, -40, 10)) << "pixel -31 of the run lies in row 0";
  EXPECT_FALSE(level.WallInColumn(0, 96, 1000)) << "a run entirely below the grid";
  // Pixel 90 lies in row 2, the last row, which is all walls.
  EXPECT_TRUE(level.WallInColumn(0, 90, 1000)) << "a run that starts in the last row";

  // Columns: -32 is column -1, outside; beyond the end of a line is empty.
  EXPECT_FALSE(level.WallInColumn(-32, 0, 96)) << "column -1";
  EXPECT_TRUE(level.WallInColumn(-31, 0, 96)) << "pixel -31 truncates to column 0";
  EXPECT_FALSE(level.WallInRow(-64, 32, 0)) << "pixels -64..-33 are columns -2 and -1";
  // Pixels -64..-31 end in column 0, which is 'W'.
  EXPECT_TRUE(level.WallInRow(-64, 34, 0)) << "pixel -31 of the run lies in column 0";
  EXPECT_FALSE(level.WallInRow(128, 32, 0)) << "column 4 lies beyond the line's end";
  EXPECT_FALSE(level.WallInColumn(128, 0, 96));
  // A run far off to the left must still read as empty rather than landing on some cell.
  EXPECT_FALSE(level.WallInRow(INT_MIN / 2, 64, 0));

  // The short line: its missing cells read as empty.
  EXPECT_TRUE(level.PlatformInRow(32, 32, 40));
  EXPECT_FALSE(level.PlatformInRow(64, 64, 40)) << "cells 2 and 3 of the short line";
  EXPECT_FALSE(level.WallInRow(64, 64, 40));
  EXPECT_FALSE(level.WallInColumn(64, 32, 32)) << "column 2 of the short line";
  // Pixels 32..64 cover rows 1 and 2; row 2 has a wall in column 2.
  EXPECT_TRUE(level.WallInColumn(64, 32, 33)) << "the run goes on into row 2";
}

// ---------------------------------------------------------------------------
// Camera (the harness window is 1280 x 720)

TEST(LevelCamera, LevelExactlyAsWideAsTheWindow) {
  // 40 columns of 32 pixels fill the 1280-pixel window exactly; the upper limit columns * 32 -
  // 1280 + 1 then works out to 1.
  auto level = SizedLevel(40, 40);  // 1280 pixels wide
  // Every positive wanted x, however large, stops at that limit of 1.
  for (int wanted : {1, 2, 17, 640, 100000}) {
    level->SetCamera(wanted, 0);
    EXPECT_FLOAT_EQ(level->cameraX, 1.0f) << "wanted x " << wanted;
  }
  // Zero and negative wanted x stop at the lower limit, 0.
  for (int wanted : {0, -1, -100, -100000}) {
    level->SetCamera(wanted, 0);
    EXPECT_FLOAT_EQ(level->cameraX, 0.0f) << "wanted x " << wanted;
  }
}

TEST(LevelCamera, WideAndTallLevels) {
  auto level = SizedLevel(100, 30);  // 3200 x 960 pixels
  // 3200 - 1280 + 1 = 1921 and 960 - 720 + 1 = 241.
  const float rightLimit = 100 * 32 - 1280 + 1;
  const float bottomLimit = 30 * 32 - 720 + 1;

  level->SetCamera(-100, -100);
  EXPECT_FLOAT_EQ(level->cameraX, 0.0f);
  EXPECT_FLOAT_EQ(level->cameraY, 0.0f);

  level->SetCamera(1000000, 1000000);
  EXPECT_FLOAT_EQ(level->cameraX, rightLimit);
  EXPECT_FLOAT_EQ(level->cameraY, bottomLimit);

  level->SetCamera(700, 100);
  EXPECT_FLOAT_EQ(level->cameraX, 700.0f) << "a position inside the limits is taken as it is";
  EXPECT_FLOAT_EQ(level->cameraY, 100.0f);

  // Up to columns * 32 - W is taken; one more and above becomes the limit.
  level->SetCamera(1920, 240);
  EXPECT_FLOAT_EQ(level->cameraX, 1920.0f);
  EXPECT_FLOAT_EQ(level->cameraY, 240.0f);
  level->SetCamera(1921, 241);
  EXPECT_FLOAT_EQ(level->cameraX, rightLimit);
  EXPECT_FLOAT_EQ(level->cameraY, bottomLimit);
  level->SetCamera(1922, 242);
  EXPECT_FLOAT_EQ(level->cameraX, rightLimit);
  EXPECT_FLOAT_EQ(level->cameraY, bottomLimit);
}

TEST(LevelCamera, LevelSmallerThanTheWindowSitsAtTheNegativeLimit) {
  // Here the upper limit, 320 - 1280 + 1 = -959 across and 192 - 720 + 1 = -527 down, lies below
  // the lower limit 0, and every wanted position, even -500 or 0, ends at it.
  auto level = SizedLevel(10, 6);  // 320 x 192 pixels
  for (int wanted : {-500, -1, 0, 1, 200, 5000}) {
    level->SetCamera(wanted, wanted);
    EXPECT_FLOAT_EQ(level->cameraX, 320.0f - 1280.0f + 1.0f) << "wanted " << wanted;
    EXPECT_FLOAT_EQ(level->cameraY, 192.0f - 720.0f + 1.0f) << "wanted " << wanted;
  }
}

TEST(LevelCamera, ExtremeWantedPositionsStayInsideTheLimits) {
  // The camera accepts any position; the largest ints must not wrap around.
  auto level = SizedLevel(100, 30);
  // 1921 and 241 are the same limits as in WideAndTallLevels.
  level->SetCamera(INT_MAX, INT_MAX);
  EXPECT_FLOAT_EQ(level->cameraX, 100 * 32 - 1280 + 1) << "wanted x INT_MAX";
  EXPECT_FLOAT_EQ(level->cameraY, 30 * 32 - 720 + 1) << "wanted y INT_MAX";
  level->SetCamera(INT_MIN, INT_MIN);
  EXPECT_FLOAT_EQ(level->cameraX, 0.0f) << "wanted x INT_MIN";
  EXPECT_FLOAT_EQ(level->cameraY, 0.0f) << "wanted y INT_MIN";
}

// ---------------------------------------------------------------------------
// The on-screen test

TEST(LevelInView, WholeTilesOnTheObjectsSide) {
  // With the camera at x 64 the camera's own tile is 64 / 32 = 2.
  auto level = SizedLevel(100, 100);
  level->cameraX = 64.0f;
  level->cameraY = 0.0f;
  // Left edge: drawn only once x + width reaches the next tile boundary.
  EXPECT_FALSE(level->InView(87, 100, 8, 8)) << "x + w = 95 lies in the camera's own tile";
  EXPECT_TRUE(level->InView(88, 100, 8, 8)) << "x + w = 96 reaches the next tile";

  level->cameraX = 0.0f;
  level->cameraY = 64.0f;
  EXPECT_FALSE(level->InView(100, 87, 8, 8)) << "y + h = 95";
  EXPECT_TRUE(level->InView(100, 88, 8, 8)) << "y + h = 96";

  // Right and bottom edges: drawn while the tile holding the left (top) edge
  // starts inside the view, so up to a tile beyond it.
  level->cameraX = 0.0f;
  level->cameraY = 0.0f;
  EXPECT_TRUE(level->InView(1279, 100, 8, 8));
  EXPECT_FALSE(level->InView(1280, 100, 8, 8)) << "tile 40 starts at the window's width";
  EXPECT_TRUE(level->InView(100, 735, 8, 8)) << "tile row 22 starts inside the 720-pixel view";
  EXPECT_FALSE(level->InView(100, 736, 8, 8)) << "tile row 23 starts below the view";
}

// ---------------------------------------------------------------------------
// Construction

TEST(LevelBuild, TheDesignExample) {
  // The 'S' is at column 1 of row 4 and the 'D' at column 10 of row 1, which give the pixel
  // positions checked below.
  StartedLevel started({"WWWWWWWWWWWW", "W.........DW", "W....C..PPPW", "W..PPP.....W",
                        "WS....E..C.W", "WWWWWWWWWWWW"});
  harness::GameSession& session = started.session;
  ASSERT_TRUE(session.game.level != nullptr);
  const Level& level = started.level();
  // A successful Start leaves playing at 1; a refused one leaves 0.
  EXPECT_EQ(session.playing, 1);
  EXPECT_EQ(level.columns, 12);
  EXPECT_EQ(level.rows, 6);
  EXPECT_EQ(level.coinCount, 2);
  EXPECT_EQ(level.startX, 32);
  EXPECT_EQ(level.startY, 128);
  EXPECT_FLOAT_EQ(session.game.player->x, 32.0f) << "the player starts at the 'S' cell";
  EXPECT_FLOAT_EQ(session.game.player->y, 128.0f);
  // A freshly loaded level has gravity 0, so this value comes from the build.
  EXPECT_FLOAT_EQ(level.gravity, 650.0f);
  ASSERT_TRUE(level.door != nullptr);
  EXPECT_FLOAT_EQ(level.door->x, 320.0f);
  EXPECT_FLOAT_EQ(level.door->y, 32.0f);

  // 12 + 2 + 2 + 2 + 2 + 12 walls and 6 platforms, in row-major order.
  ASSERT_EQ(level.tiles.size(), 38u);
  EXPECT_EQ(level.tiles[13]->x, 11 * 32) << "the second row's right wall";
  EXPECT_EQ(level.tiles[13]->y, 1 * 32);
  EXPECT_EQ(level.tiles[15]->x, 8 * 32) << "the first platform of row 2";
  EXPECT_EQ(level.tiles[15]->y, 2 * 32);

  // The only 'E' is at column 6 of row 4.
  ASSERT_EQ(session.game.enemies.size(), 1u);
  EXPECT_FLOAT_EQ(session.game.enemies[0]->x, 6 * 32.0f);
  EXPECT_FLOAT_EQ(session.game.enemies[0]->y, 4 * 32.0f);
  // Pickups come in row-major order too: the coin in row 2 before the one in row 4.
  ASSERT_EQ(session.game.pickups.size(), 2u) << "two coins, nothing for the door";
  EXPECT_EQ(session.game.pickups[0]->kind, 0);
  EXPECT_EQ(session.game.pickups[0]->x, 5 * 32);
  EXPECT_EQ(session.game.pickups[0]->y, 2 * 32);
  EXPECT_EQ(session.game.pickups[1]->kind, 0);
  EXPECT_EQ(session.game.pickups[1]->x, 9 * 32);
  EXPECT_EQ(session.game.pickups[1]->y, 4 * 32);
}

TEST(LevelBuild, TileSpritesOfOneWallRow) {
  // The 'S' row above holds no tiles, so the ten tiles are the wall row, at y 32.
  StartedLevel started({"S.........", "WWWWWWWWWW"});
  ASSERT_TRUE(started.session.game.level != nullptr);
  const Level& level = started.level();
  EXPECT_EQ(level.coinCount, 0);
  ASSERT_EQ(level.tiles.size(), 10u);
  // Every tile owns a bitmap of its own with Wall.bmp's pixels and key.
  const Sprite wall(harness::Renderer(), "Resources/Assets/Wall.bmp");
  ASSERT_NE(wall.surface, nullptr);
  // Pixel data is compared over the wall bitmap's whole size, pitch times height, which assumes
  // each tile's bitmap has the same layout as Wall.bmp.
  const size_t bytes = static_cast<size_t>(wall.surface->pitch) * wall.surface->h;
  std::set<const void*> owned;
  for (int i = 0; i < 10; ++i) {
    const Sprite& tile = *level.tiles[i];
    EXPECT_EQ(tile.x, 32 * i) << "tile " << i;
    EXPECT_EQ(tile.y, 32) << "tile " << i;
    ASSERT_TRUE(tile.surface && tile.texture) << "tile " << i;
    owned.insert(tile.surface);
    owned.insert(tile.texture);
    EXPECT_EQ(tile.width, wall.width) << "tile " << i;
    EXPECT_EQ(tile.height, wall.height) << "tile " << i;
    EXPECT_EQ(std::memcmp(tile.surface->pixels, wall.surface->pixels, bytes), 0) << "tile " << i;
    Uint32 key = 0;
    // SDL_GetColorKey returns 0 only when a colour key is set on the surface.
    EXPECT_EQ(SDL_GetColorKey(tile.surface, &key), 0) << "magenta stays transparent";
  }
  // Ten tiles, each with its own surface and its own texture, give 20 distinct pointers; any
  // sharing would make the set smaller.
  EXPECT_EQ(owned.size(), 20u) << "no surface or texture is shared between tiles";
}

TEST(LevelBuild, PathCellsCoverTheGridAndOnlyWallsAndPlatformsBlock) {
  // Every cell code, lower-case codes, a digit, a blank and a short line.
  const std::vector<std::string> grid = {"WWWWWWWW", "WSEICDPW", "Wwpseicd", "W7 P", "WWWWWWWW"};
  StartedLevel started(grid);
  ASSERT_TRUE(started.session.game.level != nullptr);
  const Level& level = started.level();
  ASSERT_EQ(level.nodes.size(), 5u * 8u) << "rows x columns cells, whatever they hold";
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 8; ++c) {
      const PathNode& node = level.nodes[r * 8 + c];
      EXPECT_EQ(node.col, c);
      EXPECT_EQ(node.row, r);
      // Cells past the end of a short line are treated like empty '.' cells.
      char cell = c < static_cast<int>(grid[r].size()) ? grid[r][c] : '.';
      EXPECT_EQ(node.blocked, cell == 'W' || cell == 'P')
          << "cell (" << c << ", " << r << ") holds '" << cell << "'";
      EXPECT_FALSE(node.open);
      EXPECT_FALSE(node.closed);
    }
  }
  // Lower-case codes made nothing: one enemy, one item, one coin, one door.
  EXPECT_EQ(started.session.game.enemies.size(), 1u);
  // The 'I' comes before the 'C' in row 1, so it is pickup 0; the 'D' gives no pickup.
  ASSERT_EQ(started.session.game.pickups.size(), 2u);
  EXPECT_TRUE(started.session.game.pickups[0]->kind == 1 ||
              started.session.game.pickups[0]->kind == 2)
      << "an 'I' cell gives a health pack or an attack charge";
  EXPECT_EQ(started.session.game.pickups[1]->kind, 0) << "the 'C' cell gives a coin";
  EXPECT_EQ(level.coinCount, 1);
  // Row 1 "WSEICDPW" gives two walls and one platform, row 2 only its leading wall, and row 3 "W7
  // P" one wall and one platform.
  EXPECT_EQ(level.tiles.size(), 8u + 3u + 1u + 2u + 8u) << "walls and platforms only";
}

TEST(LevelBuild, LastStartAndLastDoorWin) {
  // Starts lie at (1,1), (5,1) and (4,2) and doors at (2,1) and (2,2), as (column, row); the last
  // of each in row-major order wins.
  StartedLevel started({"WWWWWWW", "WSD..SW", "W.D.S.W", "WWWWWWW"});
  ASSERT_TRUE(started.session.game.level != nullptr);
  const Level& level = started.level();
  EXPECT_EQ(level.startX, 4 * 32) << "the last 'S' in row-major order";
  EXPECT_EQ(level.startY, 2 * 32);
  ASSERT_TRUE(level.door != nullptr);
  EXPECT_FLOAT_EQ(level.door->x, 2 * 32.0f) << "the last 'D' is the door";
  EXPECT_FLOAT_EQ(level.door->y, 2 * 32.0f);
  // The grid has no 'C', 'I' or 'E' cells, so nothing else is made.
  EXPECT_TRUE(started.session.game.pickups.empty());
  EXPECT_TRUE(started.session.game.enemies.empty());
}

TEST(LevelBuild, UnplayableLevelsAreRefused) {
  struct Case {
    const char* what;
    // The reason string only has to appear somewhere in the console output; an empty file counts
    // as missing, the same as no file.
    const char* text;  // null: no file at all
    const char* reason;
  };
  const Case cases[] = {
      {"missing file", nullptr, "missing"},
      {"empty file", "", "missing"},
      {"no start cell", "WWWW\nW.DW\nWWWW\n", "start"},
      {"lower-case start only", "WWWW\nWsDW\nWWWW\n", "start"},
  };
  for (const Case& c : cases) {
    // A fresh session for each case, so nothing from one refused start carries into the next.
    harness::GameSession session;
    std::remove("Resources/Data/Level4.txt");  // in the session's private folder
    // With no text the file stays removed, which is the missing-file case.
    if (c.text) session.WriteLevel(4, c.text);
    std::string printed;
    {
      // The refused start prints a console line; the capture collects it so the checks can look
      // for the file name and the reason in it.
      harness::CaptureStdout capture;
      session.Start(4);
      printed = capture.Text();
    }
    // A refused start leaves no level and no player behind, and playing stays 0.
    EXPECT_TRUE(session.game.level == nullptr) << c.what;
    EXPECT_TRUE(session.game.player == nullptr) << c.what;
    EXPECT_EQ(session.playing, 0) << c.what;
    EXPECT_NE(printed.find("Resources/Data/Level4.txt"), std::string::npos)
        << c.what << ": the console line names the file; printed: " << printed;
    EXPECT_NE(printed.find(c.reason), std::string::npos)
        << c.what << ": the console line gives the reason; printed: " << printed;
  }
}

TEST(LevelBuild, RefusedRestartReturnsToTheMenu) {
  harness::GameSession session;
  session.WriteLevel(0, "WWWW\nWS.W\nWWWW\n");
  session.Start(0);
  ASSERT_TRUE(session.game.level != nullptr);
  // Runs three steps of play, so the restart below happens during a running game and not right
  // after loading.
  session.Steps(3);
  // The file goes bad between runs; R restarts from the file.
  session.WriteLevel(0, "");
  session.Press(SDLK_r);
  {
    harness::CaptureStdout quiet;
    // The step that handles R reloads from the file; the capture holds back the refusal line it
    // prints.
    session.Steps(1);
  }
  session.Release(SDLK_r);
  // After the refused reload the session is back at the menu, with no level or player left over
  // from the earlier run.
  EXPECT_TRUE(session.game.level == nullptr);
  EXPECT_TRUE(session.game.player == nullptr);
  EXPECT_EQ(session.playing, 0);
}

}  // namespace
