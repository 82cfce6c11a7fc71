/*
 * Builds and runs the dialog that reports one battle's outcome. The constructor lays the dialog
 * out from the GUI layout rows and fills in the title chosen by the result's type, both countries'
 * flags, each side's loss text from SideText and a row of outcome icons. It then adds the
 * countdown label and the pause and close buttons. OnTimerTick rewrites the label from the
 * countdown, and the buttons and the Enter, Escape and Space keys lead to TogglePause or CloseNow.
 */
#include "ui/combat_result_dialog.h"

#include <string>

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/gfx_types.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "world/combat_result.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// The layout row that gives the cDialog base its second set of bounds, which are passed after the
// frame style.
constexpr int kSecondRow = 901;
constexpr int kFrameStyle = 13;
// Drawn width and height of each outcome icon, whatever the size of its source rectangle.
constexpr int kIconSize = 40;
// The defender's row: a wider step after the killed icon, none for an icon
// that is not shown.
constexpr int kStepAfterKilled = 70, kStepAfterOther = 50;

// Looks up a localized string by key in the game's text base.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// The layout entry for a control id. An id outside the layout table gets an empty default entry
// instead of an index past g_GuiLayout.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// Types 0 to 9 index the table in order, so type 4 gives the nuclear title. Any other value,
// negative or 10 and up, falls back to the unknown-battle title.
const char* TitleKey(int type) {
  static const char* const kKeys[] = {"combatresult_land_battle_title",
                                      "combatresult_air_fight_title",
                                      "combatresult_air_strike_land_title",
                                      "combatresult_air_strike_sea_zone_title",
                                      "combatresult_nuclear_title",
                                      "combatresult_recon_title",
                                      "combatresult_interception_title",
                                      "combatresult_shore_bombardment_title",
                                      "combatresult_carrier_airstrike_land_title",
                                      "combatresult_carrier_airstrike_sea_zone_title"};
  return type >= 0 && type < 10 ? kKeys[type] : "combatresult_unknown_battle_title";
}

// One side's losses and details. Strength points and ships' hit points are
// told apart: a total names only what it counts, and a side that lost
// nothing reads it in the unit its own lines name.
std::wstring SideText(const std::wstring& losses, float strength, float hitPoints, bool inHitPoints,
                      const std::wstring& details) {
  // Both totals are nonzero: one line names strength and hit points, counted by the hit points.
  // Example: strength 2 and hit points 15 take this branch.
  if (strength != 0.0f && hitPoints != 0.0f)
    return FormatCountedTextOf("combat_result_main_strength_and_hit_points", hitPoints, losses,
                               static_cast<double>(strength), static_cast<double>(hitPoints), details);
  // Example: strength 0, hit points 0 and inHitPoints true still read in hit points. The same
  // zeros with inHitPoints false fall through to the strength line.
  if (hitPoints != 0.0f || (strength == 0.0f && inHitPoints))
    return FormatCountedTextOf("combat_result_main_hit_points", hitPoints, losses, static_cast<double>(hitPoints),
                               details);
  // Strength losses only, or a side that lost nothing and counts strength.
  return text::Format(Text("combat_result_main"), losses, static_cast<double>(strength), details);
}

}  // namespace

// The base is placed at kId's layout row and given the frame style and the second row's bounds.
cDialogWynikuWalki::cDialogWynikuWalki(const sCombatResult& result, float delayMs)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, kFrameStyle, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height) {
  // The delay arrives in milliseconds and the countdown is kept in seconds, so 3000 gives 3.0. A
  // negative delay such as -1 gives -0.001 and starts paused, so the dialog waits for the player.
  countdown = delayMs / 1000.0f;
  paused = countdown < 0.0f;
  timeoutAction = 1;

  CDXUTStatic* title = nullptr;
  // The title is styled only when it was added and a pointer to it came back.
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text(TitleKey(result.type)), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  // Country ids of 0 or less stand for no side.
  auto flag = [&](int id, int countryId) {
    // No flag image is added for a missing side.
    if (countryId <= 0) return;
    // With no game or no such country, the image is still added, with a null texture, so the
    // control id keeps its place.
    const cCountry* country = g_Game ? g_Game->GetCountry(countryId) : nullptr;
    const cTextureSlot* slot = country ? country->GetFlagTexture() : nullptr;
    dialog.AddImageFromLayout(id, slot ? slot->texture() : nullptr, RECT{0, 0, 128, 85}, nullptr, 0xFFFFFFFFu);
  };
  flag(kAttackerFlag, result.attackerCountry);
  flag(kDefenderFlag, result.defenderCountry);
  // The temporary string lives until the call returns, so its c_str stays valid for the memo being
  // added.
  dialog.AddMemoFromLayout(kAttackerText, SideText(result.attackerLossesText, result.attackerLosses,
                                                    result.attackerHitPoints, result.attackerInHitPoints,
                                                    result.attackerDetails)
                                               .c_str());
  dialog.AddMemoFromLayout(kDefenderText, SideText(result.defenderLossesText, result.defenderLosses,
                                                    result.defenderHitPoints, result.defenderInHitPoints,
                                                    result.defenderDetails)
                                               .c_str());

  // Every outcome icon is cut from the texture in slot 0.
  Texture* gui = dialog.TextureOfSlot(0);
  auto icon = [&](int id, const RECT& source, int x, int y, const char* hintKey) {
    CDXUTImage* made = nullptr;
    dialog.AddImageAt(id, gui, source, x, y, kIconSize, kIconSize, 0, false, &made);
    // If the image was not created, no hint is set.
    if (!made) return;
    made->Enable(true);  // so that its hint shows
    made->SetHint(Text(hintKey));
  };
  // The attacker's killed icon stands alone, 5 below the bottom of the attacker's memo.
  const sGuiLayoutEntry& att = Row(kAttackerText);
  if (result.attackerKilled)
    icon(kAttackerKilled, RECT{380, 150, 440, 210}, att.x, att.y + att.height + 5, "combatresult_att_killed_hint");
  struct sOutcome {
    bool shown;
    int id;
    RECT source;
    const char* hintKey;
  };
  // The defender's icons are laid out left to right in this order.
  const sOutcome outcomes[] = {
      {result.defenderKilled, kDefenderKilled, RECT{380, 150, 440, 210}, "combatresult_def_killed_hint"},
      {result.surrenders, kSurrenders, RECT{380, 210, 440, 270}, "combatresult_def_surrenders_hint"},
      {result.retreats, kRetreats, RECT{380, 270, 440, 330}, "combatresult_def_retreats_hint"},
      {result.cityAffected, kCityAffected, RECT{380, 330, 440, 390}, "combatresult_def_city_affected_hint"},
      {result.portAffected, kPortAffected, RECT{380, 390, 440, 450}, "combatresult_defport_affected_hint"},
      {result.navalUnitsHit, kNavalDefenderKilled, RECT{380, 450, 440, 510}, "combatresult_def_naval_def_killed_hint"},
  };
  const sGuiLayoutEntry& def = Row(kDefenderText);
  // Shown icons are packed from the memo's left edge, and hidden ones take no room. Example: with
  // the memo at x 100, showing killed and retreats puts killed at 100 and retreats at 170. Adding
  // city affected then puts it at 220.
  int x = def.x;
  const int y = def.y + def.height + 5;
  for (const sOutcome& o : outcomes) {
    if (!o.shown) continue;
    icon(o.id, o.source, x, y, o.hintKey);
    x += o.id == kDefenderKilled ? kStepAfterKilled : kStepAfterOther;
  }

  CDXUTStatic* label = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kCountdown, Text("combatresult_waiting_for_click"), &label)) && label)
    label->labelFormat = DT_CENTER | DT_VCENTER;
  dialog.AddButtonFromLayout(kPause, Text("combat_result_pause"), Text("combat_result_pause_hint"));
  dialog.AddButtonFromLayout(kClose, Text("combat_result_close"), Text("combat_result_close_hint"));
}

// Only redraws the label from the current countdown; the elapsed time is not used here. Without a
// countdown label nothing happens.
void cDialogWynikuWalki::OnTimerTick(float) {
  if (auto* label = static_cast<CDXUTStatic*>(dialog.FindControlOfType(kCountdown, kControlStatic)))
    label->SetLabel(text::Format(Text("combatresult_timeout"), static_cast<double>(countdown)).c_str());
}

void cDialogWynikuWalki::TogglePause() {
  // The flag flips even when the pause button cannot be found, so Space still pauses the
  // countdown.
  paused = !paused;
  auto* button = static_cast<CDXUTButton*>(dialog.FindControlOfType(kPause, kControlButton));
  if (!button) return;
  button->SetLabel(Text(paused ? "combat_result_resume" : "combat_result_pause"));
  // A tooltip showing the button's hint takes the new one at once.
  button->SetHint(Text(paused ? "combat_result_resume_hint" : "combat_result_pause_hint"));
}

// Zeroes the countdown, then closes the single topmost dialog on the stack.
void cDialogWynikuWalki::CloseNow() {
  countdown = 0.0f;
  CloseTopDialogs(1);
}

void cDialogWynikuWalki::OnGuiEvent(UINT event, int controlId, CDXUTControl*) {
  // Only clicks act; other events from the buttons are ignored.
  if (event != GuiEventButtonClicked) return;
  if (controlId == kPause) {
    TogglePause();
  } else if (controlId == kClose) {
    CloseNow();
  }
}

void cDialogWynikuWalki::OnKeyboard(UINT key, bool keyDown, bool) {
  // Key releases are ignored, so one press acts once.
  if (!keyDown) return;
  if (key == VK_RETURN || key == VK_ESCAPE) {
    CloseNow();
  } else if (key == VK_SPACE) {
    TogglePause();
  }
}
