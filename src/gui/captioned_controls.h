// Builders of a control with its caption statics, both placed by the layout
// table.
#pragma once

class CDXUTDialog;
class CDXUTStatic;

// An edit box that only shows text, and its caption (white, left, centred
// vertically); returns the caption.
CDXUTStatic* AddEditBoxWithCaption(CDXUTDialog* dialog, int editId, const wchar_t* text, const wchar_t* hint,
                                   int captionId, const wchar_t* captionText);
void AddMemoWithCaption(CDXUTDialog* dialog, int memoId, const wchar_t* text, int captionId,
                        const wchar_t* captionText);
// Caption, slider and a value label on the right; returns the value label.
CDXUTStatic* AddSliderWithCaptions(CDXUTDialog* dialog, int sliderId, int minimum, int maximum, int value,
                                   int captionId, const wchar_t* captionText, int valueId, const wchar_t* valueText);
