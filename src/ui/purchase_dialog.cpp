// The purchase dialog.
#include "ui/purchase_dialog.h"

#include <algorithm>
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/gfx_sprite.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/helpers.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "units/air_unit.h"
#include "units/id_counter.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "units/purchase_prices.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// Control ids match rows of the layout table; kFirstLevel is the first of the five level radio
// buttons, ids 746 to 750.
enum : int { kTitle = 741, kSecondRow = 742, kTabs = 743, kItemsCaption = 744, kList = 745, kFirstLevel = 746,
             kCostCaption = 751, kCost = 752, kAvailableCaption = 753, kAvailable = 754, kPicture = 755,
             kBuy = 756, kExit = 757 };
// Tab indexes follow the order in which the constructor adds the tabs; FillList treats any index
// past these as the others tab.
enum : int { kLandTab = 0, kAirTab = 1, kNavalTab = 2, kOthersTab = 3 };
constexpr int kLevelGroup = 1;
// This layout row gives the origin and cell size of the picture sheet's grid, from which
// UpdateSelection cuts one cell.
constexpr int kPictureGridRow = 57;
// The counter sits inside the tray of the picture.
constexpr int kCounterMargin = 15;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// An id outside the layout table yields a default, all-zero entry instead of a read past the
// table.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

template <typename T>
T* Find(const CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

CDXUTListBox* ItemList(const CDXUTDialog& dialog) { return Find<CDXUTListBox>(dialog, kList, kControlListBox); }

CDXUTRadioButton* LevelButton(const CDXUTDialog& dialog, int level) {
  // Level 1 maps to id 746 and level 5 to id 750.
  return Find<CDXUTRadioButton>(dialog, kFirstLevel + level - 1, kControlRadioButton);
}

// The unit type of a unit item.
int TypeOfItem(int item) {
  // Land items are their own types; item 8, for example, gives UNIT_FIGHTER + 1, and item 12 gives
  // UNIT_AIRCRAFT_CARRIER + 2.
  if (item < cDialogZakupow::kFirstAirItem) return item;
  if (item < cDialogZakupow::kFirstNavalItem) return item - cDialogZakupow::kFirstAirItem + UNIT_FIGHTER;
  return item - cDialogZakupow::kFirstNavalItem + UNIT_AIRCRAFT_CARRIER;
}

// Production time in turns, from the country's table of land, air and ship types.
int ProductionTime(const sRulesConstants& rules, int type) {
  // Rules row 154 holds land types from column 1, air types from column 8 and ships from column
  // 11, so UNIT_FIGHTER + 1 reads column 9; the checks run from ships down because the type ranges
  // are ordered.
  if (type >= UNIT_AIRCRAFT_CARRIER) return rules.Int(154, 11 + type - UNIT_AIRCRAFT_CARRIER);
  if (type >= UNIT_FIGHTER) return rules.Int(154, 8 + type - UNIT_FIGHTER);
  return rules.Int(154, 1 + type);
}

// A new unit made without taking an id of the game's counter: the prototype
// gets its id only when it is bought.
template <typename T>
std::unique_ptr<T> NewUncountedUnit(int32_t cGame::*counter) {
  // The counter is the worker's too: it is put back under the lock.
  cGameLockGuard lock;
  cGame* game = g_Game;
  // The counter's value is saved before construction and restored afterwards, so whatever the
  // constructor does to it is undone.
  const int32_t kept = game ? game->*counter : 0;
  std::unique_ptr<T> unit(new (std::nothrow) T());
  if (game) game->*counter = kept;
  // The id stays 0 until Buy assigns a real one.
  if (unit) unit->id = 0;
  return unit;
}

std::wstring PreviewName(const cCountry& country, int type) {
  // The game's own generator, so that a seeded game draws the same names.
  return country.NumberedUnitName(static_cast<int>(RandomRaw() % 90 + 10), type);
}

// A land or air unit on sale as the preview shows it: full strength (in the
// kind's own measure), in reserve, off the map.
void SetUpPrototype(cJednostka& u, const cCountry& country, int type, int level, int strength) {
  u.country = country.id;
  u.SetType(type);
  u.level = level;
  u.SetName(PreviewName(country, type));
  u.strength = strength;
  // At -1 the unit has no map position and no supply source.
  u.x = u.y = -1;
  u.actionPoints = u.startingActionPoints = 0;
  u.supplySourceX = u.supplySourceY = -1;
  u.commander = nullptr;
  u.commanderInRange = -1;
  u.inReserve = true;
  u.visibility = 6;
  u.SetSupply(country.rules.Int(48));
  u.RecalculateEffectiveness();
  // The production time is carried by the prototype and so by every copy that Buy makes.
  u.availableInTurns = ProductionTime(country.rules, type);
}

}  // namespace

// The dialog uses frame style 17, with a second rectangle taken from layout row 742.
cDialogZakupow::cDialogZakupow()
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, 17, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height) {
  // Without a game or an acting country, the prices stay zero, no prototypes are made, and Buy
  // stays disabled, because affordable requires a country.
  country = g_Game ? g_Game->controller.country : nullptr;
  if (!country) LogLine(L"ERROR: the purchase dialog was opened without an acting country");

  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("purchase_title"), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = 5;
  }
  dialog.AddTabFrameFromLayout(kTabs);
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame)) {
    const char* keys[] = {"purchase_tab_land_units", "purchase_tab_air_units", "purchase_tab_sea_units",
                          "purchase_tab_others"};
    for (int i = 0; i < 4; ++i) tabs->AddTab(Text(keys[i]), i, 0, -1);
  }
  dialog.AddStaticFromLayout(kItemsCaption, Text("purchase_items"));
  dialog.AddListBoxFromLayout(kList, 0);
  AddEditBoxWithCaption(&dialog, kCost, L"-", Text("purchase_cost_hint"), kCostCaption, Text("purchase_cost"));
  AddEditBoxWithCaption(&dialog, kAvailable, L"-", Text("purchase_available_hint"), kAvailableCaption,
                        Text("purchase_available"));
  dialog.AddButtonFromLayout(kBuy, Text("purchase_buy"), Text("purchase_buy_hint"));
  dialog.AddButtonFromLayout(kExit, Text("purchase_exit"), Text("purchase_exit_hint"));
  for (int level = 1; level <= kLevels; ++level) {
    const std::string key = "purchase_level" + std::to_string(level);
    // Only the button for selectedLevel starts checked, level 1 unless it has been changed.
    dialog.AddRadioButtonFromLayout(kFirstLevel + level - 1, kLevelGroup, Text(key.c_str()),
                                    Text((key + "_hint").c_str()), level == selectedLevel);
  }
  const sGuiLayoutEntry& p = Row(kPicture);
  // The picture is a square with the layout row's height as its side, centred across the row: for
  // width 200 and height 120 it sits at x + 40 and measures 120 by 120.
  dialog.AddImageAt(kPicture, dialog.TextureOfSlot(0), RECT{0, 0, 0, 0}, p.x + (p.width - p.height) / 2, p.y,
                    p.height, p.height);

  // The prices must exist before the tab event fills the list, since every row shows them.
  ComputePrices();
  // Fills the land list and selects its first row, as a change of tab does.
  OnGuiEvent(GuiEventTabChanged, kTabs, dialog.FindControl(kTabs));
  dialog.SetVisible(true);
}

cDialogZakupow::~cDialogZakupow() = default;

float cDialogZakupow::Price(int item, int level) const {
  // Out-of-range items, including -1 for no selection, cost 0.
  if (item < 0 || item >= kItemCount) return 0.0f;
  if (item >= kFirstNavalItem) return prices[item][0];
  // The level is clamped, so level 0 reads column 0 and level 7 reads column 4.
  return prices[item][std::clamp(level, 1, kLevels) - 1];
}

void cDialogZakupow::ComputePrices() {
  if (!country) return;
  // Naval items have a single price column; the three point items are priced separately after the
  // loop.
  for (int item = 0; item < kSmpItem; ++item) {
    const int levels = item < kFirstNavalItem ? kLevels : 1;
    for (int level = 1; level <= levels; ++level)
      prices[item][level - 1] = purchase::UnitPrice(*country, TypeOfItem(item), level);
  }
  prices[kSmpItem][0] = purchase::SmpPrice(*country);
  prices[kStpItem][0] = purchase::StpPrice(*country);
  prices[kAipItem][0] = purchase::AipPrice(*country);
}

int cDialogZakupow::AllowedLevel(int item) const {
  // This returns -1 for naval and point items and for out-of-range items. Tech index 3 caps air
  // units, 1 caps the two armoured types and 0 caps the other land types.
  if (!country || item < 0 || item >= kFirstNavalItem) return -1;
  if (item >= kFirstAirItem) return country->GetTechLevel(3);
  return country->GetTechLevel(item == UNIT_ARMOURED_DIVISION || item == UNIT_ARMOURED_CORPS ? 1 : 0);
}

int cDialogZakupow::ActiveTab() const {
  const auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame);
  // With no tab frame the dialog behaves as if on the land tab.
  return tabs ? tabs->GetActiveTab() : kLandTab;
}

void cDialogZakupow::FillList(int tab) {
  CDXUTListBox* list = ItemList(dialog);
  if (!list) return;
  list->ClearRows();
  const sRulesConstants* rules = country ? &country->rules : nullptr;
  // With no country, production times show as 0.
  auto time = [&](int type) { return rules ? ProductionTime(*rules, type) : 0; };
  auto leveled = [&](int first, int last) {
    for (int item = first; item <= last; ++item) {
      const int type = TypeOfItem(item);
      const int allowed = AllowedLevel(item);
      // Each row is semicolon-separated: name, time, then five prices, with "-" past the allowed
      // level. An allowed level of 3 ends the row with ";p1;p2;p3;-;-". The item number is stored
      // as the row's data, and OnListSelection reads it back.
      std::wstring row = text::Format(L"%s;%i", GetUnitTypeText(type), time(type));
      for (int level = 1; level <= kLevels; ++level)
        row += level <= allowed ? text::Format(L";%.2f", static_cast<double>(prices[item][level - 1])) : L";-";
      list->AppendRow(row.c_str(), item);
    }
  };
  switch (tab) {
    case kLandTab:
      list->SetColumns(7, Text("purchase_list_land_columns"), {40, 10, 10, 10, 10, 10, 10});
      leveled(0, kFirstAirItem - 1);
      break;
    case kAirTab:
      list->SetColumns(7, Text("purchase_list_air_columns"), {40, 10, 10, 10, 10, 10, 10});
      leveled(kFirstAirItem, kFirstNavalItem - 1);
      break;
    case kNavalTab:
      list->SetColumns(3, Text("purchase_list_naval_columns"), {40, 10, 10});
      for (int item = kFirstNavalItem; item < kSmpItem; ++item) {
        const int type = TypeOfItem(item);
        list->AppendRow(text::Format(L"%s;%i;%.2f", GetUnitTypeText(type), time(type),
                                     static_cast<double>(prices[item][0])).c_str(),
                        item);
      }
      break;
    // This branch covers kOthersTab and any unknown tab index.
    default: {
      list->SetColumns(2, Text("purchase_list_others_columns"), {40, 10});
      const char* keys[] = {"strat_mov_pts", "sea_trans_pts", "amph_pts"};
      for (int item = kSmpItem; item < kItemCount; ++item)
        list->AppendRow(text::Format(L"%s;%.2f", Text(keys[item - kSmpItem]), static_cast<double>(prices[item][0]))
                            .c_str(),
                        item);
      break;
    }
  }
}

void cDialogZakupow::SetLevelButtons(int highest) {
  // Every button is unchecked first, so at most one is checked afterwards.
  dialog.UncheckRadioGroup(kLevelGroup, false);
  for (int level = 1; level <= kLevels; ++level) {
    CDXUTRadioButton* button = LevelButton(dialog, level);
    if (!button) continue;
    // With -1 the buttons are hidden; with 0 they are shown but all disabled, and the early return
    // below leaves selectedLevel unchanged.
    button->Show(highest != -1);
    button->Enable(level <= highest);
  }
  if (highest < 1) return;
  // selectedLevel carries over between items, so it drops here: a level of 4 with highest 2
  // becomes 2.
  selectedLevel = std::clamp(std::min(selectedLevel, highest), 1, kLevels);
  if (CDXUTRadioButton* button = LevelButton(dialog, selectedLevel)) button->ApplyCheckedInGroup(true, false, false, false);
}

void cDialogZakupow::MakeLandPrototype(int type) {
  // Each call replaces, and so frees, the previous land prototype.
  landPrototype = NewUncountedUnit<cJednostkaLadowa>(&cGame::lastLandUnitId);
  cJednostkaLadowa* u = landPrototype.get();
  if (!u) return;
  SetUpPrototype(*u, *country, type, selectedLevel, 100);
}

void cDialogZakupow::MakeAirPrototype(int type) {
  airPrototype = NewUncountedUnit<cJednostkaLotnicza>(&cGame::lastAirUnitId);
  cJednostkaLotnicza* u = airPrototype.get();
  if (!u) return;
  // Air strength comes from rules row 14 by air type, whereas land units start at 100.
  SetUpPrototype(*u, *country, type, selectedLevel, country->rules.Int(14, 1 + type - UNIT_FIGHTER));
}

void cDialogZakupow::MakeShipPrototype(int type) {
  // Ships are built directly, with no counter saved and restored around the constructor.
  shipPrototype.reset(new (std::nothrow) cJednostkaMorska());
  cJednostkaMorska* s = shipPrototype.get();
  if (!s) return;
  s->country = country->id;
  s->SetType(type);
  s->SetName(PreviewName(*country, type));
  s->hitPoints = s->maxHitPoints = country->rules.Int(73, 1 + type - UNIT_AIRCRAFT_CARRIER);
  s->fleet = nullptr;
  s->fleetId = -1;
  s->carriedUnit = nullptr;
  s->inReserve = true;
  s->shoreBombardmentDone = s->airstrikeDone = s->reconDone = false;
  s->canBeRepaired = true;
  s->availableInTurns = ProductionTime(country->rules, type);
}

void cDialogZakupow::UpdateSelection() {
  const int tab = ActiveTab();
  const int item = selectedItem;
  const bool unitItem = item >= 0 && item < kSmpItem;
  // The picture's cell of the row-57 grid: (column, row).
  int cellColumn = 0, cellRow = 0;
  if (tab == kLandTab || tab == kAirTab) {
    // The level buttons are set first, because SetLevelButtons may lower selectedLevel, which the
    // prototypes and Price below use.
    SetLevelButtons(AllowedLevel(item));
  } else {
    SetLevelButtons(-1);
  }
  // The prototype is rebuilt on every update, including the one after a purchase, so each purchase
  // draws a new name.
  if (country && unitItem) {
    const int type = TypeOfItem(item);
    if (item < kFirstAirItem) {
      MakeLandPrototype(type);
    } else if (item < kFirstNavalItem) {
      MakeAirPrototype(type);
    } else {
      MakeShipPrototype(type);
    }
  }
  // Unit items use cell (0,0); SMP uses (1,0), STP uses (1,1) and AIP uses (0,1).
  if (item == kSmpItem) cellColumn = 1;
  if (item == kStpItem) cellColumn = cellRow = 1;
  if (item == kAipItem) cellRow = 1;
  selectionPrice = Price(item, selectedLevel);

  if (auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage)) {
    const sGuiLayoutEntry& g = Row(kPictureGridRow);
    // With a grid at x 10 and cell width 64, the STP cell starts at left 74 and one cell height
    // below g.y.
    const int left = g.x + cellColumn * g.width, top = g.y + cellRow * g.height;
    picture->sourceRect = RECT{left, top, left + g.width, top + g.height};
  }
  const double points = country ? country->productionPoints : 0.0;
  if (auto* cost = Find<CDXUTEditBox>(dialog, kCost, kControlEditBox))
    cost->SetContents(text::Format(Text("%.2f_pp"), static_cast<double>(selectionPrice)).c_str());
  if (auto* available = Find<CDXUTEditBox>(dialog, kAvailable, kControlEditBox))
    available->SetContents(text::Format(Text("%.2f_pp"), points).c_str());
  // A level above the research (none allowed at all) is never sold.
  const int allowed = AllowedLevel(item);
  // An allowed level of -1 means naval or point items, which have no level to check.
  const bool levelAllowed = allowed == -1 || selectedLevel <= allowed;
  // item >= 0 rules out an empty selection; if the price exceeds the country's points, Buy is
  // disabled.
  const bool affordable = country && item >= 0 && static_cast<double>(selectionPrice) <= points;
  if (CDXUTControl* buy = dialog.FindControl(kBuy)) buy->Enable(affordable && levelAllowed);
}

void cDialogZakupow::OnListSelection() {
  CDXUTListBox* list = ItemList(dialog);
  if (!list) return;
  // With nothing selected the first row is taken; if no row exists, selectedItem falls to -1.
  if (list->SelectedRow() < 0) list->SelectRow(0, false);
  const sListBoxItem* row = list->RowAt(list->SelectedRow());
  selectedItem = row ? row->data : -1;
  UpdateSelection();
}

void cDialogZakupow::Render(float elapsed) {
  cDialog::Render(elapsed);
  // Only unit items draw a counter; the point items show only their picture cell.
  if (selectedItem < 0 || selectedItem >= kSmpItem) return;
  const CDXUTControl* picture = dialog.FindControl(kPicture);
  Sprite* sprite = draw::SharedSprite();
  if (!picture || !sprite) return;
  // The control's position relative to the dialog plus the dialog's origin gives screen
  // coordinates, inset by 15 on each side, so a 120-wide picture yields a 90-wide counter.
  const float left = static_cast<float>(dialog.x + picture->x + kCounterMargin);
  const float top = static_cast<float>(dialog.y + picture->y + kCounterMargin);
  const float right = static_cast<float>(dialog.x + picture->x + picture->width - kCounterMargin);
  const float bottom = static_cast<float>(dialog.y + picture->y + picture->height - kCounterMargin);
  // A picture too narrow for the margins draws no counter.
  if (right <= left) return;
  sprite->Begin(SPRITE_ALPHABLEND | SPRITE_SORT_DEPTH_FRONTTOBACK);
  if (selectedItem < kFirstAirItem) {
    if (landPrototype) landPrototype->DrawCounterInRect(left, top, right, bottom);
  } else if (selectedItem < kFirstNavalItem) {
    if (airPrototype) airPrototype->DrawCounterInRect(left, top, right, bottom);
  } else if (shipPrototype) {
    shipPrototype->DrawCounterInRect(left, top, right, bottom);
  }
  sprite->End();
}

void cDialogZakupow::Buy() {
  cGame* game = g_Game;
  const int item = selectedItem;
  if (!game || !country || item < 0 || item >= kItemCount) return;
  {
    // The copy, the new id, the pool insertion and the payment all happen under one lock.
    cGameLockGuard lock(__FILE__, __LINE__);
    if (item < kFirstAirItem) {
      if (!landPrototype) return;
      // Buy copies the prototype, which stays in place for a further purchase at the same
      // settings.
      std::unique_ptr<cJednostkaLadowa> unit(new (std::nothrow) cJednostkaLadowa(*landPrototype));
      if (!unit) return;
      // Only now is an id taken from the game's counter.
      unit->id = NewLandUnitId(*game);
      // The copy gets a fresh supply and recalculated effectiveness.
      unit->SetSupply(country->rules.Int(48));
      unit->RecalculateEffectiveness();
      game->reservePool.push_back(std::move(unit));
    } else if (item < kFirstNavalItem) {
      if (!airPrototype) return;
      std::unique_ptr<cJednostkaLotnicza> unit(new (std::nothrow) cJednostkaLotnicza(*airPrototype));
      if (!unit) return;
      unit->id = NewAirUnitId(*game);
      unit->SetSupply(country->rules.Int(48));
      unit->RecalculateEffectiveness();
      game->reservePool.push_back(std::move(unit));
    } else if (item < kSmpItem) {
      if (!shipPrototype) return;
      std::unique_ptr<cJednostkaMorska> ship(new (std::nothrow) cJednostkaMorska(*shipPrototype));
      if (!ship) return;
      ship->id = NewShipId(*game);
      game->navalReservePool.push_back(std::move(ship));
    } else if (item == kSmpItem) {
      // SMP and AIP raise both the maximum and the current value by one; STP adds ten points and
      // has no maximum.
      ++country->smpMaximum;
      country->ChangeSMP(1);
    } else if (item == kStpItem) {
      country->ChangeSTP(10);
    } else {
      ++country->aipMaximum;
      country->ChangeAIP(1);
    }
    // Paid only once what it buys exists.
    country->ChangeProductionPoints(-static_cast<double>(selectionPrice));
  }
  PlayActionSound(SFX_BUYING);
  // Refreshing the selection updates the available points, the Buy button's state and the
  // prototype.
  UpdateSelection();
}

void cDialogZakupow::OnGuiEvent(UINT /*event*/, int controlId, CDXUTControl* /*control*/) {
  switch (controlId) {
    case kTabs: {
      FillList(ActiveTab());
      // After the list is refilled, the first row is selected.
      if (CDXUTListBox* list = ItemList(dialog)) list->SelectRow(0, false);
      OnListSelection();
      return;
    }
    case kList:
      OnListSelection();
      return;
    case kBuy: {
      CDXUTControl* buy = dialog.FindControl(kBuy);
      // Only an enabled Buy button buys.
      if (buy && buy->IsEnabled()) Buy();
      return;
    }
    case kExit:
      // This closes this dialog, which is the top of the dialog stack.
      CloseTopDialogs(1);
      return;
    default:
      break;
  }
  if (controlId >= kFirstLevel && controlId < kFirstLevel + kLevels) {
    // Unchecking the group's other buttons raises their events too.
    const CDXUTRadioButton* button = LevelButton(dialog, controlId - kFirstLevel + 1);
    if (!button || !button->GetChecked()) return;
    // The level follows from the id: id 748 gives level 3.
    selectedLevel = controlId - kFirstLevel + 1;
    UpdateSelection();
  }
}

void cDialogZakupow::OnKeyboard(UINT key, bool keyDown, bool) {
  if (!keyDown) return;
  // Non-user events must be enabled so that raised clicks and the selections made with true reach
  // OnGuiEvent.
  dialog.EnableNonUserEvents(true);
  auto click = [&](int id) {
    CDXUTControl* button = dialog.FindControl(id);
    if (button && button->IsEnabled()) dialog.RaiseEvent(GuiEventButtonClicked, false, button);
  };
  auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame);
  CDXUTListBox* list = ItemList(dialog);
  int level = 0;
  // The digits 1 to 5 on the top row or the numpad give a level; any other key leaves it at 0.
  if (key >= '1' && key <= '5') level = static_cast<int>(key - '0');
  if (key >= VK_NUMPAD0 + 1 && key <= VK_NUMPAD0 + 5) level = static_cast<int>(key - VK_NUMPAD0);
  switch (key) {
    case VK_RETURN: click(kBuy); break;
    case VK_ESCAPE: click(kExit); break;
    case VK_LEFT:
    case VK_RIGHT: {
      // At the first or last tab nothing happens; the tabs do not wrap around.
      const int next = tabs ? tabs->GetActiveTab() + (key == VK_LEFT ? -1 : 1) : -1;
      if (tabs && next >= 0 && next < tabs->GetTabCount()) tabs->SelectTab(next, true);
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      const int next = list ? list->SelectedRow() + (key == VK_UP ? -1 : 1) : -1;
      // Selecting with true raises the list's event, which runs OnListSelection.
      if (list && next >= 0 && next < list->GetRowCount()) list->SelectRow(next, true);
      break;
    }
    default:
      if (CDXUTRadioButton* button = level > 0 ? LevelButton(dialog, level) : nullptr;
          button && button->IsEnabled() && button->IsShown()) {
        dialog.UncheckRadioGroup(kLevelGroup, false);
        // The button is checked with events raised, so OnGuiEvent's level branch sets
        // selectedLevel.
        button->ApplyCheckedInGroup(true, false, true, true);
      }
      break;
  }
  // The dialog may be gone once Escape has been handled.
  if (key != VK_ESCAPE) dialog.EnableNonUserEvents(false);
}
