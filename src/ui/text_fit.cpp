/*
 * Shortens text to a pixel width, ending it with an ellipsis, either as one piece or word by word.
 * Widths are measured with the font's rectangle calculation.
 */
#include "ui/text_fit.h"

#include "platform/gfx_font.h"
#include "platform/gfx_types.h"

namespace {

// DT_CALCRECT measures the single-line text into r without drawing it.
int TextWidth(Font& font, const std::wstring& text) {
  RECT r{0, 0, 0, 0};
  font.DrawText(nullptr, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT, 0);
  return r.right - r.left;
}

bool Breaks(wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r'; }

}  // namespace

std::wstring FitTextToWidth(Font& font, const std::wstring& text, int width) {
  if (TextWidth(font, text) <= width) return text;
  // The longest start that leaves room for the ellipsis, found by halving.
  const std::wstring ellipsis = L"\u2026";
  // A binary search for the longest prefix that still fits together with the ellipsis. When not
  // even the ellipsis alone fits, lo stays 0 and only the ellipsis is returned.
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounding up makes lo always move, so the loop ends. Example: with lo 0 and hi 1, mid is 1.
    const size_t mid = (lo + hi + 1) / 2;
    if (TextWidth(font, text.substr(0, mid) + ellipsis) <= width) lo = mid;
    else hi = mid - 1;
  }
  std::wstring start = text.substr(0, lo);
  while (!start.empty() && start.back() == L' ') start.pop_back();
  return start + ellipsis;
}

std::wstring FitWordsToWidth(Font& font, const std::wstring& text, int width) {
  std::wstring out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    // Spaces and line breaks are copied unchanged, so only single words are shortened.
    if (Breaks(text[at])) {
      out += text[at++];
      continue;
    }
    size_t end = at;
    while (end < text.size() && !Breaks(text[end])) ++end;
    out += FitTextToWidth(font, text.substr(at, end - at), width);
    at = end;
  }
  return out;
}
