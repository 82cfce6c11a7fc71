/*
 * Measures text for the control families in the font that an element's slot names in its dialog;
 * any missing piece gives 0.
 */
#include "gui/control_draw.h"

#include "platform/gfx_font.h"

namespace gui {

int ElementFontHeight(CDXUTDialog* dialog, const sGuiElement* element) {
  Font* font = dialog && element ? dialog->FontOfSlot(element->fontSlot) : nullptr;
  return font ? font->Height() : 0;
}

int ElementTextWidth(CDXUTDialog* dialog, const sGuiElement* element, const wchar_t* text, int count) {
  Font* font = dialog && element && text ? dialog->FontOfSlot(element->fontSlot) : nullptr;
  if (!font || count == 0) return 0;
  RECT r = MakeRect(0, 0, 0, 0);
  // With DT_CALCRECT nothing is drawn; the zero rectangle is widened to fit the single line.
  font->DrawText(nullptr, text, count, &r, DT_SINGLELINE | DT_CALCRECT, 0);
  return r.right - r.left;
}

}  // namespace gui
