// The effects on the map and the scenario's bookkeeping: control of a
// stripe of hexes, forts, cities, port sizes, areas of snow and mud, convoys
// between ports and the view the next human player's turn opens at. Each
// keeps the map and the save loadable: forts stay 0..9, ports 1..9, a port
// needs its sea node and a convoy two ports.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "events/event_effects.h"
#include "events/event_records.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "units/convoy_manager.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

constexpr int kMaxFortLevel = 9;
constexpr int kMinPortSize = 1;
constexpr int kMaxPortSize = 9;  // the port pictures and sea_nodes.csv end here

void Stripe(const sEventEffect& e, bool originalOwnerToo) {
  int x = 0, y = 0, count = 0, country = 0;
  if (!IntArgument(e, 0, x) || !IntArgument(e, 1, y) || !IntArgument(e, 2, count) || !IntArgument(e, 3, country))
    return;
  // The map checks the stripe and logs its own refusal.
  cMap& map = *g_Game->map;
  if (originalOwnerToo) map.ChangeStripeControllerOwnerAndOriginalOwner(x, y, count, country);
  else map.ChangeStripeControllerAndOwner(x, y, count, country);
}

void Fort(const sEventEffect& e, bool change) {
  sHex* hex = HexArgument(e, 0, 1);
  if (!hex) return;
  // A fort in the sea has nothing to draw and nobody to shelter.
  if (!hex->IsLand()) {
    LogF(L"ERROR: %s at line %i names hex (%i, %i), which is water; the effect is skipped", e.method, e.line, hex->x,
         hex->y);
    return;
  }
  const double d = e.param[2];
  if (change) {
    const double s = hex->fort + d;
    hex->fort = static_cast<uint8_t>(s < 0 ? 0 : std::min(std::trunc(s), static_cast<double>(kMaxFortLevel)));
    return;
  }
  int level = 0;
  if (!IntArgument(e, 2, level)) return;
  if (level < 0 || level > kMaxFortLevel) {
    const int stored = std::clamp(level, 0, kMaxFortLevel);
    // Beyond 9 the bombardment and the fort pictures have nothing to show.
    LogF(L"WARNING: %s at line %i asks for fort level %i; forts go from 0 to %i, so %i is stored", e.method, e.line,
         level, kMaxFortLevel, stored);
    level = stored;
  }
  hex->fort = static_cast<uint8_t>(level);
}

cCity* CityArgument(const sEventEffect& e) {
  sHex* hex = HexArgument(e, 0, 1);
  return hex ? hex->city : nullptr;
}

void CityProduction(const sEventEffect& e, bool change) {
  cCity* city = CityArgument(e);
  if (!city) return;
  const float value = change ? city->productionPoints + static_cast<float>(e.param[2]) : static_cast<float>(e.param[2]);
  if (!std::isfinite(value)) {
    LogF(L"ERROR: %s at line %i leaves the production points of %s beyond any number; the effect is skipped",
         e.method, e.line, city->name);
    return;
  }
  city->productionPoints = value;
}

void CitySupply(const sEventEffect& e, bool change) {
  cCity* city = CityArgument(e);
  if (!city) return;
  int supply = 0;
  if (!TruncatedArgument(change ? city->supply + e.param[2] : e.param[2], supply)) {
    LogF(L"ERROR: %s at line %i leaves the supply of %s outside the int range; the effect is skipped", e.method,
         e.line, city->name);
    return;
  }
  city->supply = std::max(supply, 0);
}

// The sea node a port city belongs to: a port, not open sea, whose main hex
// is the city's hex. -1 for none.
int PortNodeOf(const cCity& city) {
  const int id = g_Game->seaGraph.FindNodeAtMainHex(city.x, city.y);
  const sWezelGrafuMorz* node = g_Game->seaGraph.GetNode(id);
  return node && node->isSeaZone == 0 ? id : -1;
}

void CityType(const sEventEffect& e) {
  cCity* city = CityArgument(e);
  int type = 0;
  if (!city || !IntArgument(e, 2, type)) return;
  const bool port = type == cCity::kPortSupply || type == cCity::kPort;
  const wchar_t* refusal = nullptr;
  if (type < cCity::kRegularSupply || type > cCity::kResources) refusal = L"city types are 0 to 4";
  // A port without its sea node would stop the next load; a port that lost
  // its type would strand the fleets, convoys and plans that use it.
  else if (port && PortNodeOf(*city) < 0) refusal = L"no sea node has its port there";
  else if (!port && city->IsPort()) refusal = L"a port stays a port";
  if (refusal) {
    LogF(L"ERROR: %s at line %i cannot make %s a city of type %i: %s. The effect is skipped", e.method, e.line,
         city->name, type, refusal);
    return;
  }
  city->type = type;
}

void PortSize(const sEventEffect& e, bool change) {
  sWezelGrafuMorz* zone = SeaZoneArgument(e, 0);
  if (!zone || zone->isSeaZone != 0) return;
  const double s = change ? zone->maxPortSize + e.param[1] : e.param[1];
  const int size = s <= kMinPortSize ? kMinPortSize : s >= kMaxPortSize ? kMaxPortSize : static_cast<int>(s);
  zone->maxPortSize = size;
  // As a load would: the port works at no more than its new size.
  zone->portSize = std::min(zone->portSize, size);
}

void WeatherArea(const sEventEffect& e, int weather, bool start) {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (!IntArgument(e, 0, x1) || !IntArgument(e, 1, y1) || !IntArgument(e, 2, x2) || !IntArgument(e, 3, y2)) return;
  const bool changes = start ? e.param[4] != 0 : true;
  cMap& map = *g_Game->map;
  // Only the part of the area on the map: the map's lookup would answer
  // every hex beyond it with its first hex.
  const int fromX = std::max(x1, 0), toX = std::min(x2, map.GetWidth() - 1);
  const int fromY = std::max(y1, 0), toY = std::min(y2, map.GetHeight() - 1);
  for (int x = fromX; x <= toX; ++x) {
    for (int y = fromY; y <= toY; ++y) {
      sHex& hex = *map.GetHex(x, y);
      if (!hex.IsLand()) continue;
      hex.weather = weather;
      hex.weatherChanges = changes;
    }
  }
}

// The city on the hex when it is a port with its sea node, else null with
// the refusal logged.
cCity* ConvoyPort(const sEventEffect& e, int xIndex, int yIndex) {
  sHex* hex = HexArgument(e, xIndex, yIndex);
  if (!hex) return nullptr;
  cCity* city = hex->city;
  if (!city || !city->IsPort() || PortNodeOf(*city) < 0) {
    LogF(L"ERROR: %s at line %i names hex (%i, %i), which holds no port city; the effect is skipped", e.method, e.line,
         hex->x, hex->y);
    return nullptr;
  }
  return city;
}

void Convoy(const sEventEffect& e, bool add) {
  // Arguments after the type: the value for a new convoy, then the two hexes.
  const int first = add ? 3 : 2;
  int type = 0, value = 0;
  const cCountry* owner = CountryArgument(e, 0);
  if (!owner || !IntArgument(e, 1, type) || (add && !IntArgument(e, 2, value))) return;
  cCity* from = ConvoyPort(e, first, first + 1);
  cCity* to = from ? ConvoyPort(e, first + 2, first + 3) : nullptr;
  if (!to || !g_Game->convoyManager) return;
  const int country = owner->id;
  if (!add) {
    g_Game->convoyManager->RemoveConvoy(country, type, from->x, from->y, to->x, to->y);
    return;
  }
  if (from == to || (type != sConvoy::kSupplies && type != sConvoy::kProductionPoints)) {
    LogF(L"ERROR: %s at line %i asks for a convoy of type %i from %s to %s; a convoy carries supplies (0) or "
         L"production points (1) between two different ports. The effect is skipped",
         e.method, e.line, type, from->name, to->name);
    return;
  }
  g_Game->convoyManager->AddConvoy(country, type, value, from->x, from->y, to->x, to->y);
}

void CenterView(const sEventEffect& e) {
  int x = 0, y = 0;
  if (!IntArgument(e, 0, x) || !IntArgument(e, 1, y)) return;
  cMap& map = *g_Game->map;
  // Off the map the centring logs its own warning and the saved view stays.
  map.CenterAtHex(x, y);
  if (!map.IsInside(x, y)) return;
  if (cCountry* next = g_Game->controller.GetNextHumanCountry(g_Game->countries)) {
    next->SaveMapView(static_cast<float>(x * kHexColumnStep), static_cast<float>(y * kHexRowStep), g_MapTargetScale);
  }
}

}  // namespace

bool ExecuteMapEffect(const sEventEffect& effect) {
  const std::wstring_view m = effect.method;
  const bool known =
      m == L"HexStripe.ChangeControllerAndOwner" || m == L"HexStripe.ChangeControllerOwnerAndOriginalOwner" ||
      m == L"Hex.SetFortLevel" || m == L"Hex.ChangeFortLevel" || m == L"City.SetProductionPoints" ||
      m == L"City.ChangeProductionPoints" || m == L"City.SetOwnSupply" || m == L"City.ChangeOwnSupply" ||
      m == L"City.SetType" || m == L"Port.SetSize" || m == L"Port.ChangeSize" || m == L"New.StartWinterArea" ||
      m == L"New.EndWinterArea" || m == L"New.StartMudArea" || m == L"New.EndMudArea" || m == L"Country.AddConvoy" ||
      m == L"Country.RemoveConvoy" || m == L"View.CenterAt";
  if (!known) return false;
  if (!g_Game || !g_Game->map) return true;
  if (m == L"HexStripe.ChangeControllerAndOwner") Stripe(effect, false);
  else if (m == L"HexStripe.ChangeControllerOwnerAndOriginalOwner") Stripe(effect, true);
  else if (m == L"Hex.SetFortLevel") Fort(effect, false);
  else if (m == L"Hex.ChangeFortLevel") Fort(effect, true);
  else if (m == L"City.SetProductionPoints") CityProduction(effect, false);
  else if (m == L"City.ChangeProductionPoints") CityProduction(effect, true);
  else if (m == L"City.SetOwnSupply") CitySupply(effect, false);
  else if (m == L"City.ChangeOwnSupply") CitySupply(effect, true);
  else if (m == L"City.SetType") CityType(effect);
  else if (m == L"Port.SetSize") PortSize(effect, false);
  else if (m == L"Port.ChangeSize") PortSize(effect, true);
  else if (m == L"New.StartWinterArea") WeatherArea(effect, WEATHER_SNOW, true);
  else if (m == L"New.EndWinterArea") WeatherArea(effect, WEATHER_GOOD, false);
  else if (m == L"New.StartMudArea") WeatherArea(effect, WEATHER_MUD, true);
  // Ending a mud area leaves the mud for the weather roll to clear.
  else if (m == L"New.EndMudArea") WeatherArea(effect, WEATHER_MUD, false);
  else if (m == L"Country.AddConvoy") Convoy(effect, true);
  else if (m == L"Country.RemoveConvoy") Convoy(effect, false);
  else CenterView(effect);
  return true;
}
