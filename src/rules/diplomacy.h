// Diplomacy: what countries buy with their diplomatic points. A neutral
// country delays or hastens its own entry into the side it leans to, holds
// elections once a game and changes its orientation; any country declares
// war, exerts pressure on a neutral country or stages a coup d'etat in one.
//
// Each action has a check that says whether it is allowed and writes the
// hint that the diplomacy panel shows, and the action itself, which writes
// its result text. Checks do not run again inside the actions: the panel and
// the computer opponent check first. Countries are given by id, 1..N; an id
// outside the game changes nothing: a check is false with an empty text, an
// action does nothing and a cost or chance is 0.
//
// They run on the thread that plays the acting country; the actions take the
// game lock around their changes, so the worker may call them while the
// frame draws.
#pragma once

#include <string>

// Indexes of cCountry::diplomacyFlags. The end of an impulse clears all but
// the elections, which hold for the whole game.
enum eDiplomacyFlag : int {
  kDoneDelayWarEntry = 0,
  kDoneHasteWarEntry = 1,
  kDoneParliamentaryElections = 2,
  kDoneTurnInOrientation = 3,
  kDoneExertPressureAxis = 4,
  kDoneExertPressureAllied = 5,
  kDoneExertPressureComintern = 6,
};

// --- Costs and chances ----------------------------------------------------------
// Never below 0, whatever the scenario's tables hold.
int GetDelayWarEntryCost(int countryId);
int GetHasteWarEntryCost(int countryId);
int GetDeclareWarCost(int declaringId, int targetId);
int GetDeclareWarUnrest(int declaringId, int targetId);
int GetExertPressureCost(int actingId, int targetId);
int GetExertPressureChance(int actingId, int targetId);
int GetCoupChance(int actingId, int targetId);
int GetCoupCost(int actingId, int targetId);

// --- The country's own entry into its side --------------------------------------
bool CanDelayWarEntry(int countryId, std::wstring& text);
void DelayWarEntry(int countryId, std::wstring& text);
bool CanHasteWarEntry(int countryId, std::wstring& text);
// At an entry of 100 the country joins the side it leans to.
void HasteWarEntry(int countryId, std::wstring& text);

// --- Elections and orientation ----------------------------------------------------
bool CanHoldElections(int countryId, std::wstring& text);
// `winner` is the orientation 0..5 that won; any other value is logged and
// changes nothing.
void HoldElections(int countryId, int winner, std::wstring& text);
// A successful check writes an empty text.
bool CanChangeOrientation(int countryId, std::wstring& text);
// A regime (0..2) always turns to its own leaning (3..5), whatever `target`
// says; `target` outside 0..5 is logged and changes nothing.
void ChangeOrientation(int countryId, int target, std::wstring& text);

// --- Acting on another country -------------------------------------------------------
bool CanDeclareWarOnCountry(int declaringId, int targetId, std::wstring& text);
// Declares the war of one of six cases by the sides of both countries and
// returns the case, 1..6 (0 for an id outside the game). With `pay` the
// declaring country pays the points and takes the unrest. Writes no text.
int DeclareWarOnCountry(int declaringId, int targetId, bool pay);
bool CanExertPressure(int actingId, int targetId, std::wstring& text);
void ExertPressure(int actingId, int targetId, std::wstring& text);
bool CanStageCoupDetat(int actingId, int targetId, std::wstring& text);
void StageCoupDetat(int actingId, int targetId, std::wstring& text);
