// What the demo's numbers are meant to give, played through the real rules on
// the loaded demo: air strikes that hurt, warships stronger than transports
// and by class, carrier strikes that do harm, upgrades worth paying for, and
// cities that reach their capital over their own land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "files/demo_load_fixture.h"
#include "platform/text.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "units/air_unit.h"
#include "units/convoy_manager.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "units/purchase_prices.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_date.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"

namespace {

constexpr const char* kIntentTexts = CORVANEL_BINARY_DIR "/game/lang_ENG.db";

class DemoIntent : public demoload::GameLoaderTest {
public:
  void SetUp() override {
    demoload::GameLoaderTest::SetUp();
    ASSERT_TRUE(TextBase().Load(kIntentTexts, true)) << kIntentTexts;
  }
  void TearDown() override {
    demoload::GameLoaderTest::TearDown();
    TextBase().Clear();
  }
  // The demo as it loads again, for an intent that used up what it strikes.
  bool Reload() {
    DeleteTheGame();
    return Load() == -1 && g_Game;
  }
};

cCountry* CountryNamed(cGame& game, const std::wstring& name) {
  for (cCountry* c : game.countries)
    if (c->name == name) return c;
  return nullptr;
}

template <class T, class Pred>
T* FirstOf(std::list<std::unique_ptr<T>>& units, Pred pred) {
  for (auto& u : units)
    if (pred(*u)) return u.get();
  return nullptr;
}

// A tactical bomber's strike on a full infantry division in the open in good
// weather takes a noticeable share of its strength, and the bomber usually
// comes home; the report reads the factors as the percents they are.
std::string TacticalBomberStrike(cGame& game) {
  cCountry* germany = CountryNamed(game, L"Germany");
  cCountry* poland = CountryNamed(game, L"Poland");
  if (!germany || !poland) return "the demo has Germany and Poland";
  cJednostkaLotnicza* bomber = FirstOf(game.airUnits, [&](const cJednostkaLotnicza& u) {
    return u.country == germany->id && u.type == UNIT_TACTICAL_BOMBER;
  });
  cJednostkaLadowa* division = FirstOf(game.landUnits, [&](const cJednostkaLadowa& u) {
    return u.country == poland->id && u.type == UNIT_INFANTRY_DIVISION && u.strength == 100;
  });
  if (!bomber || !division) return "a German tactical bomber and a full Polish infantry division";
  cMap& map = *game.map;
  sHex* open = nullptr;
  for (int y = 0; y < map.GetHeight() && !open; ++y)
    for (int x = 0; x < map.GetWidth() && !open; ++x) {
      sHex* h = map.GetHex(x, y);
      if (h->terrain == 1 && !h->city && h->fort == 0) open = h;
    }
  if (!open) return "an open hex";
  open->weather = 0;
  division->entrenchment = 0;
  bomber->supply = germany->rules.Int(48);
  const int trials = 300;
  double lost = 0;
  int survived = 0;
  std::wstring parameters;
  for (int t = 0; t < trials; ++t) {
    bomber->strength = 10;
    division->strength = 100;
    sCombatResult r;
    division->TakeBombardment(&r, bomber, open);
    lost += (100 - division->strength) / 100.0;
    survived += bomber->strength > 0 ? 1 : 0;
    if (t == 0) parameters = r.attackerDetails;
  }
  const double share = lost / trials;
  std::printf("a bomber's strike takes %.1f %% of a division; the bomber came home %d times of %d\n", share * 100,
              survived, trials);
  std::string out;
  if (share < 0.05 || share > 0.20) out += "a strike takes " + std::to_string(share * 100) + " % on average; ";
  if (survived < trials * 9 / 10) out += "the bomber came home " + std::to_string(survived) + " times; ";
  const std::wstring full = FormatTextOf("report_bombardment_land_unit_attacker_parameters", 100.0,
                                         static_cast<double>(bomber->Rules().Float(58, bomber->level)), 100.0);
  if (parameters.find(full) == std::wstring::npos || bomber->Rules().Float(58, bomber->level) < 50.0f)
    out += "the report's factors read " + text::WideToUtf8(parameters);
  return out;
}

// A carrier's aircraft strike a division as a supplied air group does: the
// ship strikes at supply level 30, which the supply bands must cover.
std::string CarrierStrikeOnADivision(cGame& game) {
  cCountry* uk = CountryNamed(game, L"United Kingdom");
  cCountry* germany = CountryNamed(game, L"Germany");
  if (!uk || !germany) return "the demo has the United Kingdom and Germany";
  cJednostkaMorska* carrier = FirstOf(game.navalUnits, [&](const cJednostkaMorska& s) {
    return s.country == uk->id && s.type == UNIT_AIRCRAFT_CARRIER;
  });
  cJednostkaLadowa* division = FirstOf(game.landUnits, [&](const cJednostkaLadowa& u) {
    return u.country == germany->id && u.type == UNIT_INFANTRY_DIVISION && u.strength == 100;
  });
  if (!carrier || !division) return "a British carrier and a full German infantry division";
  sHex* hex = game.map->GetHex(division->x, division->y);
  hex->weather = 0;
  division->entrenchment = 0;
  const int trials = 200;
  double lost = 0;
  std::wstring parameters;
  for (int t = 0; t < trials; ++t) {
    carrier->hitPoints = carrier->maxHitPoints;
    division->strength = 100;
    sCombatResult r;
    division->TakeBombardment(&r, carrier, hex);
    lost += (100 - division->strength) / 100.0;
    if (t == 0) parameters = r.attackerDetails;
  }
  std::string out;
  if (lost / trials < 0.03) out += "a carrier strike takes " + std::to_string(lost / trials * 100) + " %; ";
  const std::wstring supplied = FormatTextOf("report_bombardment_land_unit_attacker_parameters", 100.0,
                                             static_cast<double>(carrier->Rules().Float(58, carrier->GetTechLevel())),
                                             100.0);
  if (parameters.find(supplied) == std::wstring::npos) out += "the report reads " + text::WideToUtf8(parameters);
  return out;
}

// A battleship is worth more than a cruiser, a cruiser more than a submarine
// and any warship more than a cargo or amphibious ship, in the power the
// fleets list and the computer weigh and in the hits a ship can take.
std::string WarshipsByClass(cGame& game) {
  std::map<int, cJednostkaMorska*> byType;
  cCountry* uk = CountryNamed(game, L"United Kingdom");
  if (!uk) return "the demo has the United Kingdom";
  for (auto& s : game.navalUnits)
    if (s->country == uk->id && !byType.count(s->type)) byType[s->type] = s.get();
  std::string out;
  const std::pair<int, int> stronger[] = {{UNIT_BATTLESHIP, UNIT_CRUISER},       {UNIT_CRUISER, UNIT_SUBMARINE},
                                          {UNIT_SUBMARINE, UNIT_CARGO_SHIP},     {UNIT_SUBMARINE, UNIT_AMPHIBIOUS_SHIP},
                                          {UNIT_AIRCRAFT_CARRIER, UNIT_CRUISER}, {UNIT_BATTLESHIP, UNIT_AIRCRAFT_CARRIER}};
  for (const auto& [a, b] : stronger) {
    if (!byType.count(a) || !byType.count(b)) {
      out += "the British have no ship of type " + std::to_string(byType.count(a) ? b : a) + "; ";
      continue;
    }
    const cJednostkaMorska& sa = *byType[a];
    const cJednostkaMorska& sb = *byType[b];
    if (!(sa.GetCombatValue() > sb.GetCombatValue()))
      out += "power of type " + std::to_string(a) + " is not above type " + std::to_string(b) + "; ";
    // Transports do not fire in a gun battle; among warships the bigger
    // takes more hits.
    const bool warships = b != UNIT_CARGO_SHIP && b != UNIT_AMPHIBIOUS_SHIP;
    if (warships && a != UNIT_AIRCRAFT_CARRIER && b != UNIT_AIRCRAFT_CARRIER && !(sa.maxHitPoints > sb.maxHitPoints))
      out += "type " + std::to_string(a) + " takes no more hits than type " + std::to_string(b) + "; ";
  }
  // The dearer ship is the stronger one, and a repair costs less than a new
  // hit point.
  const sRulesConstants& r = uk->rules;
  if (!(r.Float(85, 1) > r.Float(85, 3) && r.Float(85, 2) > r.Float(85, 3) && r.Float(85, 3) > r.Float(85, 4)))
    out += "ship prices do not follow the ships' worth; ";
  for (int t = 0; t < 4; ++t) {
    const float perHitPoint = r.Float(85, t + 1) / static_cast<float>(r.Int(73, t + 1));
    if (!(r.Float(76, t + 2) > 0 && r.Float(76, t + 2) < perHitPoint))
      out += "repairing type " + std::to_string(40 + t) + " costs no less than building; ";
  }
  return out;
}

// A carrier's strike on an enemy port with ships in it does harm to a ship,
// the port, the city or the unit on it more often than not. Ships sunk and a
// carrier lost are brought back by loading the demo again.
std::string CarrierStrikeOnAPort(DemoIntent& t) {
  const int trials = 40;
  int harmed = 0, reloads = 0;
  std::wstring portName;
  for (int trial = 0; trial < trials; ++trial) {
    cGame* game = g_Game;
    cCountry* uk = CountryNamed(*game, L"United Kingdom");
    cCountry* germany = CountryNamed(*game, L"Germany");
    if (!uk || !germany) return "the demo has the United Kingdom and Germany";
    cJednostkaMorska* carrier = FirstOf(game->navalUnits, [&](const cJednostkaMorska& s) {
      return s.country == uk->id && s.type == UNIT_AIRCRAFT_CARRIER;
    });
    sWezelGrafuMorz* port = nullptr;
    for (auto& f : game->fleets) {
      sWezelGrafuMorz* node = f->country == germany->id ? game->seaGraph.GetNode(f->seaNode) : nullptr;
      if (node && !node->isSeaZone && !f->ships.empty()) port = node;
    }
    if (!carrier || !port || (!portName.empty() && port->name != portName)) {
      if (trial > 0 && ++reloads <= trials && t.Reload()) {
        --trial;
        portName.clear();
        continue;
      }
      return "a British carrier and a German port with ships";
    }
    portName = port->name;
    sHex* hex = game->map->GetHex(port->mainHexX, port->mainHexY);
    if (!hex || !hex->city) return "the port's city hex";
    carrier->hitPoints = carrier->maxHitPoints;
    carrier->airstrikeDone = false;
    port->portSize = port->maxPortSize;
    int hitPointsBefore = 0;
    for (auto& s : game->navalUnits) {
      if (s->fleet && s->fleet->seaNode == port->id && s->country != uk->id) {
        s->hitPoints = s->maxHitPoints;
        hitPointsBefore += s->hitPoints;
      }
    }
    cJednostka* defender = hex->unit;
    if (defender) defender->strength = 100;
    const float production = hex->city->productionPoints;
    sCombatResult r;
    hex->SufferAirBombardment(&r, carrier);
    int hitPointsAfter = 0;
    for (auto& s : game->navalUnits)
      if (s->fleet && s->fleet->seaNode == port->id && s->country != uk->id) hitPointsAfter += s->hitPoints;
    const bool harm = hitPointsAfter < hitPointsBefore || r.navalUnitsHit || r.portAffected ||
                      port->portSize < port->maxPortSize || hex->city->productionPoints < production ||
                      (defender && hex->unit == defender && defender->strength < 100) || r.defenderKilled;
    harmed += harm ? 1 : 0;
    hex->city->productionPoints = production;
  }
  std::printf("%d of %d carrier strikes on %s did harm\n", harmed, trials, text::WideToUtf8(portName).c_str());
  if (harmed * 2 <= trials) return "only " + std::to_string(harmed) + " of " + std::to_string(trials) + " did harm";
  return {};
}

// Upgrading a division to a corps adds strength points and costs production
// points.
std::string UpgradeToCorps(cGame& game) {
  cCountry* germany = CountryNamed(game, L"Germany");
  if (!germany) return "the demo has Germany";
  std::string out;
  for (int type : {UNIT_INFANTRY_DIVISION, UNIT_MECHANIZED_DIVISION, UNIT_ARMOURED_DIVISION}) {
    cJednostkaLadowa* unit = FirstOf(game.landUnits, [&](const cJednostkaLadowa& u) {
      return u.country == germany->id && u.type == type && u.strength == 100;
    });
    if (!unit) {
      out += "Germany has no full unit of type " + std::to_string(type) + "; ";
      continue;
    }
    unit->actionPoints = unit->startingActionPoints;
    germany->productionPoints = 1000;
    std::wstring hint;
    if (!unit->CanUpgrade(&hint)) {
      out += "type " + std::to_string(type) + " cannot upgrade: " + text::WideToUtf8(hint) + "; ";
      continue;
    }
    const float before = unit->GetStrengthPoints();
    const float cost = unit->GetUpgradeCost();
    unit->Upgrade();
    if (!(cost > 0.0f) || germany->productionPoints != 1000 - static_cast<double>(cost))
      out += "upgrading type " + std::to_string(type) + " costs " + std::to_string(cost) + " PP; ";
    if (!(unit->GetStrengthPoints() > before))
      out += "upgrading type " + std::to_string(type) + " adds no strength; ";
  }
  return out;
}

// Every city of a country that its own land joins to the capital (its city
// of most victory points) has a way there in the city graph through the
// country's own cities.
std::string CitiesReachTheirCapital(cGame& game) {
  cMap& map = *game.map;
  std::string out;
  for (cCountry* c : game.countries) {
    std::vector<cCity*> own;
    for (auto& city : game.cities)
      if (city->GetControllerId() == c->id && city->graphNode >= 0) own.push_back(city.get());
    if (own.size() < 2) continue;
    cCity* capital = *std::max_element(own.begin(), own.end(), [](const cCity* a, const cCity* b) {
      return a->victoryPoints < b->victoryPoints;
    });
    // The country's land that the capital's hex reaches hex by hex.
    std::set<std::pair<int, int>> joined{{capital->x, capital->y}};
    std::vector<std::pair<int, int>> work{{capital->x, capital->y}};
    while (!work.empty()) {
      const auto [x, y] = work.back();
      work.pop_back();
      for (int d = 0; d < 6; ++d) {
        if (!map.HasNeighbour(x, y, d)) continue;
        int nx = 0, ny = 0;
        cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
        const sHex* h = map.GetHex(nx, ny);
        if (!h->IsLand() || h->controller != c->id || !joined.insert({nx, ny}).second) continue;
        work.push_back({nx, ny});
      }
    }
    for (cCity* city : own) {
      if (city == capital || !joined.count({city->x, city->y})) continue;
      std::list<cCity*> path;
      if (!game.cityGraph.FindCityPath(city, capital, c->id, path))
        out += text::WideToUtf8(city->name) + " does not reach " + text::WideToUtf8(capital->name) + "; ";
    }
  }
  return out;
}

// Every standing convoy of the demo sails at its first chance, the supply
// calculation of the load: none is one its rules refuse.
std::string ConvoysSail(cGame& game) {
  const std::wstring refused = TextBase().GetText("convoy_not_executed");
  std::string out;
  size_t sailed = 0;
  for (const auto& country : game.convoyManager->results) {
    for (const sConvoyResult& r : country) {
      if (r.result == refused)
        out += text::WideToUtf8(r.departureName + L" to " + r.destinationName + L": " + r.details) + "; ";
      else
        ++sailed;
    }
  }
  if (sailed < 3) out += "only " + std::to_string(sailed) + " convoys sailed; ";
  // Each convoy's value lies within the reach of its slider in the convoys
  // dialog (the row's amount a port level times the departure's port size).
  for (const auto& country : game.convoyManager->convoys) {
    for (const sConvoy& c : country) {
      const cCountry* owner = game.GetCountry(c.owner);
      const int reach = owner ? owner->rules.Int(c.type == sConvoy::kProductionPoints ? 163 : 164) * c.departurePortSize : 0;
      if (c.value < 0 || c.value > reach)
        out += "convoy " + std::to_string(c.id) + " is worth " + std::to_string(c.value) + ", its slider reaches " +
               std::to_string(reach) + "; ";
    }
  }
  return out;
}

// Every country a player may take (a side's member or a major power)
// collects more production points in an impulse than its units' upkeep
// takes, and over a month has enough left to buy an infantry division.
std::string EveryPlayableCountryLivesWithinItsMeans(cGame& game) {
  std::string out;
  const int impulses = sGameDate::ImpulsesInMonth(game.rules, game.date.month);
  for (cCountry* c : game.countries) {
    if (!c->isActive || c->IsDummy() || (c->alliance == 0 && c->power != 1)) continue;
    const double start = c->productionPoints;
    sReportText text;
    c->CalculateProduction(text);
    const double collected = c->productionPoints - start;
    c->productionPoints = start;
    c->PayUnitUpkeep(nullptr);
    const double upkeep = start - c->productionPoints;
    c->productionPoints = start;
    const double division = purchase::UnitPrice(*c, UNIT_INFANTRY_DIVISION, 1);
    std::printf("%-16s collects %6.2f PP an impulse against %6.2f of upkeep (an infantry division %.2f)\n",
                text::WideToUtf8(c->name).c_str(), collected, upkeep, division);
    if (!(collected > upkeep) || (collected - upkeep) * impulses < division)
      out += text::WideToUtf8(c->name) + " collects " + std::to_string(collected) + " against " +
             std::to_string(upkeep) + "; ";
  }
  return out;
}

// A strategic strike on a city by a full-strength heavy bomber or an
// undamaged carrier takes one to three production points at good dice and
// none at the worst; the city's turn report says what it lost.
std::string StrategicStrikesTakeProduction(cGame& game) {
  cCountry* uk = CountryNamed(game, L"United Kingdom");
  cCountry* germany = CountryNamed(game, L"Germany");
  if (!uk || !germany) return "the demo has the United Kingdom and Germany";
  cJednostkaLotnicza* bomber = FirstOf(game.airUnits, [&](const cJednostkaLotnicza& u) {
    return u.country == uk->id && u.type == UNIT_STRATEGIC_BOMBER;
  });
  cJednostkaMorska* carrier = FirstOf(game.navalUnits, [&](const cJednostkaMorska& s) {
    return s.country == uk->id && s.type == UNIT_AIRCRAFT_CARRIER;
  });
  cCity* city = nullptr;
  for (auto& c : game.cities)
    if (c->GetControllerId() == germany->id && (!city || c->productionPoints > city->productionPoints)) city = c.get();
  if (!bomber || !carrier || !city) return "a British heavy bomber and carrier and a German city";
  sHex* hex = game.map->GetHex(city->x, city->y);
  std::string out;
  for (cUnit* attacker : {static_cast<cUnit*>(bomber), static_cast<cUnit*>(carrier)}) {
    std::map<int, int> losses;
    const float production = city->productionPoints;
    for (int t = 0; t < 120; ++t) {
      bomber->strength = 10;
      carrier->hitPoints = carrier->maxHitPoints;
      city->productionPoints = production;
      city->bombardmentLosses = 0;
      sCombatResult r;
      city->SufferStrategicBombardment(&r, attacker, hex);
      const int lost = static_cast<int>(production - city->productionPoints);
      ++losses[lost];
      if (lost != city->bombardmentLosses || r.cityAffected != (lost > 0))
        out += "the city's losses and the result disagree; ";
    }
    city->productionPoints = production;
    city->bombardmentLosses = 0;
    const std::string who = attacker == bomber ? "a heavy bomber" : "a carrier";
    std::printf("%s over %s takes:", who.c_str(), text::WideToUtf8(city->name).c_str());
    for (const auto& [pp, n] : losses) std::printf(" %d PP %d times;", pp, n);
    std::printf("\n");
    if (!losses.count(0) || losses.rbegin()->first < 2 || losses.rbegin()->first > 3)
      out += who + " takes from 0 to " + std::to_string(losses.rbegin()->first) + " PP; ";
  }
  return out;
}

// A rail move, a sea transport or an invasion of an infantry division costs
// a fraction of what the division itself costs, for every country.
std::string TransportPointsCostAFractionOfADivision(cGame& game) {
  std::string out;
  for (cCountry* c : game.countries) {
    if (!c->isActive || c->IsDummy()) continue;
    const sRulesConstants& r = c->rules;
    const double division = purchase::UnitPrice(*c, UNIT_INFANTRY_DIVISION, 1);
    const double rail = r.Int(68, 2) * purchase::SmpPrice(*c);
    const double sea = r.Int(69, 2) * purchase::StpPrice(*c) / 10.0;
    const double invasion = r.Int(70, 2) * purchase::AipPrice(*c);
    if (c->power == 1)
      std::printf("%-16s rail move %.2f, sea transport %.2f, invasion %.2f PP; a division %.2f PP\n",
                  text::WideToUtf8(c->name).c_str(), rail, sea, invasion, division);
    if (!(rail > 0 && rail <= division / 4)) out += text::WideToUtf8(c->name) + ": a rail move " + std::to_string(rail) + "; ";
    if (!(sea > 0 && sea <= division / 4)) out += text::WideToUtf8(c->name) + ": a sea transport " + std::to_string(sea) + "; ";
    if (!(invasion > 0 && invasion < division)) out += text::WideToUtf8(c->name) + ": an invasion " + std::to_string(invasion) + "; ";
  }
  return out;
}

}  // namespace

TEST_F(DemoIntent, TheDemosNumbersMakeEachRuleMatter) {
  auto onGame = [](std::string (*check)(cGame&)) {
    return [check](DemoIntent&) { return check(*g_Game); };
  };
  struct Intent {
    const char* what;
    std::function<std::string(DemoIntent&)> check;
  } intents[] = {
      {"a tactical bomber hurts a division in the open and usually comes home", onGame(TacticalBomberStrike)},
      {"a carrier's aircraft strike a division with full supply", onGame(CarrierStrikeOnADivision)},
      {"warships rank by class above transports, in power, hits and price", onGame(WarshipsByClass)},
      {"a carrier strike on a port with ships does harm more often than not", CarrierStrikeOnAPort},
      {"an upgrade to a corps adds strength and costs production points", onGame(UpgradeToCorps)},
      {"every city joined to its capital over land reaches it in the city graph", onGame(CitiesReachTheirCapital)},
      {"every standing convoy sails, worth what its slider can show", onGame(ConvoysSail)},
      {"every country a player may take lives within its means", onGame(EveryPlayableCountryLivesWithinItsMeans)},
      {"a heavy bomber's or a carrier's strike on a city takes production", onGame(StrategicStrikesTakeProduction)},
      {"moving a division by rail, sea or invasion costs a fraction of it", onGame(TransportPointsCostAFractionOfADivision)},
  };
  for (const Intent& intent : intents) {
    SCOPED_TRACE(intent.what);
    // Each intent starts from the demo as it loads, with the same draws.
    ASSERT_EQ(Load(), -1);
    SeedRandom(1939);
    EXPECT_EQ(intent.check(*this), "");
    DeleteTheGame();
  }
}

// The computer's and the purchase dialog's new units are named with English
// ordinals from the bundled texts.
TEST_F(DemoIntent, NewUnitNamesCarryOrdinals) {
  ASSERT_EQ(Load(), -1);
  const cCountry& germany = *g_Game->countries[0];
  const std::wstring kind = germany.GetUnitName(UNIT_INFANTRY_DIVISION);
  const std::pair<int, const wchar_t*> cases[] = {{10, L"10th"}, {11, L"11th"}, {12, L"12th"}, {13, L"13th"},
                                                  {21, L"21st"}, {22, L"22nd"}, {23, L"23rd"}, {24, L"24th"},
                                                  {91, L"91st"}, {99, L"99th"}};
  for (const auto& [number, ordinal] : cases)
    EXPECT_EQ(germany.NumberedUnitName(number, UNIT_INFANTRY_DIVISION), std::wstring(ordinal) + L" " + kind);
}
