#include <csignal>

#include "platform/framework.h"
#include "shell/console_log.h"

namespace {
void OnSignal(int) { fw::RequestClose(); }
}  // namespace

int main(int, char**) {
  ConsoleLog();
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  LogF(L"Running %s v%.2f", L"Corvanel", 1.14f);
  if (FAILED(fw::Init(false, false, false)) || FAILED(fw::CreateWindow(L"Corvanel v1.14")) ||
      FAILED(fw::CreateDevice(true, 1024, 768))) {
    LogLine(L"ERROR: could not open the window");
    fw::Shutdown(1);
    return 1;
  }
  return fw::MainLoop();
}
