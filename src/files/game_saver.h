// Writes the running game into a save folder. It has no state; saving comes
// with its own code, and until then the turn hooks say that nothing was saved.
#pragma once

class cGameSaver {};
