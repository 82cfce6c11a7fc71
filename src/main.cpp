#include <csignal>

#include "platform/sdl_framework.h"
#include "shell/console_log.h"
#include "ui/app_shell.h"

namespace {
// Ctrl+C and kill close the window, so the game is torn down as usual.
void OnSignal(int) { fw::RequestClose(); }
}  // namespace

int main(int, char**) {
  ConsoleLog();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  return WinMain(nullptr, nullptr, nullptr, 0);
}
