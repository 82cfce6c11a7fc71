// The events check of a game's own scripted events, installed into the game
// by the loader: the turns reach it through the game's cScriptedEvents.
#pragma once

#include <memory>

class cGame;
class cScriptedEvents;

std::unique_ptr<cScriptedEvents> MakeScriptedEvents(cGame& game);
