#include "world/map_draw_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/device.h"
#include "platform/gfx_layer.h"
#include "platform/gfx_sprite.h"
#include "platform/gfx_texture.h"
#include "platform/sys.h"
#include "shell/draw_objects.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/map_draw.h"
#include "world/map_sprites.h"
#include "world/sea_graph.h"
#include "world/skins.h"
#include "world/unit.h"

using namespace mapsprite;

namespace {

// The quads of the frame that are not in the picture, by the hex that makes
// them: every hex with a unit, a mark, a ship or a label, and every hex with
// a still quad that lies over one of those.
struct sLiveHex {
  int c = 0, r = 0;          // -1, -1 for the moving unit
  uint32_t slot = 0;         // its place in the walk (sCache::slots)
  std::vector<uint32_t> held;  // still quads kept out of the picture, by their number in the hex
  SDL_FRect reach{};           // where its changing quads may fall
  float farthest = -1.0f;      // depth of its farthest changing quad
  bool hasLive = false;
  uint32_t first = 0, count = 0;  // its quads in the frame
};

// The picture with a frame's quads on it, mended where they change.
struct sComposite {
  CachedLayer layer;
  bool valid = false;
  std::vector<SpriteQuad> shown;                       // the quads painted into `layer`
  std::vector<std::pair<uint32_t, uint32_t>> shownAt;  // per live hex: first, count in `shown`
  std::vector<uint32_t> shownSlot;                     // per live hex: its slot
  float shownTx = 0, shownTy = 0;                      // the origin of `shown`; the layer moves with the view
  // Mend cells where the still picture under it was painted again since it
  // was last shown.
  std::vector<uint8_t> pending;
  bool hasPending = false;
};

// The quads of one hex of the walk (or of the moving unit) that reach the
// screen, as the picture was last painted with them.
struct sSlot {
  std::vector<SpriteQuad> quads;  // in the order the hex submits them
  std::vector<uint32_t> stillNo;  // per quad: its number among the hex's still quads
  std::vector<uint8_t> kept;      // per quad: a still quad kept out of the picture
};

struct sCache {
  CachedLayer layer;
  // One for each parity of the phase: the player's counters blink between
  // two looks, and each is kept.
  sComposite full[2];
  std::vector<uint32_t> frameOrder, mendOrder;
  std::vector<uint8_t> dirty;                          // per screen cell of the mend
  std::vector<int32_t> oldAt;
  std::vector<SDL_Rect> restore;
  uint64_t signature = 0;
  bool valid = false;
  std::vector<sLiveHex> live;
  std::vector<SpriteQuad> quads, frame;
  std::vector<int32_t> owner;  // quad -> index in live, or -1
  std::vector<uint32_t> order, paint;
  std::vector<uint64_t> keys;
  std::vector<uint8_t> kept;
  sMapWalk paintedAt;  // the walk the picture was painted for
  // Per slot: the walk's hexes row by row, then the moving unit.
  std::vector<sSlot> slots;
  std::vector<sSlot> oldSlots, spareSlots;  // room kept for moving the slots with the view
  std::vector<uint64_t> slotSignature, newSignature;
  uint64_t viewSignature = 0;  // all a picture depends on beside the slots
  std::vector<uint32_t> slotFirst;      // per slot: its first quad in `quads`
  std::vector<uint32_t> stillOf;        // per quad: its number among its hex's still quads
  std::vector<sLiveHex> slotLive;       // per slot, while the quads are sorted out
  std::vector<uint32_t> changed;        // slots to capture again
  std::vector<uint8_t> isChanged;       // per slot
  std::vector<sSlot> before;            // the changed slots as they were painted
  std::vector<uint8_t> stillDirty;      // mend cells of the still picture to paint again
  std::vector<uint32_t> repaintOrder;
  std::vector<SDL_Rect> repaintRects;
  std::vector<int> dirtyColumns;        // dirty mend columns before each column, while a moved picture is mended
  std::vector<uint8_t> touches;         // per quad, while a moved picture is mended: it lies over a cell to paint
  CachedLayer scratch;                  // where cells of the picture are painted again
};

bool g_cacheOn = true;
uint64_t g_repaints = 0, g_partialRepaints = 0;
bool g_zoomInputSeen = false;
uint32_t g_zoomInputAt = 0;
uint32_t g_framesSinceZoomInput = 0;

// A software renderer needs a tenth of a second or more to paint the
// picture, too long for every step of the wheel. While the wheel turns, the
// last picture is stretched to the new scale; it is painted again once the
// wheel rests, or before the stretch would leave much of the screen empty or
// blur it. The frame right after a step always stretches, however slow the
// machine.
constexpr uint32_t kZoomRestMs = 150;
constexpr float kStretchOut = 0.75f, kStretchIn = 1.5f;

sCache& Cache() {
  static sCache* c = new sCache();  // left to the end of the run: the renderer goes first
  return *c;
}

struct Hash {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  void Add(uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  void Add(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    Add(static_cast<uint64_t>(b));
  }
  void Add(const void* p) { Add(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))); }
};

uint64_t SerialOf(const Texture* t) { return t ? t->Serial() : 0; }

bool Overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

SDL_FRect Union(const SDL_FRect& a, const SDL_FRect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

// With room for the rounding of the union's width and height.
bool Inside(const SDL_FRect& in, const SDL_FRect& out) {
  constexpr float kSlack = 0.01f;
  return in.x >= out.x - kSlack && in.y >= out.y - kSlack && in.x + in.w <= out.x + out.w + kSlack &&
         in.y + in.h <= out.y + out.h + kSlack;
}

// The screen pixels a quad may change: its texture's visible part, with a
// pixel of filtering around it.
SDL_FRect Footprint(const SpriteQuad& q) {
  SDL_FRect f = q.dst;
  if (!q.glyph && q.texture && q.src.w > 0 && q.src.h > 0) {
    const SDL_Rect in = q.texture->ContentBounds(q.src);
    if (in.w <= 0 || in.h <= 0) return SDL_FRect{q.dst.x, q.dst.y, 0, 0};
    const float sx = q.dst.w / static_cast<float>(q.src.w), sy = q.dst.h / static_cast<float>(q.src.h);
    f = SDL_FRect{q.dst.x + static_cast<float>(in.x - q.src.x) * sx, q.dst.y + static_cast<float>(in.y - q.src.y) * sy,
                  static_cast<float>(in.w) * sx, static_cast<float>(in.h) * sy};
  }
  return SDL_FRect{f.x - 2, f.y - 2, f.w + 4, f.h + 4};
}

// Rectangles by 64-pixel screen cell, to find what a quad lies over.
class RectGrid {
public:
  void Reset(int w, int h) {
    cols_ = std::max(1, (w + 63) / 64 + 2);
    rows_ = std::max(1, (h + 63) / 64 + 2);
    cells_.assign(static_cast<size_t>(cols_) * rows_, {});
    rects_.clear();
  }
  void Add(const SDL_FRect& r) {
    const uint32_t id = static_cast<uint32_t>(rects_.size());
    rects_.push_back(r);
    Visit(r, [&](std::vector<uint32_t>& cell) { cell.push_back(id); return false; });
  }
  bool Hits(const SDL_FRect& r) {
    return Visit(r, [&](std::vector<uint32_t>& cell) {
      for (uint32_t id : cell)
        if (Overlap(rects_[id], r)) return true;
      return false;
    });
  }

private:
  template <typename Fn>
  bool Visit(const SDL_FRect& r, Fn fn) {
    auto clampCol = [&](float v) { return std::clamp(static_cast<int>(std::floor(v / 64)) + 1, 0, cols_ - 1); };
    auto clampRow = [&](float v) { return std::clamp(static_cast<int>(std::floor(v / 64)) + 1, 0, rows_ - 1); };
    const int x0 = clampCol(r.x), x1 = clampCol(r.x + r.w), y0 = clampRow(r.y), y1 = clampRow(r.y + r.h);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (fn(cells_[static_cast<size_t>(y) * cols_ + x])) return true;
    return false;
  }
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<SDL_FRect> rects_;
};

bool SameQuad(const SpriteQuad& a, const SpriteQuad& b) {
  return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
         a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w &&
         a.dst.h == b.dst.h && a.depth == b.depth && a.color == b.color && a.glyph == b.glyph && a.tag == b.tag;
}

// The screen cells of the mend, 16 pixels square; a quad's cells take in a
// pixel of filtering and more around its rectangle.
constexpr int kMendCell = 16;

struct sCellSpan {
  int x0, y0, x1, y1;  // inclusive; x1 < x0 when off the screen
};

sCellSpan CellsOf(const SpriteQuad& q, int cols, int rows) {
  const float x0 = std::floor((q.dst.x - 2) / kMendCell), y0 = std::floor((q.dst.y - 2) / kMendCell);
  const float x1 = std::floor((q.dst.x + q.dst.w + 2) / kMendCell), y1 = std::floor((q.dst.y + q.dst.h + 2) / kMendCell);
  if (x1 < 0 || y1 < 0 || x0 >= static_cast<float>(cols) || y0 >= static_cast<float>(rows)) return {0, 0, -1, -1};
  return {std::max(0, static_cast<int>(x0)), std::max(0, static_cast<int>(y0)),
          std::min(cols - 1, static_cast<int>(x1)), std::min(rows - 1, static_cast<int>(y1))};
}

sCellSpan CellsOf(const SpriteQuad& q, int cols, int rows, int dx, int dy) {
  SpriteQuad m = q;
  m.dst.x += static_cast<float>(dx);
  m.dst.y += static_cast<float>(dy);
  return CellsOf(m, cols, rows);
}

// Where a quad lies wholly on the screen as it is and as it was before the
// picture moved by (dx, dy), so that no edge cut it either time.
struct sUncut {
  sUncut(const sMapWalk& w, int dx, int dy)
      : x0(static_cast<float>(std::max(0, dx) + 1)), y0(static_cast<float>(std::max(0, dy) + 1)),
        x1(static_cast<float>(std::min(w.screenW, w.screenW + dx) - 1)),
        y1(static_cast<float>(std::min(w.screenH, w.screenH + dy) - 1)) {}
  bool operator()(const SpriteQuad& q) const {
    return q.dst.x >= x0 && q.dst.y >= y0 && q.dst.x + q.dst.w <= x1 && q.dst.y + q.dst.h <= y1;
  }
  float x0, y0, x1, y1;
};

// The still-dirty cells as rectangles, one for each run of them along a row,
// cut at the screen's edges.
void DirtyCellRects(sCache& cache, const sMapWalk& w, int cols, int rows) {
  cache.repaintRects.clear();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols;) {
      if (!cache.stillDirty[static_cast<size_t>(y) * cols + x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < cols && cache.stillDirty[static_cast<size_t>(y) * cols + x]) ++x;
      SDL_Rect rc{start * kMendCell, y * kMendCell, (x - start) * kMendCell, kMendCell};
      rc.w = std::min(rc.w, w.screenW - rc.x);
      rc.h = std::min(rc.h, w.screenH - rc.y);
      cache.repaintRects.push_back(rc);
    }
}

// Marks the cells that came into view when the picture moved by (dx, dy).
void MarkUncovered(std::vector<uint8_t>& cells, const sMapWalk& w, int dx, int dy) {
  const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
  auto markRange = [&](int x0, int y0, int x1, int y1) {  // pixels, ends excluded
    if (x1 <= x0 || y1 <= y0) return;
    for (int y = y0 / kMendCell; y <= (y1 - 1) / kMendCell && y < rows; ++y)
      for (int x = x0 / kMendCell; x <= (x1 - 1) / kMendCell && x < cols; ++x)
        cells[static_cast<size_t>(y) * cols + x] = 1;
  };
  if (dx > 0) markRange(0, 0, dx, w.screenH);
  if (dx < 0) markRange(w.screenW + dx, 0, w.screenW, w.screenH);
  if (dy > 0) markRange(0, 0, w.screenW, dy);
  if (dy < 0) markRange(0, w.screenH + dy, w.screenW, w.screenH);
}

// Shows the picture with this frame's quads on it. When only some hexes'
// quads changed since the last frame, or the still picture under them was
// painted again in places, the picture is mended there: those cells come
// back from the still picture and every quad touching them is painted over
// them again, whole, beside the picture. False when the renderer cannot
// keep the second picture.
bool ShowWithFrame(sCache& cache, Device& dev, const sMapWalk& w, bool blend) {
  const std::vector<SpriteQuad>& frame = cache.frame;
  sComposite& full = cache.full[w.phase & 1];
  const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
  const size_t cells = static_cast<size_t>(cols) * rows;
  bool whole = !full.valid || !full.layer.Holds(dev) || (full.hasPending && full.pending.size() != cells);
  cache.restore.clear();
  // The layer moved with the view since these quads were shown (at most
  // once: a second move finds cells still to mend and paints it whole).
  const int odx = static_cast<int>(w.tx - full.shownTx), ody = static_cast<int>(w.ty - full.shownTy);
  if ((odx != 0 || ody != 0) && !full.hasPending) whole = true;
  auto alike = [&](const SpriteQuad& before, const SpriteQuad& now) {
    return odx == 0 && ody == 0 ? SameQuad(before, now) : dev.PaintsMoved(before, now, odx, ody);
  };
  if (!whole) {
    cache.dirty.assign(cells, 0);
    auto mark = [&](const sCellSpan& s) {
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) cache.dirty[static_cast<size_t>(y) * cols + x] = 1;
    };
    bool any = false;
    if (full.hasPending) {
      cache.dirty = full.pending;
      any = true;
    }
    // The live hexes of the last look, by slot: a hex may have come or gone.
    std::vector<int32_t>& oldAt = cache.oldAt;
    oldAt.assign(cache.slots.size(), -1);
    for (size_t o = 0; o < full.shownSlot.size(); ++o)
      if (full.shownSlot[o] < oldAt.size()) oldAt[full.shownSlot[o]] = static_cast<int32_t>(o);
    auto markShown = [&](size_t o) {
      const auto [oldFirst, oldCount] = full.shownAt[o];
      for (uint32_t i = 0; i < oldCount; ++i) mark(CellsOf(full.shown[oldFirst + i], cols, rows, odx, ody));
    };
    if (odx != 0 || ody != 0) {
      const sUncut uncut(w, odx, ody);
      // A quad the renderer does not cut pixel by pixel is painted again
      // where a screen edge cut it, then or now.
      for (const SpriteQuad& q : full.shown) {
        SpriteQuad m = q;
        m.dst.x += static_cast<float>(odx);
        m.dst.y += static_cast<float>(ody);
        if (!uncut(m) && !dev.CutsCleanly(q)) {
          mark(CellsOf(m, cols, rows));
          any = true;
        }
      }
      for (const SpriteQuad& q : frame)
        if (!uncut(q) && !dev.CutsCleanly(q)) {
          mark(CellsOf(q, cols, rows));
          any = true;
        }
    }
    for (size_t k = 0; k < cache.live.size(); ++k) {
      const sLiveHex& lh = cache.live[k];
      const int32_t o = lh.slot < oldAt.size() ? oldAt[lh.slot] : -1;
      bool same = o >= 0;
      if (o >= 0) {
        oldAt[lh.slot] = -1;
        const auto [oldFirst, oldCount] = full.shownAt[static_cast<size_t>(o)];
        same = oldCount == lh.count;
        for (uint32_t i = 0; same && i < lh.count; ++i) same = alike(full.shown[oldFirst + i], frame[lh.first + i]);
        if (!same) markShown(static_cast<size_t>(o));
      }
      if (same) continue;
      any = true;
      for (uint32_t i = 0; i < lh.count; ++i) mark(CellsOf(frame[lh.first + i], cols, rows));
    }
    for (int32_t o : oldAt)
      if (o >= 0) {
        markShown(static_cast<size_t>(o));
        any = true;
      }
    if (!any) {
      full.layer.Show(dev);
      return true;
    }
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols;) {
        if (!cache.dirty[static_cast<size_t>(y) * cols + x]) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < cols && cache.dirty[static_cast<size_t>(y) * cols + x]) ++x;
        SDL_Rect r{start * kMendCell, y * kMendCell, (x - start) * kMendCell, kMendCell};
        r.w = std::min(r.w, w.screenW - r.x);
        r.h = std::min(r.h, w.screenH - r.y);
        cache.restore.push_back(r);
      }
  }
  Sprite::PaintingOrder(frame, cache.frameOrder, cache.keys);
  if (!whole) {
    // Every quad touching a cell to mend is painted again whole, beside the
    // picture, and only the cells are taken from there.
    cache.mendOrder.clear();
    for (uint32_t i : cache.frameOrder) {
      const sCellSpan s = CellsOf(frame[i], cols, rows);
      bool touches = false;
      for (int y = s.y0; y <= s.y1 && !touches; ++y)
        for (int x = s.x0; x <= s.x1 && !touches; ++x) touches = cache.dirty[static_cast<size_t>(y) * cols + x] != 0;
      if (touches) cache.mendOrder.push_back(i);
    }
    if (!full.layer.RepaintRects(dev, cache.scratch, &cache.layer, cache.restore, 0x00000000u, frame, cache.mendOrder,
                                 blend))
      whole = true;
  }
  if (whole) {
    cache.restore.clear();
    if (!full.layer.PaintOver(dev, cache.layer, cache.restore, frame, cache.frameOrder, blend)) {
      full.valid = false;
      return false;
    }
  }
  full.shown = frame;
  full.shownTx = w.tx;
  full.shownTy = w.ty;
  full.shownAt.resize(cache.live.size());
  full.shownSlot.resize(cache.live.size());
  for (size_t k = 0; k < cache.live.size(); ++k) {
    full.shownAt[k] = {cache.live[k].first, cache.live[k].count};
    full.shownSlot[k] = cache.live[k].slot;
  }
  full.hasPending = false;
  full.valid = true;
  full.layer.Show(dev);
  return true;
}

// The picture to stretch over the screen while the wheel turns, and where;
// none when it is time to paint.
CachedLayer* StretchWhileZooming(sCache& cache, Device& dev, const sMapWalk& w, SDL_FRect& dst) {
  const sMapWalk& p = cache.paintedAt;
  const bool resting = g_framesSinceZoomInput++ > 0 && sys::TickCount() - g_zoomInputAt > kZoomRestMs;
  if (!g_zoomInputSeen || resting) return nullptr;
  if (!cache.valid || !cache.layer.Holds(dev) || p.scale == w.scale || p.scale <= 0 || p.screenW != w.screenW ||
      p.screenH != w.screenH)
    return nullptr;
  const float ratio = w.scale / p.scale;
  if (ratio < kStretchOut || ratio > kStretchIn) return nullptr;
  dst = SDL_FRect{w.tx - p.tx * ratio, w.ty - p.ty * ratio, static_cast<float>(p.screenW) * ratio,
                  static_cast<float>(p.screenH) * ratio};
  for (int k : {w.phase & 1, (w.phase + 1) & 1}) {
    if (cache.full[k].valid && cache.full[k].layer.Holds(dev)) return &cache.full[k].layer;
  }
  return &cache.layer;  // without the counters, should neither look be kept
}

// The picture moved by (dx, dy) with no hex changed: it is moved, the strip
// that came into view is painted, and the looks with the counters move too.
// False, with nothing changed, when the renderer cannot move it.
bool MoveOnly(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy) {
  for (uint32_t k = 0; k < cache.slots.size(); ++k) {
    const sSlot& sl = cache.slots[k];
    std::copy(sl.quads.begin(), sl.quads.end(), cache.quads.begin() + cache.slotFirst[k]);
  }
  if (!cache.layer.MoveBy(dev, cache.scratch, dx, dy)) return false;
  const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
  cache.stillDirty.assign(static_cast<size_t>(cols) * rows, 0);
  MarkUncovered(cache.stillDirty, w, dx, dy);
  // Where a screen edge cut a quad, then or now, a renderer that does not
  // cut pixel by pixel leaves other pixels than a full paint.
  // The quads are visited in their stored order, not the painting order:
  // they are many, and read at random they wait on memory.
  const sUncut uncut(w, dx, dy);
  const size_t quadCount = cache.quads.size();
  auto painted = [&](size_t i) { return cache.quads[i].tag == kTagStatic && !cache.kept[i]; };
  for (size_t i = 0; i < quadCount; ++i) {
    const SpriteQuad& q = cache.quads[i];
    if (!painted(i) || uncut(q) || dev.CutsCleanly(q)) continue;
    const sCellSpan sp = CellsOf(q, cols, rows);
    for (int y = sp.y0; y <= sp.y1; ++y)
      for (int x = sp.x0; x <= sp.x1; ++x) cache.stillDirty[static_cast<size_t>(y) * cols + x] = 1;
  }
  for (sComposite& f : cache.full) {
    if (!f.valid) continue;
    if (&f != &cache.full[w.phase & 1] || f.hasPending || !f.layer.MoveBy(dev, cache.scratch, dx, dy)) {
      f.valid = false;
      continue;
    }
    f.pending.assign(cache.stillDirty.size(), 0);
    MarkUncovered(f.pending, w, dx, dy);
    f.hasPending = true;
  }
  // Most quads lie in columns with nothing to paint: those are passed over first.
  std::vector<int>& dirtyBefore = cache.dirtyColumns;
  dirtyBefore.assign(static_cast<size_t>(cols) + 1, 0);
  for (int x = 0; x < cols; ++x) {
    bool any = false;
    for (int y = 0; y < rows && !any; ++y) any = cache.stillDirty[static_cast<size_t>(y) * cols + x] != 0;
    dirtyBefore[static_cast<size_t>(x) + 1] = dirtyBefore[static_cast<size_t>(x)] + (any ? 1 : 0);
  }
  std::vector<uint8_t>& touches = cache.touches;
  touches.assign(quadCount, 0);
  for (size_t i = 0; i < quadCount; ++i) {
    const SpriteQuad& q = cache.quads[i];
    const int x0 = std::clamp(static_cast<int>(std::floor((q.dst.x - 2) / kMendCell)), 0, cols - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((q.dst.x + q.dst.w + 2) / kMendCell)), 0, cols - 1);
    if (dirtyBefore[static_cast<size_t>(x1) + 1] == dirtyBefore[static_cast<size_t>(x0)] || !painted(i)) continue;
    const sCellSpan sp = CellsOf(q, cols, rows);
    bool any = false;
    for (int y = sp.y0; y <= sp.y1 && !any; ++y)
      for (int x = sp.x0; x <= sp.x1 && !any; ++x) any = cache.stillDirty[static_cast<size_t>(y) * cols + x] != 0;
    touches[i] = any ? 1 : 0;
  }
  cache.repaintOrder.clear();
  for (uint32_t i : cache.paint)
    if (touches[i]) cache.repaintOrder.push_back(i);
  DirtyCellRects(cache, w, cols, rows);
  if (!cache.layer.RepaintRects(dev, cache.scratch, nullptr, cache.repaintRects, 0x00000000u, cache.quads,
                                cache.repaintOrder, true)) {
    // The moved picture is no use half painted.
    cache.valid = false;
    for (sComposite& f : cache.full) f.valid = false;
    return true;
  }
  ++g_partialRepaints;
  for (sComposite& f : cache.full)
    if (f.valid)
      for (size_t c = 0; c < cache.stillDirty.size(); ++c) f.pending[c] |= cache.stillDirty[c];
  // The changing quads' room moves with them.
  for (sLiveHex& lh : cache.live) {
    lh.reach.x += static_cast<float>(dx);
    lh.reach.y += static_cast<float>(dy);
  }
  return true;
}

}  // namespace

void NoteMapZoomInput() {
  g_zoomInputSeen = true;
  g_zoomInputAt = sys::TickCount();
  g_framesSinceZoomInput = 0;
}

bool QuadOnScreen(const SpriteQuad& q, const sMapWalk& w) {
  return q.dst.x + q.dst.w > 0 && q.dst.y + q.dst.h > 0 && q.dst.x < static_cast<float>(w.screenW) &&
         q.dst.y < static_cast<float>(w.screenH);
}

std::vector<SpriteQuad>& EdgeScratch() {
  static std::vector<SpriteQuad> scratch;
  return scratch;
}

void SetMapDrawCache(bool on) { g_cacheOn = on; }
uint64_t MapDrawCacheRepaints() { return g_repaints; }
uint64_t MapDrawCachePartialRepaints() { return g_partialRepaints; }
void ReleaseMapDrawCache() {
  g_zoomInputSeen = false;
  sCache& c = Cache();
  c.layer.Release();
  c.scratch.Release();
  c.valid = false;
  for (sComposite& f : c.full) {
    f.layer.Release();
    f.valid = false;
  }
}

// Everything the still layers and the places of the changing quads depend
// on, but the hexes and where the view stands: a change here paints the
// whole picture again. Each
// slot of the walk (a hex, then the moving unit) gets a signature of its own
// in `perSlot`, so that a change of a hex paints only its cells again.
uint64_t cMap::CacheSignature(const sMapWalk& w, std::vector<uint64_t>& perSlot) const {
  Hash h;
  h.Add(this);
  h.Add(hexes.data());
  h.Add(static_cast<uint64_t>(width));
  h.Add(w.scale);
  h.Add(static_cast<uint64_t>(w.screenW) << 32 | static_cast<uint32_t>(w.screenH));
  h.Add(static_cast<uint64_t>(w.mode));
  const sSettings& s = g_Settings;
  h.Add(static_cast<uint64_t>(s.showGrid) | s.showWeather << 1 | s.showSeaZonesBorders << 2 | s.showUnit << 3 |
        s.showAPLeft << 4 | s.showCityName << 5 | s.showSeaZoneName << 6 | s.showUnitName << 7);
  h.Add(static_cast<uint64_t>(static_cast<uint32_t>(s.ownershipMode)) << 32 | static_cast<uint32_t>(s.borderMode));
  h.Add(static_cast<uint64_t>(s.borderColor));
  for (int row = 0; row < kSpriteDepthRows; ++row) {
    h.Add(Depth(row));
    h.Add(static_cast<uint64_t>(static_cast<uint32_t>(Key(row))));
  }
  for (const Texture* t : {TerrainSheet(), OthersSheet(), DecorationSheet(), UnitsSheet(), InfoSheet()})
    h.Add(SerialOf(t));
  h.Add(g_SelectedCitySet);
  h.Add(g_SelectedLandSet);
  h.Add(g_SelectedAirSet);
  h.Add(g_SelectedNavalSet);
  h.Add(g_Game);
  if (g_Game) {
    for (const cCountry* c : g_Game->countries) {
      if (!c) continue;
      h.Add(static_cast<uint64_t>(c->colors[0]) << 32 | static_cast<uint32_t>(c->alliance));
      const cTextureSlot* flag = c->GetFlagTexture();
      h.Add(SerialOf(flag ? flag->texture() : nullptr));
    }
  }
  const sMapOrders orders = CurrentMapOrders();
  h.Add(static_cast<uint64_t>(IsShipsOnlyOrderMode(orders.orderMode)));

  const size_t columns = static_cast<size_t>(std::max(0, w.c1 - w.c0));
  perSlot.resize(columns * static_cast<size_t>(std::max(0, w.r1 - w.r0)) + 1);
  size_t k = 0;
  for (int r = w.r0; r < w.r1; ++r) {
    for (int c = w.c0; c < w.c1; ++c, ++k) {
      Hash x1;
      const sHex& x = hexes[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(width)];
      x1.Add(static_cast<uint64_t>(x.terrain) | static_cast<uint64_t>(x.rivers) << 8 |
             static_cast<uint64_t>(x.borders) << 16 | static_cast<uint64_t>(x.tileVariant) << 32 |
             static_cast<uint64_t>(x.controller) << 40 | static_cast<uint64_t>(x.owner) << 48 |
             static_cast<uint64_t>(x.fort) << 56);
      x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(x.weather)) << 32 | static_cast<uint64_t>(x.markBits != 0) |
             static_cast<uint64_t>(x.markerSeaNode) << 8);
      if (x.city) {
        x1.Add(x.city);
        x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(x.city->type)) << 2 | (x.city->victoryPoints != 0) |
               (x.city->productionPoints != 0.0f) << 1);
      }
      if (x.unit) {
        x1.Add(x.unit);
        x1.Add(static_cast<uint64_t>(IsUnitShown(x.unit)));
        // The arrows of an assault plan stand on its defender's hex.
        if (orders.assaultDefender == x.unit) {
          x1.Add(orders.assaultDefender);
          for (const cUnit* a : orders.assaultAttackers) x1.Add(a);
        }
      }
      if (x.markerSeaNode != 0 && g_Game) {
        if (const sWezelGrafuMorz* n = g_Game->seaGraph.GetNode(x.markerSeaNode)) {
          x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->isSeaZone)) << 32 | static_cast<uint32_t>(n->portSize));
          x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->ownMarkerX)) << 32 | static_cast<uint32_t>(n->ownMarkerY));
          x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->enemyMarkerX)) << 32 |
                 static_cast<uint32_t>(n->enemyMarkerY));
          x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->mainHexX)) << 32 | static_cast<uint32_t>(n->mainHexY));
          x1.Add(n->shownOwnShip);
          x1.Add(n->shownEnemyShip);
        }
      }
      if (const sMapDecoration* d = GetDecoration(c, r)) {
        x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(d->layer)));
        x1.Add(d->depth);
        for (const auto& cell : d->cells) x1.Add(static_cast<uint64_t>(static_cast<uint32_t>(cell[0])) << 32 |
                                                 static_cast<uint32_t>(cell[1]));
      }
      perSlot[k] = x1.h;
    }
  }
  Hash moving;
  moving.Add(orders.movingUnit);
  if (orders.movingUnit) {
    moving.Add(UnitPlace(orders.movingUnit));
    moving.Add(static_cast<uint64_t>(IsUnitShown(orders.movingUnit)));
  }
  perSlot[k] = moving.h;
  return h.h;
}

bool cMap::DrawThroughCache(const sMapWalk& w) {
  Sprite* sprite = draw::SharedSprite();
  Device* dev = sprite ? sprite->GetDevice() : nullptr;
  // Tests that record draws, and captures, want every quad.
  if (!g_cacheOn || !dev || !dev->Renderer() || dev->Recorder() || !sprite->InBatch() || sprite->Capture())
    return false;
  sCache& cache = Cache();
  SDL_FRect stretched{};
  if (CachedLayer* last = StretchWhileZooming(cache, *dev, w, stretched)) {
    // Where the shrunk picture leaves the screen bare, the minimap's picture
    // of the whole map stands in, blurred.
    Texture* whole = MinimapPicture();
    if (whole && minimapWidth > 0 && minimapHeight > 0 && stretched.w < static_cast<float>(w.screenW)) {
      SpriteQuad q{};
      q.texture = whole;
      q.src = SDL_Rect{0, 0, std::min(minimapWidth, whole->Width()), std::min(minimapHeight, whole->Height())};
      q.dst = SDL_FRect{w.tx, w.ty, static_cast<float>(width * kHexColumnStep) * w.scale,
                        static_cast<float>(height * kHexRowStep) * w.scale};
      q.depth = 1.0f;
      q.color = 0xFFFFFFFFu;
      sprite->Submit(q);
    }
    sprite->Flush();
    last->ShowScaled(*dev, stretched);
    return true;
  }
  const uint64_t viewSignature = CacheSignature(w, cache.newSignature);
  const uint8_t savedTag = sprite->Tag();
  sprite->SetTag(kTagStatic);
  const int columns = std::max(0, w.c1 - w.c0);
  const uint32_t movingSlot = static_cast<uint32_t>(cache.newSignature.size() - 1);

  // Draws one slot into the scratch quads, dropping what lies wholly off
  // the screen.
  auto capture = [&](uint32_t slot) {
    std::vector<SpriteQuad>& one = EdgeScratch();
    one.clear();
    sprite->SetCapture(&one);
    if (slot == movingSlot)
      DrawWalkMovingUnit(w);
    else
      DrawWalkHex(w, w.c0 + static_cast<int>(slot) % columns, w.r0 + static_cast<int>(slot) / columns);
    sprite->SetCapture(nullptr);
    return &one;
  };
  auto captureSlot = [&](uint32_t slot) {
    const std::vector<SpriteQuad>* one = capture(slot);
    sSlot& to = cache.slots[slot];
    to.quads.clear();
    to.stillNo.clear();
    to.kept.clear();
    uint32_t still = 0;
    for (const SpriteQuad& q : *one) {
      const uint32_t k = q.tag == kTagStatic ? still++ : 0;
      if (!QuadOnScreen(q, w)) continue;
      to.quads.push_back(q);
      to.stillNo.push_back(k);
    }
  };

  bool wholePicture = !cache.valid || !cache.layer.Holds(*dev) || cache.viewSignature != viewSignature;
  const sMapWalk& p = cache.paintedAt;
  const bool moved = w.tx != p.tx || w.ty != p.ty || w.c0 != p.c0 || w.c1 != p.c1 || w.r0 != p.r0 || w.r1 != p.r1;
  if (!wholePicture && !moved && cache.slotSignature.size() != cache.newSignature.size()) wholePicture = true;
  // The view moved: the picture moves with it, and only what came into view
  // and the hexes that look different at the new place are painted.
  const int dx = static_cast<int>(w.tx - p.tx), dy = static_cast<int>(w.ty - p.ty);
  if (!wholePicture && moved && (std::abs(dx) >= w.screenW || std::abs(dy) >= w.screenH)) wholePicture = true;
  bool shifted = !wholePicture && moved;
  cache.changed.clear();
  if (shifted) {
    const int oldColumns = std::max(0, p.c1 - p.c0);
    const size_t oldMoving = cache.slotSignature.size() - 1;
    auto oldSlotOf = [&](uint32_t k) -> int64_t {
      if (k == movingSlot) return static_cast<int64_t>(oldMoving);
      const int c = w.c0 + static_cast<int>(k) % columns, r = w.r0 + static_cast<int>(k) / columns;
      if (c < p.c0 || c >= p.c1 || r < p.r0 || r >= p.r1) return -1;
      return static_cast<int64_t>(r - p.r0) * oldColumns + (c - p.c0);
    };
    // The slots of two frames ago lend their room to this frame's.
    std::vector<sSlot>& old = cache.oldSlots;
    std::swap(old, cache.slots);
    std::swap(cache.slots, cache.spareSlots);
    const uint32_t slotCount = static_cast<uint32_t>(cache.newSignature.size());
    cache.slots.resize(slotCount);
    cache.isChanged.assign(slotCount, 0);
    cache.before.clear();
    for (uint32_t k = 0; k < slotCount; ++k) {
      captureSlot(k);
      sSlot& now = cache.slots[k];
      const int64_t o = oldSlotOf(k);
      bool same = o >= 0 && static_cast<size_t>(o) < old.size() &&
                  cache.slotSignature[static_cast<size_t>(o)] == cache.newSignature[k] &&
                  old[static_cast<size_t>(o)].quads.size() == now.quads.size();
      for (size_t j = 0; same && j < now.quads.size(); ++j)
        same = dev->PaintsMoved(old[static_cast<size_t>(o)].quads[j], now.quads[j], dx, dy);
      if (same) {
        now.kept = std::move(old[static_cast<size_t>(o)].kept);
        continue;
      }
      cache.changed.push_back(k);
      cache.isChanged[k] = 1;
      cache.before.push_back(o >= 0 && static_cast<size_t>(o) < old.size() ? std::move(old[static_cast<size_t>(o)])
                                                                          : sSlot{});
    }
    std::swap(cache.spareSlots, old);
    // Only moved: the same hexes in the same places on the picture, so the
    // order of the quads and which are kept out hold as they were.
    if (cache.changed.empty() && w.c0 == p.c0 && w.c1 == p.c1 && w.r0 == p.r0 && w.r1 == p.r1 &&
        cache.slotFirst.size() == slotCount && MoveOnly(cache, *dev, w, dx, dy)) {
      shifted = false;
      cache.paintedAt = w;
      if (!cache.valid) wholePicture = true;
    }
  } else if (!wholePicture) {
    for (uint32_t k = 0; k < cache.newSignature.size(); ++k)
      if (cache.newSignature[k] != cache.slotSignature[k]) cache.changed.push_back(k);
  }
  if (!wholePicture && !shifted && cache.changed.empty()) {
    // This frame's changing quads, checked against where the picture left
    // room for them; a hex whose quads outgrew it is painted again.
    cache.frame.clear();
    for (sLiveHex& lh : cache.live) {
      lh.first = static_cast<uint32_t>(cache.frame.size());
      const std::vector<SpriteQuad>* one = capture(lh.slot);
      uint32_t still = 0;
      size_t held = 0;
      bool fits = true;
      for (const SpriteQuad& q : *one) {
        if (q.tag == kTagStatic) {
          const uint32_t k = still++;
          while (held < lh.held.size() && lh.held[held] < k) ++held;
          if (held < lh.held.size() && lh.held[held] == k) cache.frame.push_back(q);
          continue;
        }
        if (!QuadOnScreen(q, w)) continue;
        if (!lh.hasLive || q.depth > lh.farthest || !Inside(Footprint(q), lh.reach)) {
          fits = false;
          break;
        }
        cache.frame.push_back(q);
      }
      if (!fits) cache.changed.push_back(lh.slot);
      lh.count = static_cast<uint32_t>(cache.frame.size()) - lh.first;
    }
  }
  // Many changed hexes (the weather of a month) paint faster all at once.
  // A moved picture counts what it paints instead: the hexes that came into
  // view are changed ones too.
  if (!wholePicture && !shifted && cache.changed.size() * 4 > cache.newSignature.size()) wholePicture = true;

  if (wholePicture || shifted || !cache.changed.empty()) {
    const size_t slotCount = cache.newSignature.size();
    if (wholePicture) {
      cache.valid = false;
      cache.slots.clear();
      cache.slots.resize(slotCount);
      for (uint32_t k = 0; k < slotCount; ++k) captureSlot(k);
    } else if (!shifted) {
      cache.isChanged.assign(slotCount, 0);
      cache.before.resize(cache.changed.size());
      for (size_t i = 0; i < cache.changed.size(); ++i) {
        const uint32_t k = cache.changed[i];
        cache.isChanged[k] = 1;
        std::swap(cache.before[i], cache.slots[k]);
        captureSlot(k);
      }
    }

    // Every quad of the walk in the order a full frame submits them.
    cache.quads.clear();
    cache.owner.clear();
    cache.slotFirst.resize(slotCount);
    std::vector<uint32_t>& stillOf = cache.stillOf;
    stillOf.clear();
    for (uint32_t k = 0; k < slotCount; ++k) {
      const sSlot& sl = cache.slots[k];
      cache.slotFirst[k] = static_cast<uint32_t>(cache.quads.size());
      cache.quads.insert(cache.quads.end(), sl.quads.begin(), sl.quads.end());
      stillOf.insert(stillOf.end(), sl.stillNo.begin(), sl.stillNo.end());
      cache.owner.resize(cache.quads.size(), static_cast<int32_t>(k));
    }

    // Where each slot's changing quads may fall.
    cache.slotLive.assign(slotCount, sLiveHex{});
    for (uint32_t k = 0; k < slotCount; ++k) {
      sLiveHex& lh = cache.slotLive[k];
      lh.slot = k;
      if (k == movingSlot) {
        lh.c = lh.r = -1;
      } else {
        lh.c = w.c0 + static_cast<int>(k) % columns;
        lh.r = w.r0 + static_cast<int>(k) / columns;
      }
      for (const SpriteQuad& q : cache.slots[k].quads) {
        if (q.tag == kTagStatic) continue;
        lh.reach = Union(lh.reach, Footprint(q));
        lh.farthest = std::max(lh.farthest, q.depth);
        lh.hasLive = true;
      }
    }

    // Farthest first; a still quad that lies over a changing one, or over
    // one kept out, is kept out too, so everything above stays in order.
    Sprite::PaintingOrder(cache.quads, cache.order, cache.keys);
    RectGrid grid;
    grid.Reset(w.screenW, w.screenH);
    std::vector<uint8_t> reachAdded(slotCount, 0);
    cache.kept.assign(cache.quads.size(), 0);
    cache.paint.clear();
    for (uint32_t i : cache.order) {
      const SpriteQuad& q = cache.quads[i];
      const size_t o = static_cast<size_t>(cache.owner[i]);
      sLiveHex& lh = cache.slotLive[o];
      if (q.tag != kTagStatic) {
        if (!reachAdded[o]) {
          reachAdded[o] = 1;
          grid.Add(lh.reach);
        }
        continue;
      }
      const SDL_FRect f = Footprint(q);
      if (lh.hasLive && q.depth <= lh.farthest && Overlap(f, lh.reach)) {
        cache.kept[i] = 1;
      } else if (grid.Hits(f)) {
        cache.kept[i] = 1;
      }
      if (cache.kept[i]) {
        grid.Add(f);
      } else {
        cache.paint.push_back(i);
      }
    }

    bool painted = false;
    if (!wholePicture) {
      // The cells where the picture's content changed: the painted quads of
      // the changed slots as they were and as they are, and any quad kept
      // out before and not now, or the other way round.
      const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
      cache.stillDirty.assign(static_cast<size_t>(cols) * rows, 0);
      bool any = false;
      // The quads as they were painted lie (bdx, bdy) from where they are now.
      const int bdx = shifted ? dx : 0, bdy = shifted ? dy : 0;
      auto markAt = [&](const SpriteQuad& q, int mx, int my) {
        const sCellSpan sp = CellsOf(q, cols, rows, mx, my);
        for (int y = sp.y0; y <= sp.y1; ++y)
          for (int x = sp.x0; x <= sp.x1; ++x) cache.stillDirty[static_cast<size_t>(y) * cols + x] = 1;
        any = true;
      };
      auto mark = [&](const SpriteQuad& q) { markAt(q, 0, 0); };
      bool movedOk = true;
      if (shifted && (dx != 0 || dy != 0)) {
        movedOk = cache.layer.MoveBy(*dev, cache.scratch, dx, dy);
        if (movedOk) {
          MarkUncovered(cache.stillDirty, w, dx, dy);
          any = true;
          // Where a screen edge cut a quad, then or now, a renderer that
          // does not cut pixel by pixel leaves other pixels than a full paint.
          const sUncut uncut(w, dx, dy);
          for (uint32_t k = 0; k < slotCount; ++k) {
            if (cache.isChanged[k]) continue;
            const sSlot& sl = cache.slots[k];
            for (const SpriteQuad& q : sl.quads)
              if (q.tag == kTagStatic && !uncut(q) && !dev->CutsCleanly(q)) mark(q);
          }
          // The look with the counters shown now moves too, and takes what
          // came into view from the still picture; the other look, and one
          // that still waits for mending, is painted whole when next shown.
          for (sComposite& f : cache.full) {
            if (!f.valid) continue;
            if (&f != &cache.full[w.phase & 1] || f.hasPending || !f.layer.MoveBy(*dev, cache.scratch, dx, dy)) {
              f.valid = false;
              continue;
            }
            f.pending.assign(cache.stillDirty.size(), 0);
            MarkUncovered(f.pending, w, dx, dy);
            f.hasPending = true;
          }
        }
      }
      for (size_t i = 0; i < cache.changed.size(); ++i) {
        const uint32_t k = cache.changed[i];
        const sSlot& was = cache.before[i];
        const sSlot& now = cache.slots[k];
        const uint32_t first = cache.slotFirst[k];
        // Unless the painted quads are the same ones (a counter that came or went).
        size_t a = 0, b = 0;
        bool same = true;
        while (same) {
          while (a < was.quads.size() && (was.quads[a].tag != kTagStatic || was.kept[a])) ++a;
          while (b < now.quads.size() && (now.quads[b].tag != kTagStatic || cache.kept[first + b])) ++b;
          if (a == was.quads.size() || b == now.quads.size()) {
            same = a == was.quads.size() && b == now.quads.size();
            break;
          }
          same = bdx == 0 && bdy == 0 ? SameQuad(was.quads[a], now.quads[b])
                                      : dev->PaintsMoved(was.quads[a], now.quads[b], bdx, bdy);
          ++a;
          ++b;
        }
        if (same) continue;
        for (size_t j = 0; j < was.quads.size(); ++j)
          if (was.quads[j].tag == kTagStatic && !was.kept[j]) markAt(was.quads[j], bdx, bdy);
        for (size_t j = 0; j < now.quads.size(); ++j)
          if (now.quads[j].tag == kTagStatic && !cache.kept[first + j]) mark(now.quads[j]);
      }
      for (uint32_t k = 0; k < slotCount; ++k) {
        if (cache.isChanged[k]) continue;
        const sSlot& sl = cache.slots[k];
        const uint32_t first = cache.slotFirst[k];
        for (size_t j = 0; j < sl.quads.size(); ++j)
          if (sl.kept[j] != cache.kept[first + j]) mark(sl.quads[j]);
      }
      painted = movedOk;
      if (shifted && any && movedOk) {
        size_t dirty = 0;
        for (uint8_t d : cache.stillDirty) dirty += d;
        if (dirty * 2 > cache.stillDirty.size()) painted = false;
      }
      if (any && painted) {
        // Every painted quad touching those cells is painted again whole.
        cache.repaintOrder.clear();
        for (uint32_t i : cache.paint) {
          const sCellSpan sp = CellsOf(cache.quads[i], cols, rows);
          bool touches = false;
          for (int y = sp.y0; y <= sp.y1 && !touches; ++y)
            for (int x = sp.x0; x <= sp.x1 && !touches; ++x)
              touches = cache.stillDirty[static_cast<size_t>(y) * cols + x] != 0;
          if (touches) cache.repaintOrder.push_back(i);
        }
        DirtyCellRects(cache, w, cols, rows);
        painted = cache.layer.RepaintRects(*dev, cache.scratch, nullptr, cache.repaintRects, 0x00000000u,
                                           cache.quads, cache.repaintOrder, true);
        if (painted) {
          ++g_partialRepaints;
          for (sComposite& f : cache.full) {
            if (!f.valid) continue;
            if (!f.hasPending) f.pending.assign(cache.stillDirty.size(), 0);
            for (size_t c = 0; c < cache.stillDirty.size(); ++c) f.pending[c] |= cache.stillDirty[c];
            f.hasPending = true;
          }
        }
      }
      cache.before.clear();
    }
    if (!painted) {
      cache.valid = false;
      if (!cache.layer.Paint(*dev, w.screenW, w.screenH, 0x00000000u, cache.quads, cache.paint, true)) {
        sprite->SetTag(savedTag);
        return false;
      }
      ++g_repaints;
      for (sComposite& f : cache.full) f.valid = false;
    }
    for (uint32_t k = 0; k < slotCount; ++k) {
      sSlot& sl = cache.slots[k];
      const uint32_t first = cache.slotFirst[k];
      sl.kept.assign(cache.kept.begin() + first, cache.kept.begin() + first + static_cast<ptrdiff_t>(sl.quads.size()));
      for (size_t j = 0; j < sl.quads.size(); ++j)
        if (sl.kept[j]) cache.slotLive[k].held.push_back(stillOf[first + j]);
    }
    // The frame's quads: the changing ones and those kept out, in order.
    cache.frame.clear();
    for (uint32_t i = 0; i < cache.quads.size(); ++i) {
      if (cache.quads[i].tag != kTagStatic || cache.kept[i]) {
        sLiveHex& lh = cache.slotLive[static_cast<size_t>(cache.owner[i])];
        if (lh.count++ == 0) lh.first = static_cast<uint32_t>(cache.frame.size());
        cache.frame.push_back(cache.quads[i]);
      }
    }
    // Only the hexes that add to the frame are walked again.
    cache.live.clear();
    for (sLiveHex& lh : cache.slotLive)
      if (lh.hasLive || !lh.held.empty()) cache.live.push_back(std::move(lh));
    cache.slotSignature = cache.newSignature;
    cache.viewSignature = viewSignature;
    cache.paintedAt = w;
    cache.valid = true;
  }
  sprite->SetTag(savedTag);
  // What the batch held before the map is painted first, as the picture
  // covers the screen; then the picture with the quads over it.
  sprite->Flush();
  if (!ShowWithFrame(cache, *dev, w, (sprite->Flags() & SPRITE_ALPHABLEND) != 0)) {
    cache.layer.Show(*dev);
    for (const SpriteQuad& q : cache.frame) sprite->Submit(q);
  }
  return true;
}
