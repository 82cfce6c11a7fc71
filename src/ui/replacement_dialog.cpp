/*
 * Lets the player buy back strength for one land or air unit with production points. Create
 * refuses a null unit. The constructor looks up the owner, and ComputeLimits sets the cost per
 * slider step and the slider's maximum once. Moving the slider or pressing Max refreshes the three
 * fields. OK applies the chosen amount under the game lock and charges cost times amount; OK and
 * Cancel both pass the event to the owner dialog and close this one.
 */
#include "ui/replacement_dialog.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/warnings_given.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/rules_constants.h"
#include "world/unit.h"

namespace {

// Control ids match rows of the layout table.
enum : int { kSecondRect = 841, kTitle = 842, kStrengthCaption = 843, kStrength = 844, kCostCaption = 845,
             kCost = 846, kPointsCaption = 847, kPoints = 848 };
constexpr int kFrameStyle = 7;

// consts.csv rows: the replacement price per strength point of the land and
// air types, and the level surcharges in percent of land and air units.
constexpr int kLandPriceRow = 78, kAirPriceRow = 80, kLandSurchargeRow = 82, kAirSurchargeRow = 83;
// Off the country's own or an ally's ground a land unit takes at most this
// many percent at once.
constexpr int kForeignLandCap = 20;

// A letter key's virtual-key code equals its uppercase character.
constexpr UINT kKeyM = 'M';

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  // An id outside the layout table yields a default, all-zero entry.
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// The owner of the unit's hex is the country itself or one of its allies.
bool OnFriendlyGround(const cJednostka& unit, const cCountry& country) {
  cMap* map = g_Game ? g_Game->map : nullptr;
  // With no map, or a unit off the map, the unit counts as on foreign ground.
  if (!map || !map->IsInside(unit.x, unit.y)) return false;
  const int owner = map->GetHex(unit.x, unit.y)->owner;
  if (owner == country.id) return true;
  // An owner id that belongs to no country of the game counts as foreign.
  return g_Game->GetCountry(owner) != nullptr && country.IsAlliedWith(owner);
}

}  // namespace

// Returns null after logging when the unit is null, so the caller must check the result.
cDialogUzupelnien* cDialogUzupelnien::Create(cJednostka* unit) {
  LogLine(Text("constructing_replacements_dialog..."));
  if (!unit) {
    LogLine(L"ERROR: Critical error: cannot create replacements dialog - unit is NULL. Exiting.");
    return nullptr;
  }
  return new (std::nothrow) cDialogUzupelnien(unit);
}

cDialogUzupelnien::cDialogUzupelnien(cJednostka* unit_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, kFrameStyle, Row(kSecondRect).x,
              Row(kSecondRect).y, Row(kSecondRect).width, Row(kSecondRect).height),
      unit(unit_) {
  // The country may be null; ComputeLimits then leaves the cost and the maximum at 0, fixing the
  // slider at 0.
  country = unit->GetCountry();
  ComputeLimits();

  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, text::Format(Text("unit_replacement_title"), unit->name).c_str(),
                                           &title)) &&
      title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  AddEditBoxWithCaption(&dialog, kStrength, L"-", Text("unit_replacement_strength_after_hint"), kStrengthCaption,
                        Text("unit_replacement_strength_after"));
  AddEditBoxWithCaption(&dialog, kCost, L"-", Text("unit_replacement_cost_hint"), kCostCaption,
                        Text("unit_replacement_cost"));
  AddEditBoxWithCaption(&dialog, kPoints, L"-", Text("unit_replacement_pp_available_hint"), kPointsCaption,
                        Text("unit_replacement_pp_available"));
  dialog.AddButtonFromLayout(kMax, Text("unit_replacement_max"), Text("unit_replacement_max_hint"));
  dialog.AddButtonFromLayout(kOk, Text("unit_replacement_ok"), Text("unit_replacement_ok_hint"));
  dialog.AddButtonFromLayout(kCancel, Text("unit_replacement_cancel"), Text("unit_replacement_cancel_hint"));
  // The slider runs from 0 to the maximum that ComputeLimits has just computed.
  dialog.AddSliderFromLayout(kSlider, 0, maximum, 0);
  UpdateTexts();
}

void cDialogUzupelnien::ComputeLimits() {
  cost = 0.0f;
  maximum = 0;
  if (!country) {
    LogF(L"ERROR: the unit %s belongs to no country of the game: it takes no replacements", unit->name);
    return;
  }
  const sRulesConstants& r = country->rules;
  const bool land = unit->category == UNIT_CATEGORY_LAND;
  const float full = unit->GetMaxStrengthPoints();
  // At level 1 there are no level steps, so no surcharge applies.
  const float levelSteps = static_cast<float>(unit->level - 1);
  if (land) {
    const int column = unittype::LandColumn(unit->type);
    if (column < 0) WarnOnce(text::Format(L"no replacement price for land unit type %d", unit->type));
    // The land cost is per percent of strength: full 10 points at a price of 30 gives 3. With a
    // surcharge of 10 at level 3, it becomes 3 + 3 × 10 × 2 / 100 = 3.6.
    cost = column < 0 ? 0.0f : full * r.Float(kLandPriceRow, 2 + column) / 100.0f;
    cost += cost * static_cast<float>(r.Int(kLandSurchargeRow)) * levelSteps / 100.0f;
  } else {
    // Only fighter to strategic bomber have an air price; any other type warns and costs 0.
    const bool air = unit->type >= UNIT_FIGHTER && unit->type <= UNIT_STRATEGIC_BOMBER;
    if (!air) WarnOnce(text::Format(L"no replacement price for air unit type %d", unit->type));
    cost = air ? r.Float(kAirPriceRow, 2 + unit->type - UNIT_FIGHTER) : 0.0f;
    cost += cost * static_cast<float>(r.Int(kAirSurchargeRow)) * levelSteps / 100.0f;
  }

  // The table covers supply levels 0 to 50; a unit outside it takes nothing.
  if (unit->supply < 0 || unit->supply > sRulesConstants::kMaxSupplyLevel) {
    WarnOnce(text::Format(L"supply level %d is outside the replacement table: no replacements", unit->supply));
    return;
  }
  const bool friendly = OnFriendlyGround(*unit, *country);
  int limit = 0;
  if (land) {
    // The land limit, in percent, comes from supply table E and is capped at 20 on foreign ground
    // and at the missing percentage. A band of 40 abroad with strength 90 gives 10.
    limit = r.SupplyBand(sRulesConstants::eSupplyTable::E, unit->supply);
    if (!friendly && limit > kForeignLandCap) limit = kForeignLandCap;
    limit = std::min(limit, 100 - unit->strength);
  } else {
    limit = r.SupplyBand(sRulesConstants::eSupplyTable::F, unit->supply);
    // The air limit, in points, comes from table F and is capped at a fifth of full strength
    // abroad and at the missing points. Full 10, strength 4 and a band of 8 abroad give min(8, 2)
    // = 2.
    if (!friendly) limit = std::min(limit, static_cast<int>(full / 5.0f));
    limit = std::min(limit, static_cast<int>(full - static_cast<float>(unit->strength)));
  }

  if (cost == 0.0f) {
    // Free replacements are a data fault; the supply still bounds them.
    WarnOnce(text::Format(L"replacements of unit type %d at level %d cost nothing", unit->type, unit->level));
    maximum = std::max(limit, 0);
    return;
  }
  // Held within the int range before truncating.
  const double affordable = std::clamp(std::trunc(country->productionPoints / static_cast<double>(cost)), -1.0, 1e9);
  // The maximum is the smaller of what the country can afford and the limit, never below 0.
  maximum = std::max(std::min(static_cast<int>(affordable), limit), 0);
}

bool cDialogUzupelnien::UnitInGame() const {
  const cGame* game = g_Game;
  if (!game) return false;
  auto holds = [this](const auto& list) {
    // Units are matched by address, so a unit gone from both lists is no longer in the game.
    return std::any_of(list.begin(), list.end(), [this](const auto& u) { return static_cast<const cJednostka*>(u.get()) == unit; });
  };
  return holds(game->landUnits) || holds(game->airUnits);
}

int cDialogUzupelnien::Amount() const {
  const auto* slider = static_cast<const CDXUTSlider*>(dialog.FindControlOfType(kSlider, kControlSlider));
  // Without the slider the amount is 0.
  return slider ? slider->GetValue() : 0;
}

void cDialogUzupelnien::UpdateTexts() {
  const int v = Amount();
  auto field = [this](int id, const std::wstring& text) {
    if (auto* e = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(id, kControlEditBox)))
      e->SetContents(text.c_str());
  };
  if (unit->category == UNIT_CATEGORY_LAND) {
    // For land, the shown points are current plus full × v / 100: 6 of 10 at 60% with v 20 shows
    // 8.00 (80%).
    const float points = unit->GetStrengthPoints() + unit->GetMaxStrengthPoints() * static_cast<float>(v) / 100.0f;
    field(kStrength, text::Format(L"%.2f (%i%%)", points, unit->strength + v));
  } else {
    // Air strength is already counted in points.
    field(kStrength, text::Format(L"%i", unit->strength + v));
  }
  field(kCost, text::Format(Text("%.2f_pp"), cost * static_cast<float>(v)));
  field(kPoints, text::Format(Text("%.2f_pp"), country ? country->productionPoints : 0.0));
}

void cDialogUzupelnien::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  switch (controlId) {
    case kSlider:
      UpdateTexts();
      return;
    case kMax:
      if (auto* slider = static_cast<CDXUTSlider*>(dialog.FindControlOfType(kSlider, kControlSlider)))
        slider->ApplyValue(slider->maximum, false, false);
      UpdateTexts();
      return;
    case kOk:
    case kCancel:
      break;
    default:
      return;
  }
  const int v = Amount();
  // Strength is added only for a positive amount and a unit still in the game's land or air lists.
  if (controlId == kOk && v > 0 && UnitInGame()) {
    cGameLockGuard lock(__FILE__, __LINE__);
    // A unit that takes replacements has no action points left this turn, and its reachable hexes
    // are cleared below.
    unit->SetActionPoints(0);
    unit->AddStrength(v);
    unit->ClearReachableHexes();
    // The payer is looked up again and charged cost times the amount.
    if (cCountry* payer = unit->GetCountry()) payer->ChangeProductionPoints(-static_cast<double>(cost) * v);
  }
  // The owner's dialog part hands the answer to its own handler: for the
  // unit panel, the router that offers it to every side panel.
  if (owner) owner->dialog.RaiseEvent(event, true, control ? control : dialog.FindControl(controlId));
  // This dialog is closed only after the owner has received the event.
  CloseTopDialogs(1);
}

void cDialogUzupelnien::OnKeyboard(UINT key, bool keyDown, bool) {
  if (!keyDown) return;
  // Enter maps to OK, Escape to Cancel and M to Max; every other key is ignored.
  const int id = key == VK_RETURN ? kOk : key == VK_ESCAPE ? kCancel : key == kKeyM ? kMax : 0;
  CDXUTControl* button = id ? dialog.FindControl(id) : nullptr;
  // Cancel works even when disabled, while OK and Max must be enabled.
  if (!button || (id != kCancel && !button->IsEnabled())) return;
  dialog.EnableNonUserEvents(true);
  dialog.RaiseEvent(GuiEventButtonClicked, false, button);
}
