// The one game's life: loading makes it, the teardown ends it. The teardown
// stops the worker and lets the screens go, so it lives above the rules and
// the screens' interface rather than in the world it frees.
#pragma once

class cGame;

// Loading builds an empty, valid game first and fills it in a separate step;
// this makes the empty game the one game (after tearing down any other) and
// installs DeleteTheGame as the teardown of the loaders' fatal exit.
cGame* BeginGameLoad();
// Tears down and deletes the one game, if any; a second call does nothing.
void DeleteTheGame();
