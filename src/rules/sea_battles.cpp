// The sea-battle phase: surprise attacks, the meetings of fleets at war in
// every sea zone, and each battle's opening stage, gun rounds and end.
#include "rules/sea_battles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>

#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/sea_battle_summary.h"
#include "world/sea_graph.h"

namespace {

// Runs the turn's sea-battle phase and each battle it starts. GenerateSeaBattles first lets
// carriers and raiding submarines make surprise attacks and sinks the wrecks. Then, for each sea
// zone, it tests meetings of regular fleets and raider hunts, first for each alliance with a
// leader and then for each neutral country at war. Each battle found fills the shared attacker and
// defender lists and the message, and a cSeaBattle built over those lists runs an opening stage of
// carrier and submarine strikes, then gun rounds, automatically or on the battle screen. End files
// the battle log to the participating countries and empties both shared lists.
constexpr int kSubmarineTech = 4;
// Tech index 5 sets the carrier strike count and odds and the navy comparisons; index 4, above,
// sets submarine strike damage and odds.
constexpr int kNavalTech = 5;
// Report types filed here: raider activity, battle texts (broadcasts and each battle's final log),
// and the loss of a single ship.
constexpr int kRaiderReport = 18, kBattleReport = 20, kShipLostReport = 33;
// The phase's text boxes have no second rectangle and the plain style.
constexpr int kNoSecondRect = -1, kPlainStyle = -1;
// Trace name passed to the phase's message boxes.
constexpr const char* kTraceFile = "seabattles";

// Shared battle lists: each meeting refills attackers and defenders, and cSeaBattle holds pointers
// to them, so a battle's removals and End's clearing act on these very lists.
tSeaBattleShips g_attackers, g_defenders, g_raiders;
// The current battle's opening message, which StartBattle logs and broadcasts.
std::wstring g_message;
// Filled by each battle's opening stage; a copy is kept per battle of a
// play-by-e-mail game.
sSeaBattleSummary g_summary;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Both lookups give null or an empty name when no game exists, so callers need not test g_Game.
cCountry* CountryOf(int id) { return g_Game ? g_Game->GetCountry(id) : nullptr; }
std::wstring CountryName(int id) { return g_Game ? g_Game->GetCountryName(id) : std::wstring(); }

// An unknown country counts as tech level 0.
int TechOf(int countryId, int index) {
  const cCountry* c = CountryOf(countryId);
  return c ? c->GetTechLevel(index) : 0;
}

// Percent chance, from the country's rule 128, that one of its ships joins a battle it qualifies
// for; with no country it is 0, so a 1..100 roll never passes.
int JoinChance(int countryId) {
  const cCountry* c = CountryOf(countryId);
  return c ? c->rules.Int(128) : 0;
}

// "name (country)", as the opening stage names its ships.
std::wstring ShipText(const cJednostkaMorska& s) { return s.name + L" (" + CountryName(s.country) + L")"; }

// Ship losses go to the fleet's owner when the ship has a fleet, else to the ship's own country.
int FleetCountry(const cJednostkaMorska& s) { return s.fleet ? s.fleet->country : s.country; }
std::wstring FleetName(const cJednostkaMorska& s) { return s.fleet ? s.fleet->name : std::wstring(); }

// Empty name for an unknown node id, such as the -1 passed for a ship without a fleet.
std::wstring NodeName(int id) {
  const sWezelGrafuMorz* node = g_Game ? g_Game->seaGraph.GetNode(id) : nullptr;
  return node ? node->name : std::wstring();
}

// Files one report for one country; an id of 0 or below, or a missing report manager, files
// nothing. The add runs under the game lock.
void FileReport(int type, int countryId, const std::wstring& text) {
  if (!g_Game || !g_Game->reportManager || countryId <= 0) return;
  sReport report;
  report.type = type;
  report.country = countryId;
  report.text = text;
  cGameLockGuard lock(__FILE__, __LINE__);
  g_Game->reportManager->AddReport(report);
}

// A ship is in a zone only through its fleet, so a ship without a fleet is never in any zone. The
// regular tests want formation 0, while the raider code tests formation 1.
bool InZone(const cJednostkaMorska& s, int nodeId) { return s.fleet && s.fleet->seaNode == nodeId; }
bool RegularInZone(const cJednostkaMorska& s, int nodeId) { return InZone(s, nodeId) && s.fleet->formation == 0; }
bool RegularActiveInZone(const cJednostkaMorska& s, int nodeId) {
  return RegularInZone(s, nodeId) && s.fleet->active;
}

bool Contains(const tSeaBattleShips& list, const cJednostkaMorska* ship) {
  return std::find(list.begin(), list.end(), ship) != list.end();
}

// Logs and broadcasts g_message, then runs a whole battle over the shared lists before returning;
// the battle may empty them.
void StartBattle() {
  LogLine(g_message);
  BroadcastSeaBattleMessage(g_message);
  cSeaBattle battle(g_attackers, g_defenders);
  battle.Run();
}

// Carriers and raiding submarines strike before any meeting is tested.
void LaunchSurpriseAttacks(cGame& game) {
  // Units are walked in game order. The text reported is whatever g_message holds after a
  // successful LaunchSurpriseAttack.
  for (const auto& owned : game.navalUnits) {
    cJednostkaMorska& ship = *owned;
    // Only submarines in a formation-1 fleet count as raiders here, while every carrier qualifies
    // whatever its fleet.
    const bool raider = ship.type == UNIT_SUBMARINE && ship.fleet && ship.fleet->formation == 1;
    if (ship.type != UNIT_AIRCRAFT_CARRIER && !raider) continue;
    if (!ship.LaunchSurpriseAttack(g_message)) continue;
    FileReport(kRaiderReport, ship.country,
               L"Raiders activity - " + NodeName(ship.fleet ? ship.fleet->seaNode : -1) + L"\n\n" + g_message);
    const cCountry* owner = CountryOf(ship.country);
    const cCountry* current = game.controller.country;
    // The box is shown when the owner is human or the controller's current country is allied with
    // the ship's country; otherwise only the report is filed.
    if ((owner && owner->humanControlled) || (current && current->IsAlliedWith(ship.country))) {
      LogLine(L"Bede pokazywal raport o raiderach komunikujacy: " + g_message);
      ShowMessageBoxAndWait(L"Raiders", g_message, kNoSecondRect, kPlainStyle, kTraceFile, __LINE__, __LINE__,
                            __LINE__);
    }
  }
}

// Ships left at 0 hit points by the surprise attacks go with their cargo.
void SinkWreckedShips(cGame& game) {
  // The scan restarts after each Destroy instead of keeping an iterator into navalUnits across it,
  // and stops once no unit has 0 or fewer hit points.
  for (;;) {
    cJednostkaMorska* wreck = nullptr;
    for (const auto& s : game.navalUnits) {
      if (s->hitPoints <= 0) {
        wreck = s.get();
        break;
      }
    }
    if (!wreck) return;
    wreck->Destroy(true);
  }
}

// Who fights whom in one zone: a side (or one neutral country) against the
// ships of countries at war with its leader (or with it).
struct sHunter {
  // Tells whether a ship belongs to the hunting side.
  std::function<bool(const cJednostkaMorska&)> belongs;
  int enemyOf = 0;  // the leader's or the neutral's id
};

// A meeting of regular fleets in the zone; a battle when both sides have
// ships and the side's ships find the enemy.
void MeetInZone(cGame& game, const sWezelGrafuMorz& zone, const sHunter& hunter, bool neutral,
                const std::function<std::wstring()>& message) {
  // Attackers come from the hunter's regular active fleets in the zone, defenders from regular
  // fleets there whose owner is at war with enemyOf; each ship must pass its own join roll.
  g_attackers.clear();
  g_defenders.clear();
  int detection = 0;
  for (const auto& owned : game.navalUnits) {
    cJednostkaMorska* ship = owned.get();
    if (hunter.belongs(*ship) && RegularActiveInZone(*ship, zone.id)) {
      // Every hunting ship adds its surprise chance to detection, even one that fails its join
      // roll.
      detection += ship->GetSurpriseAttackChance();
      if (RandomInt(1, 100) <= JoinChance(ship->country)) g_attackers.push_back(ship);
    }
    // Defenders need not be active. This test uses the fleet owner, while the hostility check
    // below compares the ships' own countries.
    if (RegularInZone(*ship, zone.id) && IsAtWar(ship->fleet->country, hunter.enemyOf)) {
      // One battle never puts two countries at war with each other on one side.
      const bool hostile = std::any_of(g_defenders.begin(), g_defenders.end(),
                                       [&](const cJednostkaMorska* d) { return IsAtWar(d->country, ship->country); });
      if (!hostile && RandomInt(1, 100) <= JoinChance(ship->country)) g_defenders.push_back(ship);
    }
  }
  if (g_attackers.empty() || g_defenders.empty()) return;
  // Detection is tested against a 1..1000 roll: three ships with chance 150 give 450, so a battle
  // follows on rolls 1..450, or 45% of tests.
  if (detection < RandomInt(1, 1000)) {
    LogLine(Text("check_failed._no_battle_here_this_time."));
    return;
  }
  LogLine(neutral ? std::wstring(Text("check_succeeded._starting_battle.")) : L"Check succeeded, starting battle");
  // The message is built only once a battle is certain.
  g_message = message();
  StartBattle();
}

// Raiders in the zone: each found one fights the hunters' regular fleets alone.
void HuntRaiders(cGame& game, const sWezelGrafuMorz& zone, const sHunter& hunter, bool neutral,
                 const std::function<std::wstring(const cJednostkaMorska&)>& message) {
  // Detection sums the hunters' regular active ships. Raiders are formation-1 fleets in the zone,
  // active or not, whose owner is at war with enemyOf.
  g_attackers.clear();
  g_raiders.clear();
  int detection = 0;
  for (const auto& owned : game.navalUnits) {
    cJednostkaMorska* ship = owned.get();
    if (hunter.belongs(*ship) && RegularActiveInZone(*ship, zone.id)) detection += ship->GetSurpriseAttackChance();
    if (InZone(*ship, zone.id) && ship->fleet->formation == 1 && IsAtWar(ship->fleet->country, hunter.enemyOf))
      g_raiders.push_back(ship);
  }
  if (g_raiders.empty()) return;
  // Summed detection is split evenly over the raiders: 600 over three raiders gives 200, so each
  // raider is found on a roll of 200 or less.
  const int chance = detection / static_cast<int>(g_raiders.size());
  if (neutral) LogLine(text::Format(L"Szansa wykrycia 1 rajdera na %s wynosi %i", zone.name, chance));
  // A battle may sink a raider: the list is walked by index on a copy.
  const tSeaBattleShips raiders = g_raiders;
  for (cJednostkaMorska* raider : raiders) {
    // Skips a raider that an earlier battle in this zone has sunk, since RemoveSunkShips drops it
    // from g_raiders.
    if (!Contains(g_raiders, raider)) continue;
    const bool found = RandomInt(1, 1000) <= chance;
    if (neutral) {
      LogLine(FormatTextOf(found ? "check_for_raider_detection_(for_%s)_succeeded!"
                                 : "check_for_raider_detection_(for_%s)_failed!",
                           raider->name));
    }
    if (!found) continue;
    // Attackers are drawn afresh for each raider found.
    g_attackers.clear();
    for (const auto& owned : game.navalUnits) {
      cJednostkaMorska* ship = owned.get();
      if (!hunter.belongs(*ship) || !RegularActiveInZone(*ship, zone.id)) continue;
      // A neutral's ship must also be at war with the raider's own country.
      if (neutral && !IsAtWar(ship->country, raider->country)) continue;
      if (RandomInt(1, 100) <= JoinChance(raider->country)) g_attackers.push_back(ship);
    }
    if (g_attackers.empty()) continue;
    // The raider is the sole defender.
    g_defenders.assign(1, raider);
    g_message = message(*raider);
    StartBattle();
  }
  g_raiders.clear();
}

// Indexed by side minus 1. Meeting keys take the zone name; raider keys take the raider's name,
// then the zone name.
const char* const kMeetingKeys[3] = {"allied_fleets_have_met_enemy_formations_in_%s",
                                     "axis_fleets_have_met_enemy_formations_in_%s",
                                     "comintern_fleets_have_met_enemy_formations_in_%s"};
const char* const kRaiderKeys[3] = {"allied_fleets_have_met_enemy_raider_(%s)_in_%s",
                                    "axis_fleets_have_met_enemy_raider_(%s)_in_%s",
                                    "comintern_fleets_have_met_enemy_raider_(%s)_in_%s"};

// Membership is read from the ship's own country at each call; the enemy is anyone at war with the
// side's leader.
sHunter SideHunter(int side, const cCountry& leader) {
  return {[side](const cJednostkaMorska& s) {
            const cCountry* c = CountryOf(s.country);
            return c && c->BelongsToAlliance(side);
          },
          leader.id};
}

// A neutral fights alone: only its own ships, against countries at war with it.
sHunter NeutralHunter(const cCountry& country) {
  const int id = country.id;
  return {[id](const cJednostkaMorska& s) { return s.country == id; }, id};
}

// The neutral countries at war, in the game's order.
std::vector<cCountry*> NeutralsAtWar(cGame& game) {
  // Rebuilt at each call, so each zone and each loop reads the neutrals' war state afresh.
  std::vector<cCountry*> out;
  for (cCountry* c : game.countries) {
    // Null entries in the country list are skipped.
    if (c && c->alliance == 0 && c->IsAtWar()) out.push_back(c);
  }
  return out;
}

}  // namespace

// These accessors return references to the file-level lists and message, which outlive any one
// battle.
tSeaBattleShips& SeaBattleAttackers() { return g_attackers; }
tSeaBattleShips& SeaBattleDefenders() { return g_defenders; }
tSeaBattleShips& SeaBattleRaiders() { return g_raiders; }
const std::wstring& SeaBattleMessage() { return g_message; }

// Files the text as a battle report for every country id from 1 up to the country count.
void BroadcastSeaBattleMessage(const std::wstring& text) {
  if (!g_Game) return;
  const int n = static_cast<int>(g_Game->countries.size());
  for (int id = 1; id <= n; ++id) FileReport(kBattleReport, id, text);
}

// Resets the shared lists and sets the message to the please-wait text, then generates the battles
// within the same call.
void RunSeaBattles() {
  g_attackers.clear();
  g_message = Text("please_wait");
  g_defenders.clear();
  g_raiders.clear();
  GenerateSeaBattles();
}

void GenerateSeaBattles() {
  if (!g_Game) return;
  cGame& game = *g_Game;
  LogLine(Text("sea_battles_generator_thread_started"));
  // Leaders are fetched once; an alliance without one is skipped in both side loops below.
  cCountry* leaders[3] = {game.GetAllianceLeader(1), game.GetAllianceLeader(2), game.GetAllianceLeader(3)};

  // Surprise attacks and the sinking of their wrecks come before any zone is tested, so ships sunk
  // there join no battle.
  LaunchSurpriseAttacks(game);
  SinkWreckedShips(game);

  // Zones are taken in graph order. In each one, regular meetings for the three sides and then the
  // neutrals come first, then raider hunts in the same order.
  for (const sWezelGrafuMorz& zone : game.seaGraph.nodes) {
    if (!zone.isSeaZone) continue;
    // A stop request ends the phase between zones; the lists are still cleared and the state still
    // set to turn ended.
    if (WorkerStopRequested()) break;
    // A side without a leader sits this out; the sides after it still fight.
    for (int side = 1; side <= 3; ++side) {
      if (!leaders[side - 1]) continue;
      MeetInZone(game, zone, SideHunter(side, *leaders[side - 1]), false,
                 [&] { return FormatTextOf(kMeetingKeys[side - 1], zone.name); });
    }
    for (cCountry* neutral : NeutralsAtWar(game)) {
      MeetInZone(game, zone, NeutralHunter(*neutral), true, [&] {
        return FormatTextOf("fleets_of_%s_have_met_enemy_formations_in_%s", neutral->name, zone.name);
      });
    }
    for (int side = 1; side <= 3; ++side) {
      if (!leaders[side - 1]) continue;
      HuntRaiders(game, zone, SideHunter(side, *leaders[side - 1]), false, [&](const cJednostkaMorska& raider) {
        return FormatTextOf(kRaiderKeys[side - 1], raider.name, zone.name);
      });
    }
    for (cCountry* neutral : NeutralsAtWar(game)) {
      HuntRaiders(game, zone, NeutralHunter(*neutral), true, [&](const cJednostkaMorska& raider) {
        return FormatTextOf("fleets_of_%s_have_met_enemy_raider_(%s)_in_%s", neutral->name, raider.name, zone.name);
      });
    }
  }
  g_attackers.clear();
  g_defenders.clear();
  g_raiders.clear();
  LogLine(Text("ending_sea_battle_generator_thread"));
  // Ending the phase moves the game to the turn-ended state.
  game.SetGameState(kStateTurnEnded);
}

// --- One battle ------------------------------------------------------------------------

cSeaBattle::cSeaBattle(tSeaBattleShips& attackers, tSeaBattleShips& defenders)
    : attackers_(&attackers), defenders_(&defenders) {
  // Without a game, only the two list pointers are set.
  if (!g_Game) return;
  // Each weight is held so that the five sum within an int; with all of
  // them 0 nothing is drawn and the battle takes the longest table entry.
  int weights[5] = {}, sum = 0;
  for (int i = 0; i < 5; ++i) {
    // Entries 1..5 of rule 129 weigh battles of 1 to 5 rounds.
    weights[i] = std::clamp(g_Game->rules.Int(129, i + 1), 0, INT_MAX / 5);
    sum += weights[i];
  }
  // Weights 2, 3, 0, 0, 5 sum to 10. A draw of 4 passes the first entry (2) and stops at the
  // second (running total 5), giving 2 rounds.
  const int draw = sum > 0 ? RandomInt(1, sum) : sum + 1;
  roundsLeft_ = 5;
  // Only the first four entries are tested, so a draw beyond them leaves 5 rounds.
  for (int i = 0, upTo = 0; i < 4; ++i) {
    upTo += weights[i];
    if (draw <= upTo) {
      roundsLeft_ = i + 1;
      break;
    }
  }
  // Play-by-e-mail battles resolve automatically.
  autoResolve_ = g_Game->isPbemGame;
  // The zone name comes from the first attacker's fleet; with no attackers, or no fleet, it stays
  // empty.
  if (!attackers.empty() && attackers.front()->fleet) seaZoneName_ = NodeName(attackers.front()->fleet->seaNode);
  UpdateHumanFlags();
  // Off the screen's grid until the screen places them.
  cGameLockGuard lock(__FILE__, __LINE__);
  for (tSeaBattleShips* list : {attackers_, defenders_}) {
    for (cJednostkaMorska* s : *list) s->x = s->y = -1;
  }
}

// Called again after every sinking, so a side loses its human flag once its last human-controlled
// ship is gone.
void cSeaBattle::UpdateHumanFlags() {
  // A play-by-e-mail battle is always fought by itself.
  humanAttacker_ = humanDefender_ = false;
  if (!g_Game || g_Game->isPbemGame) return;
  auto human = [](const tSeaBattleShips& list) {
    return std::any_of(list.begin(), list.end(), [](const cJednostkaMorska* s) {
      const cCountry* c = CountryOf(s->country);
      return c && c->humanControlled;
    });
  };
  humanAttacker_ = human(*attackers_);
  humanDefender_ = human(*defenders_);
}

void cSeaBattle::Run() {
  if (!g_Game) return;
  battleLog_ = FormatTextOf("seabattle_at", seaZoneName_);
  for (tSeaBattleShips* list : {attackers_, defenders_}) {
    // Keyed by ship id so End can name destroyed ships after they have been deleted.
    for (const cJednostkaMorska* s : *list) startingHitPoints_[s->id] = {s->name, s->hitPoints};
  }
  FightOpeningStage();

  // The opening report is built when any strike landed or the regular part was called off. The box
  // is shown only when at least one strike line exists.
  if (!openingResults_.empty() || regularPartCancelled_) {
    bool anyLine = false;
    auto lines = [&](int kind) {
      std::wstring out;
      for (const sOpeningResult& r : openingResults_) {
        if (r.kind != kind) continue;
        const int hp = static_cast<int>(r.hitPoints);
        // Each line names attacker and target and the hit points lost; the count argument is that
        // same hp value.
        out += r.destroyed
                   ? FormatCountedTextOf("___%s_destroyed_%s_(inflicted_%i_hp_loss)", hp, r.attacker, r.target, hp)
                   : FormatCountedTextOf("___%s_attacked_%s_and_inflicted_%i_hp_loss", hp, r.attacker, r.target, hp);
        out += L"\n";
        anyLine = true;
      }
      // A kind with no strikes gets the none line.
      return out.empty() ? std::wstring(Text("___(none)")) + L"\n" : out;
    };
    openingReport_ = std::wstring(Text("seabattle_aircraft_carrier_groups")) + L"\n" + lines(0);
    openingReport_ += std::wstring(Text("seabattle_submarines")) + L"\n" + lines(1);
    if (regularPartCancelled_)
      openingReport_ += Text("due_to_the_result_of_this_stage_of_the_battle,_regular_part_has_been_cancelled.");
    if (anyLine) {
      ShowMessageBoxAndWait(Text("seabattle_fleet_detected"), openingReport_, kNoSecondRect, kPlainStyle, kTraceFile,
                            __LINE__, __LINE__, __LINE__);
    }
  }

  // A side sunk in the opening stage leaves nothing to fight.
  const bool over = regularPartCancelled_ || attackers_->empty() || defenders_->empty();
  // Battles with no human side either end at once or autobattle to the end within this call.
  if (!humanAttacker_ && !humanDefender_) {
    if (over) EndWithLine();
    else Autobattle();
    return;
  }
  if (over) return;
  bool onScreen = false;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The screen is opened under the game lock; if it does not open, the battle is fought
    // automatically.
    onScreen = GameScreens().OpenSeaBattleScreen(*this);
  }
  if (!onScreen) {
    Autobattle();
    return;
  }
  // Polls every 200 ms until the screen is no longer current; a false WorkerSleep stops the wait.
  while (GameScreens().SeaBattleScreenCurrent()) {
    if (!WorkerSleep(200, __FILE__, __LINE__)) break;
  }
}

// Adds the closing line to the log before End, which alone leaves it out.
void cSeaBattle::EndWithLine() {
  battleLog_ += L"\n";
  battleLog_ += Text("seabattle_end");
  End();
}

void cSeaBattle::End() {
  // End runs once; later calls do nothing.
  if (ended_ || !g_Game) return;
  roundsLeft_ = 0;
  sReport report;
  report.type = kBattleReport;
  report.text = battleLog_;
  std::wstring destroyed, damagedDefenders, damagedAttackers;
  // Each ship present at the start is checked: found in neither list means destroyed, and fewer
  // hit points than at the start means damaged. Retreated ships were erased from this map, so they
  // appear in neither list.
  for (const auto& [id, start] : startingHitPoints_) {
    const cJednostkaMorska* ship = FindShipById(*defenders_, id);
    // Which list the ship is in decides where its damage line goes; damaged defenders are listed
    // before damaged attackers.
    const bool defender = ship != nullptr;
    if (!ship) ship = FindShipById(*attackers_, id);
    if (!ship) {
      destroyed += start.name + L"\n";
      continue;
    }
    if (ship->hitPoints < start.hitPoints) {
      (defender ? damagedDefenders : damagedAttackers) +=
          FormatCountedTextOf("seabattle_lost_HP", start.hitPoints - ship->hitPoints, ship->name,
                              CountryName(ship->country), start.hitPoints - ship->hitPoints);
    }
  }
  if (!destroyed.empty()) report.text += Text("seabattle_destroyed_ships") + destroyed;
  if (!damagedDefenders.empty() || !damagedAttackers.empty())
    report.text += Text("seabattle_damaged_ships") + damagedDefenders + damagedAttackers;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    // Clearing through the pointers also empties the shared g_attackers and g_defenders.
    attackers_->clear();
    defenders_->clear();
    selectedAttacker_ = selectedDefender_ = nullptr;
  }
  // Every country that had a ship at the start gets the same text.
  for (int id : participants_) FileReport(kBattleReport, id, report.text);
  if (g_Game->isPbemGame) {
    cGameLockGuard lock(__FILE__, __LINE__);
    // The play-by-e-mail summary filled in the opening stage is stored per battle.
    g_Game->seaBattleSummaries.push_back(g_summary);
  }
  LogLine(report.text);
  ended_ = true;
  GameScreens().SeaBattleEnded();
}

// --- Opening stage ---------------------------------------------------------------------

void cSeaBattle::StartRound(cJednostkaMorska& ship) {
  ship.PrepareForSeaBattle();
  // A ship counts as active when it is visible or its fleet is active; PickShips draws targets
  // only from such ships.
  ship.fleetActiveInBattle = ship.IsVisible() || (ship.fleet && ship.fleet->active);
}

void cSeaBattle::FightOpeningStage() {
  tSeaBattleShips& att = *attackers_;
  tSeaBattleShips& def = *defenders_;
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (cJednostkaMorska* s : def) StartRound(*s);
    for (cJednostkaMorska* s : att) StartRound(*s);
  }
  for (tSeaBattleShips* list : {attackers_, defenders_}) {
    // A set, so a country with several ships is listed once.
    for (const cJednostkaMorska* s : *list) participants_.insert(s->country);
  }
  // Each battle's summary starts afresh.
  g_summary = sSeaBattleSummary();
  if (g_Game && g_Game->isPbemGame) {
    // Play-by-e-mail summaries list each side's ships, plus the participants that have a positive
    // e-mail player id.
    for (const cJednostkaMorska* s : att) g_summary.attackers += s->name + L"\n";
    for (const cJednostkaMorska* s : def) g_summary.defenders += s->name + L"\n";
    for (int id : participants_) {
      const cCountry* c = CountryOf(id);
      if (c && c->pbemPlayerId > 0) g_summary.countries.insert(id);
    }
  }
  openingReport_.clear();
  openingResults_.clear();
  regularPartCancelled_ = false;
  auto carriers = [](const tSeaBattleShips& l) {
    return static_cast<int>(std::count_if(l.begin(), l.end(), [](auto* s) { return s->type == UNIT_AIRCRAFT_CARRIER; }));
  };
  auto submarines = [](const tSeaBattleShips& l) {
    return static_cast<int>(std::count_if(l.begin(), l.end(), [](auto* s) { return s->type == UNIT_SUBMARINE; }));
  };
  auto present = [&] { return !att.empty() && !def.empty(); };
  auto navy = [](const tSeaBattleShips& l) {
    const cJednostkaMorska* best = FindShipOfBestNavy(l);
    return best ? TechOf(best->country, kNavalTech) : 0;
  };
  // Carrier presence is taken before any strike, and a and d keep these values even if carriers
  // sink later.
  const bool a = carriers(att) > 0, d = carriers(def) > 0;

  // Attackers' carriers strike first, then the defenders' survivors answer; RemoveSunkShips in
  // between keeps a sunk carrier from striking back.
  CarrierStrike(att, def);
  RemoveSunkShips();
  CarrierStrike(def, att);
  RemoveSunkShips();
  // When only one side brought carriers, it may strike again with chance 5 per level of navy-tech
  // gap on a 0..100 roll: levels 7 and 4 give 15, which passes on 15 of 101 rolls.
  if (a != d && present()) {
    if (RandomInt(0, 100) < std::abs(navy(att) - navy(def)) * 5) {
      if (a) CarrierStrike(att, def);
      else CarrierStrike(def, att);
      RemoveSunkShips();
    }
  }
  const int cA = carriers(att), cD = carriers(def);
  if (a != d && present()) {
    const int n = navy(att), m = navy(def);
    // One-sided carriers call off the regular part with chance equal to the carrier count, plus 20
    // per naval level ahead, plus 20: 2 carriers and levels 6 against 5 give 42.
    const int chance = a ? cA + (n - m) * 20 + 20 : cD + (m - n) * 20 + 20;
    if (RandomInt(0, 100) < chance) regularPartCancelled_ = true;
  } else if (a && d) {
    // With carriers on both sides, the chance is the total carrier count plus 20.
    if (RandomInt(0, 100) < cA + cD + 20) regularPartCancelled_ = true;
  }

  SubmarineAttack(att, def);
  RemoveSunkShips();
  SubmarineAttack(def, att);
  RemoveSunkShips();
  const int sA = submarines(att), sD = submarines(def);
  const bool allSubsA = !att.empty() && !FindFirstNonSubmarine(att);
  const bool allSubsD = !def.empty() && !FindFirstNonSubmarine(def);
  // With only submarines on both sides, the chance is 100 minus both submarine counts (2 and 3
  // give 95). With one side all submarines, it is 50 minus that side's count.
  if (allSubsA && allSubsD) {
    if (RandomInt(0, 100) < 100 - sA - sD) regularPartCancelled_ = true;
  } else if ((allSubsA || allSubsD) && (sA > 0 || sD > 0)) {
    if (RandomInt(0, 100) < (allSubsA ? 50 - sA : 50 - sD)) regularPartCancelled_ = true;
  }

  // A side sunk by now leaves no first ship to compare.
  if (!present()) {
    regularPartCancelled_ = true;
    return;
  }
  // Cargo and amphibious ships are not combat ships; with none on either side there is no gun
  // battle.
  auto combat = [](const tSeaBattleShips& l) {
    return std::any_of(l.begin(), l.end(),
                       [](auto* s) { return s->type != UNIT_CARGO_SHIP && s->type != UNIT_AMPHIBIOUS_SHIP; });
  };
  if (!combat(att) && !combat(def)) {
    regularPartCancelled_ = true;
  } else {
    const int carriersA = carriers(att), carriersD = carriers(def);
    const int navyA = TechOf(att.front()->country, kNavalTech), navyD = TechOf(def.front()->country, kNavalTech);
    // First fire goes to the side with more carriers, then to the higher naval tech of each side's
    // first ship's country, then, with equal counts, to the lower country id, else to the larger
    // side.
    if (carriersA != carriersD) attackersFireFirst_ = carriersD < carriersA;
    else if (navyA != navyD) attackersFireFirst_ = navyD < navyA;
    else if (att.size() == def.size()) attackersFireFirst_ = att.front()->country < def.front()->country;
    else attackersFireFirst_ = att.size() > def.size();
  }
  // PickShips then draws a shooter that may fire from the side firing now and a target among the
  // other side's active ships.
  attackersFireNow_ = attackersFireFirst_;
  PickShips();
  if (!selectedAttacker_ || !selectedDefender_) regularPartCancelled_ = true;
  // Human battles outside play-by-e-mail are left to the screen; otherwise automatic_ is set.
  if ((humanAttacker_ || humanDefender_) && !(g_Game && g_Game->isPbemGame)) return;
  automatic_ = true;
}

void cSeaBattle::CarrierStrike(tSeaBattleShips& strikers, tSeaBattleShips& targets) {
  StrikeFamily(strikers, targets, 0);
}

void cSeaBattle::SubmarineAttack(tSeaBattleShips& attackers, tSeaBattleShips& targets) {
  StrikeFamily(attackers, targets, 1);
}

// Kind 0 is carriers and kind 1 submarines; the kind also tags each result for Run's report.
void cSeaBattle::StrikeFamily(tSeaBattleShips& strikers, tSeaBattleShips& targets, int kind) {
  if (strikers.empty() || targets.empty()) return;
  const bool carrier = kind == 0;
  const int strikerType = carrier ? UNIT_AIRCRAFT_CARRIER : UNIT_SUBMARINE;
  // Submarines alone on both sides find each other half as often.
  auto onlySubmarines = [](const tSeaBattleShips& l) { return !FindFirstNonSubmarine(l); };
  // A strike lands when a 0..1000 roll is below perLevel times the striker's tech level: a carrier
  // at naval level 4 lands on rolls 0..119.
  const int perLevel = carrier ? 30 : (onlySubmarines(*attackers_) && onlySubmarines(*defenders_) ? 5 : 10);
  // Targets are picked among live ships only, and a destroyed target is erased from this local
  // list so later strikes pick another.
  tSeaBattleShips live = CollectLiveShips(targets);
  const tSeaBattleShips striking = strikers;
  for (cJednostkaMorska* striker : striking) {
    if (striker->type != strikerType) continue;
    const int level = TechOf(striker->country, carrier ? kNavalTech : kSubmarineTech);
    // A carrier makes one attempt per naval level, a submarine exactly one.
    const int attempts = carrier ? level : 1;
    for (int i = 0; i < attempts && !live.empty(); ++i) {
      // The min keeps the index in range whatever RandomInt returns.
      const size_t pick = static_cast<size_t>(RandomInt(0, static_cast<int>(live.size()) - 1));
      cJednostkaMorska* target = live[std::min(pick, live.size() - 1)];
      if (RandomInt(0, 1000) >= perLevel * level) continue;
      {
        cGameLockGuard lock(__FILE__, __LINE__);
        // Damage equals the striker's tech level, floored at 0 so a sunk target reads exactly 0.
        target->hitPoints = std::max(0, target->hitPoints - level);
      }
      sOpeningResult result;
      result.kind = kind;
      result.attacker = ShipText(*striker);
      result.target = ShipText(*target);
      result.hitPoints = static_cast<float>(level);
      result.destroyed = target->hitPoints == 0;
      if (!result.destroyed) {
        g_summary.openingLines += FormatCountedTextOf(
            carrier ? "seabattle_aircraft_carrier_attack_hits" : "seabattle_submarine_attack_hits", level,
            result.attacker, result.target, level);
      } else {
        g_summary.openingLines +=
            FormatTextOf(carrier ? "seabattle_aircraft_carrier_attack_destroys" : "seabattle_submarine_attack_destroys",
                         result.attacker, result.target);
        // A sinking is also reported to the target fleet's owner; the caller's RemoveSunkShips
        // takes the ship out of the lists.
        FileReport(kShipLostReport, FleetCountry(*target),
                   FormatTextOf(carrier ? "seabattle_aircraft_carrier_attack" : "seabattle_submarine_attack",
                                target->name, FleetName(*target), striker->name, CountryName(striker->country),
                                seaZoneName_));
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(std::min(pick, live.size() - 1)));
      }
      g_summary.openingLines += L"\n";
      openingResults_.push_back(result);
    }
  }
}

// --- Gun battle --------------------------------------------------------------------------

void cSeaBattle::PickShips() {
  auto candidates = [](const tSeaBattleShips& list, bool firing) {
    tSeaBattleShips out;
    for (cJednostkaMorska* s : list) {
      // The firing side offers ships that may still fire; the other side offers its active ships.
      if (s->hitPoints > 0 && (firing ? s->mayFire : s->fleetActiveInBattle)) out.push_back(s);
    }
    return out;
  };
  auto pick = [](const tSeaBattleShips& c) -> cJednostkaMorska* {
    if (c.empty()) return nullptr;
    return c[std::min(static_cast<size_t>(RandomInt(0, static_cast<int>(c.size()) - 1)), c.size() - 1)];
  };
  // The defender is picked before the attacker, each uniformly among its candidates.
  selectedDefender_ = pick(candidates(*defenders_, !attackersFireNow_));
  selectedAttacker_ = pick(candidates(*attackers_, attackersFireNow_));
}

void cSeaBattle::FireGuns() {
  if (!selectedAttacker_ || !selectedDefender_) return;
  cJednostkaMorska& shooter = attackersFireNow_ ? *selectedAttacker_ : *selectedDefender_;
  cJednostkaMorska& target = attackersFireNow_ ? *selectedDefender_ : *selectedAttacker_;
  // The hit chance in percent starts from the shooter's attack chance, less the target commander's
  // skill times entry 1 of the target country's rule 180.
  int chance = shooter.GetAttackChance();
  if (target.commander) {
    const cCountry* c = CountryOf(target.country);
    chance -= target.commander->skill * (c ? c->rules.Int(180, 1) : 0);
  }
  // Aircraft find a carrier kept at the back of its side less often.
  if (target.type == UNIT_AIRCRAFT_CARRIER && (target.x < 4 || target.x > 26)) chance /= 2;
  if (target.IsVisible() != (target.fleet && target.fleet->active)) chance /= 2;
  // Halvings and the floor in practice: 30 less 2 times 10 leaves 10; a carrier at column 2 halves
  // it to 5, a visibility mismatch to 2, and the floor keeps at least 1.
  chance = std::max(chance, 1);
  battleLog_ += L"\n";
  PlaySoundEffect(SFX_NAVAL_GUN);
  const bool planes = shooter.type == UNIT_AIRCRAFT_CARRIER;
  std::wstring line;
  // A roll above the chance misses.
  if (RandomInt(1, 100) > chance) {
    line = FormatTextOf(planes ? "seabattle_planes_shot_misses" : "seabattle_shot_misses", shooter.name, target.name);
  } else {
    const int damage = shooter.RollHit();
    bool sunk = false;
    {
      cGameLockGuard lock(__FILE__, __LINE__);
      target.hitPoints -= damage;
      sunk = target.hitPoints <= 0;
      // Hit points are clamped at 0 so End's damage totals never go below zero.
      if (sunk) target.hitPoints = 0;
    }
    if (!sunk && damage == 0) {
      // A hit that does no harm says so, rather than "0 hit points lost".
      line = FormatTextOf(planes ? "seabattle_planes_shot_hits_no_harm" : "seabattle_shot_hits_no_harm", shooter.name,
                          target.name);
    } else if (!sunk) {
      line = FormatCountedTextOf(planes ? "seabattle_planes_shot_hits" : "seabattle_shot_hits", damage, shooter.name,
                                 target.name, damage);
    } else {
      line = FormatCountedTextOf(planes ? "seabattle_planes_shot_destroys" : "seabattle_shot_destroys", damage,
                                 shooter.name, target.name, damage);
      FileReport(kShipLostReport, FleetCountry(target),
                 FormatTextOf("seabattle_regular_battle", target.name, FleetName(target), shooter.name,
                              CountryName(shooter.country), seaZoneName_));
    }
  }
  battleLog_ += line;
  // The shooter may not fire again this round.
  shooter.mayFire = false;
}

// Drops ships at 0 or fewer hit points from both lists and recomputes the human flags. Then it
// destroys every such unit in the game, first clearing any selection or g_raiders entry that
// points at it.
void cSeaBattle::RemoveSunkShips() {
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (tSeaBattleShips* list : {attackers_, defenders_})
      std::erase_if(*list, [](const cJednostkaMorska* s) { return s->hitPoints <= 0; });
  }
  UpdateHumanFlags();
  if (!g_Game) return;
  // The scan restarts after each Destroy instead of holding an iterator into navalUnits.
  for (;;) {
    cJednostkaMorska* wreck = nullptr;
    for (const auto& s : g_Game->navalUnits) {
      if (s->hitPoints <= 0) {
        wreck = s.get();
        break;
      }
    }
    if (!wreck) return;
    if (selectedAttacker_ == wreck) selectedAttacker_ = nullptr;
    if (selectedDefender_ == wreck) selectedDefender_ = nullptr;
    // Dropping a sunk raider keeps HuntRaiders from fighting it again.
    std::erase(g_raiders, wreck);
    wreck->Destroy(true);  // deleted; only its address is compared above
  }
}

// Returns false when no ship on either side can fire, which ends the round. With both sides able
// to fire, alternate flips the turn; when only one side can, that side fires regardless.
bool cSeaBattle::PassTheFire(bool alternate) {
  const int a = CountShipsThatCanFire(*attackers_), b = CountShipsThatCanFire(*defenders_);
  if (a + b == 0) return false;
  if (a > 0 && b > 0) {
    if (alternate) attackersFireNow_ = !attackersFireNow_;
  } else {
    attackersFireNow_ = a > 0;
  }
  PickShips();
  return true;
}

// One shot: fire, remove the sunk, then pass the turn. When no ship can fire, the round ends. When
// rounds run out, a selection is missing or a side is empty, the battle ends with its closing
// line.
void cSeaBattle::ExecuteShot() {
  if (ended_) return;
  if (selectedAttacker_ && selectedDefender_) {
    FireGuns();
    RemoveSunkShips();
    if (!attackers_->empty() && !defenders_->empty()) {
      if (PassTheFire(true)) return;
      CompleteRound();
      if (roundsLeft_ > 0) return;
    }
  }
  EndWithLine();
}

void cSeaBattle::CompleteRound() {
  // Runs StartRound on every remaining ship, then picks new ships for the next round.
  --roundsLeft_;
  battleLog_ += L"\n";
  battleLog_ += Text("seabattle_turn_completed");
  {
    cGameLockGuard lock(__FILE__, __LINE__);
    for (cJednostkaMorska* s : *defenders_) StartRound(*s);
    for (cJednostkaMorska* s : *attackers_) StartRound(*s);
  }
  PickShips();
}

// Shots continue until End sets ended_.
void cSeaBattle::Autobattle() {
  LogLine(L"AUTOBATTLE start");
  while (!ended_) ExecuteShot();
  LogLine(L"AUTOBATTLE end");
}

// Only a ship listed on a side may try. The retreat succeeds when a 1..100 roll is below the
// country's rule 174 value: 30 succeeds on rolls 1..29.
void cSeaBattle::TryRetreat(cJednostkaMorska* ship) {
  if (ended_ || !ship) return;
  cGameLockGuard lock(__FILE__, __LINE__);
  // The side is the list the ship is in, whatever its place on the grid.
  tSeaBattleShips* side = Contains(*attackers_, ship) ? attackers_ : Contains(*defenders_, ship) ? defenders_ : nullptr;
  if (!side) return;
  const cCountry* c = CountryOf(ship->country);
  const int chance = c ? c->rules.Int(174) : 0;
  // Noted before anything changes, since a ship that tries to retreat may no longer fire.
  const bool wasShooter = ship == (attackersFireNow_ ? selectedAttacker_ : selectedDefender_);
  bool repick = wasShooter;
  battleLog_ += L"\n";
  if (RandomInt(1, 100) < chance) {
    battleLog_ += FormatTextOf("seabattle_tried_to_retreat_with_chance_success", ship->name,
                               CountryName(ship->country), chance);
    // The ship's screen cell is cleared only when the ship has been placed on the grid.
    if (ship->x >= 0 && ship->y >= 0) GameScreens().SeaBattleCell(ship->x, ship->y);
    std::erase(*side, ship);
    // Its start entry goes too, so End lists it neither as destroyed nor as damaged.
    startingHitPoints_.erase(ship->id);
    if (selectedAttacker_ == ship) selectedAttacker_ = nullptr, repick = true;
    if (selectedDefender_ == ship) selectedDefender_ = nullptr, repick = true;
  } else {
    battleLog_ += FormatTextOf("seabattle_tried_to_retreat_failed", ship->name, CountryName(ship->country));
  }
  // Whether or not it escapes, the ship spends its shot and its move.
  ship->mayFire = false;
  ship->movedInBattle = true;
  // A ship that left, or may no longer fire, is no longer the next shot.
  if (repick && !attackers_->empty() && !defenders_->empty()) PassTheFire(false);
}

// A chosen attacker must be able to fire only while attackers are firing; as a target, any listed
// ship will do.
void cSeaBattle::SelectAttackerShip(int unitId) {
  if (ended_) return;
  cJednostkaMorska* s = FindShipById(*attackers_, unitId);
  if (!s || (attackersFireNow_ && !s->mayFire)) return;
  selectedAttacker_ = s;
}

// The same rule as for attackers, applied while defenders fire.
void cSeaBattle::SelectDefenderShip(int unitId) {
  if (ended_) return;
  cJednostkaMorska* s = FindShipById(*defenders_, unitId);
  if (!s || (!attackersFireNow_ && !s->mayFire)) return;
  selectedDefender_ = s;
}

void cSeaBattle::RequestNextRound() {
  nextRoundRequested_ = true;
  stepTimer_ = 0.0f;
}

void cSeaBattle::RequestAutoEnd() {
  autoResolve_ = true;
  stepTimer_ = 0.0f;
}

// --- Support -----------------------------------------------------------------------------

int cSeaBattle::CountShipsThatCanFire(const tSeaBattleShips& ships) {
  return static_cast<int>(
      std::count_if(ships.begin(), ships.end(), [](const cJednostkaMorska* s) { return s->hitPoints > 0 && s->mayFire; }));
}

// Null when every ship is a submarine, an empty list included; callers test emptiness separately.
cJednostkaMorska* cSeaBattle::FindFirstNonSubmarine(const tSeaBattleShips& ships) {
  auto it = std::find_if(ships.begin(), ships.end(), [](const cJednostkaMorska* s) { return s->type != UNIT_SUBMARINE; });
  return it == ships.end() ? nullptr : *it;
}

cJednostkaMorska* cSeaBattle::FindShipById(const tSeaBattleShips& ships, int unitId) {
  auto it = std::find_if(ships.begin(), ships.end(), [&](const cJednostkaMorska* s) { return s->id == unitId; });
  return it == ships.end() ? nullptr : *it;
}

tSeaBattleShips cSeaBattle::CollectLiveShips(const tSeaBattleShips& ships) {
  tSeaBattleShips out;
  for (cJednostkaMorska* s : ships) {
    if (s->hitPoints > 0) out.push_back(s);
  }
  return out;
}

// Ties keep the earlier ship; an empty list gives null, which the navy lambda turns into level 0.
cJednostkaMorska* cSeaBattle::FindShipOfBestNavy(const tSeaBattleShips& ships) {
  cJednostkaMorska* best = nullptr;
  int bestLevel = 0;
  for (cJednostkaMorska* s : ships) {
    const int level = TechOf(s->country, kNavalTech);
    if (!best || level > bestLevel) {
      best = s;
      bestLevel = level;
    }
  }
  return best;
}
