/*
 * Points descriptor 1 at /dev/null while alive and restores a saved duplicate afterwards, flushing
 * stdout before each switch.
 */
#include "QuietConsole.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

QuietConsole::QuietConsole() : saved(dup(STDOUT_FILENO)) {
  std::fflush(stdout);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
}

QuietConsole::~QuietConsole() {
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
}
