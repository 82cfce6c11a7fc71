// The unit panel: the selected unit's picture and figures, and the buttons
// through which the player renames, upgrades, disbands, undoes, ships and
// sends the unit on its missions.
#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/simple_controls.h"
#include "platform/files.h"
#include "platform/gfx_font.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/commanders_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "ui/replacement_dialog.h"
#include "ui/text_fit.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/assault_plan.h"
#include "world/city.h"
#include "world/commander.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "world/topography.h"

namespace {

// Control ids of the unit panel. Each is also the layout row that LayoutOf reads for its position.
enum : int {
  kFrame = 351, kPicture = 352,
  kNameCaption = 353, kName = 354, kRename = 355,
  kOwnerCaption = 356, kFlag = 357, kOwner = 358,
  kSizeCaption = 359, kSize = 360, kUpgrade = 361,
  kLevelCaption = 362, kLevel = 363, kLevelUp = 364,
  kSupplyCaption = 365, kSupply = 366, kSupplySource = 367,
  kApCaption = 368, kAp = 369,
  kCommanderCaption = 370, kCommander = 371, kCommanderButton = 372,
  kStrengthCaption = 373, kStrength = 374, kReplacements = 375,
  kEffectivenessCaption = 376, kEffectiveness = 377,
  kBonusCaption = 378, kBonus = 379,
  kDisband = 380, kUndo = 381, kStrategicMove = 382, kAirborne = 383, kAmphibious = 384, kSeaTransport = 385,
  kAirfight = 386, kBombard = 387, kRecon = 388, kNuclear = 390,
};

// Results of the child dialogs.
enum : int { kTextOk = 699, kTextCancel = 700, kQuestionYes = 705, kQuestionNo = 706, kReplacementsTaken = 851,
             kReplacementsClosed = 852, kCommandersClosed = 871 };

// Every Refresh resets the value fields to "-" and disables every icon button before filling them
// in for the shown unit.
constexpr int kFields[] = {kName, kOwner, kSize, kLevel, kSupply, kAp, kCommander, kStrength, kEffectiveness, kBonus};
constexpr int kIcons[] = {kRename, kUpgrade, kLevelUp, kSupplySource, kCommanderButton, kReplacements, kDisband,
                          kUndo, kStrategicMove, kAirborne, kAmphibious, kSeaTransport, kAirfight, kBombard,
                          kRecon, kNuclear};

// consts.csv rows behind the panel's figures: the turns shown by the cut-off
// text, the entrenchment factor, the replacement prices of land and air
// types.
constexpr int kCutOffTurnsRow = 137, kEntrenchmentRow = 144, kLandPriceRow = 78, kAirPriceRow = 80;

// Marks the map actions leave: every bit but the selection's, and the
// range bits a ship's loading clears.
constexpr int32_t kAllButSelection = ~kMarkSelected;
constexpr int32_t kLoadingMarks = 0x4 | 0x8 | 0x10;

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

cGame* Game() { return g_Game; }

// Null when there is no game or no acting country.
cCountry* Acting() { return g_Game ? g_Game->controller.country : nullptr; }

// One icon button, with the part of GUI.png it shows. Each source rect is a 40 by 40 square.
struct sIconRow {
  int id;
  RECT source;
};

// GUI.png's pictures of the icons, in creation order.
constexpr sIconRow kIconSources[] = {
    {kRename, {1240, 105, 1280, 145}},        {kUpgrade, {1400, 105, 1440, 145}},
    {kLevelUp, {1440, 105, 1480, 145}},       {kSupplySource, {1360, 105, 1400, 145}},
    {kCommanderButton, {1280, 105, 1320, 145}}, {kReplacements, {1320, 105, 1360, 145}},
    {kDisband, {1480, 105, 1520, 145}},       {kUndo, {1520, 105, 1560, 145}},
    {kStrategicMove, {1440, 225, 1480, 265}}, {kAirborne, {1400, 225, 1440, 265}},
    {kAmphibious, {1240, 225, 1280, 265}},    {kSeaTransport, {1320, 225, 1360, 265}},
    {kAirfight, {1520, 225, 1560, 265}},      {kBombard, {1480, 225, 1520, 265}},
    {kRecon, {1240, 345, 1280, 385}},         {kNuclear, {1360, 345, 1400, 385}},
};

// The units skin's picture folder, or none when the skin's name is no
// single folder name.
std::wstring SkinPictureFolder() {
  const std::wstring& skin = g_Settings.unitsSkin;
  // An empty folder tells the callers to skip the skin folder and use only the common one.
  if (!files::IsSafeComponent(skin)) return {};
  return L"data\\gfx\\[UnitsSkin]" + skin + L"\\Units images\\";
}

// The unit's name as a picture file name: separators and drive colons
// become '_', and a name that is still no single file name gives none.
std::wstring NamePictureFile(const std::wstring& name) {
  std::wstring file = name;
  // Example: a unit named "1st Army/North" looks for "1st Army_North.png".
  std::replace_if(file.begin(), file.end(), [](wchar_t c) { return c == L'/' || c == L'\\' || c == L':'; }, L'_');
  file += L".png";
  return files::IsSafeComponent(file) ? file : std::wstring();
}

// Loads the picture when its file exists: most units have no picture of
// their own, and the fallbacks that are missing are no error for the log.
bool LoadIfPresent(cTextureSlot& slot, const std::wstring& path) {
  bool found = false;
  // The file's existence is probed first, so a missing candidate is skipped without a failed Load.
  files::ResolvePath(path, &found);
  return found && SUCCEEDED(slot.Load(path.c_str(), 1, 1));
}

template <typename T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

}  // namespace

// Adds the picture, the ten caption and field pairs, the flag and the sixteen icon buttons, then
// preloads the default picture. The panel starts hidden.
cUnitPanel::cUnitPanel() : cPanel(kFrame, LayoutOf(kFrame)) {
  const sRect pictureAt = LayoutOf(kPicture);
  CDXUTImage* picture = nullptr;
  dialog.AddImageAt(kPicture, nullptr, RECT{0, 0, 256, 128}, pictureAt.x, pictureAt.y, pictureAt.width,
                    pictureAt.height, 0, false, &picture);
  if (picture) {
    // The picture stays hidden until Refresh gives it a texture.
    picture->Enable(true);
    picture->Show(false);
  }

  struct sField {
    int caption;
    const char* captionKey;
    int field;
    const char* hintKey;
  };
  static const sField kRows[] = {
      {kNameCaption, "unitpanel_name", kName, "unitpanel_name_hint"},
      {kOwnerCaption, "unitpanel_owner", kOwner, "unitpanel_owner_hint"},
      {kSizeCaption, "unitpanel_size", kSize, "unitpanel_size_hint"},
      {kLevelCaption, "unitpanel_level", kLevel, "unitpanel_level_hint"},
      {kSupplyCaption, "unitpanel_supply", kSupply, "unitpanel_supply_hint"},
      {kApCaption, "unitpanel_ap", kAp, "unitpanel_ap_hint"},
      {kCommanderCaption, "unitpanel_commander", kCommander, "unitpanel_commander_hint"},
      {kStrengthCaption, "unitpanel_strength", kStrength, "unitpanel_strength_hint"},
      {kEffectivenessCaption, "unitpanel_effectiveness", kEffectiveness, "unitpanel_effectiveness_hint"},
      {kBonusCaption, "unitpanel_bonus", kBonus, "unitpanel_bonus_hint"},
  };
  for (const sField& f : kRows) {
    AddEditBoxWithCaption(&dialog, f.field, L"-", Text(f.hintKey), f.caption, Text(f.captionKey));
  }
  // The name and the commander use left-aligned, vertically centered text when disabled.
  for (int id : {kName, kCommander}) {
    if (auto* e = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) e->disabledTextFormat = DT_LEFT | DT_VCENTER;
  }

  const sRect flagAt = LayoutOf(kFlag);
  const cTextureSlot& unknownFlag = g_TextureSlots[11];
  CDXUTImage* flag = nullptr;
  dialog.AddImageAt(kFlag, unknownFlag.texture(), RECT{0, 0, 128, 85}, flagAt.x, flagAt.y, flagAt.width,
                    flagAt.height, 0, false, &flag);
  if (flag) flag->Show(false);

  for (const sIconRow& icon : kIconSources) {
    const sRect at = LayoutOf(icon.id);
    CDXUTIcon* button = nullptr;
    dialog.AddIconAt(icon.id, icon.source, at.x, at.y, at.width, at.height, 0, false, &button);
    // Icons start disabled; Refresh enables the ones the shown unit may use.
    if (button) button->Enable(false);
  }

  // The picture of a unit without one of its own, ready for the first unit.
  cTextureSlot& slot = g_TextureSlots[kPictureSlot];
  const std::wstring folder = SkinPictureFolder();
  // The skin's default is tried first, then the common one. pictureFile_ records which file the
  // slot holds, so that Render and Refresh can tell when another user has loaded something else
  // into it.
  if (folder.empty() || !LoadIfPresent(slot, folder + L"default.png"))
    LoadIfPresent(slot, L"data\\gfx\\Units images\\default.png");
  pictureFile_ = slot.fileName();
  SetHidden(true);
}


// Candidates are tried in order, and for each one the skin folder before the common folder.
// Example: a unit "Guard" of type 3, level 2, country 7 tries Guard.png, 3_2_7.png, 3_2.png and
// default.png. When none loads, the slot is released and pictureFile_ cleared, so the picture is
// hidden.
bool cUnitPanel::LoadPicture(const cJednostka& unit) {
  cTextureSlot& slot = g_TextureSlots[kPictureSlot];
  std::wstring candidates[4];
  candidates[0] = NamePictureFile(unit.name);
  candidates[1] = text::Format(L"%i_%i_%i.png", unit.type, unit.level, unit.country);
  candidates[2] = text::Format(L"%i_%i.png", unit.type, unit.level);
  candidates[3] = L"default.png";
  const std::wstring folders[] = {SkinPictureFolder(), L"data\\gfx\\Units images\\"};
  for (const std::wstring& file : candidates) {
    if (file.empty()) continue;
    for (const std::wstring& folder : folders) {
      if (folder.empty()) continue;
      if (LoadIfPresent(slot, folder + file)) {
        pictureFile_ = slot.fileName();
        return true;
      }
    }
  }
  slot.Release();
  pictureFile_.clear();
  return false;
}

// Runs under the game lock and fills the panel in steps by visibility. Units outside 3 to 6 show
// nothing; visibility 3 and 4 show the picture, name, owner and flag; visibility 5 and 6 show
// every field and icon.
void cUnitPanel::Refresh() {
  cGameLockGuard lock;
  cGame* game = Game();
  const sHex* hex = game ? game->controller.selectedHex : nullptr;
  cJednostka* unit = hex ? hex->unit : nullptr;
  // OnGuiEvent compares the unit on the selected hex with this one to find a view that no longer
  // matches the map.
  selectedUnit = unit;
  auto field = [this](int id, const std::wstring& text, const std::wstring& hint) {
    if (auto* e = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) {
      e->SetContents(text.c_str());
      e->SetHint(hint.c_str());
    }
  };
  auto icon = [this](int id, bool enabled, const std::wstring& hint) {
    if (CDXUTControl* c = dialog.FindControl(id)) {
      c->Enable(enabled);
      c->SetHint(hint.c_str());
    }
  };
  auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage);
  auto* flag = Find<CDXUTImage>(dialog, kFlag, kControlImage);

  // Nothing shown first: no unit, or one the viewer cannot make out.
  const std::wstring none = Text("unitpanel_no_unit_selected");
  nameWhole_.clear();
  nameFitted_ = true;
  if (picture) picture->Show(false);
  if (flag) flag->Show(false);
  for (int id : kFields) field(id, L"-", none);
  for (int id : kIcons) icon(id, false, none);
  // The source button acts only when the supply branch below sets a city's coordinates.
  supplyTargetX = supplyTargetY = -1;
  if (!unit || unit->visibility < 3 || unit->visibility > 6) return;
  const cCountry* acting = game->controller.country;
  const bool own = acting && unit->country == acting->id;

  // The picture is loaded once per unit; again only when its slot was
  // emptied or filled by someone else meanwhile.
  cTextureSlot& slot = g_TextureSlots[kPictureSlot];
  // The unit is told apart by its category and its id together.
  if (unit->category != pictureCategory_ || unit->id != pictureId_ || slot.fileName() != pictureFile_) {
    LoadPicture(*unit);
    pictureCategory_ = unit->category;
    pictureId_ = unit->id;
  }
  if (picture) {
    picture->texture = slot.texture();
    // Without a loaded texture the picture stays hidden.
    picture->Show(slot.texture() != nullptr);
  }

  field(kName, unit->name, Text("unitpanel_name_hint"));
  nameWhole_ = unit->name;
  // The name is shortened later, by Render on the main thread.
  nameFitted_ = false;
  icon(kRename, own, Text(own ? "unitpanel_rename_hint_allowed" : "unitpanel_rename_hint_not_owned"));
  const cCountry* owner = unit->GetCountry();
  field(kOwner, owner ? owner->name : L"-", Text("unitpanel_owner_hint"));
  if (flag && owner) {
    const cTextureSlot* flagSlot = owner->GetFlagTexture();
    flag->texture = flagSlot ? flagSlot->texture() : nullptr;
    flag->Show(true);
  }
  // At visibility 3 or 4 the remaining fields keep "-" and every icon stays disabled.
  if (unit->visibility < 5) return;

  std::wstring hint;
  field(kSize, GetUnitTypeText(unit->type), Text("unitpanel_size_hint"));
  const bool upgrade = unit->CanUpgrade(&hint);
  icon(kUpgrade, upgrade, hint);
  field(kLevel, text::Format(L"%i", unit->level), Text("unitpanel_level_hint"));
  const bool levelUp = unit->CanLevelUp(&hint);
  icon(kLevelUp, levelUp, hint);

  // Supply: cut off, at peace without a source, or drawn from a city.
  std::wstring supply, supplyHint;
  bool supplyIcon = false;
  // The source hex is read only when its coordinates lie inside the map.
  const sHex* source = game->map && game->map->IsInside(unit->supplySourceX, unit->supplySourceY)
                           ? game->map->GetHex(unit->supplySourceX, unit->supplySourceY)
                           : nullptr;
  // The checks run in order: zero supply, then turns without supply, then no source coordinates
  // (peace time), then a city source. Source coordinates without a city reach the last branch.
  if (unit->supply == 0) {
    // The number of turns from the rules table is used both in the text and as the count for the
    // hint's wording.
    const int turns = game->rules.Int(kCutOffTurnsRow);
    supply = text::Format(Text("unitpanel_supply_out_of_supply_more"), turns);
    supplyHint = FormatCountedTextOf("unitpanel_supply_out_of_supply_more_hint", turns, turns);
  } else if (unit->turnsWithoutSupply > 0) {
    supply = text::Format(Text("unitpanel_supply_out_of_supply"), unit->turnsWithoutSupply);
    supplyHint =
        FormatCountedTextOf("unitpanel_supply_out_of_supply_hint", unit->turnsWithoutSupply, unit->turnsWithoutSupply);
  } else if (unit->supplySourceX == -1 || unit->supplySourceY == -1) {
    supply = text::Format(Text("unitpanel_supply_peace_time"), unit->supply);
    supplyHint = text::Format(Text("unitpanel_supply_peace_time_hint"), unit->supply);
  } else if (source && source->city) {
    supplyIcon = true;
    supplyTargetX = unit->supplySourceX;
    supplyTargetY = unit->supplySourceY;
    supply = text::Format(Text("unitpanel_supply_value_from_city"), unit->supply, source->city->name);
    supplyHint = text::Format(Text("unitpanel_supply_value_from_city_hint"), unit->supply, source->city->name);
  } else {
    supply = L"-! BUG !-";
    supplyHint = text::Format(L"No city at given coordinates (%i, %i)", unit->supplySourceX, unit->supplySourceY);
  }
  field(kSupply, supply, supplyHint);
  // With no city source, the disabled button's hint explains the supply state instead.
  icon(kSupplySource, supplyIcon, supplyIcon ? std::wstring(Text("unitpanel_supply_icon_hint")) : supplyHint);

  const bool land = unit->category == UNIT_CATEGORY_LAND;
  std::wstring ap = text::Format(L"%i", unit->actionPoints), apHint = Text("unitpanel_ap_hint");
  // Only land units can be frozen. A counter above 9999 reads as unknown, 1 to 9999 shows the
  // count, and 0 shows the action points.
  if (land && unit->freezeCounter > 9999) {
    ap = Text("unitpanel_ap_frozen_unknown");
    apHint = Text("unitpanel_ap_frozen_unknown_hint");
  } else if (land && unit->freezeCounter > 0) {
    ap = text::Format(Text("unitpanel_ap_frozen"), unit->freezeCounter);
    apHint = FormatCountedTextOf("unitpanel_ap_frozen_hint", unit->freezeCounter, unit->freezeCounter);
  }
  field(kAp, ap, apHint);
  std::wstring bonus = L"-";
  if (const auto* landUnit = land ? static_cast<const cJednostkaLadowa*>(unit) : nullptr) {
    const float factor = unit->Rules().Float(kEntrenchmentRow);
    // The bonus is entrenchment times the rules factor, truncated. Example: entrenchment 3 and
    // factor 1.5 give 4.
    bonus = text::Format(L"%i", static_cast<int>(static_cast<float>(landUnit->entrenchment) * factor));
  }
  field(kBonus, bonus, Text("unitpanel_bonus_hint"));

  std::wstring commander = L"-";
  // A unit's own commander is shown plain; a commander that is only in range is shown in brackets,
  // and only when commanderInRange is at least 1.
  if (const cCommander* c = unit->commander) {
    commander = text::Format(L"%s (%i/%i)", c->name, c->skill, c->experience);
  } else if (unit->commanderInRange >= 1) {
    if (const cCommander* inRange = unit->GetCommanderInRange())
      commander = text::Format(L"[ %s (%i/%i) ]", inRange->name, inRange->skill, inRange->experience);
  }
  field(kCommander, commander, Text("unitpanel_commander_hint"));
  icon(kCommanderButton, true, Text("unitpanel_commander_icon_hint"));

  const float points = unit->GetStrengthPoints(), maxPoints = unit->GetMaxStrengthPoints();
  // A maximum of 0 gives 0%. Example: 6.0 of 8.0 points gives "6.0(75%) - [e]", where e is the
  // effective strength.
  const double percent = maxPoints > 0.0f ? static_cast<double>(points) / maxPoints * 100.0 : 0.0;
  field(kStrength, text::Format(L"%.1f(%.f%%) - [%.1f]", points, percent, unit->GetEffectiveStrengthPoints()),
        Text("unitpanel_strength_hint"));
  const bool reinforce = unit->CanReinforce(&hint);
  icon(kReplacements, reinforce, hint);
  std::wstring effectivenessHint;
  unit->FormatEffectivenessHint(effectivenessHint);
  field(kEffectiveness, text::Format(L"%i", unit->effectiveness), effectivenessHint);

  // Undo is enabled only when the last recorded move belongs to this unit and that move found no
  // enemy.
  const sMoveUndoRecord& undo = game->controller.undo;
  if (!undo.unit) {
    icon(kUndo, false, Text("unitpanel_undo_move_icon_hint_no_undo_possible"));
  } else if (undo.unit != unit) {
    icon(kUndo, false, Text("unitpanel_undo_move_icon_hint_wrong_unit_selected"));
  } else if (unit->enemySpotted) {
    icon(kUndo, false, Text("unitpanel_undo_move_icon_hint_enemy_unit_discovered"));
  } else {
    icon(kUndo, true, Text("unitpanel_undo_move_icon_hint"));
  }

  struct sCheck {
    int id;
    bool (cJednostka::*check)(std::wstring*);
  };
  // Each check fills in the reason for its answer. The hint is cleared before every check so that
  // an earlier reason does not carry over.
  static const sCheck kChecks[] = {
      {kStrategicMove, &cJednostka::CanMoveStrategically}, {kAirborne, &cJednostka::CanAirborneAssault},
      {kSeaTransport, &cJednostka::CanSeaTransport},       {kAmphibious, &cJednostka::CanAmphibiousTransport},
      {kAirfight, &cJednostka::CanAirfight},               {kBombard, &cJednostka::CanBombard},
      {kNuclear, &cJednostka::CanNuclearStrike},           {kRecon, &cJednostka::CanAirRecon},
  };
  for (const sCheck& c : kChecks) {
    hint.clear();
    const bool allowed = (unit->*c.check)(&hint);
    icon(c.id, allowed, hint);
  }
  // Disband is always enabled here; for a foreign unit the loop below turns it off again.
  icon(kDisband, true, Text("unitpanel_disband_icon_hint"));

  // For a foreign unit every icon is disabled with the not-owned hint, overriding the checks
  // above, while the fields stay visible.
  if (!own) {
    for (int id : kIcons) icon(id, false, Text("unitpanel_not_owned_unit"));
  }
}

// Shortens the name to the width of the edit box's text rect. When it was shortened, the full name
// goes at the top of the hint.
void cUnitPanel::FitName() {
  auto* box = Find<CDXUTEditBox>(dialog, kName, kControlEditBox);
  sGuiElement* element = box ? box->GetElement(0) : nullptr;
  Font* font = element ? dialog.FontOfSlot(element->fontSlot) : nullptr;
  // No font before the device: measured at a later frame.
  if (!font) return;
  // The flag is set before measuring, so the name is fitted only once per Refresh even when it
  // already fits.
  nameFitted_ = true;
  const int room = box->textRect.right - box->textRect.left;
  const std::wstring fitted = FitTextToWidth(*font, nameWhole_, room);
  // A name that fits keeps the contents and hint that Refresh set.
  if (fitted == nameWhole_) return;
  box->SetContents(fitted.c_str());
  const std::wstring hint = nameWhole_ + L"\n" + Text("unitpanel_name_hint");
  box->SetHint(hint.c_str());
}

void cUnitPanel::Render(float elapsed) {
  if (hidden) return;
  // Measured here, on the main thread, where the fonts live: the worker
  // refreshes the panel too.
  if (!nameFitted_) FitName();
  if (auto* picture = Find<CDXUTImage>(dialog, kPicture, kControlImage)) {
    const cTextureSlot& slot = g_TextureSlots[kPictureSlot];
    // The slot is shared, so the picture uses it only while it still holds this panel's file.
    picture->texture = slot.fileName() == pictureFile_ ? slot.texture() : nullptr;
  }
  cPanel::Render(elapsed);
}

// Removes the selected unit from the assault plan when it is an attacker there. Removing the last
// attacker deletes the plan, and the odds are updated after every removal.
void cUnitPanel::RemoveFromAssaultPlan() {
  cGame* game = Game();
  sAssaultPlan* plan = game ? game->controller.assaultPlan.get() : nullptr;
  if (!plan || !selectedUnit || !plan->IsAttacker(selectedUnit)) return;
  plan->RemoveAttacker(selectedUnit);
  if (plan->CountAttackers() == 0) {
    LogLine(L"Player action: Last unit removed from assault plan / assault plan canceled");
    game->controller.DeleteAssaultPlan();
  }
  GameScreens().UpdateAttackOdds();
}

// A child counts as open while a dialog with its serial is on the modal stack. Once it is gone,
// pendingChild is cleared, so a lost result cannot block later actions.
bool cUnitPanel::WaitingForChild() {
  if (pendingChild == kNoChild) return false;
  cGameLockGuard lock;
  for (const cDialog* d : ModalDialogStack) {
    if (d && d->Serial() == childSerial_) return true;
  }
  pendingChild = kNoChild;
  return false;
}

// The owner is set so that the child's result comes back to OnGuiEvent. A serial of 0 from
// PushDialog leaves nothing pending, and a null child from a failed allocation is ignored.
void cUnitPanel::OpenChild(cDialog* child, int kind) {
  if (!child) return;
  child->owner = this;
  childSerial_ = PushDialog(child, 0);
  pendingChild = childSerial_ ? kind : kNoChild;
}

// Callers reach this only after OnGuiEvent checked that the game exists. Every bit except the
// selection's is cleared before the new order mode is set.
void cUnitPanel::PrepareOrder(int mode) {
  RemoveFromAssaultPlan();
  cGame* game = Game();
  if (game->map) game->map->ClearMarks(kAllButSelection, true);
  game->controller.SetOrderMode(mode);
}

// The refund is half the strength points times the replacement price, from the acting country's
// rules. Example: 4 points at a price of 10 give 20. Land types use column 2 plus their land
// column; air types from fighter to strategic bomber use column 2 plus their offset; other units
// get 0.
double DisbandRefund(cJednostka& unit, const cCountry& acting) {
  float price = 0.0f;
  if (unit.category == UNIT_CATEGORY_LAND) {
    const int column = unittype::LandColumn(unit.type);
    if (column >= 0) price = acting.rules.Float(kLandPriceRow, 2 + column);
  } else if (unit.category == UNIT_CATEGORY_AIR && unit.type >= UNIT_FIGHTER && unit.type <= UNIT_STRATEGIC_BOMBER) {
    price = acting.rules.Float(kAirPriceRow, 2 + unit.type - UNIT_FIGHTER);
  }
  return static_cast<double>(unit.GetStrengthPoints() * 0.5f * price);
}

void cUnitPanel::Disband(cJednostka& unit) {
  cGame* game = Game();
  cCountry* acting = game->controller.country;
  const double refund = acting ? DisbandRefund(unit, *acting) : 0.0;
  // The refund is priced by the acting country but goes to the unit's owner.
  if (cCountry* owner = unit.GetCountry()) owner->ChangeProductionPoints(refund);
  // Kill deletes the unit and lets every holder of it go; the panel's view
  // of it goes first.
  selectedUnit = nullptr;
  unit.Kill();
  game->controller.ClearSelection();
}

// Requires an acting country, a friendly port in or next to the unit's hex, and a sea graph node
// at that port; each missing step is logged and returns false. After boarding, the selection is
// cleared and the acting country's naval visibility is recalculated.
bool LoadUnitOntoShip(cJednostkaLadowa& unit, bool amphibious) {
  cGame* game = Game();
  cCountry* acting = game ? game->controller.country : nullptr;
  if (!acting) return false;
  int portX = -1, portY = -1;
  if (!unit.FindAdjacentFriendlyPort(portX, portY)) {
    LogLine(L"ERROR! Unit tries to load into transport but isn't in or near friendle port");
    return false;
  }
  const int nodeId = game->seaGraph.FindNodeAtMainHex(portX, portY);
  if (!game->seaGraph.GetNode(nodeId)) {
    LogF(L"ERROR! While loading unit to transporter or amphibious, there is no port at coordinates %i %i", portX,
         portY);
    return false;
  }
  if (!unit.BoardShipFromPanel(amphibious ? UNIT_AMPHIBIOUS_SHIP : UNIT_CARGO_SHIP, nodeId, acting->id)) return false;
  game->controller.ClearSelection();
  game->seaGraph.CalculateNavalVisibilityAll(acting->id, false);
  return true;
}

cDialog* OpenReplacementDialog(cJednostka* unit) { return cDialogUzupelnien::Create(unit); }

// Handles child results first, which come as control ids, then the panel's own buttons.
void cUnitPanel::OnGuiEvent(UINT /*event*/, int controlId, CDXUTControl* /*control*/) {
  cGame* game = Game();
  if (!game) return;
  // A unit killed or moved since the last Refresh is never acted on: the
  // unit is the one on the selected hex now, and a button of a view that
  // no longer stands only refreshes it.
  const sHex* hex = game->controller.selectedHex;
  cJednostka* const current = hex ? hex->unit : nullptr;
  const bool stale = current != selectedUnit;
  selectedUnit = current;
  // The results of the child dialogs.
  switch (controlId) {
    case kTextOk:
      // A result counts only when it matches the kind of child this panel opened.
      if (pendingChild != kRenameChild) return;
      pendingChild = kNoChild;
      if (selectedUnit) {
        cGameLockGuard lock;
        // g_DialogEnteredText holds the text the child dialog accepted; the name is changed under
        // the game lock.
        selectedUnit->SetName(g_DialogEnteredText);
      }
      Refresh();
      return;
    // Cancel and No clear whatever child was pending.
    case kTextCancel:
    case kQuestionNo:
      pendingChild = kNoChild;
      return;
    case kCommandersClosed:
      if (pendingChild != kCommanderChild) return;
      pendingChild = kNoChild;
      Refresh();
      return;
    case kReplacementsTaken:
    case kReplacementsClosed:
      if (pendingChild != kReplacementChild) return;
      pendingChild = kNoChild;
      // Taking replacements ends any order and clears its marks; simply closing the dialog only
      // refreshes.
      if (controlId == kReplacementsTaken) {
        game->controller.SetOrderMode(ORDER_NONE);
        if (game->map) game->map->ClearMarks(kAllButSelection, true);
      }
      Refresh();
      return;
    case kQuestionYes: {
      if (pendingChild != kDisbandChild) return;
      // The unit leaves the assault plan before it is disbanded, and pendingChild is cleared
      // before Disband runs.
      RemoveFromAssaultPlan();
      pendingChild = kNoChild;
      if (selectedUnit) Disband(*selectedUnit);
      return;
    }
    default:
      break;
  }

  // The buttons: a disabled one (a foreign unit's, or an action the unit may
  // not take) never acts, whoever raised the event.
  CDXUTControl* button = dialog.FindControl(controlId);
  // The picture and the flag are images, not buttons.
  if (!button || !button->IsEnabled() || controlId == kPicture || controlId == kFlag) return;
  // When the unit on the hex changed since the last Refresh, the click only refreshes the panel.
  if (stale) {
    Refresh();
    return;
  }
  cJednostka* unit = selectedUnit;
  if (!unit) return;
  // Actions that open a child or start an order wait while a child is open. Upgrade, level up, the
  // supply source, undo and strategic move do not check this.
  const bool idle = !WaitingForChild();
  auto* air = unit->category == UNIT_CATEGORY_AIR ? static_cast<cJednostkaLotnicza*>(unit) : nullptr;
  auto* land = unit->category == UNIT_CATEGORY_LAND ? static_cast<cJednostkaLadowa*>(unit) : nullptr;
  switch (controlId) {
    case kRename:
      if (!idle) return;
      if (auto* input = new (std::nothrow) cDialogPobraniaTekstu(
              Text("rename_title"), text::Format(Text("rename_label_%s"), unit->name).c_str(), unit->name.c_str())) {
        // The name is written into the units table.
        input->KeepToTableName();
        OpenChild(input, kRenameChild);
      }
      return;
    case kUpgrade:
      unit->Upgrade();
      RemoveFromAssaultPlan();
      Refresh();
      return;
    case kLevelUp:
      unit->LevelUp();
      RemoveFromAssaultPlan();
      Refresh();
      return;
    case kSupplySource: {
      // The coordinates come from the last Refresh; they are -1 unless the unit draws supply from
      // a city.
      const int x = supplyTargetX, y = supplyTargetY;
      if (x < 0 || y < 0) return;
      // Looking at the source is no order of the unit: whatever it was
      // ordered goes, as at a turn's start, before the city is selected.
      game->controller.CancelOrder();
      if (game->map) game->map->CenterAtHex(x, y);
      game->controller.SelectHex(x, y);
      return;
    }
    case kCommanderButton:
      if (!idle) return;
      RemoveFromAssaultPlan();
      OpenChild(cDialogDowodcow::Create(unit), kCommanderChild);
      return;
    case kReplacements:
      if (!idle) return;
      RemoveFromAssaultPlan();
      OpenChild(OpenReplacementDialog(unit), kReplacementChild);
      return;
    case kDisband:
      if (!idle) return;
      OpenChild(new (std::nothrow) cDialogPotwierdzenia(
                    Text("disband_title"), text::Format(Text("disband_question_%s"), unit->name).c_str(),
                    Text("disband_yes"), Text("disband_yes_hint"), Text("disband_no"), Text("disband_no_hint")),
                kDisbandChild);
      return;
    case kUndo:
      RemoveFromAssaultPlan();
      // After the undo, the acting country's view of units is recalculated.
      game->controller.undo.UndoLastMove(unit);
      if (cCountry* acting = Acting()) acting->RecalculateUnitsVisibility();
      return;
    case kStrategicMove:
      PrepareOrder(ORDER_STRATEGIC_MOVE);
      // Destinations are marked only when the game has a strategic moves manager.
      if (game->strategicMovesManager) game->strategicMovesManager->MarkStrategicMoveDestinations(unit);
      return;
    case kAirborne:
      if (!idle) return;
      PrepareOrder(ORDER_AIRBORNE_ASSAULT);
      cJednostkaLotnicza::MarkOperationalRangeOf(*unit);
      return;
    case kAirfight:
      // Air orders need an air unit; for any other category the click does nothing.
      if (!idle || !air) return;
      PrepareOrder(ORDER_AIR_FIGHT);
      air->MarkAirfightTargets(true);
      return;
    case kBombard:
      if (!idle || !air) return;
      PrepareOrder(ORDER_AIR_BOMBARDMENT);
      air->MarkBombardmentTargets(true);
      return;
    case kNuclear:
      if (!idle || !air) return;
      PrepareOrder(ORDER_NUCLEAR_BOMBARDMENT);
      air->MarkNuclearTargets(true);
      return;
    case kRecon:
      if (!idle || !air) return;
      PrepareOrder(ORDER_RECON);
      air->MarkReconTargets(true);
      return;
    case kSeaTransport:
    case kAmphibious:
      if (!idle || !land) return;
      RemoveFromAssaultPlan();
      // The loading marks are cleared before the unit tries to board, whether or not boarding
      // succeeds.
      if (game->map) game->map->ClearMarks(kLoadingMarks, true);
      LoadUnitOntoShip(*land, controlId == kAmphibious);
      // Boarding ends the unit's move order, aboard or not: its marks went.
      game->controller.SetOrderMode(ORDER_NONE);
      return;
    default:
      return;
  }
}
