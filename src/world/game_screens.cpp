#include "world/game_screens.h"

namespace {

sGameScreenHooks g_hooks;

}  // namespace

const sGameScreenHooks& GameScreenHooks() { return g_hooks; }

void SetGameScreenHooks(const sGameScreenHooks& hooks) { g_hooks = hooks; }
