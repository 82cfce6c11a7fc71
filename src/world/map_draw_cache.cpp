#include "world/map_draw_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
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

// A quad as its hex draws it with the view's origin in the screen's corner.
// The sprite batch adds the origin to both corners of a quad and takes the
// size from their difference, so the far corner is kept too: adding an
// origin to both gives the very quad a draw at that origin gives, and a
// scroll moves the kept quads without drawing the hexes again.
struct sFreeQuad {
  SpriteQuad q;
  float x1 = 0, y1 = 0;  // the far corner
  SDL_FRect foot{};      // its footprint (Footprint), found once
};

// What one hex of the kept walk (or the moving unit) draws.
struct sSlot {
  std::vector<sFreeQuad> quads;   // all of them, in the order the hex submits them
  std::vector<uint32_t> stillNo;  // per quad: its number among the hex's still quads
  std::vector<uint8_t> kept;      // per quad: a still quad kept out of the picture
  // Every quad's far corner is exact (see Placeable); if not, the hex is
  // drawn again wherever the view puts it.
  bool placeable = true;
};

// The quads of the frame that are not in the picture, by the hex that makes
// them: every hex with a unit, a mark, a ship or a label, and every hex with
// a still quad that lies over one of those.
struct sLiveHex {
  int c = 0, r = 0;            // -1, -1 for the moving unit
  uint32_t slot = 0;           // its place in the kept walk
  std::vector<uint32_t> held;  // still quads kept out of the picture, by their number in the hex
  SDL_FRect reach{};           // where its changing quads may fall
  SDL_FRect extent{};          // where all its quads of the frame may fall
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
  std::vector<std::pair<int, int>> shownHex;           // per live hex: its column and row
  float shownTx = 0, shownTy = 0;                      // the origin of `shown`; the layer moves with the view
  // Mend cells where the still picture under it was painted again since it
  // was last shown.
  std::vector<uint8_t> pending;
  bool hasPending = false;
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

// Rectangles by 64-pixel screen cell, to find what a quad lies over; the
// cells span the screen and the kept hexes around it.
class RectGrid {
public:
  void Reset(float x0, float y0, float w, float h) {
    x0_ = x0;
    y0_ = y0;
    cols_ = std::max(1, static_cast<int>(w / 64) + 1);
    rows_ = std::max(1, static_cast<int>(h / 64) + 1);
    // The cells keep their room from the last time: a fresh grid each
    // picture spent more on the allocator than on the test.
    cells_.resize(static_cast<size_t>(cols_) * rows_);
    for (std::vector<uint32_t>& cell : cells_) cell.clear();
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
    auto col = [&](float v) { return std::clamp(static_cast<int>(std::floor((v - x0_) / 64)), 0, cols_ - 1); };
    auto row = [&](float v) { return std::clamp(static_cast<int>(std::floor((v - y0_) / 64)), 0, rows_ - 1); };
    const int x0 = col(r.x), x1 = col(r.x + r.w), y0 = row(r.y), y1 = row(r.y + r.h);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (fn(cells_[static_cast<size_t>(y) * cols_ + x])) return true;
    return false;
  }
  float x0_ = 0, y0_ = 0;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<SDL_FRect> rects_;
};

struct sCache {
  CachedLayer layer;
  CachedLayer scratch;  // where cells of the pictures are painted again, and a moved one straightened
  // One for each parity of the phase: the player's counters blink between
  // two looks, and each is kept.
  sComposite full[2];
  bool valid = false;
  sMapWalk paintedAt;          // the kept walk the picture was painted for
  uint64_t viewSignature = 0;  // all a picture depends on beside the slots
  std::vector<uint64_t> slotSignature, newSignature;
  // Per slot of the kept walk: its hexes row by row, then the moving unit.
  std::vector<sSlot> slots, oldSlots;
  std::vector<int32_t> oldOf;  // per slot: the same hex's slot in the last picture, or -1
  // Every quad of the kept walk at the view's origin, slot by slot; the
  // last picture's while a new one is made.
  std::vector<SpriteQuad> quads, oldQuads;
  std::vector<SDL_FRect> foot;  // per quad: its footprint at the view's origin
  std::vector<uint32_t> slotFirst, oldSlotFirst;  // per slot: its first quad
  std::vector<int32_t> owner;                     // per quad: its slot
  std::vector<uint32_t> stillOf;                  // per quad: its number among its hex's still quads
  std::vector<uint8_t> kept;                      // per quad: kept out of the picture
  std::vector<uint32_t> order, paint, onScreen;   // painting order; the still quads painted; those on the screen
  std::vector<uint64_t> keys;
  std::vector<sLiveHex> live, slotLive;
  std::vector<SpriteQuad> frame;  // this frame's quads over the picture, by live hex
  std::vector<uint32_t> changed;  // slots drawn again
  std::vector<uint8_t> isChanged;
  std::vector<sSlot> before;      // the changed slots as they were painted
  // Mend cells (see kMendCell) of the still picture to paint again.
  std::vector<uint8_t> stillDirty;
  std::vector<uint8_t> touches;
  std::vector<uint32_t> dirtyBefore;
  std::vector<uint32_t> repaintOrder;
  std::vector<SDL_Rect> repaintRects;
  // ShowWithFrame's own.
  std::vector<uint32_t> frameOrder, mendOrder;
  std::vector<uint8_t> dirty;
  std::vector<int32_t> oldAt;
  std::vector<SDL_Rect> restore;
  RectGrid grid;
  std::vector<uint8_t> reachAdded;
};

sCache& Cache() {
  static sCache* c = new sCache();  // left to the end of the run: the renderer goes first
  return *c;
}

bool SameQuad(const SpriteQuad& a, const SpriteQuad& b) {
  return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
         a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w &&
         a.dst.h == b.dst.h && a.depth == b.depth && a.color == b.color && a.glyph == b.glyph && a.tag == b.tag;
}

// The far corner is the sprite's own only where the batch's subtraction was
// exact, which it is (Sterbenz) for a quad at least twice its size from the
// origin: all but the hexes at the map's top and left edge.
bool Placeable(const SpriteQuad& q) {
  return q.dst.x >= 2 * q.dst.w && q.dst.y >= 2 * q.dst.h;
}

sFreeQuad Freed(const SpriteQuad& q) { return sFreeQuad{q, q.dst.x + q.dst.w, q.dst.y + q.dst.h, Footprint(q)}; }

// As the batch computes it: each corner plus the origin, the size between them.
SpriteQuad Placed(const sFreeQuad& f, float tx, float ty) {
  SpriteQuad q = f.q;
  q.dst.x = f.q.dst.x + tx;
  q.dst.y = f.q.dst.y + ty;
  q.dst.w = (f.x1 + tx) - q.dst.x;
  q.dst.h = (f.y1 + ty) - q.dst.y;
  return q;
}

void FillSlot(sSlot& to, const std::vector<SpriteQuad>& drawn) {
  to.quads.clear();
  to.stillNo.clear();
  to.kept.clear();
  to.placeable = true;
  uint32_t still = 0;
  for (const SpriteQuad& q : drawn) {
    to.quads.push_back(Freed(q));
    to.stillNo.push_back(q.tag == kTagStatic ? still++ : 0);
    to.placeable = to.placeable && Placeable(q);
  }
}

// The screen cells of the mend, 16 pixels square; a quad's cells take in a
// pixel of filtering and more around its rectangle.
constexpr int kMendCell = 16;

// Screen pixels of hexes kept in the picture beyond the view's walk on each
// side: a scroll changes which hexes the picture holds only once it has
// gone this far.
constexpr float kKeptMargin = 128.0f;

struct sCellSpan {
  int x0, y0, x1, y1;  // inclusive; x1 < x0 when off the screen
};

struct sCells {
  explicit sCells(const sMapWalk& w)
      : cols((w.screenW + kMendCell - 1) / kMendCell), rows((w.screenH + kMendCell - 1) / kMendCell) {}
  size_t Count() const { return static_cast<size_t>(cols) * rows; }
  sCellSpan Of(const SpriteQuad& q) const {
    const float x0 = std::floor((q.dst.x - 2) / kMendCell), y0 = std::floor((q.dst.y - 2) / kMendCell);
    const float x1 = std::floor((q.dst.x + q.dst.w + 2) / kMendCell);
    const float y1 = std::floor((q.dst.y + q.dst.h + 2) / kMendCell);
    if (x1 < 0 || y1 < 0 || x0 >= static_cast<float>(cols) || y0 >= static_cast<float>(rows)) return {0, 0, -1, -1};
    return {std::max(0, static_cast<int>(x0)), std::max(0, static_cast<int>(y0)),
            std::min(cols - 1, static_cast<int>(x1)), std::min(rows - 1, static_cast<int>(y1))};
  }
  void Mark(std::vector<uint8_t>& cells, const SpriteQuad& q) const {
    const sCellSpan s = Of(q);
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) cells[static_cast<size_t>(y) * cols + x] = 1;
  }
  int cols, rows;
};

// Where a quad lies wholly on the screen as it is and as it was before the
// picture moved by (dx, dy), so that no edge cut it either time. The
// software renderer cuts a quad's rectangle to whole pixels toward zero,
// which can move an edge by up to a pixel: a quad within a pixel of the
// screen's edge may be cut or not whatever its rectangle says, so it counts
// as cut.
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

// A quad the picture moved by (dx, dy) does not carry pixel for pixel: a
// screen edge cut it, then or now, and the renderer does not cut pixel by
// pixel, or the renderer places it elsewhere than `was` moved by (dx, dy).
bool MovedAmiss(Device& dev, const sUncut& uncut, const SpriteQuad& was, const SpriteQuad& now, int dx, int dy) {
  return (!uncut(now) && !dev.CutsCleanly(now)) || !dev.PaintsMoved(was, now, dx, dy);
}

// Marked cells as rectangles, one for each run of them along a row, cut at
// the screen's edges.
void DirtyCellRects(const std::vector<uint8_t>& dirty, const sMapWalk& w, std::vector<SDL_Rect>& rects) {
  const sCells cells(w);
  rects.clear();
  for (int y = 0; y < cells.rows; ++y)
    for (int x = 0; x < cells.cols;) {
      if (!dirty[static_cast<size_t>(y) * cells.cols + x]) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < cells.cols && dirty[static_cast<size_t>(y) * cells.cols + x]) ++x;
      SDL_Rect rc{start * kMendCell, y * kMendCell, (x - start) * kMendCell, kMendCell};
      rc.w = std::min(rc.w, w.screenW - rc.x);
      rc.h = std::min(rc.h, w.screenH - rc.y);
      rects.push_back(rc);
    }
}

// Marks the cells that came into view when the picture moved by (dx, dy).
void MarkUncovered(std::vector<uint8_t>& dirty, const sMapWalk& w, int dx, int dy) {
  const sCells cells(w);
  auto markRange = [&](int x0, int y0, int x1, int y1) {  // pixels, ends excluded
    if (x1 <= x0 || y1 <= y0) return;
    for (int y = y0 / kMendCell; y <= (y1 - 1) / kMendCell && y < cells.rows; ++y)
      for (int x = x0 / kMendCell; x <= (x1 - 1) / kMendCell && x < cells.cols; ++x)
        dirty[static_cast<size_t>(y) * cells.cols + x] = 1;
  };
  if (dx > 0) markRange(0, 0, dx, w.screenH);
  if (dx < 0) markRange(w.screenW + dx, 0, w.screenW, w.screenH);
  if (dy > 0) markRange(0, 0, w.screenW, dy);
  if (dy < 0) markRange(0, w.screenH + dy, w.screenW, w.screenH);
}

// The quads of `order` (`quads` by number) that touch a marked cell, in
// that order. They are tested in their stored order, not the painting
// order: they are many, and read at random they wait on memory. A count of
// the marked cells above and left of each cell corner answers for any span
// of cells in four reads.
void QuadsOverDirty(sCache& cache, const sMapWalk& w, const std::vector<uint8_t>& dirty,
                    const std::vector<SpriteQuad>& quads, const std::vector<uint32_t>& order,
                    std::vector<uint32_t>& out) {
  const sCells cells(w);
  const size_t stride = static_cast<size_t>(cells.cols) + 1;
  std::vector<uint32_t>& before = cache.dirtyBefore;
  before.assign(stride * (static_cast<size_t>(cells.rows) + 1), 0);
  for (size_t y = 0; y < static_cast<size_t>(cells.rows); ++y)
    for (size_t x = 0; x < static_cast<size_t>(cells.cols); ++x)
      before[(y + 1) * stride + x + 1] = dirty[y * cells.cols + x] + before[y * stride + x + 1] +
                                         before[(y + 1) * stride + x] - before[y * stride + x];
  std::vector<uint8_t>& touches = cache.touches;
  touches.assign(quads.size(), 0);
  for (size_t i = 0; i < quads.size(); ++i) {
    const sCellSpan s = cells.Of(quads[i]);
    if (s.x1 < s.x0) continue;
    const size_t x0 = static_cast<size_t>(s.x0), y0 = static_cast<size_t>(s.y0);
    const size_t x1 = static_cast<size_t>(s.x1) + 1, y1 = static_cast<size_t>(s.y1) + 1;
    const uint32_t marked =
        before[y1 * stride + x1] - before[y0 * stride + x1] - before[y1 * stride + x0] + before[y0 * stride + x0];
    touches[i] = marked != 0;
  }
  out.clear();
  for (uint32_t i : order)
    if (touches[i]) out.push_back(i);
}

// After the still picture moved by (dx, dy): the look with the counters
// shown now moves too and takes what came into view from the still picture
// when next shown; the other look, and one that still waits for mending, is
// painted whole when next shown.
void MoveComposites(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy) {
  for (sComposite& f : cache.full) {
    if (!f.valid) continue;
    if (&f != &cache.full[w.phase & 1] || f.hasPending || !f.layer.MoveBy(dev, dx, dy)) {
      f.valid = false;
      continue;
    }
    f.pending.assign(sCells(w).Count(), 0);
    MarkUncovered(f.pending, w, dx, dy);
    f.hasPending = true;
  }
}

// The still picture was painted again in the marked cells: the looks with
// the counters take them from it when next shown.
void NoteStillRepainted(sCache& cache) {
  for (sComposite& f : cache.full) {
    if (!f.valid) continue;
    if (!f.hasPending) f.pending.assign(cache.stillDirty.size(), 0);
    for (size_t c = 0; c < cache.stillDirty.size(); ++c) f.pending[c] |= cache.stillDirty[c];
    f.hasPending = true;
  }
}

// Paints the marked cells of the still picture again: every painted quad
// touching them, whole, beside the picture. False when the renderer could
// not; the picture is then no use.
bool RepaintDirtyCells(sCache& cache, Device& dev, const sMapWalk& w) {
  QuadsOverDirty(cache, w, cache.stillDirty, cache.quads, cache.paint, cache.repaintOrder);
  DirtyCellRects(cache.stillDirty, w, cache.repaintRects);
  if (!cache.layer.RepaintRects(dev, cache.scratch, nullptr, cache.repaintRects, 0x00000000u, cache.quads,
                                cache.repaintOrder, true))
    return false;
  ++g_partialRepaints;
  NoteStillRepainted(cache);
  return true;
}

// The quads of the kept hexes that stayed in the picture (changed ones
// aside) and that its move by (dx, dy) did not carry pixel for pixel: their
// cells are marked.
void MarkQuadsMovedAmiss(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy) {
  const sCells cells(w);
  const sUncut uncut(w, dx, dy);
  for (size_t k = 0; k < cache.slots.size(); ++k) {
    const int32_t o = cache.oldOf[k];
    if (o < 0 || cache.isChanged[k]) continue;
    const uint32_t first = cache.slotFirst[k], oldFirst = cache.oldSlotFirst[static_cast<size_t>(o)];
    const size_t n = cache.slots[k].quads.size();
    for (size_t j = 0; j < n; ++j) {
      const uint32_t i = first + static_cast<uint32_t>(j);
      const SpriteQuad& q = cache.quads[i];
      if (q.tag != kTagStatic || cache.kept[i]) continue;
      if (MovedAmiss(dev, uncut, cache.oldQuads[oldFirst + j], q, dx, dy)) cells.Mark(cache.stillDirty, q);
    }
  }
}

// The slot of hex (c, r) in the kept walk; -1 outside it. Column -1 is the
// moving unit, the last slot.
int64_t SlotOf(const sMapWalk& w, int c, int r, size_t slotCount) {
  if (c < 0) return static_cast<int64_t>(slotCount) - 1;
  if (c < w.c0 || c >= w.c1 || r < w.r0 || r >= w.r1) return -1;
  return static_cast<int64_t>(r - w.r0) * (w.c1 - w.c0) + (c - w.c0);
}

bool EdgeCut(Device& dev, const sUncut& uncut, const SpriteQuad& q) { return !uncut(q) && !dev.CutsCleanly(q); }

// Shows the picture with this frame's quads on it. When only some hexes'
// quads changed since that look was last shown, or the still picture under
// them was painted again in places, the look is mended there: those cells
// come back from the still picture and every quad touching them is painted
// over them again, whole, beside the picture. False when the renderer
// cannot keep the second picture.
bool ShowWithFrame(sCache& cache, Device& dev, const sMapWalk& w, bool blend) {
  const std::vector<SpriteQuad>& frame = cache.frame;
  sComposite& full = cache.full[w.phase & 1];
  const sCells cells(w);
  bool whole = !full.valid || !full.layer.Holds(dev) || (full.hasPending && full.pending.size() != cells.Count());
  cache.restore.clear();
  // The layer moved with the view since these quads were shown (at most
  // once: a second move finds cells still to mend and paints it whole).
  const int odx = static_cast<int>(w.tx - full.shownTx), ody = static_cast<int>(w.ty - full.shownTy);
  if ((odx != 0 || ody != 0) && !full.hasPending) whole = true;
  auto alike = [&](const SpriteQuad& before, const SpriteQuad& now) {
    return odx == 0 && ody == 0 ? SameQuad(before, now) : dev.PaintsMoved(before, now, odx, ody);
  };
  auto movedOn = [&](SpriteQuad q) {
    q.dst.x += static_cast<float>(odx);
    q.dst.y += static_cast<float>(ody);
    return q;
  };
  if (!whole) {
    bool any = full.hasPending;
    if (full.hasPending) cache.dirty = full.pending;
    else cache.dirty.assign(cells.Count(), 0);
    auto markShown = [&](size_t o) {
      const auto [oldFirst, oldCount] = full.shownAt[o];
      for (uint32_t i = 0; i < oldCount; ++i) cells.Mark(cache.dirty, movedOn(full.shown[oldFirst + i]));
      any = any || oldCount > 0;
    };
    if (odx != 0 || ody != 0) {
      const sUncut uncut(w, odx, ody);
      for (const SpriteQuad& q : full.shown)
        if (const SpriteQuad m = movedOn(q); EdgeCut(dev, uncut, m)) cells.Mark(cache.dirty, m), any = true;
      for (const SpriteQuad& q : frame)
        if (EdgeCut(dev, uncut, q)) cells.Mark(cache.dirty, q), any = true;
    }
    // The live hexes of the last look by their slot now: a hex may have
    // come or gone.
    std::vector<int32_t>& oldAt = cache.oldAt;
    oldAt.assign(cache.slots.size(), -1);
    for (size_t o = 0; o < full.shownHex.size(); ++o) {
      const int64_t s = SlotOf(w, full.shownHex[o].first, full.shownHex[o].second, cache.slots.size());
      if (s >= 0) oldAt[static_cast<size_t>(s)] = static_cast<int32_t>(o);
      else markShown(o);
    }
    for (const sLiveHex& lh : cache.live) {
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
      for (uint32_t i = 0; i < lh.count; ++i) cells.Mark(cache.dirty, frame[lh.first + i]);
    }
    for (int32_t o : oldAt)
      if (o >= 0) markShown(static_cast<size_t>(o));
    if (!any) {
      full.layer.Show(dev);
      return true;
    }
    DirtyCellRects(cache.dirty, w, cache.restore);
  }
  Sprite::PaintingOrder(frame, cache.frameOrder, cache.keys);
  if (!whole) {
    QuadsOverDirty(cache, w, cache.dirty, frame, cache.frameOrder, cache.mendOrder);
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
  full.shownHex.resize(cache.live.size());
  for (size_t k = 0; k < cache.live.size(); ++k) {
    full.shownAt[k] = {cache.live[k].first, cache.live[k].count};
    full.shownHex[k] = {cache.live[k].c, cache.live[k].r};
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
  CachedLayer* last = &cache.layer;  // without the counters, should neither look be kept
  for (int k : {(w.phase + 1) & 1, w.phase & 1})
    if (cache.full[k].valid && cache.full[k].layer.Holds(dev)) last = &cache.full[k].layer;
  // One scaled copy of the whole target, filtered without seams.
  return last->Straighten(dev, cache.scratch) ? last : nullptr;
}

// Draws one slot of the kept walk into `out`: with the view's origin in the
// screen's corner (`atView` false), or where the view puts it.
using SlotDraw = std::function<void(uint32_t slot, bool atView, std::vector<SpriteQuad>& out)>;

// The hexes kept in the picture: the view's walk, widened by kKeptMargin
// once the view scrolls out of it, and kept while the view's walk stays
// inside it. A still view keeps no margin: every hex more costs each change
// of the picture. A hex beyond those that may reach the screen puts nothing
// on it (the walk takes a hex more all round for the quads wider than their
// hex), so holding it changes no pixel; where the view's own bounds cut the
// walk shorter than that, that edge of the walk is kept as it is.
sMapWalk KeptWalk(const sCache& cache, const sMapWalk& view, int mapWidth, int mapHeight) {
  sMapWalk w = view;
  const bool leftFree = view.c0 <= view.reachC0, rightFree = view.c1 >= view.reachC1;
  const bool topFree = view.r0 <= view.reachR0, bottomFree = view.r1 >= view.reachR1;
  const sMapWalk& p = cache.paintedAt;
  if (cache.valid && p.scale == view.scale && p.screenW == view.screenW && p.screenH == view.screenH &&
      p.c0 <= view.c0 && view.c1 <= p.c1 && p.r0 <= view.r0 && view.r1 <= p.r1 && (leftFree || p.c0 == view.c0) &&
      (rightFree || p.c1 == view.c1) && (topFree || p.r0 == view.r0) && (bottomFree || p.r1 == view.r1)) {
    w.c0 = p.c0, w.c1 = p.c1, w.r0 = p.r0, w.r1 = p.r1;
    return w;
  }
  const bool scrolled = cache.valid && p.scale == view.scale && (p.tx != view.tx || p.ty != view.ty);
  const float margin = scrolled ? kKeptMargin : 0.0f;
  const int mc = static_cast<int>(std::ceil(margin / (kHexColumnStep * view.scale)));
  const int mr = static_cast<int>(std::ceil(margin / (kHexRowStep * view.scale)));
  if (leftFree) w.c0 = std::max(0, view.c0 - mc);
  if (rightFree) w.c1 = std::min(mapWidth, view.c1 + mc);
  if (topFree) w.r0 = std::max(0, view.r0 - mr);
  if (bottomFree) w.r1 = std::min(mapHeight, view.r1 + mr);
  return w;
}

// Puts every slot's quads at the view's origin into cache.quads, and their
// footprints into cache.foot; with `sameHexes` the slots are those of the
// last call and only the places change, and the footprints are left: only
// sorting out the kept quads reads them, and a move keeps that as it was.
void PlaceSlots(sCache& cache, const sMapWalk& w, const SlotDraw& draw, bool sameHexes) {
  const size_t slotCount = cache.slots.size();
  if (!sameHexes) {
    cache.owner.clear();
    cache.stillOf.clear();
    cache.slotFirst.resize(slotCount);
    size_t total = 0;
    for (const sSlot& sl : cache.slots) total += sl.quads.size();
    cache.quads.resize(total);
    cache.foot.resize(total);
    for (size_t k = 0, at = 0; k < slotCount; ++k) {
      const sSlot& sl = cache.slots[k];
      cache.slotFirst[k] = static_cast<uint32_t>(at);
      cache.stillOf.insert(cache.stillOf.end(), sl.stillNo.begin(), sl.stillNo.end());
      at += sl.quads.size();
      cache.owner.resize(at, static_cast<int32_t>(k));
    }
  } else {
    cache.quads.resize(cache.oldQuads.size());
  }
  std::vector<SpriteQuad>& drawn = EdgeScratch();
  for (size_t k = 0; k < slotCount; ++k) {
    const sSlot& sl = cache.slots[k];
    SpriteQuad* to = cache.quads.data() + cache.slotFirst[k];
    SDL_FRect* foot = sameHexes ? nullptr : cache.foot.data() + cache.slotFirst[k];
    if (!sl.placeable) {
      draw(static_cast<uint32_t>(k), true, drawn);
      if (drawn.size() == sl.quads.size()) {
        for (const SpriteQuad& q : drawn) {
          *to++ = q;
          if (foot) *foot++ = Footprint(q);
        }
        continue;
      }
    }
    // A footprint moved by the origin may differ from one found at it in the
    // last bits; it has pixels to spare (Footprint).
    for (const sFreeQuad& f : sl.quads) {
      *to++ = Placed(f, w.tx, w.ty);
      if (foot) *foot++ = SDL_FRect{f.foot.x + w.tx, f.foot.y + w.ty, f.foot.w, f.foot.h};
    }
  }
}

// The view moved and the kept walk holds the same hexes, none changed: the
// still picture moves with it, and only the strips that came into view and
// the quads the move did not carry pixel for pixel are painted again. False
// when the renderer could not move or mend the picture, which must then be
// painted whole.
bool MoveFrame(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy, const SlotDraw& draw) {
  if (!cache.layer.MoveBy(dev, dx, dy)) return false;
  std::swap(cache.oldQuads, cache.quads);
  cache.oldSlotFirst = cache.slotFirst;
  cache.oldOf.resize(cache.slots.size());
  for (size_t k = 0; k < cache.oldOf.size(); ++k) cache.oldOf[k] = static_cast<int32_t>(k);
  cache.isChanged.assign(cache.slots.size(), 0);
  PlaceSlots(cache, w, draw, true);
  cache.stillDirty.assign(sCells(w).Count(), 0);
  MarkUncovered(cache.stillDirty, w, dx, dy);
  MarkQuadsMovedAmiss(cache, dev, w, dx, dy);
  MoveComposites(cache, dev, w, dx, dy);
  if (!RepaintDirtyCells(cache, dev, w)) return false;
  for (sLiveHex& lh : cache.live)
    for (SDL_FRect* r : {&lh.reach, &lh.extent}) {
      r->x += static_cast<float>(dx);
      r->y += static_cast<float>(dy);
    }
  cache.paintedAt = w;
  return true;
}

// Which still quads are kept out of the picture, in painting order: one
// that lies over a changing quad, or over one kept out, is kept out too, so
// that everything above stays in order.
void SortOutKept(sCache& cache, const sMapWalk& w) {
  const size_t slotCount = cache.slots.size();
  const int columns = std::max(0, w.c1 - w.c0);
  cache.slotLive.assign(slotCount, sLiveHex{});
  for (size_t k = 0; k < slotCount; ++k) {
    sLiveHex& lh = cache.slotLive[k];
    lh.slot = static_cast<uint32_t>(k);
    if (k + 1 == slotCount) {
      lh.c = lh.r = -1;
    } else {
      lh.c = w.c0 + static_cast<int>(k) % columns;
      lh.r = w.r0 + static_cast<int>(k) / columns;
    }
    const uint32_t first = cache.slotFirst[k];
    for (size_t j = 0; j < cache.slots[k].quads.size(); ++j) {
      const SpriteQuad& q = cache.quads[first + j];
      if (q.tag == kTagStatic) continue;
      lh.reach = Union(lh.reach, cache.foot[first + j]);
      lh.farthest = std::max(lh.farthest, q.depth);
      lh.hasLive = true;
    }
  }
  Sprite::PaintingOrder(cache.quads, cache.order, cache.keys);
  // The grid spans the kept hexes: the screen and the margin around it.
  const float pad = kKeptMargin + 4 * kHexSpriteSize * w.scale;
  RectGrid& grid = cache.grid;
  grid.Reset(-pad, -pad, static_cast<float>(w.screenW) + 2 * pad, static_cast<float>(w.screenH) + 2 * pad);
  std::vector<uint8_t>& reachAdded = cache.reachAdded;
  reachAdded.assign(slotCount, 0);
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
    const SDL_FRect& f = cache.foot[i];
    if ((lh.hasLive && q.depth <= lh.farthest && Overlap(f, lh.reach)) || grid.Hits(f)) {
      cache.kept[i] = 1;
      grid.Add(f);
    } else {
      cache.paint.push_back(i);
    }
  }
}

// The painted quads of the changed slots, as they were and as they are,
// unless they are the same ones and the picture did not move (a counter
// that came or went), or moved them pixel for pixel.
void MarkChangedSlots(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy) {
  const sCells cells(w);
  const sUncut uncut(w, dx, dy);
  const bool moved = dx != 0 || dy != 0;
  for (size_t i = 0; i < cache.changed.size(); ++i) {
    const uint32_t k = cache.changed[i];
    const sSlot& was = cache.before[i];
    const sSlot& now = cache.slots[k];
    const uint32_t first = cache.slotFirst[k];
    const int32_t o = moved ? cache.oldOf[k] : -1;
    auto paintedWas = [&](size_t a) {
      return was.quads[a].q.tag == kTagStatic && (a >= was.kept.size() || !was.kept[a]);
    };
    auto paintedNow = [&](size_t b) { return now.quads[b].q.tag == kTagStatic && !cache.kept[first + b]; };
    size_t a = 0, b = 0;
    bool same = true;
    while (same) {
      while (a < was.quads.size() && !paintedWas(a)) ++a;
      while (b < now.quads.size() && !paintedNow(b)) ++b;
      if (a == was.quads.size() || b == now.quads.size()) {
        same = a == was.quads.size() && b == now.quads.size();
        break;
      }
      same = SameQuad(was.quads[a].q, now.quads[b].q) &&
             (!moved || (o >= 0 && !MovedAmiss(dev, uncut, cache.oldQuads[cache.oldSlotFirst[o] + a],
                                                cache.quads[first + b], dx, dy)));
      ++a;
      ++b;
    }
    if (same) continue;
    for (size_t j = 0; j < was.quads.size(); ++j)
      if (paintedWas(j)) cells.Mark(cache.stillDirty, Placed(was.quads[j], w.tx, w.ty));
    for (size_t j = 0; j < now.quads.size(); ++j)
      if (paintedNow(j)) cells.Mark(cache.stillDirty, cache.quads[first + j]);
  }
}

// The quads of unchanged slots kept out before and painted now, or the
// other way round.
void MarkKeptFlips(sCache& cache, const sMapWalk& w) {
  const sCells cells(w);
  for (size_t k = 0; k < cache.slots.size(); ++k) {
    if (cache.isChanged[k]) continue;
    const sSlot& sl = cache.slots[k];
    const uint32_t first = cache.slotFirst[k];
    for (size_t j = 0; j < sl.quads.size() && j < sl.kept.size(); ++j)
      if (sl.kept[j] != cache.kept[first + j]) cells.Mark(cache.stillDirty, cache.quads[first + j]);
  }
}

// The still picture moved by (dx, dy) and painted again only where its
// content changed. False when a move leaves most of the screen to paint, or
// the renderer could not; the picture is then painted whole.
bool MendStill(sCache& cache, Device& dev, const sMapWalk& w, int dx, int dy) {
  cache.stillDirty.assign(sCells(w).Count(), 0);
  if (dx != 0 || dy != 0) {
    if (!cache.layer.MoveBy(dev, dx, dy)) return false;
    MarkUncovered(cache.stillDirty, w, dx, dy);
    MarkQuadsMovedAmiss(cache, dev, w, dx, dy);
    MoveComposites(cache, dev, w, dx, dy);
  }
  MarkChangedSlots(cache, dev, w, dx, dy);
  MarkKeptFlips(cache, w);
  size_t dirty = 0;
  for (uint8_t d : cache.stillDirty) dirty += d;
  // A move that leaves most of the screen to paint paints faster all at
  // once; changed hexes have their own limit (DrawThroughCache).
  if ((dx != 0 || dy != 0) && dirty * 2 > cache.stillDirty.size()) return false;
  return dirty == 0 || RepaintDirtyCells(cache, dev, w);
}

// The picture made again after some slots were drawn again (all of them
// when `whole`), or the kept walk holds other hexes: the quads are put at
// the view's origin, sorted out, and the picture is mended, or painted
// whole. False when the renderer cannot keep a picture.
bool Rebuild(sCache& cache, Device& dev, const sMapWalk& w, bool whole, const SlotDraw& draw) {
  const int dx = static_cast<int>(w.tx - cache.paintedAt.tx), dy = static_cast<int>(w.ty - cache.paintedAt.ty);
  std::swap(cache.oldQuads, cache.quads);
  std::swap(cache.oldSlotFirst, cache.slotFirst);
  PlaceSlots(cache, w, draw, false);
  SortOutKept(cache, w);
  if (whole || !MendStill(cache, dev, w, dx, dy)) {
    cache.valid = false;
    for (sComposite& f : cache.full) f.valid = false;
    // Quads wholly off the screen are many on a zoomed-out map and paint nothing.
    cache.onScreen.clear();
    const SDL_FRect screen{0, 0, static_cast<float>(w.screenW), static_cast<float>(w.screenH)};
    for (uint32_t i : cache.paint)
      if (Overlap(cache.quads[i].dst, screen)) cache.onScreen.push_back(i);
    if (!cache.layer.Paint(dev, w.screenW, w.screenH, 0x00000000u, cache.quads, cache.onScreen, true)) return false;
    ++g_repaints;
  }
  cache.live.clear();
  for (size_t k = 0; k < cache.slots.size(); ++k) {
    sSlot& sl = cache.slots[k];
    sLiveHex& lh = cache.slotLive[k];
    const uint32_t first = cache.slotFirst[k];
    sl.kept.assign(cache.kept.begin() + first, cache.kept.begin() + first + static_cast<ptrdiff_t>(sl.quads.size()));
    lh.extent = lh.reach;
    for (size_t j = 0; j < sl.quads.size(); ++j)
      if (sl.kept[j]) {
        lh.held.push_back(cache.stillOf[first + j]);
        lh.extent = Union(lh.extent, cache.foot[first + j]);
      }
    if (lh.hasLive || !lh.held.empty()) cache.live.push_back(std::move(lh));
  }
  cache.changed.clear();
  cache.before.clear();
  cache.oldOf.resize(cache.slots.size());
  for (size_t k = 0; k < cache.oldOf.size(); ++k) cache.oldOf[k] = static_cast<int32_t>(k);
  cache.slotSignature = cache.newSignature;
  cache.paintedAt = w;
  cache.valid = true;
  return true;
}

// This frame's changing quads, and the still ones kept out of the picture,
// drawn again for each live hex that reaches the screen and checked against
// where the picture left room for them; a hex whose quads outgrew it goes
// into `changed`.
void LiveFrame(sCache& cache, const sMapWalk& w, const SlotDraw& draw) {
  const SDL_FRect screen{0, 0, static_cast<float>(w.screenW), static_cast<float>(w.screenH)};
  std::vector<SpriteQuad>& one = EdgeScratch();
  cache.frame.clear();
  for (sLiveHex& lh : cache.live) {
    lh.first = static_cast<uint32_t>(cache.frame.size());
    lh.count = 0;
    if (!Overlap(lh.extent, screen)) continue;
    draw(lh.slot, true, one);
    uint32_t still = 0;
    size_t held = 0;
    bool fits = true;
    for (const SpriteQuad& q : one) {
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

bool cMap::DrawThroughCache(const sMapWalk& view) {
  Sprite* sprite = draw::SharedSprite();
  Device* dev = sprite ? sprite->GetDevice() : nullptr;
  // Tests that record draws, and captures, want every quad.
  if (!g_cacheOn || !dev || !dev->Renderer() || dev->Recorder() || !sprite->InBatch() || sprite->Capture())
    return false;
  sCache& cache = Cache();
  SDL_FRect stretched{};
  if (CachedLayer* last = StretchWhileZooming(cache, *dev, view, stretched)) {
    // Where the shrunk picture leaves the screen bare, the minimap's picture
    // of the whole map stands in, blurred.
    Texture* whole = MinimapPicture();
    if (whole && minimapWidth > 0 && minimapHeight > 0 && stretched.w < static_cast<float>(view.screenW)) {
      SpriteQuad q{};
      q.texture = whole;
      q.src = SDL_Rect{0, 0, std::min(minimapWidth, whole->Width()), std::min(minimapHeight, whole->Height())};
      q.dst = SDL_FRect{view.tx, view.ty, static_cast<float>(width * kHexColumnStep) * view.scale,
                        static_cast<float>(height * kHexRowStep) * view.scale};
      q.depth = 1.0f;
      q.color = 0xFFFFFFFFu;
      sprite->Submit(q);
    }
    sprite->Flush();
    last->ShowScaled(*dev, stretched);
    return true;
  }
  const sMapWalk w = KeptWalk(cache, view, width, height);
  const uint64_t viewSignature = CacheSignature(w, cache.newSignature);
  const uint8_t savedTag = sprite->Tag();
  sprite->SetTag(kTagStatic);
  const int columns = std::max(0, w.c1 - w.c0);
  const size_t slotCount = cache.newSignature.size();
  const SlotDraw drawSlot = [&](uint32_t slot, bool atView, std::vector<SpriteQuad>& out) {
    out.clear();
    const Matrix placed = sprite->GetTransform();
    if (!atView) sprite->SetTransform(Matrix::Scaling(w.scale, w.scale));
    sprite->SetCapture(&out);
    if (slot + 1 == slotCount)
      DrawWalkMovingUnit(w);
    else
      DrawWalkHex(w, w.c0 + static_cast<int>(slot) % columns, w.r0 + static_cast<int>(slot) / columns);
    sprite->SetCapture(nullptr);
    sprite->SetTransform(placed);
  };
  // Drawn again: what it drew is kept to find the cells it painted.
  auto redraw = [&](uint32_t k, sSlot&& was) {
    cache.isChanged[k] = 1;
    cache.changed.push_back(k);
    cache.before.push_back(std::move(was));
    drawSlot(k, false, EdgeScratch());
    FillSlot(cache.slots[k], EdgeScratch());
  };
  auto redrawOutgrown = [&] {
    std::vector<uint32_t> outgrown;
    outgrown.swap(cache.changed);
    for (uint32_t k : outgrown) redraw(k, std::move(cache.slots[k]));
  };

  const sMapWalk& p = cache.paintedAt;
  bool whole = !cache.valid || !cache.layer.Holds(*dev) || cache.viewSignature != viewSignature;
  const int dx = static_cast<int>(w.tx - p.tx), dy = static_cast<int>(w.ty - p.ty);
  if (std::abs(dx) >= w.screenW || std::abs(dy) >= w.screenH) whole = true;
  const bool sameHexes = w.c0 == p.c0 && w.c1 == p.c1 && w.r0 == p.r0 && w.r1 == p.r1 &&
                         cache.slots.size() == slotCount && cache.slotSignature.size() == slotCount;
  cache.changed.clear();
  cache.before.clear();
  cache.isChanged.assign(slotCount, 0);
  if (whole) {
    cache.slots.clear();
    cache.slots.resize(slotCount);
    for (uint32_t k = 0; k < slotCount; ++k) {
      drawSlot(k, false, EdgeScratch());
      FillSlot(cache.slots[k], EdgeScratch());
    }
  } else if (sameHexes) {
    cache.oldOf.resize(slotCount);
    for (size_t k = 0; k < slotCount; ++k) cache.oldOf[k] = static_cast<int32_t>(k);
    for (uint32_t k = 0; k < slotCount; ++k)
      if (cache.newSignature[k] != cache.slotSignature[k]) redraw(k, std::move(cache.slots[k]));
  } else {
    // Each hex the picture held keeps what it drew; only the others are drawn.
    std::swap(cache.oldSlots, cache.slots);
    cache.slots.clear();
    cache.slots.resize(slotCount);
    cache.oldOf.assign(slotCount, -1);
    for (uint32_t k = 0; k < slotCount; ++k) {
      const int c = k + 1 == slotCount ? -1 : w.c0 + static_cast<int>(k) % columns;
      const int r = k + 1 == slotCount ? -1 : w.r0 + static_cast<int>(k) / columns;
      const int64_t o = SlotOf(p, c, r, cache.oldSlots.size());
      cache.oldOf[k] = static_cast<int32_t>(o);
      if (o >= 0 && cache.slotSignature[static_cast<size_t>(o)] == cache.newSignature[k]) {
        cache.slots[k] = std::move(cache.oldSlots[static_cast<size_t>(o)]);
        continue;
      }
      redraw(k, o >= 0 ? std::move(cache.oldSlots[static_cast<size_t>(o)]) : sSlot{});
    }
  }

  bool rebuild = whole || !sameHexes || !cache.changed.empty();
  if (!rebuild) {
    if ((dx != 0 || dy != 0) && !MoveFrame(cache, *dev, w, dx, dy, drawSlot)) {
      rebuild = whole = true;
    } else {
      LiveFrame(cache, w, drawSlot);
      rebuild = !cache.changed.empty();
      redrawOutgrown();
    }
  }
  // Many changed hexes (the weather of a month) paint faster all at once.
  if (rebuild && !whole && sameHexes && dx == 0 && dy == 0 && cache.changed.size() * 4 > slotCount) whole = true;
  // A hex's changing quads may have outgrown the room the last picture
  // left them, as it was drawn then: drawn again, they fit.
  for (int pass = 0; rebuild && pass < 2; ++pass) {
    if (!Rebuild(cache, *dev, w, whole, drawSlot)) {
      sprite->SetTag(savedTag);
      return false;
    }
    cache.viewSignature = viewSignature;
    whole = false;
    LiveFrame(cache, w, drawSlot);
    rebuild = !cache.changed.empty();
    redrawOutgrown();
  }
  // Still outgrown (a hex that draws differently each time): the picture no
  // longer matches its slots and is painted whole next frame.
  if (rebuild) cache.valid = false;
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
