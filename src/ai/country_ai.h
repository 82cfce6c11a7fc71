// The computer opponent of one country. The game owns one per country; the
// worker thread has it play the country's part of each impulse.
#pragma once

#include <list>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_attack_plan.h"
#include "world/map.h"
#include "units/air_unit.h"
#include "world/computer_player.h"

class cCity;
class cCommander;
class cFleet;
class cCountry;
class cJednostka;
class cJednostkaLadowa;
class cJednostkaMorska;
struct sCityGraphNode;
struct sAssaultPlan;
struct sAIPurchaseChoice;
struct sCombatResult;
struct sHex;

// A chain of cities along which the computer's side and its enemies face
// each other over land connections of the city graph.
struct sAIFront {
  std::wstring name;                  // "Front miasta <first city>", at most 99 characters
  std::list<sCityGraphNode*> cities;  // in the order of discovery
  int state = 0;                      // 0 holding, 1 weak, 2 critical
  float ratio = 0;                    // friendly / enemy land strength
  float friendlyLandStrength = 0, ownLandStrength = 0, enemyLandStrength = 0;
  int friendlyAirCount = 0, ownAirCount = 0, enemyAirCount = 0;
  int friendlyAirStrength = 0, ownAirStrength = 0, enemyAirStrength = 0;

  // The city with the greatest / smallest friendly land strength; the first
  // of equal ones; null on an empty front.
  sCityGraphNode* GetStrongestNode() const;
  sCityGraphNode* GetWeakestNode() const;
  // The front's cities held by the country or its allies, appended.
  void CollectSideCities(int countryId, std::list<cCity*>& out) const;
  // Exactly one front city is the country's or an ally's, and the first city
  // has every land neighbour occupied.
  bool IsLonePocket(int countryId) const;
  void Log() const;
  void LogShort() const;
};

// Sort predicates: the greater effective strength first; the smaller friendly
// land strength first.
bool CompareUnitsByStrength(cJednostka* a, cJednostka* b);
bool CompareNodesByFriendlyStrength(const sCityGraphNode* a, const sCityGraphNode* b);

class cCountryAI : public cComputerPlayer, public cEnemyLandQueries {
public:
  explicit cCountryAI(cCountry* country) : country_(country) {}
  ~cCountryAI() override = default;
  cCountryAI(const cCountryAI&) = delete;
  cCountryAI& operator=(const cCountryAI&) = delete;

  // Plays one turn of the acting country on the worker thread, holding no
  // lock: the war or the peace sequence of phases. A stop request of the
  // worker ends it at its next loop point, the country unfinished.
  void PlayTurn() override;

  // Rebuilds the nine unit lists from the game's lists; carried units are in
  // none. Own land units strongest first, equal ones in the game's order.
  void BuildUnitLists();
  // The strategic (rail) move of a land unit to (x, y) at `city`, whose hex
  // TransferStrategically chose: the unit lands with no action points and
  // the country pays its strategic movement points. The view follows and the
  // pauses are made only when the human sees the unit.
  void PrzeniesStrategicznieJednostke(cJednostkaLadowa* unit, cCity* city, int x, int y);
  // Every city may be attacked again, except the scenario's do-not-attack ones.
  void ResetCityAttackFlags();

  // --- Fronts -----------------------------------------------------------------
  // The strengths around every city from the unit lists, each unit counted
  // at its region city.
  void AnalyseFrontNodes();
  // The fronts rebuilt from the city graph.
  void UpdateFrontList();
  // Each front's sums, ratio and state, and every city's front state.
  void UpdateFrontStates();
  // Rushes units by rail to the weakest cities of critical fronts, each unit
  // at most once per call.
  void SavePoorlyDefendedFronts();
  bool IsCityOnFrontInState(const cCity* city, int state) const;
  bool IsCityOnFront(const cCity* city) const;
  // Own plus friendly land strength of the city's node when a front holds
  // it; -1 and false otherwise.
  bool GetFrontCityStrength(const cCity* city, int& value) const;
  // The own or allied front city to send the unit to: reachable by rail
  // (itself or a friendly land neighbour), the fewest hops from the unit's
  // region city (no land path last), then the nearest; null when none.
  cCity* FindFrontCityForUnit(cJednostkaLadowa* unit) const;

  // --- Attacks --------------------------------------------------------------------
  // Every hex each own land unit could reach this impulse, strongest unit
  // first, with its own hex when it has action points; units on cities stay
  // where they are, and in the multi-side mode so do those that attacked
  // from several sides already.
  void CollectReachablePositions(bool multiSide);
  void ClearEnemyApproachLists();
  // The reachable positions next to each enemy unit, on its approach list.
  void BuildApproachLists();
  // Plans appended to the plan list.
  void BuildOneDirectionPlans();
  void BuildMultiDirectionPlans();
  void BuildAdjacentAttackPlan(cJednostka* target);
  // Carries out a copy of the plan on the worker thread: shore bombardment,
  // air strikes, the moves into place and the battle, each change of the
  // world under the game lock, every wait without it. False only for a plan
  // that contradicts itself (nothing done); true otherwise.
  bool ExecuteAttack(const sAIAttackPlan& plan);
  // Walks one unit into the cheapest empty enemy city within reach; true
  // when a unit moved.
  bool FindObviousMoves(const std::list<sReachableHex>& positions);
  // The two attack passes: each restarts after every attack that changed
  // the map, until no plan qualifies.
  void MakeMultiDirectionAttacks();
  void MakeOneDirectionAttacks();

  std::list<sReachableHex> reachablePositions;
  std::list<sAIAttackPlan> attackPlans;

  // --- Economy ------------------------------------------------------------------
  // Codes of the purchase queue (the country's PurchaseQueue, kept with its
  // settings and saved): what the computer buys next, from the front.
  enum ePurchaseCode : int {
    kBuyAIP = 0,  // stays while affordable
    kBuySTP = 1,  // stays while affordable
    kBuyAirLevelUp = 2,
    kBuyLandLevelUp = 3,
    kBuyResearch = 4,
    kBuyLandUnit = 5,
    kBuyAirUnit = 6,
    kBuyShip = 7,
    kBuySMP = 10,
  };
  // Puts a code at the front of the queue, so the next purchase phase buys
  // it before anything else. Worker thread; takes the game lock.
  void QueuePurchaseFirst(int code);
  // The purchase phase: decides and buys until nothing in the queue can be
  // paid. Units bought wait in the reserve pools, ready at once.
  void MakePurchases();
  // Pushes at most one code, and only into an empty queue.
  void DecidePurchase(sAIPurchaseChoice& choice);
  // Buys the first entry of the queue that can be paid; false when none.
  bool ExecutePurchase(sAIPurchaseChoice& choice);
  cJednostkaLotnicza* FindAirUnitToLevelUp();
  cJednostkaLadowa* FindArmourUnitToLevelUp();
  cJednostkaLadowa* FindLandUnitToLevelUpByStructure();
  // A technology index, never the doctrine; -1 for none.
  int ChooseTechToResearch();
  // 0..13 by the weights of NewUnitPurchasePreferences; -1 (logged) when
  // every weight is 0.
  int DrawUnitPurchaseCategory();

  // Placing the units of the reserve pools that are ready: land units at the
  // weakest front city, air units at rich cities behind the fronts, ships at
  // the first own port of the sea graph. Shown to the human when he sees it.
  void DeployLandUnits();
  void DeployAirUnits();
  void DeployShips();
  void CollectDeploymentCities(std::list<cCity*>& out);
  void CollectReserveLandUnits(std::list<cJednostka*>& out);
  void CollectReserveAirUnits(std::list<cJednostka*>& out);
  void CollectReserveShips(std::list<cJednostkaMorska*>& out);
  void CollectDeploymentPorts(std::list<cCity*>& out);
  cCity* ChooseLandDeploymentCity(const std::list<cCity*>& candidates) const;
  cCity* ChooseAirDeploymentCity(const std::list<cCity*>& candidates) const;

  // Free commanders to the strongest units; replacements for units at or
  // below the fraction of full strength; damaged ships mend at random.
  void AssignCommanders();
  void CollectFreeCommanders(std::list<cCommander*>& out);
  void ReplaceAirUnits(float fraction);
  void ReplaceLandUnits(float fraction);
  void RepairShipsRandomly();

  // --- At sea -------------------------------------------------------------------
  // The fleet step, on the worker thread: carrier strikes, the cargo,
  // invasion and escort fleets, the landing, carrier strikes again and the
  // patrols. Each change of the fleets takes the game lock for the change only.
  void PlayFleetActions();
  // A laden cargo fleet in a port with no free hex of its side's land would
  // wait there for ever: it is sent to the nearest friendly port, by a
  // friendly route, where its troops can land.
  void RerouteBlockedCargo(cFleet& fleet);
  // One strike per own carrier that is fit for it, on the target kind of the
  // highest priority that offers a hex.
  void MakeCarrierStrikes();
  // The on-screen part of a computer air strike; every wait without the lock.
  // The result is reset afterwards.
  void ShowAirStrikeResult(sCombatResult& result, sHex* hex, bool shown);
  // The own fleets without orders shared out over SeaZonesToPatrol by hit
  // points, split where a fleet holds ships for two zones, and sent there.
  void AssignPatrolZones();
  // The country's fleets and ships, in the game's order.
  void CollectOwnFleets(std::list<cFleet*>& out) const;
  void CollectOwnShips(std::list<cJednostkaMorska*>& out) const;
  // Tactical bombers strike enemy ships within reach, one drawn sea node each.
  void MakeNavalAirStrikes();
  // Idle land units that cannot reach a front over land go to embarkation
  // ports and sail to the front on cargo fleets.
  void TransportUnitsToFronts();

  // --- Operations -----------------------------------------------------------------
  // A chain of hexes on defensible ground along the contact with the enemy,
  // in lineOfDefence and as value 3 in the map's byte grid.
  void CalculateLineOfDefence();
  // The best-scoring path of hexes from one front node to the next; empty
  // when there is none. `flags`: the directions in which an enemy lies.
  std::vector<HexCoord> FindBestDefencePath(int x1, int y1, int x2, int y2, const bool flags[6]);
  int ScoreDefencePath(const std::vector<HexCoord>& path, int maxLength, const bool flags[6]) const;
  // A standing order for every own land unit: garrisons, attacks on
  // neighbouring cities, reinforcements, the way to a front.
  void AssignOperationalCases();
  // Idle units gather at staging cities near the scenario's current targets.
  void BuildUpForCurrentTargets();
  // Rail moves from the strongest to the weakest city of lopsided fronts.
  void RebalanceFronts();
  // Carries out the orders: rail where the target is far, walks otherwise.
  void ExecuteOperationalMoves();
  void ExecuteReinforceOrders();
  // Idle units with action points go for the nearest enemy city; how many
  // units got the order.
  int OrderAttacksOnNearestEnemyCities();
  // (-1, -1) when there is none.
  HexCoord FindFreeDefenceLineHexNear(int x, int y) const;
  HexCoord FindReachableDefenceLineHexNear(const cJednostkaLadowa* unit, int x, int y) const;
  bool TryStrategicMove(cJednostkaLadowa* unit, int x, int y, int minimumHops);
  // A hex shared by two segments is listed once for each.
  std::vector<HexCoord> lineOfDefence;

  // Some front of the country is weak or critical.
  bool HasWeakFront() const;

  // --- Sea invasions ---------------------------------------------------------------
  void PlanSeaInvasion();
  // Whether the computer's ships may land at the sea node; the landing of
  // every invasion fleet that has arrived. The fleet actions call both.
  bool IsSeaZoneSafe(int seaNodeId);
  void ExecuteAmphibiousInvasions();
  // Drops the cities that are no port (with a WARNING) and those whose
  // holder is not at war with the country.
  static void PruneObligatorySeaInvasionTargets(std::list<cCity*>& targets, int countryId);
  // The ports held by the country or an ally that a friendly sea route
  // joins to the target's port, in the game's city order.
  void CollectEmbarkationPorts(cCity* target, std::list<cCity*>& ports);
  // The ports themselves and every city of the side that a land path over
  // the side's cities joins to one of them.
  std::set<const cCity*> CitiesReachableFromPorts(const std::list<cCity*>& ports);
  // An obligatory target first, else the best-scored enemy port on a coast.
  cCity* ChooseSeaInvasionTarget();
  void GatherAtEmbarkationPorts();
  // The ready units board amphibious fleets bound for the target's coast.
  void LoadInvasionForce(cCity& target);
  // Within one landing call: where each fleet put units ashore, and the
  // node of the last harbour.
  struct sLandingMemory {
    struct sLanding {
      int fleetId, x, y;
    };
    std::vector<sLanding> landings;
    int lastHarbourNode = -1;
  };
  // One fleet's turn of a landing pass; true when it put a unit ashore or
  // tried to. The fleet may be gone afterwards.
  bool LandFromFleet(int fleetId, std::set<int>& triedShips, sLandingMemory& memory);
  void BombardBeach(int seaNodeId, int column, int row);
  // Built and paid for when the country has the production points.
  void BuildMulberry(int column, int row);
  cFleet* FindOwnFleet(int fleetId) const;

  // --- Air and diplomacy ------------------------------------------------------------
  // On the worker thread: each change of the world under the game lock, each
  // pause and dialog wait without it.
  // Spends diplomatic points on the country's alliance entry and on pressing
  // neutrals; declares war on the countries of the build-up targets once most
  // of the build-up has arrived. Each message is shown and waited for.
  void PlayDiplomacy();
  void DeclareWarsOnTargets();
  // Own fighters against enemy fighters, then strategic, then tactical
  // bombers, each pass over the fighters as they stand.
  void MakeAirFights();
  // One pass of the own fighters in `ownAir` against enemy aircraft of the
  // type; true when anything was intercepted or shot down. A fighter shot
  // down leaves the game at once and `ownAir` with it.
  bool FightEnemyAirOfType(std::list<cJednostkaLotnicza*>& ownAir, int targetType);
  // The fighters of `units`, in their order, appended to `out`.
  static void CollectFighters(const std::list<cJednostkaLotnicza*>& units, std::list<cJednostkaLotnicza*>& out);
  void MakeTacticalAirStrikes();
  void MakeStrategicBombardments();
  void MakeParatroopActions();
  // Air units with untouched action points pull back from enemies nearer
  // than the rebasing distance, or move where they find many more targets.
  void RebaseAirUnits();
  // The hex to rebase to, or x = y = -1; the count of the offensive choice
  // is its enemies in range.
  sAirRebaseHex ChooseRetreatRebaseHex(const std::vector<sAirRebaseHex>& candidates) const;
  sAirRebaseHex ChooseOffensiveRebaseHex(const std::vector<sAirRebaseHex>& candidates) const;
  void ApplyScenarioAirRule();
  // Supply convoys from the ports joined to the supply sources to cut-off
  // ports short of supply, one per cut-off group.
  void PlanConvoys();
  void CollectConvoySourcePorts(std::list<cCity*>& out) const;
  cCity* FindConvoyDestination(const std::list<cCity*>& sources) const;
  // Over the list of enemy land units: the largest int when it is empty.
  int GetDistanceToNearestEnemyLandUnit(int column, int row) const override;
  // Only units on forts below level 5 count.
  int CountEnemyLandUnitsNear(int column, int row, int distance) const override;

  cCountry* country() const { return country_; }
  const std::list<sAIFront>& fronts() const { return fronts_; }

  // The unit lists, rebuilt at the turn's phase boundaries.
  std::list<cJednostkaLadowa*> ownLandUnits, alliedLandUnits, enemyLandUnits, otherLandUnits;
  std::list<cJednostkaLotnicza*> ownAirUnits, alliedAirUnits, enemyAirUnits, otherAirUnits;
  std::list<cJednostkaMorska*> ownNavalUnits;

private:
  void PlayWarSequence();
  void PlayPeaceSequence();
  // The three steps of the front analysis, in their order.
  void AnalyseFronts();
  // The caption with the country's name, logged.
  void Caption(const wchar_t* format) const;
  // The six sides of the target's hex: 2 empty, 1 an own land unit that can
  // step away (its departure reserved), 0 otherwise.
  void ScanTargetSides(const cJednostka* target, int codes[6], sReachableHex departures[6]);
  // Picks the heaviest approach into the plan and its assault record; false
  // when none weighs anything.
  bool ChooseApproach(sAIAttackPlan& plan, sAssaultPlan& record, const int codes[6],
                      const sReachableHex departures[6], std::list<sReachableHex>& approaches);
  // One move of an attack: the unit walks to the hex of its computed range;
  // true when it stands there afterwards and did not before.
  bool MoveForAttack(cJednostka* unit, int x, int y);
  // The result dialog over the map, waited for without the lock.
  void ShowCombatResult(const sCombatResult& result);
  // Set by ExecuteAttack when it changed anything at all.
  bool attackChangedWorld_ = false;

  cCountry* country_;
  std::list<sAIFront> fronts_;
};

// True on the worker thread once it has been asked to stop: the computer's
// loops end at their next loop point. False on any other thread.
bool AITurnStopped();
