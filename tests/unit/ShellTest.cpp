/*
 * Tests the shell that owns the window and renderer. Its constructor builds the long-lived objects
 * (text, input, events, game, menu, audio), links them to one another and removes stale save
 * temporaries. RunIteration drains SDL events into the input, runs the menu or the game, and
 * returns false when the loop must end; Run repeats it until then. All tests share one SDL
 * process, so most first drain leftover events and work in a harness::TempRunFolder. A green mark
 * drawn on the renderer and read back shows whether a frame was cleared, and the signal tests run
 * in forked children.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/EventHolder.h"
#include "app/Input.h"
#include "app/Shell.h"
#include "audio/Audio.h"
#include "base/Rules.h"
#include "frontend/Menu.h"
#include "game/Game.h"
#include "gfx/TextRenderer.h"
#include "harness/Harness.h"

namespace {
// A corner of the window that no menu screen draws in.
constexpr int kMarkX = 1260;
constexpr int kMarkY = 4;

// SDL_PushEvent returns 1 only when the event was actually queued, so a filtered or failed push
// stops the test here.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

void PushQuit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  Push(event);
}

// Paints a mark on the shell's renderer, to tell whether a frame was cleared.
void Mark(SDL_Renderer* renderer) {
  // The draw colour goes back to black after the mark, so the shell's next drawing does not pick
  // up the mark's green.
  SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
  SDL_Rect rect{kMarkX, kMarkY, 4, 4};
  SDL_RenderFillRect(renderer, &rect);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
}

bool Marked(SDL_Renderer* renderer) {
  // One pixel inside the 4 x 4 mark is sampled, away from its edges.
  SDL_Rect rect{kMarkX + 1, kMarkY + 1, 1, 1};
  Uint32 pixel = 0;
  SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  // Only the red, green and blue bits of the ARGB8888 pixel are compared; alpha is masked off.
  return (pixel & 0xFFFFFF) == 0x00FF00;
}

// Events left over from an earlier test must not leak into the next one.
void DrainEvents() {
  SDL_Event event;
  // Polling until the queue is empty throws every pending event away.
  while (SDL_PollEvent(&event)) {
  }
}
}  // namespace

TEST(Shell, BuildsAndWiresTheLongLivedObjects) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  ASSERT_NE(shell.window, nullptr);
  ASSERT_NE(shell.renderer, nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(shell.window), "Ilsmark - Quorvane");
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(shell.window, &width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  // playing starts at 0, so the first iterations run the menu.
  EXPECT_EQ(shell.instance->playing, 0);

  ASSERT_TRUE(shell.instance->text && shell.instance->input && shell.instance->events &&
              shell.instance->game && shell.instance->menu);
  EXPECT_EQ(shell.instance->text->window, shell.window);
  EXPECT_EQ(shell.instance->text->renderer, shell.renderer);
  // One input, text renderer, renderer, audio and playing counter are shared by all parts, and the
  // game and the menu point at each other.
  EXPECT_EQ(shell.instance->events->input, shell.instance->input.get());
  EXPECT_EQ(shell.instance->game->menu, shell.instance->menu.get());
  EXPECT_EQ(shell.instance->menu->game, shell.instance->game.get());
  EXPECT_EQ(shell.instance->game->input, shell.instance->input.get());
  EXPECT_EQ(shell.instance->menu->input, shell.instance->input.get());
  EXPECT_EQ(shell.instance->game->text, shell.instance->text.get());
  EXPECT_EQ(shell.instance->menu->text, shell.instance->text.get());
  EXPECT_EQ(shell.instance->game->playing, &shell.instance->playing);
  EXPECT_EQ(shell.instance->menu->playing, &shell.instance->playing);
  EXPECT_EQ(shell.instance->game->renderer, shell.renderer);
  EXPECT_EQ(shell.instance->menu->renderer, shell.renderer);
  ASSERT_NE(shell.instance->audio, nullptr) << "the dummy device opens";
  EXPECT_EQ(shell.instance->game->audio, shell.instance->audio.get());
  EXPECT_EQ(shell.instance->menu->audio, shell.instance->audio.get());
}

TEST(Shell, StartUpRemovesOnlyTheTemporariesThatCutShortSavesLeft) {
  harness::TempRunFolder folder;
  namespace fs = std::filesystem;
  const std::string data = "Resources/Data/";
  const std::string save = folder.Read(data + "GameData.txt");
  ASSERT_FALSE(save.empty());
  // Temporaries named as a write names them: two left by writes cut short
  // minutes ago, one as young as a write in progress in another copy.
  std::vector<std::string> temporaries;
  for (int i = 0; i < 3; ++i) {
    std::string name = data + ".GameData.txt.writing-XXXXXX";
    // mkstemp replaces the six X characters with random ones, giving names shaped like those a
    // real write leaves.
    int fd = mkstemp(name.data());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "Music\n4", 7), 7);
    close(fd);
    temporaries.push_back(name);
  }
  // The first two are made a minute and an hour old; the third keeps its fresh timestamp, so it
  // looks like a write still in progress.
  harness::AgeFile(temporaries[0], 62);
  harness::AgeFile(temporaries[1], 3600);
  // A player's copies of the save, files that only look alike, and a
  // leftover's name on what is no plain file.
  const std::vector<std::string> others = {
      "GameData.txt.backup",         "GameData.txt.250101",
      "GameData.txt.a1b2c3",         "GameData.txt.bak",
      ".GameData.txt.writing-abc12", ".GameData.txt.writing-ab-c12",
      "GameData.txt.writing-a1b2c3", "x.GameData.txt.writing-a1b2c3"};
  // These are aged an hour too, so they can survive only because of their names, not because they
  // are young.
  for (const std::string& name : others) {
    folder.Write(data + name, "keep\n");
    harness::AgeFile(data + name, 3600);
  }
  // A correctly named leftover outside Resources/Data shows that only the folder beside the save
  // is swept.
  folder.Write("Resources/.GameData.txt.writing-a1b2c3", "keep\n");
  harness::AgeFile("Resources/.GameData.txt.writing-a1b2c3", 3600);
  // A folder and a symlink carry the leftover pattern but are not plain files; both must survive,
  // and the folder's content too.
  fs::create_directory(data + ".GameData.txt.writing-folder");
  folder.Write(data + ".GameData.txt.writing-folder/inside", "keep\n");
  fs::create_symlink("../.GameData.txt.writing-a1b2c3", data + ".GameData.txt.writing-link12");
  harness::AgeFile(data + ".GameData.txt.writing-link12", 3600);

  DrainEvents();
  Shell shell;
  EXPECT_FALSE(fs::exists(temporaries[0])) << "a minute old";
  EXPECT_FALSE(fs::exists(temporaries[1])) << "an hour old";
  EXPECT_TRUE(fs::exists(temporaries[2])) << "a write in progress is never touched";
  for (const std::string& name : others) EXPECT_EQ(folder.Read(data + name), "keep\n") << name;
  EXPECT_EQ(folder.Read("Resources/.GameData.txt.writing-a1b2c3"), "keep\n")
      << "only beside the save";
  EXPECT_EQ(folder.Read(data + ".GameData.txt.writing-folder/inside"), "keep\n");
  EXPECT_TRUE(fs::is_symlink(data + ".GameData.txt.writing-link12"));
  EXPECT_EQ(folder.Read(data + "GameData.txt"), save) << "the save itself is never touched";
}

TEST(Shell, InterruptAndTerminateEndTheProcessAsTheyEndTheGame) {
  // This test process started SDL as the game does, and built shells before.
  constexpr int kWaitMs = 10000;  // how long a signalled child may take to end
  for (int signal : {SIGINT, SIGTERM}) {
    // Flushing before fork keeps buffered output from being printed twice, once by each process.
    std::fflush(stdout);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // If a handler caught the signal and let the child go on, _exit(0) ends it normally, and the
      // status check below fails.
      raise(signal);
      _exit(0);  // the signal was caught and the process went on
    }
    int status = 0;
    pid_t ended = 0;
    // Polls about once a millisecond for up to 10000 tries, so a hung child cannot stall the test.
    for (int waited = 0; ended == 0 && waited < kWaitMs; ++waited) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) SDL_Delay(1);
    }
    // A child still running is killed and reaped; its SIGKILL status then fails the check for the
    // signal under test.
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "signal " << signal << " did not end the process";
  }
}

TEST(Shell, EscapeInTheMenuEndsTheLoopBeforeDrawing) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  ASSERT_NE(shell.renderer, nullptr);

  // An ordinary menu frame clears the screen.
  Mark(shell.renderer);
  // RunIteration returns true while the loop should go on.
  EXPECT_TRUE(shell.RunIteration());
  EXPECT_FALSE(Marked(shell.renderer)) << "a menu frame starts with a clear";

  Mark(shell.renderer);
  Push(harness::KeyDown(SDLK_ESCAPE));
  // Escape in the menu makes the iteration return false before the frame is cleared, so the mark
  // survives.
  EXPECT_FALSE(shell.RunIteration());
  EXPECT_TRUE(Marked(shell.renderer)) << "nothing is cleared or drawn once Escape is seen";
}

TEST(Shell, MenuQuitEndsTheLoopAndRunReturns) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  shell.instance->menu->quit = true;
  EXPECT_FALSE(shell.RunIteration());
  // The quit flag makes the first iteration return false, so Run comes back without looping.
  shell.Run();  // returns at once
  shell.instance->menu->quit = false;
  Push(harness::KeyDown(SDLK_ESCAPE));
  // Run keeps iterating until the pushed Escape ends the loop, and input->escape is still set
  // afterwards.
  shell.Run();
  EXPECT_TRUE(shell.instance->input->escape);
}

TEST(Shell, OnlyKeyEventsReachTheInput) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  // The close button and other events are dropped.
  PushQuit();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  Push(motion);
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(window);
  // The quit, mouse-motion and window-close events are all dropped, and the second iteration shows
  // none of them was held back.
  EXPECT_TRUE(shell.RunIteration()) << "closing the window does not end the game";
  EXPECT_TRUE(shell.RunIteration());

  // Key events are applied with the latch, all drained in one pass.
  Push(harness::KeyDown(SDLK_LEFT));
  Push(harness::KeyDown(SDLK_r));
  Push(harness::KeyUp(SDLK_r));
  // All three key events are drained in this one call, so R's press and release cancel out within
  // the same pass.
  EXPECT_TRUE(shell.RunIteration());
  EXPECT_TRUE(shell.instance->input->left) << "the main menu leaves Left alone";
  EXPECT_TRUE(shell.instance->input->leftHeld);
  EXPECT_FALSE(shell.instance->input->keyR) << "pressed and released in one frame: lost";
  EXPECT_FALSE(shell.instance->input->keyRHeld);
}

TEST(Shell, UnknownScreenIsABlackFrame) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  // 7 is an index no menu screen uses; the shell must still clear the frame and draw nothing on
  // it.
  shell.instance->menu->screen = 7;
  Mark(shell.renderer);
  EXPECT_TRUE(shell.RunIteration());
  EXPECT_FALSE(Marked(shell.renderer));
  SDL_Rect all{0, 0, rules::kWindowWidth, rules::kWindowHeight};
  // Four bytes per pixel for the whole window, matching the pitch of all.w * 4 passed to the read.
  std::string pixels(static_cast<size_t>(all.w) * all.h * 4, '\0');
  SDL_RenderReadPixels(shell.renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), all.w * 4);
  bool black = true;
  // Checks the first three bytes of each pixel; on a little-endian machine these are blue, green
  // and red, with alpha fourth.
  for (size_t i = 0; i < pixels.size() && black; i += 4) {
    black = pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0;
  }
  EXPECT_TRUE(black);
}

TEST(Shell, EscapeWhilePlayingReturnsToTheMenuNotTheDesktop) {
  harness::TempRunFolder folder;
  DrainEvents();
  Shell shell;
  // Setting playing to 1 hands the next iteration to the game and not to the menu.
  shell.instance->playing = 1;
  Push(harness::KeyDown(SDLK_ESCAPE));
  EXPECT_TRUE(shell.RunIteration()) << "the game consumes Escape";
  // The game handles Escape by returning to the menu and clearing the flag, so the menu never sees
  // the press and the loop goes on.
  EXPECT_EQ(shell.instance->playing, 0);
  EXPECT_FALSE(shell.instance->input->escape);
  EXPECT_TRUE(shell.RunIteration()) << "the menu does not see the press";
}

TEST(Shell, NoAudioDeviceRunsSilent) {
  harness::TempRunFolder folder;
  DrainEvents();
  while (Mix_QuerySpec(nullptr, nullptr, nullptr)) Mix_CloseAudio();
  // Every earlier shell started audio once more; SDL counts those starts.
  while (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // A driver name that cannot be found makes the shell's audio start fail, while the rest of the
  // shell is still built.
  setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
  {
    // Stdout is captured around construction to catch the message printed when audio fails.
    harness::CaptureStdout out;
    Shell shell;
    std::string printed = out.Text();
    EXPECT_EQ(shell.instance->audio, nullptr);
    ASSERT_TRUE(shell.instance->game && shell.instance->menu && shell.instance->text &&
                shell.instance->input && shell.instance->events);
    EXPECT_EQ(shell.instance->game->audio, nullptr);
    EXPECT_EQ(shell.instance->menu->audio, nullptr);
    EXPECT_NE(printed.find(", Audio failed. Returning."), std::string::npos) << printed;
    EXPECT_TRUE(shell.RunIteration());
  }
  // The dummy driver is restored and the audio subsystem restarted so that later tests get working
  // audio again.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
}
