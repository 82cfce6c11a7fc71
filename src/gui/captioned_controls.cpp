/*
 * Helpers that build a main control and its caption statics from their layout rows through the
 * dialog's FromLayout builders. A failed main control is not reported: the captions are still
 * built, and only the static that is handed back decides whether the helper returns null.
 */
#include "gui/captioned_controls.h"

#include "gui/dxut_dialog.h"
#include "gui/edit_box.h"
#include "gui/simple_controls.h"
#include "platform/gfx_types.h"

CDXUTStatic* AddEditBoxWithCaption(CDXUTDialog* dialog, int editId, const wchar_t* text, const wchar_t* hint,
                                   int captionId, const wchar_t* captionText) {
  if (!dialog) return nullptr;
  // The edit box has no out parameter, so after a successful build it is looked up again by id and
  // type to adjust it.
  if (SUCCEEDED(dialog->AddEditBoxFromLayout(editId, text, hint))) {
    if (auto* edit = static_cast<CDXUTEditBox*>(dialog->FindControlOfType(editId, kControlEditBox))) {
      // A thin border leaves the short read-only fields room for their text.
      edit->border = 2;
      // The border changed after the build, so the text rectangles are recomputed.
      edit->RecalculateRects();
      edit->SetFontColour(0xFFFFFFFFu);
      // Disabled, so the field only shows its text.
      edit->Enable(false);
    }
  }
  CDXUTStatic* caption = nullptr;
  // Built even if the edit box failed; only this static's failure makes the result null.
  if (FAILED(dialog->AddStaticFromLayout(captionId, captionText, &caption))) return nullptr;
  caption->SetFontColour(0xFFFFFFFFu);
  caption->labelFormat = DT_LEFT | DT_VCENTER;
  return caption;
}

void AddMemoWithCaption(CDXUTDialog* dialog, int memoId, const wchar_t* text, int captionId,
                        const wchar_t* captionText) {
  if (!dialog) return;
  // Both results are ignored, so a missing row leaves the other control in place.
  dialog->AddMemoFromLayout(memoId, text);
  dialog->AddStaticFromLayout(captionId, captionText);
}

CDXUTStatic* AddSliderWithCaptions(CDXUTDialog* dialog, int sliderId, int minimum, int maximum, int value,
                                   int captionId, const wchar_t* captionText, int valueId, const wchar_t* valueText) {
  if (!dialog) return nullptr;
  // Caption and slider failures are ignored; only the value label decides the return.
  dialog->AddStaticFromLayout(captionId, captionText);
  dialog->AddSliderFromLayout(sliderId, minimum, maximum, value);
  CDXUTStatic* label = nullptr;
  if (FAILED(dialog->AddStaticFromLayout(valueId, valueText, &label))) return nullptr;
  label->labelFormat = DT_RIGHT | DT_VCENTER;
  return label;
}
