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

using namespace mapsprite;

namespace {

// The quads of the frame that are not in the picture, by the hex that makes
// them: every hex with a unit, a mark, a ship or a label, and every hex with
// a still quad that lies over one of those.
struct sLiveHex {
  int c = 0, r = 0;          // -1, -1 for the moving unit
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
};

struct sCache {
  CachedLayer layer;
  // One for each parity of the phase: the player's counters blink between
  // two looks, and each is kept.
  sComposite full[2];
  std::vector<uint32_t> frameOrder, mendOrder;
  std::vector<uint8_t> dirty;                          // per screen cell of the mend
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
};

bool g_cacheOn = true;
uint64_t g_repaints = 0;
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

// Shows the picture with this frame's quads on it. When only some hexes'
// quads changed since the last frame, the picture is mended around them:
// the still picture comes back under every quad that touches the changed
// places (and under every quad that touches those, until none reaches
// outside), and those quads are painted again in their order. False when
// the renderer cannot keep the second picture.
bool ShowWithFrame(sCache& cache, Device& dev, const sMapWalk& w, bool blend) {
  const std::vector<SpriteQuad>& frame = cache.frame;
  sComposite& full = cache.full[w.phase & 1];
  bool whole = !full.valid || !full.layer.Holds(dev) || full.shownAt.size() != cache.live.size();
  cache.restore.clear();
  if (!whole) {
    const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
    cache.dirty.assign(static_cast<size_t>(cols) * rows, 0);
    auto mark = [&](const sCellSpan& s) {
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) cache.dirty[static_cast<size_t>(y) * cols + x] = 1;
    };
    bool any = false;
    for (size_t k = 0; k < cache.live.size(); ++k) {
      const sLiveHex& lh = cache.live[k];
      const auto [oldFirst, oldCount] = full.shownAt[k];
      bool same = oldCount == lh.count;
      for (uint32_t i = 0; same && i < lh.count; ++i) same = SameQuad(full.shown[oldFirst + i], frame[lh.first + i]);
      if (same) continue;
      any = true;
      for (uint32_t i = 0; i < oldCount; ++i) mark(CellsOf(full.shown[oldFirst + i], cols, rows));
      for (uint32_t i = 0; i < lh.count; ++i) mark(CellsOf(frame[lh.first + i], cols, rows));
    }
    if (!any) {
      full.layer.Show(dev);
      return true;
    }
    // Every quad touching a cell to mend is painted again whole, so its
    // cells are mended too.
    for (bool grew = true; grew;) {
      grew = false;
      for (const SpriteQuad& q : frame) {
        const sCellSpan s = CellsOf(q, cols, rows);
        bool touches = false, within = true;
        for (int y = s.y0; y <= s.y1; ++y)
          for (int x = s.x0; x <= s.x1; ++x) {
            const bool d = cache.dirty[static_cast<size_t>(y) * cols + x] != 0;
            touches |= d;
            within &= d;
          }
        if (touches && !within) {
          mark(s);
          grew = true;
        }
      }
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
  const std::vector<uint32_t>* order = &cache.frameOrder;
  if (!whole) {
    const int cols = (w.screenW + kMendCell - 1) / kMendCell, rows = (w.screenH + kMendCell - 1) / kMendCell;
    cache.mendOrder.clear();
    for (uint32_t i : cache.frameOrder) {
      const sCellSpan s = CellsOf(frame[i], cols, rows);
      if (s.x1 >= s.x0 && cache.dirty[static_cast<size_t>(s.y0) * cols + s.x0]) cache.mendOrder.push_back(i);
    }
    order = &cache.mendOrder;
  }
  if (!full.layer.PaintOver(dev, cache.layer, cache.restore, frame, *order, blend)) {
    full.valid = false;
    cache.restore.clear();
    if (whole || !full.layer.PaintOver(dev, cache.layer, cache.restore, frame, cache.frameOrder, blend)) return false;
  }
  full.shown = frame;
  full.shownAt.resize(cache.live.size());
  for (size_t k = 0; k < cache.live.size(); ++k) full.shownAt[k] = {cache.live[k].first, cache.live[k].count};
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
  dst = SDL_FRect{(w.ox - p.ox) * w.scale, (w.oy - p.oy) * w.scale, static_cast<float>(p.screenW) * ratio,
                  static_cast<float>(p.screenH) * ratio};
  for (int k : {w.phase & 1, (w.phase + 1) & 1}) {
    if (cache.full[k].valid && cache.full[k].layer.Holds(dev)) return &cache.full[k].layer;
  }
  return &cache.layer;  // without the counters, should neither look be kept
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
void ReleaseMapDrawCache() {
  g_zoomInputSeen = false;
  sCache& c = Cache();
  c.layer.Release();
  c.valid = false;
  for (sComposite& f : c.full) {
    f.layer.Release();
    f.valid = false;
  }
}

// Everything the still layers and the places of the changing quads depend on.
uint64_t cMap::CacheSignature(const sMapWalk& w) const {
  Hash h;
  h.Add(this);
  h.Add(hexes.data());
  h.Add(static_cast<uint64_t>(width));
  h.Add(w.scale);
  h.Add(w.ox);
  h.Add(w.oy);
  h.Add(static_cast<uint64_t>(w.screenW) << 32 | static_cast<uint32_t>(w.screenH));
  h.Add(static_cast<uint64_t>(w.mode));
  h.Add(static_cast<uint64_t>(w.c0) << 48 ^ static_cast<uint64_t>(w.c1) << 32 ^ static_cast<uint64_t>(w.r0) << 16 ^
        static_cast<uint64_t>(w.r1));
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
  h.Add(orders.assaultDefender);
  for (const cUnit* a : orders.assaultAttackers) h.Add(a);
  h.Add(orders.movingUnit);
  if (orders.movingUnit) {
    h.Add(UnitPlace(orders.movingUnit));
    h.Add(static_cast<uint64_t>(IsUnitShown(orders.movingUnit)));
  }
  for (int r = w.r0; r < w.r1; ++r) {
    for (int c = w.c0; c < w.c1; ++c) {
      const sHex& x = hexes[static_cast<size_t>(c) + static_cast<size_t>(r) * static_cast<size_t>(width)];
      h.Add(static_cast<uint64_t>(x.terrain) | static_cast<uint64_t>(x.rivers) << 8 |
            static_cast<uint64_t>(x.borders) << 16 | static_cast<uint64_t>(x.tileVariant) << 32 |
            static_cast<uint64_t>(x.controller) << 40 | static_cast<uint64_t>(x.owner) << 48 |
            static_cast<uint64_t>(x.fort) << 56);
      h.Add(static_cast<uint64_t>(static_cast<uint32_t>(x.weather)) << 32 | static_cast<uint64_t>(x.markBits != 0) |
            static_cast<uint64_t>(x.markerSeaNode) << 8);
      if (x.city) {
        h.Add(x.city);
        h.Add(static_cast<uint64_t>(static_cast<uint32_t>(x.city->type)) << 2 | (x.city->victoryPoints != 0) |
              (x.city->productionPoints != 0.0f) << 1);
      }
      if (x.unit) {
        h.Add(x.unit);
        h.Add(static_cast<uint64_t>(IsUnitShown(x.unit)));
      }
      if (x.markerSeaNode != 0 && g_Game) {
        if (const sWezelGrafuMorz* n = g_Game->seaGraph.GetNode(x.markerSeaNode)) {
          h.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->isSeaZone)) << 32 | static_cast<uint32_t>(n->portSize));
          h.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->ownMarkerX)) << 32 | static_cast<uint32_t>(n->ownMarkerY));
          h.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->enemyMarkerX)) << 32 |
                static_cast<uint32_t>(n->enemyMarkerY));
          h.Add(static_cast<uint64_t>(static_cast<uint32_t>(n->mainHexX)) << 32 | static_cast<uint32_t>(n->mainHexY));
          h.Add(n->shownOwnShip);
          h.Add(n->shownEnemyShip);
        }
      }
      if (const sMapDecoration* d = GetDecoration(c, r)) {
        h.Add(static_cast<uint64_t>(static_cast<uint32_t>(d->layer)));
        h.Add(d->depth);
        for (const auto& cell : d->cells) h.Add(static_cast<uint64_t>(static_cast<uint32_t>(cell[0])) << 32 |
                                                static_cast<uint32_t>(cell[1]));
      }
    }
  }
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
      q.dst = SDL_FRect{w.ox * w.scale, w.oy * w.scale, static_cast<float>(width * kHexColumnStep) * w.scale,
                        static_cast<float>(height * kHexRowStep) * w.scale};
      q.depth = 1.0f;
      q.color = 0xFFFFFFFFu;
      sprite->Submit(q);
    }
    sprite->Flush();
    last->ShowScaled(*dev, stretched);
    return true;
  }
  const uint64_t signature = CacheSignature(w);
  const uint8_t savedTag = sprite->Tag();
  sprite->SetTag(kTagStatic);

  // Draws one hex (or the moving unit, c = -1) into `out`, dropping what
  // lies wholly off the screen.
  auto capture = [&](int c, int r) {
    std::vector<SpriteQuad>& one = EdgeScratch();
    one.clear();
    sprite->SetCapture(&one);
    if (c < 0) DrawWalkMovingUnit(w); else DrawWalkHex(w, c, r);
    sprite->SetCapture(nullptr);
    return &one;
  };

  bool usable = cache.valid && cache.signature == signature && cache.layer.Holds(*dev);
  if (usable) {
    // This frame's changing quads, checked against where the picture left room for them.
    cache.frame.clear();
    for (sLiveHex& lh : cache.live) {
      lh.first = static_cast<uint32_t>(cache.frame.size());
      const std::vector<SpriteQuad>* one = capture(lh.c, lh.r);
      uint32_t still = 0;
      size_t held = 0;
      for (const SpriteQuad& q : *one) {
        if (q.tag == kTagStatic) {
          const uint32_t k = still++;
          while (held < lh.held.size() && lh.held[held] < k) ++held;
          if (held < lh.held.size() && lh.held[held] == k) cache.frame.push_back(q);
          continue;
        }
        if (!QuadOnScreen(q, w)) continue;
        if (!lh.hasLive || q.depth > lh.farthest || !Inside(Footprint(q), lh.reach)) {
          usable = false;
          break;
        }
        cache.frame.push_back(q);
      }
      if (!usable) break;
      lh.count = static_cast<uint32_t>(cache.frame.size()) - lh.first;
    }
  }

  if (!usable) {
    // Paint the picture again: every quad of the walk, in the order a full
    // frame submits them.
    cache.valid = false;
    cache.quads.clear();
    cache.owner.clear();
    cache.live.clear();
    std::vector<uint32_t> stillNo;  // per quad: its number among the hex's still quads
    auto add = [&](int c, int r) {
      const std::vector<SpriteQuad>* one = capture(c, r);
      uint32_t still = 0;
      sLiveHex lh;
      lh.c = c;
      lh.r = r;
      for (const SpriteQuad& q : *one) {
        const uint32_t k = q.tag == kTagStatic ? still++ : 0;
        if (!QuadOnScreen(q, w)) continue;
        if (q.tag != kTagStatic) {
          lh.reach = Union(lh.reach, Footprint(q));
          lh.farthest = std::max(lh.farthest, q.depth);
          lh.hasLive = true;
        }
        cache.quads.push_back(q);
        stillNo.push_back(k);
      }
      const int32_t index = static_cast<int32_t>(cache.live.size());
      cache.live.push_back(std::move(lh));
      cache.owner.resize(cache.quads.size(), index);
    };
    for (int r = w.r0; r < w.r1; ++r)
      for (int c = w.c0; c < w.c1; ++c) add(c, r);
    add(-1, -1);

    // Farthest first; a still quad that lies over a changing one, or over
    // one kept out, is kept out too, so everything above stays in order.
    Sprite::PaintingOrder(cache.quads, cache.order, cache.keys);
    RectGrid grid;
    grid.Reset(w.screenW, w.screenH);
    std::vector<uint8_t> reachAdded(cache.live.size(), 0);
    cache.kept.assign(cache.quads.size(), 0);
    cache.paint.clear();
    for (uint32_t i : cache.order) {
      const SpriteQuad& q = cache.quads[i];
      sLiveHex& lh = cache.live[static_cast<size_t>(cache.owner[i])];
      if (q.tag != kTagStatic) {
        if (!reachAdded[static_cast<size_t>(cache.owner[i])]) {
          reachAdded[static_cast<size_t>(cache.owner[i])] = 1;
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
    for (uint32_t i = 0; i < cache.quads.size(); ++i)
      if (cache.kept[i]) cache.live[static_cast<size_t>(cache.owner[i])].held.push_back(stillNo[i]);
    if (!cache.layer.Paint(*dev, w.screenW, w.screenH, 0x00000000u, cache.quads, cache.paint, true)) {
      sprite->SetTag(savedTag);
      return false;
    }
    ++g_repaints;
    // The frame's quads: the changing ones and those kept out, in order.
    cache.frame.clear();
    for (uint32_t i = 0; i < cache.quads.size(); ++i) {
      if (cache.quads[i].tag != kTagStatic || cache.kept[i]) {
        sLiveHex& lh = cache.live[static_cast<size_t>(cache.owner[i])];
        if (lh.count++ == 0) lh.first = static_cast<uint32_t>(cache.frame.size());
        cache.frame.push_back(cache.quads[i]);
      }
    }
    // Only the hexes that add to the frame are walked again.
    std::erase_if(cache.live, [](const sLiveHex& lh) { return !lh.hasLive && lh.held.empty(); });
    cache.signature = signature;
    cache.paintedAt = w;
    cache.valid = true;
    for (sComposite& f : cache.full) f.valid = false;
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
