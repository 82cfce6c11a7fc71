/*
 * Fits text into a pixel width by measuring it with the font, passing DT_CALCRECT and reading the
 * rectangle's width, and by finding the longest start that still fits through halving.
 * FitTextToWidth cuts the whole text and adds an ellipsis. FitWordsToWidth and BreakWordsToWidth
 * walk the text word by word, copying blanks and line ends unchanged, and hand only words wider
 * than the box to a cutting or breaking step.
 */
#include "platform/text_fitting.h"

#include <functional>

#include "platform/gfx_font.h"
#include "platform/gfx_types.h"

namespace {

int TextWidth(Font& font, const std::wstring& text) {
  RECT r{0, 0, 0, 0};
  font.DrawText(nullptr, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT, 0);
  return r.right - r.left;
}

// Only space, line feed and carriage return end a word; a tab counts as part of one.
bool Breaks(wchar_t c) { return c == L' ' || c == L'\n' || c == L'\r'; }

// The longest start of `text` that `fits`, found by halving.
size_t LongestStart(const std::wstring& text, const std::function<bool(size_t)>& fits) {
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounding mid up lets lo advance: with lo 2 and hi 3, mid is 3, and a failing test sets hi to
    // 2. Length 0 is never tested, so 0 comes back when nothing fits. The halving assumes a
    // shorter start never measures wider.
    const size_t mid = (lo + hi + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// Each word of the text wider than `width` replaced by what `fit` makes of it.
std::wstring ForEachWideWord(Font& font, const std::wstring& text, int width,
                             const std::function<std::wstring(const std::wstring&)>& fit) {
  std::wstring out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    if (Breaks(text[at])) {
      out += text[at++];
      continue;
    }
    size_t end = at;
    while (end < text.size() && !Breaks(text[end])) ++end;
    const std::wstring word = text.substr(at, end - at);
    out += TextWidth(font, word) <= width ? word : fit(word);
    at = end;
  }
  return out;
}

}  // namespace

std::wstring FitTextToWidth(Font& font, const std::wstring& text, int width) {
  if (TextWidth(font, text) <= width) return text;
  const std::wstring ellipsis = L"\u2026";
  std::wstring start = text.substr(
      0, LongestStart(text, [&](size_t n) { return TextWidth(font, text.substr(0, n) + ellipsis) <= width; }));
  while (!start.empty() && start.back() == L' ') start.pop_back();
  // Spaces before the cut are dropped. When no character fits, the result is the ellipsis alone,
  // which may itself exceed the width.
  return start + ellipsis;
}

std::wstring FitWordsToWidth(Font& font, const std::wstring& text, int width) {
  return ForEachWideWord(font, text, width, [&](const std::wstring& word) { return FitTextToWidth(font, word, width); });
}

std::wstring BreakWordsToWidth(Font& font, const std::wstring& text, int width) {
  return ForEachWideWord(font, text, width, [&](const std::wstring& word) {
    std::wstring lines;
    std::wstring rest = word;
    while (TextWidth(font, rest) > width) {
      // At least one character a line, however narrow the box.
      size_t n = LongestStart(rest, [&](size_t k) { return TextWidth(font, rest.substr(0, k)) <= width; });
      // Taking one character when none fits keeps the loop moving; otherwise a single character
      // wider than the box would repeat forever.
      if (n == 0) n = 1;
      lines += rest.substr(0, n) + L'\n';
      rest.erase(0, n);
    }
    return lines + rest;
  });
}
