// The scenario settings menu: who controls each country and at which
// difficulty, the play-by-e-mail set-up, and the checks before play starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/menu.h"

class cCountry;
struct sPbemPlayer;

// A play-by-e-mail game name becomes a folder under data\pbem and a record
// of repo.dat: one folder name not beginning with a dot, no characters the
// name box excludes, no blanks at either end, at most 247 bytes in UTF-8
// (the saver's working folder adds 8 to it), and none of this machine's
// own files in data\pbem, in any case.
bool IsValidPbemGameName(std::wstring_view name);
// Why the name cannot name a play-by-e-mail game, for the player and the
// log; empty when it can. The names it takes are the ones the game can
// save, send, receive and read back as the same name.
std::wstring PbemGameNameFault(std::wstring_view name);
// Why a folder of this name in data\pbem would stand in the way of this
// machine's own files there; empty when it would not.
std::wstring PbemOwnFileFault(std::wstring_view name);
// What the game name box keeps out when typed or pasted.
inline constexpr const wchar_t* kPbemNameExcluded = L"\\/:*?<>;#&|%\"";

class cScenarioSettingsMenu : public cMenu {
public:
  explicit cScenarioSettingsMenu(int loadMode);
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;
  void OnFrameRender(float elapsed) override;

  void FillCountries();
  void ShowCountryStatistics();
  void UpdateCountryControls();
  void ApplyCountryControls();
  void RefreshPbemPlayers();
  void ResetCountriesForPbem();
  void ReturnToScenarioMenu();
  // The checks in order; the first that fails shows its message and play
  // does not start. True when play started.
  bool TryStartGame();

  cCountry* selectedCountry = nullptr;
  int selectedPlayerId = 0;  // 0: the "new player" row or none
  int loadMode;

private:
  // Who held each country when the game was loaded.
  struct sSeat {
    int country = 0;
    bool human = false;
    int player = 0;
  };

  // A loaded play-by-e-mail game keeps its seats, players and settings as
  // saved: each machine plays only its own player's countries.
  bool savedEmailGame = false;
  std::vector<sSeat> savedSeats;
  // What the name box last kept out, said until the box is emptied.
  std::wstring keptOutNote;

  // The line under the e-mail settings: which rule the name in its box
  // breaks, or the character the box just kept out (`refusedIn` the box).
  void ShowPbemNameFault(CDXUTControl* refusedIn);
  // Refuses the start with an information box.
  void Refuse(const char* bodyKey, const char* titleKey);
  void Refuse(const std::wstring& body, const char* titleKey);
  sPbemPlayer* FindPlayer(int id);
  // Another player than `exceptId` has this name (blanks and case aside).
  bool IsPlayerTaken(const std::wstring& name, int exceptId);
  std::wstring ControlText(const cCountry& country);
};
