#pragma once

// Sends the game's console lines (a missing font is reported on every text
// line) to /dev/null while alive; standard error stays open.
class QuietConsole {
 public:
  QuietConsole();
  ~QuietConsole();
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int saved;
};
