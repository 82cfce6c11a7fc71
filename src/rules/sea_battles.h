// The sea battles of the end of an impulse: fleets at war that meet in a sea
// zone fight an opening stage of carrier strikes and submarine attacks, then
// a gun battle of a few rounds, on the sea-battle screen when a human country
// takes part and by themselves otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class cJednostkaMorska;

using tSeaBattleShips = std::vector<cJednostkaMorska*>;

// The phase, on the worker thread, once the end of the impulse has set state
// 4; it ends in state 3. World changes take the game lock for each change;
// dialogs and the screen are waited for without it.
void RunSeaBattles();
// Surprise attacks, then every meeting of every sea zone, each fought.
void GenerateSeaBattles();
// A report of type 20 with the text for every country.
void BroadcastSeaBattleMessage(const std::wstring& text);

// The phase's ship lists, empty between phases: attackers, defenders and the
// raiders of the zone being searched.
tSeaBattleShips& SeaBattleAttackers();
tSeaBattleShips& SeaBattleDefenders();
tSeaBattleShips& SeaBattleRaiders();
// The text of the current meeting or surprise attack.
const std::wstring& SeaBattleMessage();

// One carrier strike or submarine attack that was made.
struct sOpeningResult {
  int32_t kind = 0;  // 0 carrier, 1 submarine
  std::wstring attacker;
  std::wstring target;
  float hitPoints = 0.0f;
  float second = 0.0f;
  bool destroyed = false;
};

// One battle in progress on the phase's two lists.
class cSeaBattle {
public:
  // Rounds drawn, every ship off the screen's grid (x, y = -1).
  cSeaBattle(tSeaBattleShips& attackers, tSeaBattleShips& defenders);

  // Fights the battle to its end, or hands it to the sea-battle screen and
  // waits while that is current. Worker thread.
  void Run();
  // The end of battle: the type-20 report for every participant, the
  // play-by-e-mail summary. Once only.
  void End();

  // --- Opening stage ---------------------------------------------------------
  void FightOpeningStage();
  void CarrierStrike(tSeaBattleShips& strikers, tSeaBattleShips& targets);
  void SubmarineAttack(tSeaBattleShips& attackers, tSeaBattleShips& targets);

  // --- Gun battle; the screen calls these on the main thread -----------------
  // One shot and what follows it; nothing after the end.
  void ExecuteShot();
  void FireGuns();
  void CompleteRound();
  void PickShips();
  void RemoveSunkShips();
  // The whole gun battle without pauses.
  void Autobattle();
  // Under the game lock. Null or a ship not in the battle: nothing.
  void TryRetreat(cJednostkaMorska* ship);
  void SelectAttackerShip(int unitId);
  void SelectDefenderShip(int unitId);
  void RequestNextRound();
  void RequestAutoEnd();

  // --- Support ---------------------------------------------------------------
  static int CountShipsThatCanFire(const tSeaBattleShips& ships);
  static cJednostkaMorska* FindFirstNonSubmarine(const tSeaBattleShips& ships);
  static cJednostkaMorska* FindShipById(const tSeaBattleShips& ships, int unitId);
  static tSeaBattleShips CollectLiveShips(const tSeaBattleShips& ships);
  // The first ship whose country has the highest navy level; null when empty.
  static cJednostkaMorska* FindShipOfBestNavy(const tSeaBattleShips& ships);

  // What the screen reads.
  const std::wstring& BattleLog() const { return battleLog_; }
  const std::wstring& OpeningReport() const { return openingReport_; }
  const std::vector<sOpeningResult>& OpeningResults() const { return openingResults_; }
  tSeaBattleShips& Attackers() { return *attackers_; }
  tSeaBattleShips& Defenders() { return *defenders_; }
  cJednostkaMorska* SelectedAttacker() const { return selectedAttacker_; }
  cJednostkaMorska* SelectedDefender() const { return selectedDefender_; }
  bool RegularPartCancelled() const { return regularPartCancelled_; }
  bool AttackersFireFirst() const { return attackersFireFirst_; }
  bool AttackersFireNow() const { return attackersFireNow_; }
  bool HumanAttacker() const { return humanAttacker_; }
  bool HumanDefender() const { return humanDefender_; }
  bool Automatic() const { return automatic_; }
  bool AutoResolve() const { return autoResolve_; }
  bool NextRoundRequested() const { return nextRoundRequested_; }
  float StepTimer() const { return stepTimer_; }
  void SetStepTimer(float t) { stepTimer_ = t; }
  void ClearNextRoundRequest() { nextRoundRequested_ = false; }
  int RoundsLeft() const { return roundsLeft_; }
  bool Ended() const { return ended_; }
  const std::wstring& SeaZoneName() const { return seaZoneName_; }
  const std::set<int>& Participants() const { return participants_; }

private:
  // What a ship was when the battle began, kept by unit id: a sunk ship is
  // gone by the end, and two ships may share a name.
  struct sStart {
    std::wstring name;
    int32_t hitPoints = 0;
  };

  void StartRound(cJednostkaMorska& ship);
  void UpdateHumanFlags();
  // After a shot or a retreat: the side that may still fire takes the next
  // shot; false when neither may.
  bool PassTheFire(bool alternate);
  void StrikeFamily(tSeaBattleShips& strikers, tSeaBattleShips& targets, int kind);
  void EndWithLine();

  std::wstring openingReport_;
  std::wstring seaZoneName_;
  std::wstring battleLog_;
  bool regularPartCancelled_ = false;
  std::vector<sOpeningResult> openingResults_;
  int32_t roundsLeft_ = 1;
  bool attackersFireFirst_ = true;
  bool attackersFireNow_ = true;
  bool humanAttacker_ = false;
  bool humanDefender_ = false;
  bool automatic_ = false;
  bool autoResolve_ = false;
  bool nextRoundRequested_ = false;
  cJednostkaMorska* selectedAttacker_ = nullptr;  // not owned
  cJednostkaMorska* selectedDefender_ = nullptr;  // not owned
  float stepTimer_ = 0.0f;
  std::map<int32_t, sStart> startingHitPoints_;
  tSeaBattleShips* attackers_;
  tSeaBattleShips* defenders_;
  std::set<int> participants_;  // country ids, so reports follow the id order
  bool ended_ = false;
};
