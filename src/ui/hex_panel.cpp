/*
 * Fills a panel with the details of one hex and offers a button that builds a harbour unit there.
 * The constructor makes one caption and edit box per field, adds the harbour icon disabled, and
 * hides the panel. Refresh passes the controller's selected hex to ShowHex, which fills every
 * field under the game lock and enables the button by MulberryAllowed. ShowHex stores the hex in
 * shownHex, and OnGuiEvent reads it back when the button is pressed. OnGuiEvent checks the same
 * rule again against the map's own hex, places the unit, hands it to the game's land units, and
 * charges the acting country.
 */
#include <memory>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/game_lock.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "ui/panels.h"
#include "units/land_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"

namespace {

// consts.csv rows and fields: the supply of a main source; the harbour's
// price, strength and life in months.
constexpr int kMaxSupplyRow = 48;
constexpr int kMulberryRow = 135;
constexpr int kMulberryCostField = 1, kMulberryStrengthField = 3, kMulberryLifeField = 4;

// The cost comes from the acting country's rules, so one figure both decides whether the button is
// allowed and is charged when it is pressed.
float MulberryCost(const cCountry& c) { return c.rules.Float(kMulberryRow, kMulberryCostField); }

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Without a game every lookup yields null, and callers show "-" for a missing country.
cCountry* CountryOf(int id) { return g_Game ? g_Game->GetCountry(id) : nullptr; }

int SupplyFor(const cCity& city, int countryId) {
  // Country ids start at 1, so id 3 reads index 2. The countryId >= 1 test runs first, so id 0,
  // whose index wraps around, is never used to read.
  const size_t i = static_cast<size_t>(countryId - 1);
  // An id of 0 or one past the vector's end reports a supply of 0 instead of reading out of range.
  return countryId >= 1 && i < city.supplyByCountry.size() ? city.supplyByCountry[i] : 0;
}

const char* TerrainKey(int terrain) {
  static const char* const kKeys[] = {
      "hex_panel_additional_info_water",  "hex_panel_additional_info_plain",    "hex_panel_additional_info_forest",
      "hex_panel_additional_info_rough",  "hex_panel_additional_info_swamp",    "hex_panel_additional_info_hill",
      "hex_panel_additional_info_mountain", "hex_panel_additional_info_desert"};
  // Terrain values 0 to 7 pick their key in table order. Any other value, negative included, shows
  // the unknown text.
  return terrain >= 0 && terrain < 8 ? kKeys[terrain] : "hex_panel_additional_info_unknown";
}

// The controller is the acting country, or an ally not at war with it.
bool IsFriendlyHex(const sHex& hex, const cCountry& acting) {
  // A hex with no controller is never friendly, not even to an ally.
  if (hex.controller == 0) return false;
  if (hex.controller == acting.id) return true;
  // War is checked before alliance, so an ally at war with the acting country is refused. Without
  // a game, only the acting country's own hexes count.
  if (!g_Game || g_Game->relations.IsAtWar(hex.controller, acting.id)) return false;
  return acting.IsAlliedWith(hex.controller);
}

}  // namespace

// Whether the acting country may build a harbour on the hex, and the hint
// that says why (not).
bool MulberryAllowed(const sHex& hex, const cCountry* acting, std::wstring& hint) {
  // The tests run in a fixed order and the first one that fails sets the hint. For example, an
  // occupied enemy hex reports that it is occupied, not that it is unfriendly.
  if (!hex.IsLand()) {
    hint = Text("hexpanel_mulberry_hint_not_land_hex");
  } else if (!hex.coastal) {
    hint = Text("hexpanel_mulberry_hint_not_coastal_hex");
  } else if (hex.unit) {
    hint = Text("hexpanel_mulberry_hint_occupied");
  } else if (!acting || !IsFriendlyHex(hex, *acting)) {
    hint = Text("hexpanel_mulberry_hint_not_friendly_hex");
  } else if (const float cost = MulberryCost(*acting); cost > acting->productionPoints) {
    hint = FormatCountedTextOf("hexpanel_mulberry_hint_not_enough_pp", cost, cost);
  } else {
    // Only this branch returns true. Every refusal leaves its reason in hint and falls through to
    // return false.
    hint = Text("hexpanel_mulberry_hint");
    return true;
  }
  return false;
}

cHexPanel::cHexPanel() : cPanel(401, LayoutOf(401)) {
  struct sField {
    int caption;
    const char* captionKey;
    int field;
    const char* hintKey;
  };
  // Each row pairs a caption id with the id of its edit box. ShowHex later fills the edit boxes by
  // those ids.
  static const sField kFields[] = {
      {402, "hex_panel_name", 403, "hex_panel_name_hint"},
      {404, "hex_panel_additional_info", 405, "hex_panel_additional_info_hint"},
      {406, "hex_panel_supply", 407, "hex_panel_supply_hint"},
      {410, "hex_panel_victory_points", 411, "hex_panel_victory_points_hint"},
      {408, "hex_panel_production_points", 409, "hex_panel_production_points_hint"},
      {412, "hex_panel_controller", 413, "hex_panel_controller_hint"},
      {414, "hex_panel_owner", 415, "hex_panel_owner_hint"},
      {416, "hex_panel_fortification", 417, "hex_panel_fortification_hint"},
      {418, "hex_panel_weather", 419, "hex_panel_weather_hint"},
  };
  for (const sField& f : kFields) AddEditBoxWithCaption(&dialog, f.field, L"-", Text(f.hintKey), f.caption, Text(f.captionKey));
  const sRect at = LayoutOf(kMulberryButton);
  CDXUTIcon* button = nullptr;
  dialog.AddIconAt(kMulberryButton, RECT{1280, 345, 1320, 385}, at.x, at.y, at.width, at.height, 0, false, &button);
  // The button stays disabled until ShowHex finds a hex on which a harbour is allowed.
  if (button) button->Enable(false);
  SetHidden(true);
}

// With no game, ShowHex receives null and every field goes back to "-".
void cHexPanel::Refresh() { ShowHex(g_Game ? g_Game->controller.selectedHex : nullptr); }

void cHexPanel::ShowHex(const sHex* hex) {
  // The worker refreshes the panel at the hand-back while the frame render
  // may be drawing it.
  AcquireGameLock(nullptr, 0);
  // The hex is stored before the null test, so clearing the panel also clears shownHex and the
  // button handler then does nothing.
  shownHex = hex;
  auto field = [this](int id, const std::wstring& text) {
    if (auto* e = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(id, kControlEditBox))) {
      e->SetContents(text.c_str());
    }
  };
  auto caption = [this](const wchar_t* text) {
    if (auto* s = static_cast<CDXUTStatic*>(dialog.FindControlOfType(402, kControlStatic))) s->SetLabel(text);
  };
  CDXUTControl* button = dialog.FindControl(kMulberryButton);
  // Without a hex, every field shows "-" and the button is disabled. The lock must be released
  // before this early return, just as at the end.
  if (!hex) {
    caption(L"-");
    for (int id : {403, 405, 407, 409, 411, 413, 415, 417, 419}) field(id, L"-");
    if (button) button->Enable(false);
    ReleaseGameLock(nullptr, 0);
    return;
  }

  const cCity* city = hex->city;
  const cCountry* controller = CountryOf(hex->controller);
  // A hex with neither a city in the listed types nor a sea node keeps these dashes.
  std::wstring name = L"-", supply = L"-", production = L"-", victory = L"-";
  const wchar_t* title = L"-";
  auto mainSource = [&] {
    // The main source shows the controller's value from its rules, or 0 when the hex has no
    // controller.
    const int value = controller ? controller->rules.Int(kMaxSupplyRow) : 0;
    return text::Format(Text("hex_panel_supply_main_source"), value);
  };
  // Shows the controller's share first and the city's total in brackets, for example "5 (12)" for
  // a share of 5 out of 12.
  auto citySupply = [&] { return text::Format(L"%i (%i)", SupplyFor(*city, hex->controller), city->supply); };
  auto portName = [&] {
    // The port size comes from the sea-graph node at the hex's coordinates, or is 0 when there is
    // no such node.
    const sWezelGrafuMorz* node = g_Game ? g_Game->seaGraph.GetNode(g_Game->seaGraph.FindNodeAtMainHex(hex->x, hex->y))
                                         : nullptr;
    return text::Format(Text("hex_panel_city_name_port"), city->name, node ? node->portSize : 0);
  };
  if (city && city->type >= cCity::kRegularSupply && city->type <= cCity::kResources) {
    // Shows the current points over the points before bombardment losses. For example, 4.0 points
    // and losses of 2 give "4.0/6.0".
    production = text::Format(L"%.1f/%.1f", city->productionPoints,
                              city->productionPoints + static_cast<float>(city->bombardmentLosses));
    victory = text::Format(L"%i", city->victoryPoints);
    switch (city->type) {
      case cCity::kRegularSupply: title = Text("hex_panel_name_city"), name = city->name, supply = mainSource(); break;
      case cCity::kRegular: title = Text("hex_panel_name_city"), name = city->name, supply = citySupply(); break;
      case cCity::kPortSupply: title = Text("hex_panel_name_port"), name = portName(), supply = mainSource(); break;
      case cCity::kPort: title = Text("hex_panel_name_port"), name = portName(), supply = citySupply(); break;
      // The remaining types in the range, kResources among them, show their name and current
      // points only, with no supply and no loss figure.
      default:
        title = Text("hex_panel_name_resources"), name = city->name;
        production = text::Format(L"%.1f", city->productionPoints);
        break;
    }
  } else if (const sWezelGrafuMorz* node = (hex->seaNode != 0 && g_Game) ? g_Game->seaGraph.GetNode(hex->seaNode)
                                                                         : nullptr) {
    title = Text("hex_panel_name_sea_zone");
    name = node->name;
  }
  caption(title);
  field(403, name);
  field(407, supply);
  field(409, production);
  field(411, victory);

  const cCountry* owner = CountryOf(hex->owner);
  field(413, controller ? controller->name : L"-");
  field(415, owner ? owner->name : L"-");
  // A fortification of 0 shows "-".
  field(417, hex->fort ? text::Format(L"%i", static_cast<int>(hex->fort)) : L"-");
  static const char* const kWeather[] = {"weather_good", "weather_snow", "weather_mud"};
  // Weather is shown only on land hexes and only for values 0 to 2.
  field(419, hex->IsLand() && hex->weather >= 0 && hex->weather <= 2 ? Text(kWeather[hex->weather]) : L"-");
  field(405, text::Format(Text(TerrainKey(hex->terrain)), static_cast<int>(hex->x), static_cast<int>(hex->y)));

  std::wstring hint;
  // Without a game the acting country is null, so the hint says the hex is not friendly.
  const bool allowed = MulberryAllowed(*hex, g_Game ? g_Game->controller.country : nullptr, hint);
  if (button) {
    button->Enable(allowed);
    // The hint is set whether the button is enabled or not, so a disabled button still says why.
    button->SetHint(hint.c_str());
  }
  ReleaseGameLock(nullptr, 0);
}

void cHexPanel::OnGuiEvent(UINT /*event*/, int controlId, CDXUTControl* /*control*/) {
  if (controlId != kMulberryButton || !shownHex || !g_Game) return;
  cCountry* acting = g_Game->controller.country;
  // The unit belongs to the hex's controller, while the acting country, which may be an ally, pays
  // for it.
  cCountry* holder = CountryOf(shownHex->controller);
  // The hex is fetched again from the map by its coordinates, so the unit is placed on the map's
  // own hex and not on the stored pointer.
  sHex* hex = g_Game->map ? g_Game->map->GetHex(shownHex->x, shownHex->y) : nullptr;
  // The button is enabled only where a harbour may stand; a stale hex or
  // one occupied since is refused all the same.
  std::wstring hint;
  if (!acting || !holder || !hex || !MulberryAllowed(*hex, acting, hint)) return;

  cMulberry prototype;
  prototype.category = UNIT_CATEGORY_LAND;
  prototype.type = kMulberryType;
  prototype.country = holder->id;
  prototype.x = hex->x;
  prototype.y = hex->y;
  prototype.level = 1;
  // The name uses the acting country's name format for this unit type with a number from 10 to 99,
  // cut to the unit name length.
  prototype.name = text::Format(acting->GetUnitName(kMulberryType), RandomInt(10, 99)).substr(0, cUnit::kNameLength);
  prototype.strength = holder->rules.Int(kMulberryRow, kMulberryStrengthField);
  prototype.monthsLeft = holder->rules.Int(kMulberryRow, kMulberryLifeField);
  prototype.visibility = 6;
  // A value of -1 marks that the unit has no AI target.
  prototype.aiTargetX = prototype.aiTargetY = -1;
  prototype.aiUltimateTargetX = prototype.aiUltimateTargetY = -1;
  auto harbour = std::make_unique<cMulberry>(prototype);
  // The harbour starts with the supply of a main source, read from the holder's rules.
  harbour->SetSupply(holder->rules.Int(kMaxSupplyRow));
  harbour->RecalculateEffectiveness();
  harbour->SetSupplySourceX(-1);
  harbour->SetSupplySourceY(-1);
  // With no action points, the new unit cannot act in the turn it is built.
  harbour->SetActionPoints(0);
  // The hex keeps a plain pointer, while the list takes ownership of the unit. Because the object
  // lives on the heap, moving the unique_ptr into the list leaves that pointer valid.
  hex->unit = harbour.get();
  g_Game->landUnits.push_back(std::move(harbour));
  // The acting country is charged only after the unit is placed, and by the same cost that
  // MulberryAllowed checked.
  acting->ChangeProductionPoints(-static_cast<double>(MulberryCost(*acting)));
}
