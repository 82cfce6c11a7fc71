// The game lock held for one change of the world's lists or hex pointers.
// The lock is recursive, so a change may nest inside another.
#pragma once

#include "shell/game_lock.h"

class cWorldChange {
public:
  cWorldChange(const char* file, int line) : file_(file), line_(line) { AcquireGameLock(file_, line_); }
  ~cWorldChange() { ReleaseGameLock(file_, line_); }
  cWorldChange(const cWorldChange&) = delete;
  cWorldChange& operator=(const cWorldChange&) = delete;

private:
  const char* file_;
  int line_;
};
