// A font: a face found through fontconfig (or a given file), sized so that
// its cell height is the requested height, with a glyph atlas per font so
// drawing known characters allocates nothing. Text is laid out with the DT_
// formats; '&' has no special meaning. Measuring may happen on any thread
// (one lock guards every font); drawing happens on the main thread.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx_types.h"

class Device;
class Sprite;
class Texture;
typedef struct _TTF_Font TTF_Font;

class Font {
public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // `weight` 100..900 (bold from 600); `quality` ANTIALIASED_QUALITY smooths
  // the edges. Null when no face can be opened (`error` says why).
  static std::unique_ptr<Font> Create(Device* device, std::wstring_view face, int height, int weight, int quality,
                                      std::string* error = nullptr);
  static std::unique_ptr<Font> CreateFromFile(Device* device, const std::string& path, int height, int weight,
                                              int quality, std::string* error = nullptr);

  // Draws (or with DT_CALCRECT measures into `rect`) `count` characters of
  // `text` (-1: up to the terminating zero). Through a sprite the text joins
  // its batch at depth 0 under its transform. Returns the text's height.
  int DrawText(Sprite* sprite, const wchar_t* text, int count, RECT* rect, uint32_t format, uint32_t color);
  int DrawText(Sprite* sprite, std::wstring_view text, RECT* rect, uint32_t format, uint32_t color) {
    return DrawText(sprite, text.data(), static_cast<int>(text.size()), rect, format, color);
  }

  // The cell height in pixels, as laid out.
  int Height() const { return height_; }
  const std::string& File() const { return file_; }

  void OnLostDevice() {}
  void OnResetDevice() {}
  void SetDevice(Device* d) { device_ = d; }

private:
  struct Glyph {
    int page = -1;
    SDL_Rect src{0, 0, 0, 0};
    int advance = 0;
  };
  struct Line {
    int begin, end, width;
  };
  Font() = default;
  const Glyph& GetGlyph(char32_t c);
  int Measure(const wchar_t* t, int begin, int end);
  void Layout(const wchar_t* t, int n, uint32_t format, int maxWidth);

  Device* device_ = nullptr;
  TTF_Font* ttf_ = nullptr;
  std::string file_;
  int height_ = 0;
  bool antialiased_ = true;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<std::unique_ptr<Texture>> pages_;
  int penX_ = 0, penY_ = 0, shelfH_ = 0;  // packing position in the last page
  std::vector<Line> lines_;               // reused between calls
};
