// The elections dialog.
#include "ui/elections_dialog.h"

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/gui_layout.h"
#include "shell/helpers.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "world/country.h"

// Each constructor resets it to kCancelled, so a dialog closed without an answer reads as
// cancelled.
int cDialogWyborow::Result = cDialogWyborow::kCancelled;

namespace {

enum : int { kSecondRow = 931, kTitle = 932, kQuestion = 933, kFirstChoiceRow = 934, kRandomRow = 937 };

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  // An id outside the layout gets a zero-filled entry instead of an index past g_GuiLayout.
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

const char* ChoiceKey(int orientation) {
  static const char* const kKeys[6] = {"diplomacy_elections_democracy",    "diplomacy_elections_nationalist_regime",
                                       "diplomacy_elections_communist_regime", "diplomacy_elections_pro_allied",
                                       "diplomacy_elections_pro_axis",      "diplomacy_elections_pro_communist"};
  // The orientation must be 0..5, as ChoicesFor gives.
  return kKeys[orientation];
}

// 0..2 with equal chances: raw draws of the top two values, which would
// favour the first choices, are drawn again.
int UniformOfThree() {
  int raw;
  do raw = RandomRaw();
  while (raw >= 32766);
  // Values 0..32765 are kept: 32766 of them, a multiple of 3, so each remainder comes from 10922
  // values.
  return raw % 3;
}

}  // namespace

bool cDialogWyborow::ChoicesFor(int orientation, int choices[3]) {
  // One row for each current orientation 3..5. For example, orientation 4 offers 1, 3 and 5.
  static constexpr int kChoices[3][3] = {{0, 4, 5}, {1, 3, 5}, {2, 4, 3}};
  if (orientation < 3 || orientation > 5) return false;
  for (int i = 0; i < 3; ++i) choices[i] = kChoices[orientation - 3][i];
  return true;
}

cDialogWyborow::cDialogWyborow(cCountry* country_, bool elections)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, 17, Row(kSecondRow).x,
              Row(kSecondRow).y, Row(kSecondRow).width, Row(kSecondRow).height),
      country(country_) {
  Result = kCancelled;
  const std::wstring name = country ? country->name : std::wstring();
  CDXUTStatic* title = nullptr;
  const char* titleKey = elections ? "diplomacy_elections_in_country_title" : "diplomacy_change_orientation_of_country_title";
  // Variant 1 and label format 5 are applied only when the title was added.
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, text::Format(Text(titleKey), name).c_str(), &title)) && title) {
    title->elementVariant = 1;
    title->labelFormat = 5;
  }
  const char* questionKey = elections ? "diplomacy_elections_in_country" : "diplomacy_change_orientation_of_country";
  dialog.AddStaticFromLayout(kQuestion, text::Format(Text(questionKey), name).c_str());
  dialog.AddButtonFromLayout(kCancel, Text(elections ? "diplomacy_elections_cancel" : "diplomacy_change_orientation_cancel"),
                             Text(elections ? "diplomacy_elections_cancel_hint" : "diplomacy_change_orientation_cancel_hint"));

  int choices[3];
  // With no country, or an orientation outside 3..5, the dialog has only its title, question and
  // cancel: no choices and no random button.
  if (!country || !ChoicesFor(country->orientation, choices)) return;
  for (int i = 0; i < 3; ++i) {
    const sGuiLayoutEntry& at = Row(kFirstChoiceRow + i);
    CDXUTButton* button = nullptr;
    if (SUCCEEDED(dialog.AddButtonAt(choices[i], Text(ChoiceKey(choices[i])), at.x, at.y, at.width, at.height, 0,
                                     false, &button)))
      choiceButtons[i] = button;
  }
  const sGuiLayoutEntry& at = Row(kRandomRow);
  dialog.AddButtonAt(kRandom, Text("diplomacy_elections_random"), at.x, at.y, at.width, at.height);
}

void cDialogWyborow::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  if (controlId == kRandom) {
    // Raised on this dialog as if that button were clicked. A null slot does nothing.
    CDXUTControl* pick = choiceButtons[UniformOfThree()];
    if (pick) dialog.RaiseEvent(event, true, pick);
    return;
  }
  bool ours = controlId == kCancel;
  // Choices are matched by their control pointer. Any other control is ignored.
  for (CDXUTControl* c : choiceButtons) ours = ours || (c && c == control);
  if (!ours) return;
  // A choice's control id is its orientation, so Result holds 0..5 or kCancelled.
  Result = controlId == kCancel ? kCancelled : controlId;
  // The owner gets the answer while this dialog is still on top. CloseTopDialogs(1) then closes
  // the top, so a box the owner pushes just below the top, as the diplomacy panel does, survives.
  if (owner) owner->dialog.RaiseEvent(event, true, control);
  CloseTopDialogs(1);
}
