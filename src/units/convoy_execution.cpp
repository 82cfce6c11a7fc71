// Convoys sailing once an impulse, inside the supply calculation: the checks
// that keep a convoy in port, the sea transport points it borrows, the
// attacks on its route, and the production points or supply it delivers,
// each leaving a result for the results dialog and a turn report.
#include <algorithm>
#include <list>
#include <string>

#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/relations.h"
#include "world/report_manager.h"
#include "world/rules_constants.h"
#include "world/sea_graph.h"
#include "world/unit.h"

namespace {

// consts.csv: row 48 the full supply value; row 120 the sea transport
// points of supplying one land unit by type (fields 1 to 7) and of one PP.
constexpr int kMaxSupplyRow = 48;
// Row of consts.csv whose fields 1 to 7 price one land unit's supply by type and whose field
// kCostPerPPField prices one production point.
constexpr int kConvoyCostRow = 120;
// Read only for production point convoys; SupplyCostOf stays within fields 1 to 7, so it never
// reaches this field.
constexpr int kCostPerPPField = 11;
// Land unit types 0 to 6 map to fields 1 to 7 of kConvoyCostRow.
constexpr int kLandTypes = 7;
// Report type given to every convoy report that ExecuteCountryConvoys adds.
constexpr int kConvoyReport = 24;

const wchar_t* ConvoyText(const char* key) { return TextBase().GetText(key); }

// The country holding the city's hex; null for a hex nobody holds.
cCountry* Holder(const cGame& game, const cCity* city) {
  // A null city is treated as id 0, and any id of 0 or below gives null without asking the game.
  const int id = city ? city->GetControllerId() : 0;
  return id > 0 ? game.GetCountry(id) : nullptr;
}

int SupplyOf(const cCity& city, int countryId) {
  // The vector is indexed by id - 1. An id below 1, or one past the end, reads 0: id 3 with two
  // entries gives 0.
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

bool ConvoyBitOf(const cCity& city, int countryId) {
  // Indexed the same way as SupplyOf. Out of range reads false, so a city with a short vector
  // never counts as convoy supplied.
  const size_t i = static_cast<size_t>(countryId - 1);
  return countryId >= 1 && i < city.convoyBits.size() && city.convoyBits[i];
}

// The sea transport points of supplying one land unit of the type; a type
// the table has no field for costs nothing, warned once.
float SupplyCostOf(const sRulesConstants& rules, int type) {
  // Type 2 reads field 3. Type -1 or 7 warns and costs 0, so such a unit still counts towards the
  // convoy's units served.
  if (type < 0 || type >= kLandTypes) {
    WarnOnce(text::Format(L"land unit type %i has no convoy supply cost (consts.csv row %i); it costs 0", type,
                          kConvoyCostRow));
    return 0.0f;
  }
  return rules.Float(kConvoyCostRow, type + 1);
}

}  // namespace

// Fills result with defaults first, so every early return leaves both names, the ordered cargo and
// a "not executed" result. It then runs the refusal checks, prices the cargo in sea transport
// points, borrows those points, lets each route node attack, and finally delivers what survived.
void sConvoy::Execute(sConvoyResult& result, const TopographyGroups& groups, const SupplySources& sources) {
  cGame* gamePtr = g_Game;
  cCountry* owner_ = gamePtr ? gamePtr->GetCountry(owner) : nullptr;
  cCity* from = departure;
  cCity* to = destination;
  sConvoyResult defaults;
  defaults.departureName = from ? from->name : std::wstring();
  defaults.destinationName = to ? to->name : std::wstring();
  defaults.cargo = type == kProductionPoints ? FormatTextOf("resources_(%i_pp)", value) : ConvoyText("supplies");
  defaults.result = ConvoyText("convoy_not_executed");
  defaults.details = ConvoyText("details_here...");
  result = defaults;
  result.details.clear();
  // Resets everything, including cargo and the STP fields, to the defaults and puts only `why` in
  // details. A note already written, such as the PP shortfall, is dropped.
  auto refuse = [&](std::wstring why) {
    result = defaults;
    result.details = std::move(why);
  };
  if (!gamePtr || !owner_ || !from || !to) {
    LogF(L"ERROR: convoy with ID=%i has no owner or no port to sail between; it stays in port", id);
    refuse(ConvoyText("convoy_not_executed"));
    return;
  }
  cGame& game = *gamePtr;
  cCountry& o = *owner_;
  // Any type other than kProductionPoints is handled as supplies.
  const bool supplies = type != kProductionPoints;
  const int fromHolder = from->GetControllerId();
  const int toHolder = to->GetControllerId();
  // A hex nobody holds (holder 0) is never friendly, even to its own bloc.
  auto friendly = [&](int holder) { return holder > 0 && (holder == owner || o.IsAlliedWith(holder)); };
  // A negative table value is clamped, so supply delivered is never negative.
  const int fullSupply = std::max(0, o.rules.Int(kMaxSupplyRow));

  // The checks that keep the convoy in port, in this order.
  if (from == to) {
    refuse(ConvoyText("convoy_not_executed:_departure_city_is_the_same_like_arrival_city!"));
    return;
  }
  // Only supply convoys of a country with alliance 0 that is at war with nobody stop here; its
  // resource convoys go on to the next checks.
  if (supplies && o.alliance == 0 && !o.IsAtWar()) {
    refuse(FormatTextOf(
        "convoy_not_executed:_supply_convoys_are_not_executed_for_neutral_countries_not_waging_war_(like_%s),_all_"
        "units_owned_by_such_countries_recieve_peace-time_supply_(half_of_max_supply)_automatically.",
        o.name));
    return;
  }
  // Resource convoys need a departure the owner holds itself. An ally's port, which would pass the
  // friendly check below, is not enough.
  if (!supplies && fromHolder != owner) {
    refuse(FormatTextOf("convoy_not_executed:_for_resource_convoys,_departure_city_must_be_controlled_by_convoy's_"
                       "owner._%s_is_not_controlled_by_%s.",
                       from->name, o.name));
    return;
  }
  // Applies to both cargo types. A destination nobody holds passes this check.
  if (toHolder > 0 && game.relations.IsAtWar(owner, toHolder)) {
    refuse(FormatTextOf("convoy_not_executed:_%s_is_controlled_by_enemy.", to->name));
    return;
  }
  // After the check at 107, fromHolder is the owner, so this refuses resource convoys into the
  // owner's own cities.
  if (!supplies && fromHolder == toHolder) {
    refuse(FormatTextOf("convoy_not_executed:_both_%s_and_%s_are_controlled_by_%s._transporting_resources_within_"
                       "one_country_is_not_needed.",
                       from->name, to->name, o.name));
    return;
  }
  // Resource convoys always pass this after the check at 107; in practice it filters supply
  // convoys from an ally's or a foreign port.
  if (!friendly(fromHolder)) {
    refuse(FormatTextOf("convoy_not_executed:_invalid_departure_city._%s_must_be_friendly_controlled_to_serve_as_a_"
                       "departure_city_for_a_convoy",
                       from->name));
    return;
  }
  if (supplies) {
    const int have = SupplyOf(*from, owner);
    if (have < fullSupply || (have == fullSupply && ConvoyBitOf(*from, owner))) {
      refuse(FormatTextOf("convoy_not_executed:_invalid_departure_city._%s_must_have_land_connection_with_valid_"
                         "supply_source_to_serve_as_a_departure_city_for_a_convoy",
                         from->name));
      return;
    }
    // Supplies go only to the owner's or an ally's cities. Resource convoys may still reach a
    // neutral holder.
    if (!friendly(toHolder)) {
      refuse(ConvoyText("convoy_not_executed:_cannot_send_supplies_to_enemy_or_neutral_countries"));
      return;
    }
  }
  // A city an event named need not be a port: no node, no route.
  std::list<int> route;
  // Both are -1 when a city's hex is the main hex of no sea node.
  const int fromNode = DepartureNode(), toNode = DestinationNode();
  // The route search is also told the cargo type. A failed search and an empty route are refused
  // alike.
  if (fromNode < 1 || toNode < 1 || !game.seaGraph.FindSeaRoute(fromNode, toNode, owner, supplies, route) ||
      route.empty()) {
    refuse(FormatTextOf("convoy_not_executed:_there_is_no_sea_connection_between_%s_and_%s_(at_least_one_strait_on_"
                       "the_way_is_not_friendly_controlled)",
                       from->name, to->name));
    return;
  }
  // The PP carried this time; the order keeps its value.
  int carried = value;
  if (!supplies) {
    if (carried < 1) {
      refuse(ConvoyText("convoy_not_executed:_convoy_cannot_transport_0_production_points"));
      return;
    }
    // Refused below 1 PP. Between 1 and the ordered amount, the amount is cut instead.
    if (o.productionPoints < 1.0) {
      refuse(FormatTextOf("convoy_not_executed:_%s_has_no_production_points!", o.name));
      return;
    }
    if (o.productionPoints < carried) {
      // Truncates: an order of 10 PP with 6.7 PP at hand carries 6 and leaves the note.
      const int have = static_cast<int>(o.productionPoints);
      result.details = FormatTextOf("note:_this_convoy_was_supposed_to_carry_resources_worth_%i_pp,_while_%s_has_"
                                   "only_%i_pp._amount_of_pp_carried_by_convoy_has_been_set_to_%i._",
                                   carried, o.name, have, have);
      carried = have;
    }
  }
  result.departureName = from->name;
  result.destinationName = to->name;

  // The sea transport points the cargo needs.
  int needed = 1;
  if (supplies) {
    const sTopographyGroup* group = nullptr;
    // The first group containing the destination decides which units the supplies reach.
    for (const sTopographyGroup& g : groups) {
      if (g.Contains(to)) {
        group = &g;
        break;
      }
    }
    if (!group) {
      // The groups hold every friendly port; the convoy stays in port
      // rather than ending the game.
      LogF(L"CRITICAL ERROR! City %s has not been found in any city group while determining supply convoy cost. "
           L"Country id=%i. Report this as a bug.",
           to->name, owner);
      refuse(ConvoyText(
          "convoy_not_executed:_there_aren't_any_units_that_could_use_supplies_provided_by_this_convoy!"));
      return;
    }
    int count = 0;
    float cost = 0.0f;
    // Air units draw on the same cities but the cost table knows only
    // land units: they take nothing from a convoy.
    for (const sUnitSupplyRecord& r : sources) {
      // Counts only the owner's land units with a known supply city in that group; each unit adds
      // its type's cost.
      if (!r.unit || r.unit->country != owner || r.unit->category != UNIT_CATEGORY_LAND || !r.city) continue;
      if (!group->Contains(r.city)) continue;
      ++count;
      cost += SupplyCostOf(o.rules, r.unit->type);
    }
    if (count == 0) {
      refuse(ConvoyText(
          "convoy_not_executed:_there_aren't_any_units_that_could_use_supplies_provided_by_this_convoy!"));
      return;
    }
    // Stored on the convoy; routeGroup is read again at delivery to choose the cities that get
    // supply.
    unitsServed = count;
    supplyCost = cost;
    routeGroup = group;
    result.cargo = FormatCountedTextOf("supply_for_%i_units", count, count);
    // The truncated cost, capped by the order's value, never below 1. For example, five units at
    // 0.8 cost 4.0: value 3 needs 3, and value 0 needs 1.
    needed = std::max(1, std::min(static_cast<int>(cost), value));
  } else {
    result.cargo = FormatTextOf("resources_(%i_pp)", carried);
    // For example, 0.5 per PP and 7 PP give 3.5, truncated to 3; at least 1 point is always
    // needed.
    needed = std::max(1, static_cast<int>(o.rules.Float(kConvoyCostRow, kCostPerPPField) * static_cast<float>(carried)));
  }

  result.stpNeeded = needed;
  int used = needed;
  const int available = o.seaTransportPoints;
  if (available <= 0) {
    refuse(FormatTextOf("convoy_not_executed:_%s_has_no_sea_transport_points", o.name));
    return;
  }
  // A supply convoy sails short with every point the country has; a resource convoy is refused
  // instead.
  if (available < needed) {
    if (!supplies) {
      refuse(FormatTextOf("convoy_not_executed:_%s_doesn't_have_enough_sea_transport_points_to_execute_this_convoy_(%"
                         "i_available,_%i_needed)",
                         o.name, available, needed));
      return;
    }
    used = available;
    result.details += FormatTextOf("warning:_%s_doesn't_have_enough_sea_transport_points_to_carry_all_needed_"
                                  "supplies_(%i_available,_%i_needed)._all_available_sea_transport_points_have_been_"
                                  "used._",
                                  o.name, available, needed);
  }
  result.stpUsed = used;

  // Out to sea: the points are lent for this impulse.
  o.ChangeSTP(-used);
  result.details += ConvoyText("convoy_route:_");
  result.stpLost = 0;
  // Every node, the departure and destination included, records the owner as a convoy country and
  // then attacks. The last node is flagged, and any losses are read from result.stpLost after the
  // loop.
  for (auto it = route.begin(); it != route.end(); ++it) {
    if (sWezelGrafuMorz* node = game.seaGraph.GetNode(*it)) node->AddConvoyCountry(owner);
    game.seaGraph.AttackConvoyInNode(owner, *it, result, std::next(it) == route.end());
  }

  const int lost = result.stpLost;
  // Losses are capped at the points used, and carried stays 0 from the defaults.
  if (lost >= used) {
    result.stpLost = used;
    result.details += ConvoyText("convoy_was_destroyed_and_did_not_reach_its_destination._");
    result.result = ConvoyText("failure");
  } else {
    result.result = ConvoyText(lost > 0 ? "partial_success" : "success");
    if (!supplies) {
      // Delivered in proportion to the surviving points, truncated: used 4, lost 1 and 10 PP gives
      // 3 * 10 / 4 = 7.
      const int delivered = (used - lost) * carried / used;
      // The destination's holder at arrival collects. If nobody holds it, nothing is credited,
      // while the owner still pays.
      cCountry* receiver = Holder(game, to);
      result.carried = delivered;
      if (receiver) receiver->ChangeProductionPoints(delivered);
      // The owner pays the whole amount carried, whatever was lost.
      o.ChangeProductionPoints(-carried);
      result.details += FormatTextOf(
          "convoy_arrives,_carrying_resources_worth_%.1f_production_points._%s_collects_%.1f_pp._",
          static_cast<double>(delivered), receiver ? receiver->name : std::wstring(), static_cast<double>(delivered));
    } else {
      // Scaled by the points that arrived against the points needed. Full 10, needed 4, used 3
      // (short) and lost 1 gives 2 * 10 / 4 = 5; with no shortfall and no loss it is the full
      // supply.
      const int s = (used - lost) * fullSupply / needed;
      result.carried = s;
      result.details += FormatTextOf("convoy_arrives,_carrying_supplies_worth_%i._%s_and_all_cities_with_land_"
                                    "connection_recieve_supply_%i_unless_their_own_supply_value_is_higher._",
                                    s, to->name, s);
      const size_t i = static_cast<size_t>(owner - 1);
      // Every city of the destination's group, not only the destination, gets the bit, and its
      // supply is only ever raised.
      for (cCity* city : routeGroup->cities) {
        if (i < city->convoyBits.size()) city->convoyBits[i] = true;
        const int old = SupplyOf(*city, owner);
        if (old < s) {
          if (i < city->supplyByCountry.size()) city->supplyByCountry[i] = s;
          LogLine(FormatTextOf("%s_takes_supply_from_convoy_(%i)_because_its_own_supply_is_lower_(%i)", city->name, s,
                              old));
        } else {
          LogLine(FormatTextOf("%s_does_not_take_supply_from_convoy_(%i)_because_its_own_supply_is_already_higher_(%i)",
                              city->name, s, old));
        }
      }
    }
  }
  // Only the points that survived are returned later; sunk points are gone. After a failure,
  // stpLost equals used, so this adds 0.
  o.stpUsedByConvoys += used - result.stpLost;
}

// Gives back the points lent at the last run, empties the country's results, then sails each
// convoy in list order. It appends each result and, from turn 1 on, a report.
void cConvoyManager::ExecuteCountryConvoys(int countryId, const TopographyGroups& groups,
                                           const SupplySources& sources) {
  cGame* game = g_Game;
  cCountry* country = game ? game->GetCountry(countryId) : nullptr;
  if (!country) {
    LogF(L"ERROR: convoys asked for country id=%i, which the game does not hold", countryId);
    return;
  }
  LogLine(FormatTextOf("executing_all_convoys_for_%s", country->name));
  {
    cGameLockGuard lock;
    LogLine(L"Dodaje krajowi STPz konwojow wykonanych z poprzedniej tury");
    // The points are returned once and the counter is zeroed under the same lock, so a second call
    // cannot return them twice.
    country->ChangeSTP(country->stpUsedByConvoys);
    LogLine(L"Ustawiam krajowi STP uzyte przez konwoje na 0");
    country->stpUsedByConvoys = 0;
  }
  const size_t index = static_cast<size_t>(countryId - 1);
  bool missing = false;
  // The vectors grow only through CountryList or loading, so they may be shorter than the game's
  // countries.
  if (results.size() <= index) {
    LogF(L"Wektor rezultatow konwojow panstw jest za mały (%d elementow), nie ma wpisu dla panstwa o ID %d",
         static_cast<int>(results.size()), countryId);
    missing = true;
  }
  if (convoys.size() <= index) {
    LogF(L"Wektor konwojow panstw jest za mały (%d elementow), nie ma wpisu dla panstwa o ID %d",
         static_cast<int>(convoys.size()), countryId);
    missing = true;
  }
  // A country the vectors miss has no convoys to sail.
  if (missing) return;
  {
    cGameLockGuard lock;
    // Results are cleared only after the vector checks pass, so a country missing from them keeps
    // nothing new.
    results[index].clear();
  }
  // By index under the lock for each convoy: an event or the computer may
  // add convoys between two sailings.
  for (size_t i = 0;; ++i) {
    cGameLockGuard lock;
    if (i >= convoys[index].size()) break;
    sConvoy& convoy = convoys[index][i];
    sConvoyResult result;
    convoy.Execute(result, groups, sources);
    results[index].push_back(result);
    // No report at turn 0 or without a report manager; the result is still kept.
    if (game->turnCounter > 0 && game->reportManager) {
      LogF(L"Dodawanie raportu o wykonanym konwoju (indeks %d)", static_cast<int>(i));
      sReport r;
      r.type = kConvoyReport;
      r.country = countryId;
      // The header keeps what the player ordered; the result tells what
      // arrived, which a refusal, a sinking or a short hold makes differ.
      const wchar_t* cargo =
          TextBase().GetText(convoy.type == sConvoy::kProductionPoints ? "convoy_report_pp" : "convoy_report_supply");
      const std::wstring arrived = result.carried > 0
                                       ? FormatTextOf("convoy_report_arrived_%i_%s", result.carried, cargo)
                                       : std::wstring(TextBase().GetText("convoy_report_nothing_arrived"));
      // Opens with convoy.value, the ordered amount, not the amount carried.
      r.text = FormatTextOf("convoy_report_%i_%s_%s_%s_%s_%s_%s", convoy.value, cargo, result.departureName,
                            result.destinationName, result.result, arrived, result.details);
      game->reportManager->AddReport(r);
    }
  }
}
