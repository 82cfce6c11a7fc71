/*
 * Implements the panel base and the attack panel. cPanel takes its rectangle from the global
 * layout table, adds a frame, switches off keyboard input and sends GUI events through
 * RouteGuiEventToPanels. DrawsAt tests the point against the controls' plain rectangles, which
 * decides whether a point belongs to a panel or to the map. MoveRun shifts both the layout rows
 * and the live controls, so later layout reads agree with the moved panel. cAttackPanel builds its
 * fields once and starts hidden; UpdateOdds fills them from the controller's assault plan and a
 * single sBattleOdds.
 */
#include "ui/panels.h"

#include <string>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/memo.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/input_routing.h"
#include "world/assault_plan.h"
#include "world/country.h"
#include "world/game.h"
#include "world/unit.h"

cPanel::sRect cPanel::LayoutOf(int id) {
  if (id < 0 || id >= kGuiLayoutCount) return {};
  const sGuiLayoutEntry& e = g_GuiLayout[id];
  return {e.x, e.y, e.width, e.height};
}

cPanel::cPanel(int id_, const sRect& rect) : cDialog(id_) {
  // An id of zero or less, such as the -1 of the default constructor, adds no frame.
  if (id_ > 0) dialog.AddFrameAt(id_, rect.x, rect.y, rect.width, rect.height, 1);
  rememberedHidden = 1;
  // Keys reach a panel only as the game's hot keys: the control clicked last
  // would take Space and the arrows from the map.
  dialog.keyboardInput = false;
  dialog.SetCallback(&RouteGuiEventToPanels);
}

void cPanel::Render(float elapsed) {
  if (hidden) return;
  dialog.Draw(elapsed);
}

void cPanel::SetHidden(bool on) {
  hidden = on;
  if (on) controlUnderMouse = nullptr;
}

bool cPanel::DrawsAt(int px, int py) const {
  if (hidden || !dialog.GetVisible()) return false;
  // Turns the screen point into the dialog's own coordinates, the ones the controls' rectangles
  // use.
  const int x = px - dialog.x, y = py - dialog.y;
  for (const auto& c : dialog.controls) {
    // The plain rectangle: a control's own test leaves out a disabled
    // picture, which is drawn all the same.
    if (!c->visible || !c->CDXUTControl::IsPointInside(x, y)) continue;
    // Only disabled statics are skipped; any other visible control whose rectangle holds the point
    // claims it, even a disabled picture.
    if (c->type == kControlStatic && !c->enabled) continue;
    return true;
  }
  return false;
}

// Every id in the range is processed, but only the last id's result is kept. For example,
// MoveRun(451, 473, …) shifts 23 ids, yet it returns false when 473 has no control, even though
// the others moved.
bool cPanel::MoveRun(int first, int last, int dx, int dy) {
  bool moved = false;
  for (int id = first; id <= last; ++id) {
    // Rows past the table's end are skipped, but the control is still looked up and moved.
    if (id < kGuiLayoutCount) {
      g_GuiLayout[id].x += dx;
      g_GuiLayout[id].y += dy;
    }
    CDXUTControl* control = dialog.FindControl(id);
    moved = control ? control->MoveBy(dx, dy) : false;
  }
  return moved;
}

bool cUnitPanel::MoveBy(int dx, int dy) { return MoveRun(351, 390, dx, dy); }
// For the attack panel, 451..473 covers its frame (451) together with every caption, field and
// flag id of the enum below.
bool cAttackPanel::MoveBy(int dx, int dy) { return MoveRun(451, 473, dx, dy); }
bool cDiplomacyPanel::MoveBy(int dx, int dy) { return MoveRun(601, 627, dx, dy); }
bool cHexPanel::MoveBy(int dx, int dy) { return MoveRun(401, 421, dx, dy); }

// --- Attack panel --------------------------------------------------------------

namespace {

// Each caption's id is its field's id minus one.
enum : int {
  kDefNameCaption = 453, kDefName = 454, kDefFlag = 455, kDefStrengthCaption = 456, kDefStrength = 457,
  kDefModCaption = 458, kDefMod = 459, kDefEffectiveCaption = 460, kDefEffective = 461,
  kColumnCaption = 472, kColumn = 473,
  kAttNamesCaption = 463, kAttNames = 464, kAttFlag = 465, kAttStrengthCaption = 466, kAttStrength = 467,
  kAttModCaption = 468, kAttMod = 469, kAttEffectiveCaption = 470, kAttEffective = 471,
};

const wchar_t* PanelText(const char* key) { return TextBase().GetText(key); }

}  // namespace

cAttackPanel::cAttackPanel() : cPanel(451, LayoutOf(451)) {
  struct sField {
    int caption;
    const char* captionKey;
    int field;
    const char* hintKey;
  };
  static const sField kFields[] = {
      {kDefNameCaption, "attack_panel_def_name", kDefName, "attack_panel_def_name_hint"},
      {kDefStrengthCaption, "attack_panel_def_strength", kDefStrength, "attack_panel_def_strength_hint"},
      {kDefModCaption, "attack_panel_def_mod", kDefMod, "attack_panel_def_mod_hint"},
      {kDefEffectiveCaption, "attack_panel_def_effective_strength", kDefEffective,
       "attack_panel_def_effective_strength_hint"},
      {kAttStrengthCaption, "attack_panel_att_strength", kAttStrength, "attack_panel_att_strength_hint"},
      {kAttModCaption, "attack_panel_att_mod", kAttMod, "attack_panel_att_mod_hint"},
      {kAttEffectiveCaption, "attack_panel_att_effective_strength", kAttEffective,
       "attack_panel_att_effective_strength_hint"},
      {kColumnCaption, "attack_panel_def_column", kColumn, "attack_panel_def_column_hint"},
  };
  // Every field shows "-" until the first UpdateOdds.
  for (const sField& f : kFields)
    AddEditBoxWithCaption(&dialog, f.field, L"-", PanelText(f.hintKey), f.caption, PanelText(f.captionKey));
  if (auto* name = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(kDefName, kControlEditBox)))
    name->disabledTextFormat = DT_LEFT | DT_VCENTER;
  AddMemoWithCaption(&dialog, kAttNames, L"", kAttNamesCaption, PanelText("attack_panel_att_name"));
  if (CDXUTControl* memo = dialog.FindControl(kAttNames)) memo->SetHint(PanelText("attack_panel_att_name_hint"));
  for (int id : {kAttFlag, kDefFlag}) {
    const sRect at = LayoutOf(id);
    CDXUTImage* flag = nullptr;
    // The flags are placed at their layout rectangles with no texture; UpdateOdds gives them one
    // and shows them.
    dialog.AddImageAt(id, nullptr, RECT{0, 0, 128, 85}, at.x, at.y, at.width, at.height, 0, false, &flag);
    if (!flag) continue;
    flag->Enable(true);  // so that the country's name shows as its hint
    flag->Show(false);
  }
  SetHidden(true);
}

void cAttackPanel::UpdateOdds() {
  // The shown plan is read again at each call and is null when there is no game or no plan.
  shownPlan = g_Game ? g_Game->controller.assaultPlan.get() : nullptr;
  const sAssaultPlan* plan = shownPlan;
  // A missing control is skipped. A null hint leaves the current hint in place, while noHint
  // replaces it with an empty one.
  auto field = [this](int id, const std::wstring& text, const std::wstring* hint = nullptr) {
    auto* e = static_cast<CDXUTEditBox*>(dialog.FindControlOfType(id, kControlEditBox));
    if (!e) return;
    e->SetContents(text.c_str());
    if (hint) e->SetHint(hint->c_str());
  };
  auto flag = [this](int id, const cCountry* country) {
    auto* image = static_cast<CDXUTImage*>(dialog.FindControlOfType(id, kControlImage));
    if (!image) return;
    const cTextureSlot* slot = country ? country->GetFlagTexture() : nullptr;
    image->texture = slot ? slot->texture() : nullptr;
    image->SetHint(country ? country->name.c_str() : nullptr);
    // Without a country the flag is hidden and its hint set to null.
    image->Show(country != nullptr);
  };
  const std::wstring none = L"-", noHint;
  // A plan with zero attackers is treated like no plan and shows dashes on the attacker side.
  const bool attackers = plan && plan->CountAttackers() > 0;
  const bool defender = plan && plan->defender;
  // One routine gives every figure of the battle, so the column shown here
  // is the one the battle is fought at.
  const sBattleOdds odds = plan ? plan->GetBattleOdds() : sBattleOdds{};

  std::wstring names;
  if (attackers) {
    for (const cUnit* a : plan->attackers) {
      // Null entries are skipped, and names are joined by a comma and a line feed, e.g. "A,\nB".
      if (!a) continue;
      if (!names.empty()) names += L",\n";
      names += a->GetName();
    }
    const float factor = plan->GetAttackFactor();
    // Factors are shown as whole percentages, e.g. an armour of 0.25 gives "25%".
    const std::wstring hint = text::Format(L"Armour: %.0f%%\nDirections: %.0f%%\nWeather: %.0f%%\nFortification: %.0f%%",
                                           odds.armour * 100.0, odds.multiSide * 100.0, odds.attackerWeather * 100.0,
                                           odds.fortification * 100.0);
    flag(kAttFlag, plan->GetAttackerCountry());
    // Strengths have two decimals, e.g. 3.5 gives "3.50".
    field(kAttStrength, text::Format(L"%.2f", static_cast<double>(odds.attackStrength)));
    field(kAttMod, text::Format(L"%.0f%%", factor * 100.0), &hint);
    field(kAttEffective, text::Format(L"%.2f", static_cast<double>(odds.totalAttack)));
  } else {
    flag(kAttFlag, nullptr);
    field(kAttStrength, none);
    field(kAttMod, none, &noHint);
    field(kAttEffective, none);
  }
  if (auto* memo = static_cast<CDXUTMemo*>(dialog.FindControlOfType(kAttNames, kControlMemo)))
    memo->SetContents(names.c_str());

  if (defender) {
    const float factor = plan->GetDefenceFactor();
    const std::wstring hint = text::Format(L"Terrain: %.0f%%\nCity: %.0f%%\nWeather: %.0f%%\nEntrenchment: %.0f%%",
                                           odds.terrain * 100.0, odds.city * 100.0, odds.defenderWeather * 100.0,
                                           odds.entrenchment * 100.0);
    field(kDefName, plan->defender->GetName());
    flag(kDefFlag, plan->defender->GetCountry());
    field(kDefStrength, text::Format(L"%.2f", static_cast<double>(odds.defenderStrength)));
    field(kDefMod, text::Format(L"%.0f%%", factor * 100.0), &hint);
    field(kDefEffective, text::Format(L"%.2f", static_cast<double>(odds.totalDefence)));
  } else {
    // The defender's name is cleared to an empty string rather than a dash.
    field(kDefName, L"");
    flag(kDefFlag, nullptr);
    field(kDefStrength, none);
    field(kDefMod, none, &noHint);
    field(kDefEffective, none);
  }
  // A weak attack is fought at the first column, yet the defender loses
  // nothing: the field says so rather than promise the column's losses.
  const bool weak = attackers && defender && odds.weak;
  const std::wstring columnHint = PanelText(weak ? "attack_panel_column_weak_hint" : "attack_panel_def_column_hint");
  // Shows a dash unless both sides exist, the weak text when the odds are weak, and "N : 1"
  // otherwise; a column of 3 gives "3 : 1".
  const std::wstring column = !(attackers && defender) ? none
                              : weak                  ? std::wstring(PanelText("attack_panel_column_weak"))
                                                      : text::Format(L"%i : 1", odds.column);
  field(kColumn, column, &columnHint);
}
