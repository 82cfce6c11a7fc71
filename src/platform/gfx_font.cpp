/*
 * Resolves a family name to a font file through fontconfig, opens it with SDL_ttf at a point size
 * tuned so the cell height matches the request, and measures or draws text in the DT_ layout
 * formats. GetGlyph rasterises each character once into shelf-packed 512 by 512 pages of white
 * with coverage as alpha, cached per font. Layout splits the text into lines, which DrawText
 * places and sends either into a sprite batch or straight to the device as quads. One process-wide
 * mutex serialises every SDL_ttf and fontconfig call: creation, destruction and DrawText take it,
 * and GetGlyph, Measure and Layout are only reached with it held.
 */
#include "platform/gfx_font.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/device.h"
#include "platform/gfx_record.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/text.h"

namespace {

// Side of every square atlas page; a glyph bitmap wider or taller than this gets an advance but no
// place on a page.
constexpr int kPageSize = 512;

// SDL_ttf and fontconfig are not thread-safe, and the worker measures text
// while it builds dialogs.
std::mutex& FontLock() {
  // A function-local static, built on first use, so the lock exists before any font is created or
  // destroyed.
  static std::mutex m;
  return m;
}

// Initialises SDL_ttf on first need; later calls see TTF_WasInit above zero and return at once. On
// failure the SDL_ttf message goes into error when one is given.
bool EnsureTtf(std::string* error) {
  if (TTF_WasInit() > 0) return true;
  if (TTF_Init() != 0) {
    if (error) *error = TTF_GetError();
    return false;
  }
  return true;
}

bool FindFace(std::wstring_view face, int weight, std::string* file, int* index, int* foundWeight) {
  // fontconfig is initialised once per process; if that fails, every later lookup fails too.
  static bool ready = [] {
    if (!FcInit()) return false;
    // Hands fontconfig's tables back at exit (it keeps some unreachable otherwise).
    std::atexit([] { FcFini(); });
    return true;
  }();
  if (!ready) return false;
  // Builds a query of family, weight mapped from the OpenType 100..900 scale and upright slant,
  // then lets the configuration and defaults fill in the rest before the closest installed face is
  // picked.
  FcPattern* p = FcPatternCreate();
  std::string family = text::WideToUtf8(face);
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, p, &res);
  FcPatternDestroy(p);
  if (!m) return false;
  FcChar8* f = nullptr;
  // A match counts only with a file path; a missing face index means the first face in the file,
  // and a missing weight reads as regular.
  bool ok = FcPatternGetString(m, FC_FILE, 0, &f) == FcResultMatch && f;
  if (ok) {
    *file = reinterpret_cast<const char*>(f);
    if (FcPatternGetInteger(m, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    int w = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(m, FC_WEIGHT, 0, &w);
    *foundWeight = w;
  }
  FcPatternDestroy(m);
  return ok;
}

}  // namespace

// Takes the lock because SDL_ttf state is shared with threads measuring text with other fonts.
Font::~Font() {
  std::lock_guard<std::mutex> g(FontLock());
  if (ttf_) TTF_CloseFont(ttf_);
}

std::unique_ptr<Font> Font::Create(Device* device, std::wstring_view face, int height, int weight, int quality,
                                   std::string* error) {
  std::string file;
  int index = 0, found = FC_WEIGHT_REGULAR;
  {
    std::lock_guard<std::mutex> g(FontLock());
    // Only the lookup runs under the lock here; CreateFromFile takes the same non-recursive mutex
    // itself, so it must not be held across that call.
    if (!FindFace(face, weight, &file, &index, &found)) {
      if (error) *error = "no installed face matches";
      return nullptr;
    }
  }
  // found is on fontconfig's weight scale, while weight is on the 100..900 one.
  auto f = CreateFromFile(device, file, height, weight, quality, error);
  // The matched face is lighter than asked: let the rasteriser embolden it.
  if (f && weight >= 600 && found < FC_WEIGHT_DEMIBOLD) {
    std::lock_guard<std::mutex> g(FontLock());
    TTF_SetFontStyle(f->ttf_, TTF_STYLE_BOLD);
  }
  return f;
}

std::unique_ptr<Font> Font::CreateFromFile(Device* device, const std::string& path, int height, int weight,
                                           int quality, std::string* error) {
  std::lock_guard<std::mutex> g(FontLock());
  if (!EnsureTtf(error)) return nullptr;
  // A negative height is taken as its magnitude and zero as 16, so want is positive before the
  // file is opened.
  int want = height < 0 ? -height : height;
  if (want == 0) want = 16;
  TTF_Font* ttf = TTF_OpenFont(path.c_str(), want);
  if (!ttf) {
    if (error) *error = TTF_GetError();
    return nullptr;
  }
  // Cell height grows with the point size, nearly in proportion: scale once,
  // then step to the size whose height is nearest.
  int measured = std::max(1, TTF_FontHeight(ttf));
  // Example: want 16 and a cell 19 high at 16 points gives round(16 * 16 / 19) = 13 points as the
  // first guess.
  int pt = std::max(1, static_cast<int>(std::lround(static_cast<double>(want) * want / measured)));
  TTF_SetFontSize(ttf, pt);
  // At most eight one-point steps toward want; a step that does not bring the cell height closer
  // is undone and ends the search.
  for (int i = 0; i < 8; ++i) {
    int h = TTF_FontHeight(ttf);
    if (h == want) break;
    int next = h > want ? pt - 1 : pt + 1;
    if (next < 1) break;
    TTF_SetFontSize(ttf, next);
    int h2 = TTF_FontHeight(ttf);
    if (std::abs(h2 - want) >= std::abs(h - want)) {
      TTF_SetFontSize(ttf, pt);
      break;
    }
    pt = next;
  }
  std::unique_ptr<Font> f(new Font());
  f->device_ = device;
  f->ttf_ = ttf;
  f->file_ = path;
  // height_ is the measured cell height, which can still differ from want when no point size hits
  // it; DrawText spaces lines by it.
  f->height_ = TTF_FontHeight(ttf);
  f->antialiased_ = quality == ANTIALIASED_QUALITY;
  // Weights from 600 up get synthetic bold unless the face's style name already contains Bold.
  if (weight >= 600) {
    const char* style = TTF_FontFaceStyleName(ttf);
    if (!style || !std::strstr(style, "Bold")) TTF_SetFontStyle(ttf, TTF_STYLE_BOLD);
  }
  return f;
}

const Font::Glyph& Font::GetGlyph(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  int minx, maxx, miny, maxy, adv = 0;
  // The advance comes from the metrics even when no bitmap is made, so spaces and oversize glyphs
  // still move the pen.
  if (TTF_GlyphMetrics32(ttf_, c, &minx, &maxx, &miny, &maxy, &adv) == 0) g.advance = adv;
  SDL_Surface* s = nullptr;
  // Code points up to 32 and 0xA0 get no bitmap; their glyph keeps page -1 and DrawText only
  // advances past them.
  if (c > 32 && c != 0xA0) s = TTF_RenderGlyph32_Blended(ttf_, c, SDL_Color{255, 255, 255, 255});
  if (s) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    // A bitmap larger than a page is left out of the atlas rather than split.
    if (argb && argb->w <= kPageSize && argb->h <= kPageSize) {
      // Shelf packing: a glyph that does not fit the rest of the current row starts a new row
      // below the tallest glyph of the last one, one pixel apart. Example: at penX 505 a glyph 10
      // wide needs 515 > 512, so penX returns to 0 and penY drops by shelfH + 1.
      if (pages_.empty() || penX_ + argb->w > kPageSize) {
        penX_ = 0;
        penY_ += shelfH_ + 1;
        shelfH_ = 0;
      }
      // The first glyph, or a row that would run past the bottom, opens a fresh blank page packed
      // from its corner.
      if (pages_.empty() || penY_ + argb->h > kPageSize) {
        pages_.push_back(Texture::CreateBlank(kPageSize, kPageSize));
        penX_ = penY_ = shelfH_ = 0;
      }
      uint32_t* px;
      int pitch;
      Texture* page = pages_.back().get();
      // If the page cannot be locked the glyph stays off the atlas with page -1 and the pen does
      // not move.
      if (page->Lock(&px, &pitch)) {
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
          const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                  y * argb->pitch);
          uint32_t* out = px + static_cast<size_t>(penY_ + y) * (pitch / 4) + penX_;
          for (int x = 0; x < argb->w; ++x) {
            uint32_t a = row[x] >> 24;
            // Without antialiasing, coverage is thresholded at 128 to fully on or fully off.
            if (!antialiased_) a = a >= 128 ? 255 : 0;
            // Pages hold white with coverage as alpha, so one page serves every text colour
            // through the quad's colour.
            out[x] = (a << 24) | 0x00FFFFFF;
          }
        }
        SDL_UnlockSurface(argb);
        page->Unlock();
        // The pen then moves one pixel past the glyph, leaving a gap between neighbours on the
        // page.
        g.page = static_cast<int>(pages_.size()) - 1;
        g.src = SDL_Rect{penX_, penY_, argb->w, argb->h};
        penX_ += argb->w + 1;
        shelfH_ = std::max(shelfH_, argb->h);
      }
    }
    SDL_FreeSurface(argb);
  }
  // Every character looked up is stored, with or without a bitmap, so later calls return the
  // cached entry; references into an unordered_map stay valid across later insertions.
  return glyphs_.emplace(c, g).first->second;
}

int Font::Measure(const wchar_t* t, int begin, int end) {
  int w = 0;
  // Sums advances over [begin, end), skipping carriage returns and line feeds, with no kerning.
  for (int i = begin; i < end; ++i)
    if (t[i] != L'\r' && t[i] != L'\n') w += GetGlyph(static_cast<char32_t>(t[i])).advance;
  return w;
}

void Font::Layout(const wchar_t* t, int n, uint32_t format, int maxWidth) {
  lines_.clear();
  // DT_SINGLELINE makes the whole text one paragraph and turns wrapping off even when DT_WORDBREAK
  // is set.
  const bool single = format & DT_SINGLELINE;
  const bool wrap = (format & DT_WORDBREAK) && !single;
  // Returns the end with trailing spaces and carriage returns cut off; only wrapped lines use it.
  auto trimmed = [&](int b, int e) {
    while (e > b && (t[e - 1] == L' ' || t[e - 1] == L'\r')) --e;
    return e;
  };
  int i = 0;
  while (i < n) {
    int paraEnd = i;
    // Otherwise each paragraph runs up to, not including, the next line feed.
    if (single) {
      paraEnd = n;
    } else {
      while (paraEnd < n && t[paraEnd] != L'\n') ++paraEnd;
    }
    if (!wrap) {
      int e = paraEnd;
      // A carriage return before the line feed is dropped from an unwrapped line.
      if (e > i && t[e - 1] == L'\r') --e;
      lines_.push_back(Line{i, e, Measure(t, i, e)});
    } else {
      int start = i;
      do {
        // end and next default to the paragraph end, which holds when the rest fits.
        int w = 0, j = start, lastSpace = -1, end = paraEnd, next = paraEnd;
        for (; j < paraEnd; ++j) {
          if (t[j] == L' ') lastSpace = j;
          int cw = t[j] == L'\r' ? 0 : GetGlyph(static_cast<char32_t>(t[j])).advance;
          // A break happens only when a non-space character overflows and the line already holds
          // one character, so no line is empty. Example: maxWidth 50, advances of 10, "aaa bbb":
          // at index 5 the width would reach 60, the last space is at 3, so the line is "aaa" and
          // the next starts at 4 after skipping spaces.
          if (w + cw > maxWidth && j > start && t[j] != L' ') {
            // A space at start itself does not count, as breaking there would leave an empty line.
            if (lastSpace > start) {
              end = lastSpace;
              next = lastSpace;
            } else {
              // One word wider than the rectangle stays whole.
              while (j < paraEnd && t[j] != L' ') ++j;
              end = next = j;
            }
            break;
          }
          w += cw;
        }
        end = trimmed(start, end);
        lines_.push_back(Line{start, end, Measure(t, start, end)});
        start = next;
        while (start < paraEnd && t[start] == L' ') ++start;
      } while (start < paraEnd);
    }
    // Steps past the line feed; in single-line mode paraEnd is n, so the loop ends. An empty
    // paragraph still yields one empty line, but a trailing line feed adds none.
    i = paraEnd + 1;  // past the line end (or the text)
  }
}

int Font::DrawText(Sprite* sprite, const wchar_t* text, int count, RECT* rect, uint32_t format, uint32_t color) {
  if (!text || !rect) return 0;
  // A negative count means the text runs to its terminating zero.
  int n = count < 0 ? static_cast<int>(std::wcslen(text)) : count;
  // Layout and glyph caching change the font's state, so the lock covers the whole call, measuring
  // included.
  std::lock_guard<std::mutex> g(FontLock());
  const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  Layout(text, n, format, rw);
  const int lineH = height_;
  const int total = static_cast<int>(lines_.size()) * lineH;
  // DT_CALCRECT only measures: one line sets the width exactly, several only widen the rectangle
  // past the wrap width, and the bottom becomes top plus the total height.
  if (format & DT_CALCRECT) {
    if (lines_.empty()) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    } else if (lines_.size() == 1) {
      rect->right = rect->left + lines_[0].width;
      rect->bottom = rect->top + lineH;
    } else {
      int widest = 0;
      for (const Line& l : lines_) widest = std::max(widest, l.width);
      if (widest > rw) rect->right = rect->left + widest;
      rect->bottom = rect->top + total;
    }
    return total;
  }
  // A sprite's device comes first; with neither, nothing is drawn but the height is still
  // returned.
  Device* dev = sprite ? sprite->GetDevice() : device_;
  if (!dev) return total;
  int y = rect->top;
  // Vertical alignment shifts the whole block; a block taller than the rectangle starts above it
  // when centred.
  if (format & DT_VCENTER) y = rect->top + (rh - total) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - total;
  const bool clip = !(format & DT_NOCLIP);
  const bool viaSprite = sprite && sprite->InBatch();
  // When the device has a recorder, it receives the call's parameters and the block's origin as
  // well as the drawing itself.
  if (DrawRecorder* rec = dev->Recorder()) {
    DrawRecord r;
    r.kind = DrawRecord::kText;
    r.text.assign(text, n);
    r.rect = *rect;
    r.flags = format;
    r.color = color;
    r.clipped = clip;
    r.clip = *rect;
    // Inside a sprite batch the recorded origin is passed through the sprite's transform.
    Vec2 at = viaSprite ? sprite->GetTransform().Apply(static_cast<float>(rect->left), static_cast<float>(y))
                        : Vec2{static_cast<float>(rect->left), static_cast<float>(y)};
    r.dstX = at.x;
    r.dstY = at.y;
    rec->Add(std::move(r));
  }
  for (const Line& l : lines_) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rw - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    for (int i = l.begin; i < l.end; ++i) {
      if (text[i] == L'\r' || text[i] == L'\n') continue;
      const Glyph& gl = GetGlyph(static_cast<char32_t>(text[i]));
      if (gl.page >= 0) {
        SDL_Rect src = gl.src;
        int gx = x, gy = y;
        // Clipping trims each glyph's source rectangle by the same amounts as its destination, so
        // the visible part keeps its place; a glyph wholly outside is skipped but still advances
        // the pen.
        if (clip) {
          int x0 = std::max(gx, rect->left), y0 = std::max(gy, rect->top);
          int x1 = std::min(gx + src.w, rect->right), y1 = std::min(gy + src.h, rect->bottom);
          if (x1 <= x0 || y1 <= y0) {
            x += gl.advance;
            continue;
          }
          src = SDL_Rect{src.x + (x0 - gx), src.y + (y0 - gy), x1 - x0, y1 - y0};
          gx = x0;
          gy = y0;
        }
        SDL_FRect local{static_cast<float>(gx), static_cast<float>(gy), static_cast<float>(src.w),
                        static_cast<float>(src.h)};
        Texture* page = pages_[gl.page].get();
        // Batched glyphs go to the sprite at depth 0; otherwise each is rendered at once as a
        // device quad.
        if (viaSprite) sprite->AddGlyph(page, src, local, 0.0f, color);
        else dev->RenderQuad(page, src, local, color, true, false);
      }
      x += gl.advance;
    }
    y += lineH;
  }
  return total;
}
