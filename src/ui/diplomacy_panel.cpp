// The diplomacy panel: the selected hex's country, and the diplomatic
// actions of the acting country on it or on itself.
#include <new>
#include <string>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "rules/diplomacy.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "ui/elections_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/relations.h"

namespace {

// Control ids of the panel. Each caption id is one below its field's id. The *FromLayout calls and
// LayoutOf also use them as layout rows.
enum : int {
  kFrame = 601, kDeclareWar = 602, kPressure = 603, kCoup = 604, kDelayEntry = 605, kHasteEntry = 606,
  kElections = 607, kOrientation = 608,
  kCountryCaption = 609, kFlag = 610, kCountry = 611, kUnrestCaption = 612, kUnrest = 613,
  kWarEconomyCaption = 614, kWarEconomy = 615, kAllianceCaption = 616, kAlliance = 617,
  kEntryCaption = 618, kEntry = 619, kOrientationCaption = 620, kOrientationField = 621,
  kZoneCaption = 622, kZone = 623, kStrengthCaption = 624, kStrength = 625, kWarWithCaption = 626, kWarWith = 627,
};
// Answers of the question dialog.
enum : int { kYes = 705, kNo = 706 };
// The message box: its layout rows, and the second rectangle every game
// message box takes.
constexpr int kMessageBoxLayout = 684, kMessageBoxSecondRow = 680;

// Foreign buttons act on another country, own buttons on the acting country itself. Refresh shows
// one group and hides the other.
constexpr int kForeignButtons[] = {kDeclareWar, kPressure, kCoup};
constexpr int kOwnButtons[] = {kDelayEntry, kHasteEntry, kElections, kOrientation};
// The fields Refresh resets to "-" when no country is shown.
constexpr int kFields[] = {kCountry, kUnrest, kWarEconomy, kAlliance, kEntry, kOrientationField, kZone, kStrength};

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

template <typename T>
T* Find(const CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

std::wstring AllianceText(int alliance) {
  static const char* const kKeys[] = {"diplomacy_country_neutral",        "diplomacy_country_allies",
                                      "diplomacy_country_axis",           "diplomacy_country_comintern",
                                      "diplomacy_country_allies_leader",  "diplomacy_country_axis_leader",
                                      "diplomacy_country_comintern_leader"};
  // The index is the alliance value. Any value outside 0..6 shows "-".
  return alliance >= 0 && alliance <= 6 ? Text(kKeys[alliance]) : L"-";
}

// The result of a war declaration by its case; empty for none.
std::wstring WarResultText(int warCase, const cCountry& acting, const cCountry& shown) {
  const std::wstring& a = acting.name;
  const std::wstring& s = shown.name;
  // The shown country's target-alliance text, used by cases 2, 5 and 6.
  const std::wstring t = shown.GetTargetAllianceText(false);
  switch (warCase) {
    case 1: return text::Format(Text("diplomacy_country_declare_war_on_country"), a, s);
    case 2: return text::Format(Text("diplomacy_country_declare_war_on_country_country_join_alliance"), a, s, s, t);
    case 3: return text::Format(Text("diplomacy_country_declare_war_on_alliance"), a, shown.GetAllianceText(false));
    case 4:
      return text::Format(Text("diplomacy_country_declare_war_on_country_all_alliance_countries_at_war_with_country"), a,
                          s, acting.GetAllianceText(false), s);
    case 5:
      return text::Format(
          Text("diplomacy_country_declare_war_on_country_country_join_alliance_alliance_at_war_with_alliance"), a, s, s,
          t, t, acting.GetAllianceText(false));
    case 6:
      return text::Format(Text("diplomacy_country_declare_war_on_country_alliance_at_war_with_alliance"), a, s, t,
                          acting.GetAllianceText(false));
    // Any other case, 0 included, gives an empty text, and ShowResult then shows nothing.
    default: return {};
  }
}

}  // namespace

// Builds every control once. Refresh later fills them and decides which buttons show.
cDiplomacyPanel::cDiplomacyPanel() : cPanel(kFrame, LayoutOf(kFrame)) {
  struct sField {
    int caption;
    const char* captionKey;
    int field;
    const char* hintKey;
  };
  static const sField kRows[] = {
      {kCountryCaption, "panel_diplo_country", kCountry, "panel_diplo_country_hint"},
      {kUnrestCaption, "panel_diplo_social_unrest", kUnrest, "panel_diplo_social_unrest_hint"},
      {kWarEconomyCaption, "panel_diplo_war_economy", kWarEconomy, "panel_diplo_war_economy_hint"},
      {kAllianceCaption, "panel_diplo_alliance", kAlliance, "panel_diplo_alliance_hint"},
      {kEntryCaption, "panel_diplo_alliance_entry", kEntry, "panel_diplo_alliance_entry_hint"},
      {kOrientationCaption, "panel_diplo_orientation", kOrientationField, "panel_diplo_orientation_hint"},
      {kZoneCaption, "panel_diplo_zone_of_influence", kZone, "panel_diplo_zone_of_influence_hint"},
      {kStrengthCaption, "panel_diplo_political_strength", kStrength, "panel_diplo_political_strength_hint"},
  };
  // Each row adds a captioned edit box starting at "-", the same text Refresh puts back when no
  // country is shown.
  for (const sField& f : kRows)
    AddEditBoxWithCaption(&dialog, f.field, L"-", Text(f.hintKey), f.caption, Text(f.captionKey));
  if (auto* name = Find<CDXUTEditBox>(dialog, kCountry, kControlEditBox)) name->disabledTextFormat = DT_LEFT | DT_VCENTER;

  const sRect flagAt = LayoutOf(kFlag);
  CDXUTImage* flag = nullptr;
  dialog.AddImageAt(kFlag, nullptr, RECT{0, 0, 128, 85}, flagAt.x, flagAt.y, flagAt.width, flagAt.height, 0, false,
                    &flag);
  if (flag) {
    flag->Enable(true);  // so that its hint shows
    flag->SetHint(Text("panel_diplo_flag_hint"));
    // The flag stays hidden until Refresh has a country to show.
    flag->Show(false);
  }
  dialog.AddStaticFromLayout(kWarWithCaption, Text("panel_diplo_war_with"));
  dialog.AddListBoxFromLayout(kWarWith, 0);

  static const struct {
    int id;
    const char* key;
    const char* hint;
  } kButtons[] = {
      {kDeclareWar, "panel_diplo_declare_war", "panel_diplo_declare_war_hint"},
      {kPressure, "panel_diplo_extern_pressure", "panel_diplo_extern_pressure_hint"},
      {kCoup, "panel_diplo_coupdetat", "panel_diplo_coupdetat_hint"},
      {kDelayEntry, "panel_diplo_lower_war_entry", "panel_diplo_lower_war_entry_hint"},
      {kHasteEntry, "panel_diplo_rise_war_entry", "panel_diplo_rise_war_entry_hint"},
      {kElections, "panel_diplo_elections", "panel_diplo_elections_hint"},
      {kOrientation, "panel_diplo_change_orientation", "panel_diplo_change_orientation_hint"},
  };
  // All seven buttons are added here. Refresh shows the own or the foreign group.
  for (const auto& b : kButtons) dialog.AddButtonFromLayout(b.id, Text(b.key), Text(b.hint));
  // The side panels start hidden; their toggles on the information bar show them.
  SetHidden(true);
  // Fills the panel from the current selection at once, even though it starts hidden.
  Refresh();
}

void cDiplomacyPanel::Refresh() {
  // Held for the whole refresh, since it reads g_Game, the selected hex, the countries and the
  // relations.
  cGameLockGuard lock;
  cGame* game = g_Game;
  const sHex* hex = game ? game->controller.selectedHex : nullptr;
  // A hex controller of 0 means no country, so the panel falls back to its empty state.
  shownCountry = hex && hex->controller != 0 ? game->GetCountry(hex->controller) : nullptr;
  actingCountry = game ? game->controller.country : nullptr;

  auto field = [this](int id, const std::wstring& text) {
    if (auto* e = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) e->SetContents(text.c_str());
  };
  // A null hint leaves the control's previous hint in place.
  auto button = [this](int id, bool shown, bool enabled, const std::wstring* hint) {
    CDXUTControl* c = dialog.FindControl(id);
    if (!c) return;
    c->Show(shown);
    c->Enable(enabled);
    if (hint) c->SetHint(hint->c_str());
  };
  auto* flag = Find<CDXUTImage>(dialog, kFlag, kControlImage);
  auto* wars = Find<CDXUTListBox>(dialog, kWarWith, kControlListBox);
  // Emptied first so rows from an earlier country never remain, even when no country is shown.
  if (wars) wars->ClearRows();

  const cCountry* shown = shownCountry;
  if (!shown) {
    for (int id : kForeignButtons) button(id, false, false, nullptr);
    for (int id : kOwnButtons) button(id, false, false, nullptr);
    if (flag) flag->Show(false);
    for (int id : kFields) field(id, L"-");
    return;
  }

  if (flag) {
    const cTextureSlot* slot = shown->GetFlagTexture();
    flag->texture = slot ? slot->texture() : nullptr;
    flag->Show(true);
  }
  field(kCountry, shown->name);
  field(kUnrest, text::Format(L"%.1f%%", static_cast<double>(shown->socialUnrest)));
  field(kWarEconomy, text::Format(L"%.1f%%", static_cast<double>(shown->warEconomy)));
  field(kAlliance, AllianceText(shown->alliance));
  field(kEntry, text::Format(L"%i", shown->allianceEntry));
  field(kOrientationField, shown->GetOrientationText(true));
  field(kZone, shown->GetZoneOfInfluenceText(true));
  field(kStrength, text::Format(L"%i", shown->politicalStrength));

  const int count = static_cast<int>(game->countries.size());
  // Country ids are 1-based: id n is countries[n-1]. A row is added for each active country at war
  // with the shown one, and the row carries that country's id.
  for (int other = 1; wars && other <= count; ++other) {
    const cCountry* c = game->countries[static_cast<size_t>(other) - 1];
    if (other == shown->id || !c->isActive || !game->relations.IsAtWar(shown->id, other)) continue;
    wars->AppendRow(c->name.c_str(), other);
  }

  // With no acting country, 0 is passed to the checks as its id.
  const int acting = actingCountry ? actingCountry->id : 0;
  std::wstring hint;
  // Viewing its own country, the acting country gets the four own actions. Viewing any other, it
  // gets the three foreign ones.
  if (shown == actingCountry) {
    for (int id : kForeignButtons) button(id, false, false, nullptr);
    // Each Can* check fills hint, and that text becomes the button's hint whether or not the
    // action is allowed.
    bool allowed = CanDelayWarEntry(acting, hint);
    button(kDelayEntry, true, allowed, &hint);
    allowed = CanHasteWarEntry(acting, hint);
    button(kHasteEntry, true, allowed, &hint);
    allowed = CanHoldElections(acting, hint);
    button(kElections, true, allowed, &hint);
    allowed = CanChangeOrientation(acting, hint);
    button(kOrientation, true, allowed, &hint);
  } else {
    for (int id : kOwnButtons) button(id, false, false, nullptr);
    bool allowed = CanDeclareWarOnCountry(acting, shown->id, hint);
    button(kDeclareWar, true, allowed, &hint);
    allowed = CanExertPressure(acting, shown->id, hint);
    button(kPressure, true, allowed, &hint);
    allowed = CanStageCoupDetat(acting, shown->id, hint);
    button(kCoup, true, allowed, &hint);
  }
}

bool cDiplomacyPanel::ChoicePending() {
  // Returns early without the lock when nothing is pending.
  if (pendingChoice == kNoChoice) return false;
  cGameLockGuard lock;
  // A choice stays pending only while its child, matched by serial, is still stacked. Once the
  // child has gone without an answer, the pending kind is cleared here, so the buttons work again.
  for (const cDialog* d : ModalDialogStack) {
    if (d && d->Serial() == childSerial_) return true;
  }
  pendingChoice = kNoChoice;
  return false;
}

void cDiplomacyPanel::OpenChoice(cDialog* child, int kind) {
  if (!child) return;
  // cDialogWyborow raises its answer on the owner's dialog. It reaches this panel's OnGuiEvent as
  // kCancel or as an orientation 0..5.
  child->owner = this;
  childSerial_ = PushDialog(child, 0);
  // A zero serial leaves nothing pending.
  pendingChoice = childSerial_ ? kind : kNoChoice;
}

void cDiplomacyPanel::ShowResult(const std::wstring& title, const std::wstring& body, bool belowTop) {
  // An empty result, such as the text for war case 0, shows no box.
  if (body.empty()) return;
  const sRect second = LayoutOf(kMessageBoxSecondRow);
  auto* box = new (std::nothrow)
      cDialogTekstowy(body.c_str(), title.c_str(), kMessageBoxLayout, second.x, second.y, second.width, second.height, 0);
  // The answering dialog is still on top when its answer arrives, and it closes its top right
  // after. belowTop (-1) puts the box under it, so that close removes the answering dialog and not
  // the result.
  if (box) PushDialog(box, belowTop ? -1 : 0);
}

bool cDiplomacyPanel::ButtonAllowed(int id) {
  // Refreshes first, so the click is judged against the current selection and rules rather than
  // what was on screen.
  Refresh();
  CDXUTControl* c = dialog.FindControl(id);
  return c && c->visible && c->IsEnabled() && actingCountry && shownCountry;
}

void cDiplomacyPanel::OnGuiEvent(UINT /*event*/, int controlId, CDXUTControl* /*control*/) {
  if (!g_Game) return;
  std::wstring result;
  switch (controlId) {
    case kDeclareWar: {
      // A button of a view that no longer stands (its check fails now) does nothing.
      if (ChoicePending() || !ButtonAllowed(kDeclareWar)) return;
      auto* question = new (std::nothrow) cDialogPotwierdzenia(
          Text("diplomacy_declare_war_title"),
          text::Format(Text("diplomacy_declare_war_on_country_question"), shownCountry->name).c_str(),
          Text("diplomacy_declare_war_yes"), Text("diplomacy_declare_war_yes_hint"), Text("diplomacy_declare_war_no"),
          Text("diplomacy_declare_war_no_hint"));
      OpenChoice(question, kWarQuestion);
      break;
    }
    case kYes:
      // Acts only when the war question is the pending choice. A kYes at any other time does
      // nothing, but it still clears the pending choice.
      if (pendingChoice == kWarQuestion && actingCountry && shownCountry) {
        // The case returned selects the result text through WarResultText.
        const int warCase = DeclareWarOnCountry(actingCountry->id, shownCountry->id, true);
        ShowResult(text::Format(Text("diplomacy_declare_war_result_title"), shownCountry->name),
                   WarResultText(warCase, *actingCountry, *shownCountry), true);
      }
      pendingChoice = kNoChoice;
      break;
    case kNo:
    // cDialogWyborow's cancel arrives here as its kCancel. Like No, it only clears the pending
    // choice.
    case cDialogWyborow::kCancel:
      pendingChoice = kNoChoice;
      break;
    case kPressure:
    case kCoup:
    case kDelayEntry:
    case kHasteEntry:
    case kElections:
    case kOrientation: {
      if (ChoicePending() || !ButtonAllowed(controlId)) return;
      // ButtonAllowed has just checked that both countries are set.
      const int acting = actingCountry->id, shown = shownCountry->id;
      if (controlId == kPressure) {
        ExertPressure(acting, shown, result);
        ShowResult(Text("diplomacy_extern_pressure_result_title"), result, false);
      } else if (controlId == kCoup) {
        StageCoupDetat(acting, shown, result);
        ShowResult(Text("diplomacy_coup_detat_result_title"), result, false);
      } else if (controlId == kDelayEntry || controlId == kHasteEntry) {
        // Both entry buttons use the delay title for their result.
        if (controlId == kDelayEntry) DelayWarEntry(acting, result);
        else HasteWarEntry(acting, result);
        ShowResult(Text("diplomacy_delay_entry_result_title"), result, false);
      } else if (controlId == kElections) {
        // A firm democracy can only elect its way to pro-allied.
        if (shownCountry->orientation == 0) {
          HoldElections(acting, 3, result);
          ShowResult(Text("diplomacy_elections_result_title"), result, false);
        } else {
          // cDialogWyborow answers with an orientation 0..5 as the control id, handled in the
          // cases below.
          OpenChoice(new (std::nothrow) cDialogWyborow(shownCountry, true), kElectionsChoice);
        }
      } else {
        const int from = shownCountry->orientation;
        // Orientations 0..2 move to 3..5 by adding 3: for example, 1 becomes 4. Any other value
        // asks through the choice dialog.
        if (from >= 0 && from <= 2) {
          ChangeOrientation(acting, from + 3, result);
          ShowResult(text::Format(Text("diplomacy_change_orientation_of_country_title"), shownCountry->name), result,
                     false);
        } else {
          OpenChoice(new (std::nothrow) cDialogWyborow(shownCountry, false), kOrientationChoice);
        }
      }
      break;
    }
    // These ids are the orientations raised by cDialogWyborow. They act only when this panel
    // opened one for elections or orientation.
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
      if (shownCountry && (pendingChoice == kElectionsChoice || pendingChoice == kOrientationChoice)) {
        // The shown country's id, which for these own actions is also the acting country's.
        const int id = shownCountry->id;
        if (pendingChoice == kElectionsChoice) {
          HoldElections(id, controlId, result);
          ShowResult(text::Format(Text("diplomacy_elections_in_country_title"), shownCountry->name), result, true);
        } else {
          ChangeOrientation(id, controlId, result);
          ShowResult(text::Format(Text("diplomacy_change_orientation_of_country_title"), shownCountry->name), result,
                     true);
        }
      }
      pendingChoice = kNoChoice;
      break;
    default:
      return;
  }
  // Every handled event refreshes, so the buttons follow the new state. Unknown ids have already
  // returned without refreshing.
  Refresh();
}
