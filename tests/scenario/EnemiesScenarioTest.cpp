// Play sessions with enemies and items: shooting them, their removal and
// drops, what they do after the player's death, pickup notices, the odds of
// spawning and a long run through a level with every cell code.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "actors/AttackCharge.h"
#include "actors/BirdEnemy.h"
#include "actors/Bullet.h"
#include "actors/Coin.h"
#include "actors/DumbEnemy.h"
#include "actors/HealthPack.h"
#include "actors/Stalker.h"
#include "base/Rules.h"
#include "harness/GameHarness.h"
#include "harness/Harness.h"
#include "harness/TestContent.h"

namespace {

// Writes a solid 24-bit bitmap of the given size, so anything that loads it gets frames of a known
// width and height. The ASSERT macros only leave this helper, so the calling test is marked failed
// but goes on running.
void WriteBmp(const std::string& path, int width, int height) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 90, 120, 220));
  ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
}

// A 40 x 6 hall: the player starts at (64, 128) and comes to rest on the
// floor (top at y 160); enemies of 32 x 32 stand at y 128.
const std::vector<std::string> kHall = {
    std::string(40, 'W'),
    "W" + std::string(38, '.') + "W",
    "W" + std::string(38, '.') + "W",
    "W" + std::string(38, '.') + "W",
    "W.S" + std::string(36, '.') + "W",
    std::string(40, 'W'),
};

// A session with bitmaps of known sizes: player 24 x 30, every enemy
// 32 x 32, items and tiles 32 x 32, bullets 8 x 4.
struct Play {
  // Every bitmap and sprite list is written over the copied assets before Start(0). This makes the
  // player 24 x 30 and every enemy 32 x 32, whatever the shipped art measures. The seed goes
  // straight to the session.
  explicit Play(const std::vector<std::string>& grid = kHall, unsigned seed = 1) : session(seed) {
    session.folder.CopyAssets();
    WriteBmp("Resources/Assets/TestPlayer.bmp", 24, 30);
    WriteBmp("Resources/Assets/TestEnemy.bmp", 32, 32);
    for (const char* name : {"Coin", "HealthPack", "AttackCharge", "Wall", "Platform", "Door"})
      WriteBmp(std::string("Resources/Assets/") + name + ".bmp", 32, 32);
    WriteBmp("Resources/Assets/Bullet.bmp", 8, 4);
    session.folder.Write("Resources/Data/PlayerSpriteList.txt", "TestPlayer.bmp\n");
    for (const char* list : {"DumbEnemy", "Stalker", "BirdEnemy"})
      session.folder.Write(std::string("Resources/Data/") + list + "SpriteList.txt",
                           "TestEnemy.bmp\n");
    session.WriteLevel(0, harness::LevelText(grid));
    session.Start(0);
  }

  Game& game() { return session.game; }
  Level* level() { return session.game.level.get(); }
  // Null once the game has handled the player's death (see the death test below), so anything that
  // may run after a death must check it.
  Player* player() { return session.game.player.get(); }

  // Warm-up, then steps until the player has landed; enemies from the file
  // are cleared so that each test places its own.
  void Begin() {
    session.Steps(60);
    game().enemies.clear();
    // Items are dropped as well, so pickup counts start at zero in every test.
    game().pickups.clear();
  }

  // Builds the enemy aimed at the current player, places its corner directly and hands ownership
  // to game().enemies. The returned pointer is only good while the enemy is still in that list.
  template <typename Kind>
  Kind* Add(float x, float y) {
    auto enemy = std::make_unique<Kind>(harness::Renderer(), level(), player(), nullptr, 0, 0);
    enemy->x = x;
    enemy->y = y;
    Kind* raw = enemy.get();
    game().enemies.push_back(std::move(enemy));
    return raw;
  }

  // An item of the given kind where the player stands, taken at the next step
  // if it applies.
  template <typename Item>
  void AddAtThePlayer() {
    // The player's position is truncated to whole pixels, the type the item constructor takes, so
    // the item overlaps the player's box.
    const int x = static_cast<int>(player()->x);
    const int y = static_cast<int>(player()->y);
    game().pickups.push_back(std::make_unique<Item>(harness::Renderer(), level(), player(), x, y));
  }

  // Holds X until the player has fired `shots` bullets, then lets go.
  void Fire(int shots) {
    // Shots are counted by the drop in ammo, not by bullets, since a bullet may already have hit
    // something and ended. The 2000-step cap stops a game that never fires from hanging the test;
    // the ASSERT then reports it.
    const int target = player()->ammo - shots;
    session.Press(SDLK_x);
    for (int i = 0; i < 2000 && player()->ammo > target; ++i) session.Steps(1);
    session.Release(SDLK_x);
    ASSERT_EQ(player()->ammo, target) << "the shots were not fired";
  }

  // Runs steps until no bullet is left in flight.
  void WaitForBullets() {
    // Capped at 1000 steps, so a bullet that never ends fails the test instead of looping forever.
    for (int i = 0; i < 1000 && !game().bullets.empty(); ++i) session.Steps(1);
    ASSERT_TRUE(game().bullets.empty()) << "a bullet is still flying";
  }

  // Owns the game that the accessors above reach into.
  harness::GameSession session;
};

TEST(EnemiesInPlay, TwoBulletsKillADumbEnemyFiveLeaveABirdAt10) {
  {
    Play play;
    ASSERT_TRUE(play.level() != nullptr);
    play.Begin();
    DumbEnemy* dumb = play.Add<DumbEnemy>(400.0f, 128.0f);
    play.Fire(1);
    play.WaitForBullets();
    ASSERT_EQ(play.game().enemies.size(), 1u);
    EXPECT_EQ(dumb->health, 10) << "one bullet takes 10";
    EXPECT_FALSE(dumb->dead);
    play.Fire(1);
    play.WaitForBullets();
    // A dead enemy is only removed in the step after it was marked dead, so one more step runs
    // before the list is checked.
    play.session.Steps(1);
    EXPECT_TRUE(play.game().enemies.empty()) << "two bullets kill a DumbEnemy";
    EXPECT_EQ(play.game().pickups.size(), 1u) << "it left a drop";
  }
  {
    Play play;
    play.Begin();
    // More than 600 pixels away the bird hangs still in the line of fire.
    BirdEnemy* bird = play.Add<BirdEnemy>(play.player()->x + 700.0f, 128.0f);
    play.Fire(5);
    play.WaitForBullets();
    play.session.Steps(1);
    ASSERT_EQ(play.game().enemies.size(), 1u) << "five bullets do not kill a bird";
    // The bird starts with 60 health, so five hits of 10 leave 60 - 5 x 10 = 10.
    EXPECT_EQ(bird->health, 10);
    EXPECT_FALSE(bird->dead);
    EXPECT_TRUE(play.game().pickups.empty());
  }
}

TEST(EnemiesInPlay, ShotEnemyIsRemovedInTheNextStepAfterOneMoreUpdate) {
  Play play;
  play.Begin();
  // Walking right at 0.32 pixels per step; after the next step it stands at
  // x 191.8, in tile column 5, and one step later at 192.12, in column 6.
  DumbEnemy* dumb = play.Add<DumbEnemy>(191.48f, 128.0f);
  // With 10 health, a single bullet of 10 kills it.
  dumb->health = 10;
  // A long turn interval keeps it walking right for the whole test.
  dumb->turnInterval = 100.0f;
  // A bullet flying right from (195, 140), inside the enemy's box, which spans about x 191.8 to
  // 223.8 and y 128 to 160 after its update.
  play.game().AddBullet(std::make_unique<Bullet>(harness::Renderer(), play.level(), 1, 195, 140));

  play.session.Steps(1);  // the bullet pass kills it, after the enemy pass
  ASSERT_EQ(play.game().enemies.size(), 1u) << "still listed in the step it was shot";
  EXPECT_TRUE(dumb->dead);
  EXPECT_NEAR(dumb->x, 191.8f, 0.01f);
  EXPECT_TRUE(play.game().pickups.empty()) << "no drop yet";
  EXPECT_TRUE(play.game().bullets.empty()) << "the bullet ended on the hit";

  // In this step the enemy updates once more, to 191.8 + 0.32 = 192.12, and is then removed. The
  // drop goes on the tile of that corner: column floor(192.12 / 32) = 6, so x = 6 x 32 = 192.
  play.session.Steps(1);
  EXPECT_TRUE(play.game().enemies.empty()) << "removed in the next step";
  ASSERT_EQ(play.game().pickups.size(), 1u) << "with its drop";
  EXPECT_EQ(play.game().pickups[0]->x, 192)
      << "the drop lies where the enemy stood after its last update";
  EXPECT_EQ(play.game().pickups[0]->y, 128);
}

TEST(EnemiesInPlay, TwoEnemiesDyingInOneStepAreBothRemoved) {
  Play play;
  play.Begin();
  // 40 * 32 + 50 = 1330, which lies in column 41 of a 40-column level.
  const float outside = 40 * 32 + 50;  // beyond the last column: they die in their update
  play.Add<DumbEnemy>(outside, 128.0f);
  play.Add<DumbEnemy>(outside, 64.0f);
  DumbEnemy* survivor = play.Add<DumbEnemy>(600.0f, 128.0f);
  // The timer starts at zero, so after one 8 ms step it must read 0.008. A reading of 0 or 0.016
  // would mean the survivor was skipped or updated twice while the two entries before it were
  // removed.
  ASSERT_FLOAT_EQ(survivor->turnTimer, 0.0f);

  play.session.Steps(1);
  ASSERT_EQ(play.game().enemies.size(), 1u) << "both dead enemies removed in the same pass";
  EXPECT_EQ(play.game().enemies[0].get(), survivor);
  EXPECT_NEAR(survivor->turnTimer, 0.008f, 1e-6f) << "the enemy after them updated exactly once";
  ASSERT_EQ(play.game().pickups.size(), 2u) << "both drops appear in that step";
  for (const auto& drop : play.game().pickups) {
    // From an x near 1330 the tile corner is 41 x 32 = 1312.
    EXPECT_EQ(drop->x % 32, 0) << "a drop lies on a tile corner";
    EXPECT_GE(drop->x, 40 * 32);
  }
}

TEST(EnemiesInPlay, AfterThePlayersDeathNothingAttacksAndPursuersStop) {
  Play play;
  play.Begin();
  const float playerX = play.player()->x;
  Stalker* stalker = play.Add<Stalker>(playerX + 200.0f, 128.0f);
  BirdEnemy* bird = play.Add<BirdEnemy>(playerX + 300.0f, 64.0f);
  DumbEnemy* dumb = play.Add<DumbEnemy>(800.0f, 128.0f);

  play.session.Steps(10);
  EXPECT_LT(stalker->x, playerX + 200.0f) << "the stalker chases while the player lives";
  EXPECT_LT(bird->x, playerX + 300.0f) << "the bird hunts while the player lives";

  // Far more than full health, so the death does not hinge on the current value.
  play.player()->ChangeHealth(-1000);
  play.session.Steps(1);
  ASSERT_TRUE(play.player() == nullptr) << "the death was noticed";
  // Every enemy loses its target in the same step in which the death is handled.
  for (const auto& enemy : play.game().enemies) EXPECT_TRUE(enemy->target == nullptr);

  const float stalkerX = stalker->x;
  const float birdX = bird->x;
  const float birdY = bird->y;
  const float dumbX = dumb->x;
  // 200 steps are 1.6 s, well inside game over.
  play.session.Steps(200);
  ASSERT_EQ(play.game().enemies.size(), 3u);
  EXPECT_FLOAT_EQ(stalker->x, stalkerX) << "the stalker stands still";
  EXPECT_FLOAT_EQ(bird->x, birdX) << "the bird hangs still";
  EXPECT_FLOAT_EQ(bird->y, birdY);
  EXPECT_NE(dumb->x, dumbX) << "the DumbEnemy goes on patrolling";
  EXPECT_TRUE(play.player() == nullptr);
  EXPECT_EQ(play.session.playing, 1) << "still in game over";
}

TEST(ItemsInPlay, TwoItemsInOneStepShowOnlyTheSecondNotice) {
  Play play;
  play.Begin();
  Player* player = play.player();
  // Both items overlap the player and are taken in the same next step, in list order.
  play.AddAtThePlayer<Coin>();
  play.AddAtThePlayer<AttackCharge>();

  play.session.Steps(1);
  const int shownAt = Clock::Now();
  EXPECT_TRUE(play.game().pickups.empty()) << "both taken";
  // The coin adds 10 gold, and the charge adds 10 bullets to the starting 10.
  EXPECT_EQ(player->gold, 10);
  EXPECT_EQ(player->ammo, 20);
  ASSERT_TRUE(play.session.text.notice != nullptr);
  EXPECT_EQ(play.session.text.notice->text, "Picked up an Attack Charge.");
  // Only the later notice remains, and its expiry is one second after the step in which it was
  // shown.
  EXPECT_EQ(play.session.text.noticeExpiry, shownAt + 1000);

  play.session.Steps(125);  // exactly one second later
  ASSERT_TRUE(play.session.text.notice != nullptr) << "shown for a full second";
  EXPECT_EQ(play.session.text.notice->text, "Picked up an Attack Charge.");
  // The clock is now one 8 ms step past the expiry, so the notice is cleared.
  play.session.Steps(1);
  EXPECT_TRUE(play.session.text.notice == nullptr) << "gone once the second has passed";
}

TEST(ItemsInPlay, ItemsThatDoNotApplyStayAndAreTestedAgain) {
  Play play;
  play.Begin();
  Player* player = play.player();
  play.AddAtThePlayer<HealthPack>();
  // Twenty steps show the pack is tested on every step and stays while health is full, rather than
  // merely being taken late.
  play.session.Steps(20);
  ASSERT_EQ(play.game().pickups.size(), 1u) << "a health pack at full health stays";
  player->health = 70;
  play.session.Steps(1);
  EXPECT_TRUE(play.game().pickups.empty()) << "taken as soon as it applies";
  // The pack adds 10, so 70 becomes 80.
  EXPECT_EQ(player->health, 80);
  ASSERT_TRUE(play.session.text.notice != nullptr);
  EXPECT_EQ(play.session.text.notice->text, "Picked up a Health Pack.");
}

TEST(Spawning, EnemyKindsItemKindsAndDropsFollowTheirOdds) {
  Play play;
  play.Begin();
  Game& game = play.game();
  // Fixes the std::rand sequence so the counts below repeat from run to run.
  std::srand(2024);

  const int kEnemies = 3000;
  for (int i = 0; i < kEnemies; ++i) game.SpawnEnemy(320, 64);
  int dumb = 0, stalkers = 0, birds = 0;
  for (const auto& enemy : game.enemies) {
    if (dynamic_cast<DumbEnemy*>(enemy.get())) ++dumb;
    if (dynamic_cast<Stalker*>(enemy.get())) ++stalkers;
    if (dynamic_cast<BirdEnemy*>(enemy.get())) ++birds;
  }
  ASSERT_EQ(dumb + stalkers + birds, kEnemies);
  // With 3000 draws, the standard deviation of a share near 0.5 is about sqrt(0.25 / 3000) ≈
  // 0.009, so the 0.04 margin spans more than four deviations.
  EXPECT_NEAR(dumb / double(kEnemies), 0.5, 0.04) << "DumbEnemy";
  EXPECT_NEAR(stalkers / double(kEnemies), 0.3, 0.04) << "Stalker";
  EXPECT_NEAR(birds / double(kEnemies), 0.2, 0.04) << "BirdEnemy";
  for (const auto& enemy : game.enemies) {
    EXPECT_FLOAT_EQ(enemy->x, 320.0f);
    EXPECT_EQ(enemy->target, play.player());
    if (dynamic_cast<BirdEnemy*>(enemy.get())) {
      EXPECT_EQ(enemy->health, 60);
      EXPECT_FLOAT_EQ(enemy->speed, 70.0f);
    }
  }
  game.enemies.clear();

  const int kItems = 3000;
  // false asks for no coin, so only kinds 1 and 2 may come out; kind 1 is the health pack.
  for (int i = 0; i < kItems; ++i) game.SpawnPickup(false, 320, 64);
  int packs = 0;
  for (const auto& item : game.pickups) {
    ASSERT_TRUE(item->kind == 1 || item->kind == 2) << "no coin unless asked for";
    if (item->kind == 1) ++packs;
  }
  EXPECT_NEAR(packs / double(kItems), 0.5, 0.04) << "health packs among items";
  game.pickups.clear();

  // Drops: many enemies dying in one step, far from the player.
  const int kDrops = 2000;
  // Marked dead directly, so all 2000 are removed and drop in the same next step. x 900 is far
  // from the player, so none of the drops is taken at once.
  for (int i = 0; i < kDrops; ++i) play.Add<DumbEnemy>(900.0f, 64.0f)->dead = true;
  play.session.Steps(1);
  ASSERT_TRUE(game.enemies.empty());
  ASSERT_EQ(game.pickups.size(), static_cast<size_t>(kDrops)) << "one drop per enemy";
  int counts[3] = {0, 0, 0};
  for (const auto& item : game.pickups) {
    ASSERT_GE(item->kind, 0);
    ASSERT_LE(item->kind, 2);
    // Kind 0 is the coin, 1 the health pack and 2 the attack charge, as the messages below name
    // them.
    ++counts[item->kind];
    // 900 lies in column 28, whose corner is 28 x 32 = 896.
    EXPECT_EQ(item->x, 896) << "on the tile of the enemy's corner";
    EXPECT_EQ(item->y, 64);
  }
  EXPECT_NEAR(counts[0] / double(kDrops), 0.5, 0.04) << "coins among drops";
  EXPECT_NEAR(counts[1] / double(kDrops), 0.25, 0.04) << "health packs among drops";
  EXPECT_NEAR(counts[2] / double(kDrops), 0.25, 0.04) << "attack charges among drops";
}

TEST(LongPlay, EveryCellCodeThousandsOfStepsOfRunningJumpingShooting) {
  // Every code, lower-case codes, a digit, a blank, a short line (its row
  // is open on the right) and platforms to jump through.
  const std::vector<std::string> grid = {
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",  //
      "W............................W",  //
      "W...C....E......I.....C......W",  //
      "W..PPPP.....PPPP....PPPP.....W",  //
      "W...........E..........E.....W",  //
      "W.S...E...C...w.e.3. ....I..DW",  //
      "W....PPP.......WW...PPP......W",  //
      "W..E......C..........E",          //
      "W.......WW.........W.........W",  //
      "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
  };
  Play play(grid, 7);
  // Levels after the first get the same grid, so passing through the door loads a level that
  // exists.
  for (int n = 1; n < rules::kLevelCount; ++n)
    play.session.WriteLevel(n, harness::LevelText(grid));  // the door leads on
  ASSERT_TRUE(play.level() != nullptr);

  bool ran = false, jumped = false, shot = false;
  int restarts = 0;
  for (int i = 0; i < 4000; ++i) {
    // Game over returns to the menu by itself after its deadline; the session is then started
    // again on level 0 so the run keeps playing.
    if (play.session.playing == 0) {  // game over ran out: start again
      play.session.Start(0);
      ++restarts;
      ASSERT_EQ(play.session.playing, 1);
    }
    // The phase moves on every 400 steps: 0 runs right, 1 runs left, 2 runs right while firing, 3
    // runs left while firing, and then the cycle repeats.
    const int phase = (i / 400) % 4;
    if (i % 400 == 0) {
      play.session.Release(SDLK_LEFT);
      play.session.Release(SDLK_RIGHT);
      play.session.Release(SDLK_x);
      play.session.Press(phase % 2 == 0 ? SDLK_RIGHT : SDLK_LEFT);
      if (phase >= 2) play.session.Press(SDLK_x);
    }
    // Z is tapped every 37 steps and Down every 53 steps, each held for one step.
    if (i % 37 == 0) play.session.Press(SDLK_z);
    if (i % 37 == 1) play.session.Release(SDLK_z);
    if (i % 53 == 0) play.session.Press(SDLK_DOWN);
    if (i % 53 == 1) play.session.Release(SDLK_DOWN);
    // An R tap halfway through restarts the level in mid-run.
    if (i == 2000) play.session.Press(SDLK_r);
    if (i == 2001) play.session.Release(SDLK_r);
    play.session.Steps(1);

    if (Player* p = play.player()) {
      // Being more than 64 px (two tiles) from the start cell counts as running.
      if (p->x > play.level()->startX + 64.0f || p->x < play.level()->startX - 64.0f) ran = true;
      // A vertical speed above 100 is taken as a jump.
      if (p->verticalSpeed > 100.0f) jumped = true;
      // Ammo below its starting 10 means a shot was fired.
      if (p->ammo < 10) shot = true;
      ASSERT_GE(p->health, -10);
      ASSERT_LE(p->health, 100);
    }
    if (play.level()) {
      // Checked only while a level is loaded: every enemy, spawned ones included, must have
      // frames.
      for (const auto& enemy : play.game().enemies) ASSERT_FALSE(enemy->frames.empty());
    }
  }
  EXPECT_TRUE(ran) << "the arrow keys moved the player";
  EXPECT_TRUE(jumped) << "Z made the player jump";
  EXPECT_TRUE(shot) << "X fired";
  // The 4000 steps are 32 s of game time at 8 ms a step.
  EXPECT_LE(restarts, 5);
}

}  // namespace
