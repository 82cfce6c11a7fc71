/*
 * Builds the new-turn banner from the layout row of its own id: a centred title naming the
 * country, the country's flag and a drum roll. FlagTexture resolves the flag both when the banner
 * is built and again at every frame in Render. A key-down of Enter or Escape, or the cursor's
 * release of the left button, closes one dialog from the top of the stack.
 */
#include "ui/new_turn_dialog.h"

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/sound_effects.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/dialog_stack.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// Control ids of the flag image and the title; like the dialog's own id, they are rows of the
// layout table.
enum : int { kFlag = 732, kTitle = 733 };
// The default flag of a country without one of its own.
constexpr int kDefaultFlagSlot = 11;

// An id outside the table gets a zero-filled entry instead of reading past g_GuiLayout, so the
// dialog is then placed at the origin with zero size.
const sGuiLayoutEntry& Row(int id) {
  static const sGuiLayoutEntry kNone{};
  return id >= 0 && id < kGuiLayoutCount ? g_GuiLayout[id] : kNone;
}

// The country's flag, the default flag when it has none or is not found.
Texture* FlagTexture(int countryId) {
  const cCountry* country = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  const cTextureSlot* flag = country ? country->GetFlagTexture() : &g_TextureSlots[kDefaultFlagSlot];
  // A null slot gives a null texture, and the image then draws nothing.
  return flag ? flag->texture() : nullptr;
}

}  // namespace

cDialogNowejTury::cDialogNowejTury(int countryId_)
    : cDialog(kId, Row(kId).x, Row(kId).y, Row(kId).width, Row(kId).height, -1, 0, 0, 0, 0), countryId(countryId_) {
  const cCountry* country = g_Game ? g_Game->GetCountry(countryId) : nullptr;
  // The banner is still built for an unknown id, with "-" as the country's name.
  if (!country) LogF(L"ERROR: the new-turn banner names no country of the game (id %i)", countryId);
  CDXUTStatic* title = nullptr;
  const std::wstring name = country ? country->name : std::wstring(L"-");
  if (SUCCEEDED(dialog.AddStaticFromLayout(
          kTitle, text::Format(TextBase().GetText("new_turn_title_country%s"), name).c_str(), &title)) &&
      title) {
    title->elementVariant = 1;
    title->labelFormat = DT_CENTER | DT_VCENTER;
  }
  // The source rectangle takes the flag picture's 128 by 85 area, drawn with a white tint.
  dialog.AddImageFromLayout(kFlag, FlagTexture(countryId), RECT{0, 0, 128, 85}, nullptr, 0xFFFFFFFFu);
  // Silent when the effect did not load.
  PlaySoundEffect(SFX_DRUM_ROLL);
}

void cDialogNowejTury::Render(float elapsed) {
  if (auto* flag = static_cast<CDXUTImage*>(dialog.FindControlOfType(kFlag, kControlImage)))
    flag->texture = FlagTexture(countryId);
  cDialog::Render(elapsed);
}

void cDialogNowejTury::OnKeyboard(UINT key, bool keyDown, bool) {
  // Key-up events and every other key are ignored.
  if (keyDown && (key == VK_RETURN || key == VK_ESCAPE)) CloseTopDialogs(1);
}

void cDialogNowejTury::OnMouse(bool, bool, bool, bool, bool, int, int, int) {
  // The button arguments are not read; only the cursor's released state counts, whatever mouse
  // event arrives.
  if (g_Cursor.leftReleased) CloseTopDialogs(1);
}
