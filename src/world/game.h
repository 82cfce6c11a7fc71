// The game object, root of one running game: it owns every object of the
// game and holds the state through which the main thread and the worker
// thread take turns.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32_codes.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/game_date.h"
#include "world/owning_vector.h"
#include "world/player_controller.h"
#include "world/relations.h"
#include "world/rules_constants.h"
#include "world/scenario_info.h"
#include "world/scripted_events.h"
#include "world/sea_battle_summary.h"
#include "world/sea_graph.h"
#include "world/view_points.h"

class CDXUTControl;
class Device;
class cAutoEventsRepository;
class cCity;
class cCommander;
class cConvoyManager;
class cCountry;
class cComputerPlayer;
class cEventManager;
class cFleet;
class cGameSaver;
class cJednostka;
class cJednostkaLadowa;
class cJednostkaMorska;
class cJednostkaLotnicza;
class cMap;
class cReportManager;
class cStrategicMovesManager;

// Game states. 6, 11, 13 and 14 are never set.
enum eGameState : int {
  kStateConstructed = 0,
  kStateLoaded = 1,
  kStatePauseMenu = 2,
  kStateTurnEnded = 3,
  kStateSeaBattles = 4,
  kStateSeaBattleScreen = 5,
  kStateHumanTurn = 7,
  kStateHumanMove = 8,
  kStateComputerPhase = 9,
  kStateComputerMove = 10,
  kStateViewScroll = 12,
  kStateTeardown = 15,
};

class cGame {
public:
  static constexpr int kFlagCount = 40000;

  // An empty game in state 0: no map yet, the empty managers, 1 September 1939.
  cGame();
  // The logged teardown (TearDown).
  ~cGame();
  // Releases everything the game owns, the panels of its screens included,
  // in an order that leaves no pointer to anything gone; the game is left
  // empty and valid. A second call does nothing.
  void TearDown();
  cGame(const cGame&) = delete;
  cGame& operator=(const cGame&) = delete;

  // --- States ---------------------------------------------------------------
  // Stores the state, then logs it.
  void SetGameState(int state);
  int GetGameState() const { return gameState.load(); }
  // The pause menu and the menu callbacks; the state it interrupts is kept.
  void EnterMenuState();
  // The in-game callbacks. Leaving the pause menu gives back the state it
  // interrupted; any other state (a dialog closed during the computer phase
  // or a move) stays as it is.
  void EnterPlayState();

  // --- Frame and start ----------------------------------------------------------
  // The game's part of a frame: the map's sprite batch, the black behind the
  // minimap (layout entry 315, widened by its frame) and the information bar
  // (entry 331), then the panels over them.
  void Render(Device* device, float elapsed);
  cMap* GetMap() const { return map; }
  void CreatePanels();
  void StartGame();
  bool HasActiveHumanCountry() const;
  void SelectMusic();
  // Logs every land hex whose controller, owner or original owner is no
  // country; true when any was found (the player is told once, through the
  // screens' notice).
  bool ValidateHexCountryIds();
  // The information bar's commands.
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control);
  // The mouse on the map: zoom, hover, and in the human turn the left
  // click's order on the clicked hex.
  int ExecutePlayerAction(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x, int y);

  // --- Countries ----------------------------------------------------------------
  // Null for an id that is no country.
  cCountry* GetCountry(int id) const;
  // The country whose flag, name and points the information bar shows: the
  // one the player is asked about; the acting country when it is played at
  // this machine; at an e-mail machine else always its player's own;
  // while the computer or the dummy plays, the player's own (the view he
  // sees the map with). Null when there is none. Kept with the turn order.
  const cCountry* BarCountry() const;
  // Empty for an id that names no country.
  std::wstring GetCountryName(int id) const;
  // --- Impulses ------------------------------------------------------------------
  // Closes an impulse once every country has acted; always 0. The caller's
  // thread; it takes the game lock only for its own changes.
  int EndImpulse(bool full);
  // The computer's choice for every scripted event of a new scenario: the
  // first option of the highest weight (0 or more), -1 when none weighs that
  // much; the first event of an id decides. Defined with the events.
  void FillAutoEventsRepository();
  // The scripted-events pass of an impulse, on the worker thread: the
  // installed events' check; without them one WARNING and, in a
  // play-by-e-mail game, the dummy country's turn ends.
  void CheckEvents();
  // The developer's selected event resolved at once, on the worker thread.
  void FireSelectedEvent();
  // The waiting events of the e-mail player at this machine asked of him,
  // on the worker thread; the ones he answered stop waiting.
  void AskWaitingEvents();
  // The e-mail player at this machine; 0 while unknown.
  int LocalPbemPlayer() const;

  // The checks of the end of an impulse, in the order it runs them. They
  // run on the worker thread, take the game lock for each change only and
  // wait for their message boxes without it.
  void CheckSurrenders();
  void CheckSieges();
  void CalculateProduction();
  void CalculateUpkeep();
  // Only on the first impulse of a month.
  void CalculateResearch();
  // Composes the end-of-game text every impulse; sets `gameOver` and shows
  // the text when the game is over.
  void CheckGameOver();
  void ShowConvoyResults();
  // Leader code 4..6: the strongest active member of the side (the last of
  // equals) or null when none is left. Sets nothing.
  cCountry* DetermineNewAllianceLeader(int leaderCode);
  // The end-of-game box again, once the game is over; pushed, not waited for.
  void ShowGameOverBox();

  // Bloc 1..6: the first country whose alliance is the bloc's leader value.
  cCountry* GetAllianceLeader(int bloc) const;
  void UnassignCommandersOfCountry(int countryId);

  // --- Unit bookkeeping -----------------------------------------------------------
  // Null for a negative id; an id nobody has is logged.
  cCommander* FindCommander(int id) const;
  cJednostkaMorska* FindNavalUnit(int id) const;
  cFleet* FindMovedFleetInSeaNode(int seaNodeId, int countryId) const;
  // The country's fleet at the sea node with the most battleships and
  // cruisers that have not bombarded the shore this impulse (the lowest id of
  // equal ones); those ships, and no other ship of the game, are marked as
  // chosen. Null, nothing marked, when there is none. The caller holds the
  // game lock.
  cFleet* FindShoreBombardmentFleet(int countryId, int seaNodeId);
  bool IsLandUnitIdUsed(int id) const;
  bool IsAirUnitIdUsed(int id) const;
  // -1 for a bloc outside 1..6.
  int GetAllianceVictoryPoints(int bloc) const;
  int GetCountryVictoryPoints(int countryId) const;
  float GetCountryScore(int countryId) const;
  void ClearCityVisitedFlags();
  void LoadUnitsOntoTransporters();
  void ChangeEffectivityOfAllUnitsInCountry(int countryId, int allianceSide, int value);
  void ChangeEffectivityOfAllUnitsInArea(int x1, int y1, int x2, int y2, int allianceSide, int value);
  void MoveReservedLandAndAirUnitsToPool();
  void MoveReservedNavalUnitsToPool();
  float GatherFriendlyNavalForces(int countryId, int seaNodeId, std::list<cJednostkaMorska*>& ships, int& transports);
  float GatherEnemyNavalForces(int countryId, int seaNodeId, std::list<cJednostkaMorska*>& ships);
  // One unit per call, so that no list is walked while one of its units dies.
  bool KillFirstLandUnitOfCountry(int countryId);
  bool KillFirstTransportedLandUnitOfCountry(int countryId);
  bool KillFirstAmphibiousLandUnitOfCountry(int countryId);
  bool KillFirstAirUnitOfCountry(int countryId);
  bool KillFirstNavalUnitOfCountry(int countryId);
  void KillAllLandAndAirUnitsInReserve(int countryId);
  void KillAllNavalUnitsInReserve(int countryId);
  // The country's first convoy goes; defined with the convoys.
  void RemoveFirstConvoyOfCountry(int countryId);
  // Supply cities originally of the country become plain cities and ports.
  void DemoteSupplyCitiesOfCountry(int countryId);

  // --- Members ----------------------------------------------------------------
  cMap* map = nullptr;
  std::vector<std::unique_ptr<cCity>> cities;
  cSeaGraph seaGraph;
  cCityGraph cityGraph;
  // The game owns its land and air units and its commanders; a unit lives in
  // exactly one of these lists at a time.
  std::list<std::unique_ptr<cJednostkaLadowa>> landUnits;
  std::list<std::unique_ptr<cJednostkaLadowa>> landUnitsOnTransports;
  std::list<std::unique_ptr<cJednostkaLadowa>> landUnitsOnAmphibious;
  std::list<std::unique_ptr<cJednostkaLotnicza>> airUnits;
  std::list<std::unique_ptr<cJednostkaMorska>> navalUnits;
  std::vector<std::unique_ptr<cJednostka>> reservePool;
  std::vector<std::unique_ptr<cJednostkaMorska>> navalReservePool;
  std::list<std::unique_ptr<cFleet>> fleets;
  // The country with id n sits at index n - 1; so does its computer opponent.
  tOwningVector<cCountry> countries;
  tOwningVector<cComputerPlayer> countryAIs;
  sGameDate date;
  cRelations relations;
  cPlayerController controller;
  cCountry* humanViewCountry = nullptr;  // not owned
  cStrategicMovesManager* strategicMovesManager = nullptr;
  std::vector<std::unique_ptr<cCommander>> commanders;
  int32_t lastMulberryAgeingMonth = -666;
  // One copy of each sea battle of a play-by-e-mail game, oldest first.
  std::list<sSeaBattleSummary> seaBattleSummaries;
  // The view sequence of game mode 1; none in the other modes.
  std::unique_ptr<cViewPointList> viewPointList;
  std::vector<uint8_t> unitNamesText;
  std::wstring folderName;
  std::wstring scenarioFolderFormat;
  int32_t gameMode = 0;  // 0 new scenario, 1 view-point mode, 2 saved game
  int32_t turnCounter = 0;
  int32_t turnsLeft = 0;
  std::atomic<bool> gameOver{false};
  // The end-of-game text as the last check composed it.
  std::wstring gameOverText;
  cEventManager* eventManager = nullptr;
  // The check of the events above; installed by the loader, null in a game
  // built without events.
  std::unique_ptr<cScriptedEvents> scriptedEvents;
  std::vector<int32_t> flags;
  // What Info.ini carries starts as a missing Info.ini gives it.
  std::wstring scenarioName = sInfoIniData().scenarioName;
  int32_t smallUnitsSize = sInfoIniData().smallUnitsSize, largeUnitsSize = sInfoIniData().largeUnitsSize;
  bool isPbemGame = false;
  bool pbemEventsByAI = false;
  // The e-mail players, looked up by id.
  std::vector<sPbemPlayer> pbemPlayers;
  std::wstring pbemGameName = sInfoIniData().pbemGameName;
  // Set when the e-mail game is begun and carried by its saves: which game
  // of its name this is.
  int64_t pbemGameStamp = 0;
  // Events of another e-mail player's countries that fired at this machine:
  // they wait, by id, for their own player's machine to ask him.
  std::vector<int32_t> pbemWaitingEvents;
  // The e-mail player who plays at this machine: known from repo.dat when a
  // game is started, then the player of each turn ended here; 0 unknown.
  int32_t localPbemPlayerId = 0;
  float savedGameVersion = sInfoIniData().savedGameVersion;
  int32_t displayedDay = sInfoIniData().displayedDay, displayedMonth = sInfoIniData().displayedMonth,
          displayedYear = sInfoIniData().displayedYear;
  cReportManager* reportManager = nullptr;
  cAutoEventsRepository* autoEventsRepository = nullptr;
  sRulesConstants rules;
  int32_t lastConvoyId = 0, lastFleetId = 0, lastNavalUnitId = 0, lastLandUnitId = 0, lastAirUnitId = 0;
  cConvoyManager* convoyManager = nullptr;
  cGameSaver* gameSaver = nullptr;
  // Written by both threads; each writes it as the last step of a hand-over.
  std::atomic<int> gameState{kStateConstructed};
  // The state the pause menu interrupted.
  std::atomic<int> stateBeforeMenu{kStateHumanTurn};

private:
  bool tornDown_ = false;
};

// The one game; null while there is none.
extern cGame* g_Game;

