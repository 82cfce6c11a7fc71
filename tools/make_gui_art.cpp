// make_gui_art: draws data/gfx/GUI.png, the one texture every control, frame,
// panel and information-bar button is cut from: dark slate plates with fine
// bevels, brass trim and plain pictograms, drawn in code so the same bytes
// come out of every build.
// Usage: make_gui_art <game data/gfx folder>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"

namespace {

constexpr int kSize = 2048;

// ---- colours -----------------------------------------------------------------

struct Col {
  float r = 0, g = 0, b = 0, a = 1;
};

constexpr Col Hex(uint32_t rgb, float a = 1.0f) {
  return {static_cast<float>((rgb >> 16) & 255), static_cast<float>((rgb >> 8) & 255), static_cast<float>(rgb & 255), a};
}

Col Mix(const Col& x, const Col& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Col Scale(const Col& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Col WithAlpha(const Col& c, float a) { return {c.r, c.g, c.b, a}; }

// The palette: slate and field grey for surfaces, brass for trim, khaki and
// cream for marks, one muted blue for selections, a dull red for losses.
constexpr Col kInk = Hex(0x0c0e0f);
constexpr Col kSlateDeep = Hex(0x171b1d);
constexpr Col kSlateDark = Hex(0x1f2427);
constexpr Col kSlate = Hex(0x2b3236);
constexpr Col kSlateLight = Hex(0x414b50);
constexpr Col kBrass = Hex(0xa88744);
constexpr Col kBrassLight = Hex(0xe2c47c);
constexpr Col kBrassDark = Hex(0x5e4a22);
constexpr Col kKhaki = Hex(0xcfc398);
constexpr Col kCream = Hex(0xf0e7c8);
constexpr Col kAccent = Hex(0x36536b);
constexpr Col kAccentLight = Hex(0x4a6d88);
constexpr Col kOlive = Hex(0x6f7d3c);
constexpr Col kOliveLight = Hex(0x97a656);
constexpr Col kLoss = Hex(0xb85440);
constexpr Col kSea = Hex(0x23384a);
constexpr Col kClear = Hex(0x000000, 0.0f);

// Fixed per-pixel grain, the same every run.
float Noise(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 32767.5f - 1.0f;
}

struct Rect {
  int l, t, r, b;
  int W() const { return r - l; }
  int H() const { return b - t; }
  Rect Down(int k) const { return {l, t + k * H(), r, b + k * H()}; }
  Rect Inset(int d) const { return {l + d, t + d, r - d, b - d}; }
};

// ---- the atlas ---------------------------------------------------------------

class Atlas {
public:
  Atlas() : px_(static_cast<size_t>(kSize) * kSize, 0u) {}

  Col Get(int x, int y) const {
    const uint32_t p = px_[Index(x, y)];
    return {static_cast<float>((p >> 16) & 255), static_cast<float>((p >> 8) & 255), static_cast<float>(p & 255),
            static_cast<float>(p >> 24) / 255.0f};
  }
  void Put(int x, int y, const Col& c) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    auto byte = [](float v) { return v <= 0 ? 0u : v >= 255 ? 255u : static_cast<uint32_t>(v + 0.5f); };
    px_[Index(x, y)] = byte(c.a * 255) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
  }
  // Paints c over what is there, covering the given share of the pixel.
  void Blend(int x, int y, const Col& c, float cover = 1.0f) {
    if (x < 0 || y < 0 || x >= kSize || y >= kSize) return;
    const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (a <= 0) return;
    const Col d = Get(x, y);
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return;
    auto ch = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
    Put(x, y, {ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), outA});
  }
  void Fill(const Rect& r, const Col& c) {
    for (int y = r.t; y < r.b; ++y)
      for (int x = r.l; x < r.r; ++x) Put(x, y, c);
  }
  void Clear(const Rect& r) { Fill(r, kClear); }
  bool Save(const std::string& path) const {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return gfx::WritePng(path, kSize, kSize, px_.data(), kSize * 4);
  }

private:
  static size_t Index(int x, int y) { return static_cast<size_t>(y) * kSize + static_cast<size_t>(x); }
  std::vector<uint32_t> px_;
};

// ---- plates: bands of bevel around a graded fill ------------------------------

// One ring of a border, from the outside in: its colour on the lit sides
// (top and left) and on the shaded ones.
struct Band {
  int width;
  Col lit, shaded;
};

struct Look {
  std::vector<Band> bands;
  Col top, bottom;       // fill, graded from top to bottom
  int gradeFrom = -1;    // rows of the grade, relative to the plate; -1: the whole plate
  int gradeTo = -1;
  float grain = 0;       // brushed grain along the rows, in colour steps
  int radius = 0;        // rounded corners
  bool grainPerPixel = false;
};

// Draws a plate. A pixel takes its colour from its row (the grade and the
// brushed grain) and its distances to the four edges, so a slice cut from
// the middle is alike in every column and stretches sideways without a seam.
// Grain per pixel is only for plates that are never stretched.
void Plate(Atlas& a, const Rect& r, const Look& k) {
  const int w = r.W(), h = r.H();
  const int g0 = k.gradeFrom < 0 ? 0 : k.gradeFrom, g1 = k.gradeTo < 0 ? h : k.gradeTo;
  for (int y = 0; y < h; ++y) {
    const float t = g1 > g0 ? std::clamp((y + 0.5f - g0) / static_cast<float>(g1 - g0), 0.0f, 1.0f) : 0.0f;
    Col fill = Mix(k.top, k.bottom, t);
    for (int x = 0; x < w; ++x) {
      const int dl = x, dt = y, dr = w - 1 - x, db = h - 1 - y;
      float d = static_cast<float>(std::min(std::min(dl, dr), std::min(dt, db)));
      float cover = 1.0f;
      if (k.radius > 0) {
        const int cx = std::min(dl, dr), cy = std::min(dt, db);
        if (cx < k.radius && cy < k.radius) {
          const float ex = k.radius - cx - 0.5f, ey = k.radius - cy - 0.5f;
          const float e = k.radius - std::sqrt(ex * ex + ey * ey);
          cover = std::clamp(e + 0.5f, 0.0f, 1.0f);
          if (cover <= 0) continue;
          d = std::max(0.0f, e);
        }
      }
      // The lit sides are top and left; a tie in a corner goes by the diagonal.
      const bool lit = std::min(dt, dl) < std::min(db, dr) || (std::min(dt, dl) == std::min(db, dr) && dt + dl < db + dr);
      Col c = fill;
      const float g = k.grainPerPixel ? Noise(r.l + x, r.t + y) : Noise(0, r.t + y);
      c = {c.r + g * k.grain, c.g + g * k.grain, c.b + g * k.grain, c.a};
      int edge = 0;
      for (const Band& band : k.bands) {
        if (d < edge + band.width) {
          const Col& bc = lit ? band.lit : band.shaded;
          c = Mix(c, WithAlpha(bc, 1.0f), bc.a);
          break;
        }
        edge += band.width;
      }
      a.Put(r.l + x, r.t + y, WithAlpha(c, c.a * cover));
    }
  }
}

// Raised: light rim on top and left, dark below and right. Inset: the other way.
Look RaisedLook(const Col& top, const Col& bottom, int radius = 2) {
  Look k;
  k.bands = {{1, kInk, kInk}, {1, Scale(top, 1.55f), Scale(bottom, 0.6f)}};
  k.top = top;
  k.bottom = bottom;
  k.grain = 2.0f;
  k.radius = radius;
  return k;
}

Look InsetLook(const Col& fill, int radius = 1) {
  Look k;
  k.bands = {{1, Hex(0x5a6266), Hex(0x8a8f88)}, {1, kInk, Scale(kSlateLight, 1.2f)}, {1, Scale(fill, 0.6f), fill}};
  k.top = Scale(fill, 0.85f);
  k.bottom = fill;
  k.radius = radius;
  return k;
}

// A nine-slice grid of square cells whose outer border lies within the
// first cell, so edges stretch and the centre holds one calm fill graded
// only across the middle third.
Look FrameLook(int cell, const std::vector<Band>& bands, const Col& top, const Col& bottom) {
  Look k;
  k.bands = bands;
  k.top = top;
  k.bottom = bottom;
  k.gradeFrom = cell;
  k.gradeTo = 2 * cell;
  return k;
}

// Brass brackets on the four corners of a frame, kept inside its corner cells.
void CornerBrackets(Atlas& a, const Rect& r, int thick, int length, int inset) {
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner & 1, bottom = corner & 2;
    for (int v = 0; v < length; ++v)
      for (int u = 0; u < length; ++u) {
        if (u >= thick && v >= thick) continue;
        const int x = right ? r.r - 1 - inset - u : r.l + inset + u;
        const int y = bottom ? r.b - 1 - inset - v : r.t + inset + v;
        // Ink along the bracket's outline, brass graded from its lit corner.
        const bool rim = u == 0 || v == 0 || (u == thick - 1 && v >= thick - 1) || (v == thick - 1 && u >= thick - 1) ||
                         u == length - 1 || v == length - 1;
        const float t = static_cast<float>(u + v) / (2.0f * length);
        Col c = Mix(kBrassLight, kBrassDark, (right || bottom) ? 0.35f + t : t);
        a.Put(x, y, rim ? Mix(kInk, kBrassDark, 0.3f) : c);
      }
    // A rivet where the arms meet.
    const float cx = right ? r.r - inset - thick * 0.5f : r.l + inset + thick * 0.5f;
    const float cy = bottom ? r.b - inset - thick * 0.5f : r.t + inset + thick * 0.5f;
    const float rad = thick * 0.32f;
    for (int y = static_cast<int>(cy - rad - 1); y <= static_cast<int>(cy + rad + 1); ++y)
      for (int x = static_cast<int>(cx - rad - 1); x <= static_cast<int>(cx + rad + 1); ++x) {
        const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::sqrt(dx * dx + dy * dy);
        const float cover = std::clamp(rad - d + 0.5f, 0.0f, 1.0f);
        a.Blend(x, y, Mix(kCream, kBrassDark, std::clamp((dx + dy) / (2 * rad) + 0.5f, 0.0f, 1.0f)), cover);
      }
  }
}

// A bar stretched to any width: lit top line, graded body, dark bottom line,
// and every column alike, so no edge grows when it is stretched.
void Bar(Atlas& a, const Rect& r, const Col& top, const Col& bottom) {
  for (int y = r.t; y < r.b; ++y) {
    const float t = r.H() > 1 ? static_cast<float>(y - r.t) / (r.H() - 1) : 0.0f;
    const Col c = y == r.t ? Mix(top, kCream, 0.25f) : y == r.b - 1 ? Scale(bottom, 0.6f) : Mix(top, bottom, t);
    for (int x = r.l; x < r.r; ++x) a.Put(x, y, c);
  }
}

// ---- pictograms: shapes by signed distance, in a 0..1 square ------------------

using Sdf = std::function<float(float, float)>;

Sdf Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
Sdf Ring(float cx, float cy, float r, float halfWidth) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}
Sdf Box(float l, float t, float r, float b, float round = 0) {
  return [=](float x, float y) {
    const float cx = (l + r) / 2, cy = (t + b) / 2, hx = (r - l) / 2 - round, hy = (b - t) / 2 - round;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - round;
  };
}
Sdf Seg(float ax, float ay, float bx, float by, float halfWidth) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - halfWidth;
  };
}
Sdf Poly(std::vector<std::array<float, 2>> v) {
  return [v = std::move(v)](float x, float y) {
    float d = 1e9f, s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
      const float ex = v[j][0] - v[i][0], ey = v[j][1] - v[i][1], wx = x - v[i][0], wy = y - v[i][1];
      const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
      d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
      const bool c1 = y >= v[i][1], c2 = y < v[j][1], c3 = ex * wy > ey * wx;
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * d;
  };
}
Sdf Union(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](float x, float y) {
    float d = 1e9f;
    for (const Sdf& p : parts) d = std::min(d, p(x, y));
    return d;
  };
}
Sdf Cut(Sdf from, Sdf hole) {
  return [=](float x, float y) { return std::max(from(x, y), -hole(x, y)); };
}
Sdf Clip(Sdf shape, Sdf inside) {
  return [=](float x, float y) { return std::max(shape(x, y), inside(x, y)); };
}
// The shape turned by the given angle about the middle of the square.
Sdf Turn(Sdf s, float degrees) {
  const float c = std::cos(degrees * 3.14159265f / 180), n = std::sin(degrees * 3.14159265f / 180);
  return [=](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f;
    return s(0.5f + c * dx + n * dy, 0.5f - n * dx + c * dy);
  };
}
Sdf Star(float cx, float cy, float outer, float inner, int points) {
  std::vector<std::array<float, 2>> v;
  for (int i = 0; i < 2 * points; ++i) {
    const float ang = -1.5707963f + i * 3.14159265f / points, r = i % 2 ? inner : outer;
    v.push_back({cx + r * std::cos(ang), cy + r * std::sin(ang)});
  }
  return Poly(std::move(v));
}

// A shape's signed distances, in pixels, for every pixel of a w x h box
// (the shape's 0..1 square centred in it).
struct Mask {
  int w = 0, h = 0;
  std::vector<float> d;
  float At(int x, int y) const { return d[static_cast<size_t>(y) * w + x]; }
};

Mask Measure(const Sdf& shape, int w, int h) {
  Mask m{w, h, std::vector<float>(static_cast<size_t>(w) * h)};
  const float size = static_cast<float>(std::min(w, h));
  const float ox = (w - size) / 2, oy = (h - size) / 2;
  auto at = [&](float x, float y) { return shape((x - ox) / size, (y - oy) / size) * size; };
  // A block whose middle lies well away from the outline is all inside or all
  // outside: one distance serves it. Only blocks near an edge are measured
  // pixel by pixel.
  constexpr int kBlock = 4;
  for (int by = 0; by < h; by += kBlock)
    for (int bx = 0; bx < w; bx += kBlock) {
      const int ex = std::min(w, bx + kBlock), ey = std::min(h, by + kBlock);
      const float mid = at((bx + ex) * 0.5f, (by + ey) * 0.5f);
      const bool far = std::fabs(mid) > kBlock * 0.71f + 3.0f;
      for (int y = by; y < ey; ++y)
        for (int x = bx; x < ex; ++x) m.d[static_cast<size_t>(y) * w + x] = far ? mid : at(x + 0.5f, y + 0.5f);
    }
  return m;
}

// Paints a measured shape at (x, y) with a soft drop shadow below and right
// of it.
void Paint(Atlas& a, int left, int top, const Mask& m, const Col& ink, float shadow = 0.55f) {
  const int off = std::max(1, std::min(m.w, m.h) / 40);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const int sx = x - off, sy = y - off;
      const float inside = 0.5f - m.At(x, y);
      if (shadow > 0 && sx >= 0 && sy >= 0 && inside < 1) {
        const float cast = 0.5f - m.At(sx, sy) * 0.7f;
        if (cast > 0) a.Blend(left + x, top + y, kInk, shadow * std::min(cast, 1.0f));
      }
      if (inside > 0) a.Blend(left + x, top + y, ink, std::min(inside, 1.0f));
    }
}

void Stamp(Atlas& a, const Rect& r, const Sdf& shape, const Col& ink, float shadow = 0.55f) {
  Paint(a, r.l, r.t, Measure(shape, r.W(), r.H()), ink, shadow);
}

// The pictograms, each in a 0..1 square with a margin around it.
namespace glyph {

Sdf Flag() {
  return Union({Seg(0.3f, 0.2f, 0.3f, 0.82f, 0.035f),
                Poly({{0.32f, 0.2f}, {0.52f, 0.25f}, {0.74f, 0.21f}, {0.74f, 0.49f}, {0.52f, 0.53f}, {0.32f, 0.48f}})});
}
Sdf Gear() {
  Sdf teeth = [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, ang = std::atan2(dy, dx);
    const float tooth = std::clamp(std::cos(8 * ang) * 2.5f, -1.0f, 1.0f);
    return std::hypot(dx, dy) - (0.26f + 0.05f * tooth);
  };
  return Cut(teeth, Circle(0.5f, 0.5f, 0.1f));
}
Sdf Ship(float dy = 0) {
  return Union({Poly({{0.12f, 0.56f + dy}, {0.88f, 0.56f + dy}, {0.76f, 0.7f + dy}, {0.24f, 0.7f + dy}}),
                Box(0.32f, 0.44f + dy, 0.62f, 0.57f + dy, 0.01f), Box(0.42f, 0.33f + dy, 0.52f, 0.45f + dy),
                Seg(0.7f, 0.3f + dy, 0.7f, 0.57f + dy, 0.018f)});
}
Sdf Waves(float y) {
  std::vector<Sdf> parts;
  for (int i = 0; i < 4; ++i) {
    const float x = 0.16f + i * 0.18f;
    parts.push_back(Seg(x, y, x + 0.09f, y - 0.04f, 0.022f));
    parts.push_back(Seg(x + 0.09f, y - 0.04f, x + 0.18f, y, 0.022f));
  }
  return Union(parts);
}
Sdf Plane() {
  return Union({Seg(0.5f, 0.14f, 0.5f, 0.8f, 0.05f),
                Poly({{0.5f, 0.34f}, {0.9f, 0.5f}, {0.9f, 0.57f}, {0.5f, 0.5f}, {0.1f, 0.57f}, {0.1f, 0.5f}}),
                Poly({{0.5f, 0.7f}, {0.68f, 0.8f}, {0.68f, 0.85f}, {0.5f, 0.8f}, {0.32f, 0.85f}, {0.32f, 0.8f}})});
}
Sdf Chart() {
  return Union({Box(0.24f, 0.52f, 0.34f, 0.78f), Box(0.42f, 0.34f, 0.52f, 0.78f), Box(0.6f, 0.44f, 0.7f, 0.78f),
                Seg(0.18f, 0.22f, 0.18f, 0.82f, 0.02f), Seg(0.18f, 0.82f, 0.82f, 0.82f, 0.02f)});
}
// A signed treaty: a sheet with lines of writing and a seal on ribbons.
Sdf Treaty() {
  const Sdf lines = Union({Seg(0.3f, 0.3f, 0.62f, 0.3f, 0.022f), Seg(0.3f, 0.41f, 0.62f, 0.41f, 0.022f),
                           Seg(0.3f, 0.52f, 0.54f, 0.52f, 0.022f), Seg(0.3f, 0.63f, 0.44f, 0.63f, 0.022f)});
  const Sdf sheet = Cut(Cut(Box(0.2f, 0.16f, 0.72f, 0.82f, 0.02f), lines), Circle(0.68f, 0.7f, 0.17f));
  return Union({sheet, Circle(0.68f, 0.7f, 0.12f), Poly({{0.6f, 0.76f}, {0.68f, 0.8f}, {0.62f, 0.94f}, {0.56f, 0.9f}}),
                Poly({{0.76f, 0.76f}, {0.68f, 0.8f}, {0.74f, 0.94f}, {0.8f, 0.9f}})});
}
Sdf Magnifier(int sign) {
  std::vector<Sdf> parts = {Ring(0.43f, 0.43f, 0.19f, 0.045f), Seg(0.57f, 0.57f, 0.8f, 0.8f, 0.065f)};
  if (sign != 0) parts.push_back(Seg(0.33f, 0.43f, 0.53f, 0.43f, 0.03f));
  if (sign > 0) parts.push_back(Seg(0.43f, 0.33f, 0.43f, 0.53f, 0.03f));
  return Union(parts);
}
Sdf Crosshair() {
  return Union({Ring(0.5f, 0.5f, 0.24f, 0.035f), Seg(0.5f, 0.14f, 0.5f, 0.36f, 0.03f), Seg(0.5f, 0.64f, 0.5f, 0.86f, 0.03f),
                Seg(0.14f, 0.5f, 0.36f, 0.5f, 0.03f), Seg(0.64f, 0.5f, 0.86f, 0.5f, 0.03f), Circle(0.5f, 0.5f, 0.04f)});
}
std::vector<std::array<float, 2>> HexPoints(float r) {
  std::vector<std::array<float, 2>> v;
  for (int i = 0; i < 6; ++i) v.push_back({0.5f + r * std::cos(i * 1.0471976f), 0.5f + r * std::sin(i * 1.0471976f)});
  return v;
}
Sdf Hexagon() { return Union({Cut(Poly(HexPoints(0.33f)), Poly(HexPoints(0.25f))), Circle(0.5f, 0.5f, 0.06f)}); }
// The map symbol of a foot unit: a box crossed corner to corner.
Sdf UnitBox(float l = 0.2f, float t = 0.28f, float r = 0.8f, float b = 0.72f) {
  const float w = 0.035f;
  return Union({Cut(Box(l, t, r, b), Box(l + 2 * w, t + 2 * w, r - 2 * w, b - 2 * w)),
                Clip(Union({Seg(l, t, r, b, w), Seg(l, b, r, t, w)}), Box(l, t, r, b))});
}
Sdf Roster() {
  std::vector<Sdf> parts;
  for (int i = 0; i < 3; ++i) {
    const float y = 0.3f + i * 0.2f;
    parts.push_back(Box(0.2f, y - 0.06f, 0.34f, y + 0.06f, 0.01f));
    parts.push_back(Seg(0.42f, y, 0.8f, y, 0.035f));
  }
  return Union(parts);
}
Sdf Flask() {
  return Cut(Union({Box(0.43f, 0.18f, 0.57f, 0.42f), Box(0.38f, 0.16f, 0.62f, 0.22f, 0.02f),
                    Poly({{0.43f, 0.4f}, {0.57f, 0.4f}, {0.8f, 0.78f}, {0.76f, 0.83f}, {0.24f, 0.83f}, {0.2f, 0.78f}})}),
             Union({Circle(0.46f, 0.7f, 0.035f), Circle(0.58f, 0.64f, 0.025f)}));
}
Sdf Factory() {
  return Union({Poly({{0.14f, 0.82f}, {0.14f, 0.5f}, {0.34f, 0.38f}, {0.34f, 0.5f}, {0.54f, 0.38f}, {0.54f, 0.5f},
                      {0.86f, 0.5f}, {0.86f, 0.82f}}),
                Box(0.66f, 0.18f, 0.77f, 0.52f)});
}
Sdf NextTurn() {
  return Union({Poly({{0.2f, 0.25f}, {0.5f, 0.5f}, {0.2f, 0.75f}}), Poly({{0.45f, 0.25f}, {0.75f, 0.5f}, {0.45f, 0.75f}}),
                Box(0.75f, 0.25f, 0.82f, 0.75f)});
}
Sdf Keyboard() {
  std::vector<Sdf> keys;
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 5; ++col) {
      const float x = 0.2f + col * 0.125f + row * 0.04f, y = 0.38f + row * 0.12f;
      keys.push_back(Box(x, y, x + 0.09f, y + 0.08f, 0.01f));
    }
  keys.push_back(Box(0.32f, 0.62f, 0.68f, 0.7f, 0.01f));
  return Union({Cut(Box(0.12f, 0.3f, 0.88f, 0.78f, 0.04f), Box(0.16f, 0.34f, 0.84f, 0.74f, 0.02f)), Union(keys)});
}
Sdf Pencil() {
  return Union({Seg(0.72f, 0.2f, 0.34f, 0.58f, 0.075f), Poly({{0.26f, 0.56f}, {0.36f, 0.66f}, {0.2f, 0.74f}}),
                Seg(0.16f, 0.84f, 0.52f, 0.84f, 0.02f)});
}
Sdf Star() { return ::Star(0.5f, 0.52f, 0.32f, 0.13f, 5); }
Sdf Plus() { return Union({Seg(0.5f, 0.24f, 0.5f, 0.76f, 0.07f), Seg(0.24f, 0.5f, 0.76f, 0.5f, 0.07f)}); }
Sdf Crates() {
  return Union({Box(0.18f, 0.54f, 0.48f, 0.8f, 0.01f), Box(0.52f, 0.54f, 0.82f, 0.8f, 0.01f), Box(0.35f, 0.24f, 0.65f, 0.5f, 0.01f)});
}
Sdf UpArrow() { return Union({Poly({{0.5f, 0.16f}, {0.8f, 0.5f}, {0.2f, 0.5f}}), Box(0.4f, 0.48f, 0.6f, 0.84f)}); }
Sdf Chevrons() {
  return Union({Seg(0.24f, 0.5f, 0.5f, 0.3f, 0.06f), Seg(0.5f, 0.3f, 0.76f, 0.5f, 0.06f), Seg(0.24f, 0.72f, 0.5f, 0.52f, 0.06f),
                Seg(0.5f, 0.52f, 0.76f, 0.72f, 0.06f)});
}
Sdf Cross() { return Union({Seg(0.26f, 0.26f, 0.74f, 0.74f, 0.075f), Seg(0.26f, 0.74f, 0.74f, 0.26f, 0.075f)}); }
Sdf Undo() {
  const Sdf arc = Clip(Ring(0.52f, 0.56f, 0.24f, 0.05f), [](float, float y) { return y - 0.6f; });
  return Union({arc, Poly({{0.14f, 0.5f}, {0.42f, 0.5f}, {0.28f, 0.72f}})});
}
Sdf LandingCraft() {
  return Union({Poly({{0.12f, 0.48f}, {0.74f, 0.48f}, {0.9f, 0.34f}, {0.9f, 0.48f}, {0.82f, 0.62f}, {0.2f, 0.62f}}),
                Box(0.18f, 0.38f, 0.3f, 0.49f), Waves(0.78f)});
}
Sdf Transport() { return Union({Ship(), Box(0.22f, 0.47f, 0.3f, 0.57f), Waves(0.84f)}); }
Sdf Parachute() {
  const Sdf dome = Clip(Circle(0.5f, 0.45f, 0.3f), [](float, float y) { return y - 0.45f; });
  return Union({Cut(dome, Union({Circle(0.3f, 0.45f, 0.06f), Circle(0.5f, 0.45f, 0.06f), Circle(0.7f, 0.45f, 0.06f)})),
                Seg(0.22f, 0.45f, 0.5f, 0.74f, 0.015f), Seg(0.78f, 0.45f, 0.5f, 0.74f, 0.015f), Seg(0.5f, 0.45f, 0.5f, 0.74f, 0.015f),
                Box(0.44f, 0.72f, 0.56f, 0.86f, 0.02f)});
}
Sdf Locomotive() {
  return Union({Box(0.14f, 0.42f, 0.62f, 0.64f, 0.03f), Box(0.6f, 0.3f, 0.84f, 0.64f, 0.01f), Box(0.22f, 0.28f, 0.3f, 0.44f),
                Circle(0.26f, 0.7f, 0.07f), Circle(0.46f, 0.7f, 0.07f), Circle(0.72f, 0.7f, 0.07f),
                Seg(0.08f, 0.8f, 0.92f, 0.8f, 0.015f)});
}
Sdf Bomb() {
  const Sdf body = [](float x, float y) { return (std::hypot((x - 0.5f) / 0.15f, (y - 0.56f) / 0.27f) - 1) * 0.15f; };
  return Union({body, Seg(0.5f, 0.16f, 0.5f, 0.32f, 0.03f), Box(0.36f, 0.14f, 0.64f, 0.2f, 0.01f),
                Poly({{0.5f, 0.2f}, {0.62f, 0.34f}, {0.38f, 0.34f}})});
}
Sdf Eye() {
  const Sdf lens = [](float x, float y) {
    return std::max(std::hypot(x - 0.5f, y - 0.86f) - 0.5f, std::hypot(x - 0.5f, y - 0.14f) - 0.5f);
  };
  return Union({Cut(lens, Circle(0.5f, 0.5f, 0.15f)), Circle(0.5f, 0.5f, 0.08f)});
}
Sdf Pier() {
  return Union({Box(0.1f, 0.4f, 0.9f, 0.48f, 0.01f), Box(0.2f, 0.46f, 0.26f, 0.68f), Box(0.47f, 0.46f, 0.53f, 0.68f),
                Box(0.74f, 0.46f, 0.8f, 0.68f), Waves(0.76f)});
}
Sdf Trefoil() {
  const Sdf blades = [](float x, float y) {
    const float dx = x - 0.5f, dy = y - 0.5f, r = std::hypot(dx, dy);
    float ang = std::atan2(dy, dx) + 1.5707963f;  // a blade points up
    ang = std::fmod(ang + 6.2831853f * 4, 2.0943951f) - 1.0471976f;
    const float wedge = (std::fabs(ang) - 0.5236f) * r;
    return std::max({wedge, r - 0.32f, 0.1f - r});
  };
  return Union({blades, Circle(0.5f, 0.5f, 0.06f)});
}
Sdf Anchor() {
  const Sdf arc = Clip(Ring(0.5f, 0.5f, 0.26f, 0.04f), [](float, float y) { return 0.55f - y; });
  return Union({Ring(0.5f, 0.2f, 0.06f, 0.025f), Seg(0.5f, 0.26f, 0.5f, 0.78f, 0.04f), Seg(0.34f, 0.36f, 0.66f, 0.36f, 0.035f),
                arc, Poly({{0.16f, 0.58f}, {0.3f, 0.52f}, {0.26f, 0.66f}}), Poly({{0.84f, 0.58f}, {0.7f, 0.52f}, {0.74f, 0.66f}})});
}
Sdf Buildings() {
  return Cut(Union({Box(0.14f, 0.46f, 0.36f, 0.84f), Box(0.38f, 0.22f, 0.62f, 0.84f), Box(0.64f, 0.38f, 0.86f, 0.84f)}),
             Union({Box(0.44f, 0.3f, 0.48f, 0.36f), Box(0.52f, 0.3f, 0.56f, 0.36f), Box(0.44f, 0.44f, 0.48f, 0.5f),
                    Box(0.52f, 0.44f, 0.56f, 0.5f), Box(0.2f, 0.54f, 0.24f, 0.6f), Box(0.7f, 0.46f, 0.74f, 0.52f)}));
}
Sdf LeftArrow() { return Union({Poly({{0.16f, 0.5f}, {0.46f, 0.22f}, {0.46f, 0.78f}}), Box(0.44f, 0.4f, 0.84f, 0.6f)}); }
Sdf Mountains() {
  return Union({Poly({{0.12f, 0.78f}, {0.4f, 0.3f}, {0.62f, 0.78f}}), Poly({{0.42f, 0.78f}, {0.66f, 0.42f}, {0.9f, 0.78f}})});
}
Sdf Borders() {
  std::vector<Sdf> dashes;
  for (int i = 0; i < 4; ++i) {
    const float a = 0.2f + i * 0.17f;
    dashes.push_back(Seg(a, 0.2f, a + 0.09f, 0.2f, 0.04f));
    dashes.push_back(Seg(a, 0.8f, a + 0.09f, 0.8f, 0.04f));
    dashes.push_back(Seg(0.2f, a, 0.2f, a + 0.09f, 0.04f));
    dashes.push_back(Seg(0.8f, a, 0.8f, a + 0.09f, 0.04f));
  }
  return Union({Union(dashes), Circle(0.5f, 0.5f, 0.1f)});
}
Sdf Diamond() { return Poly({{0.5f, 0.3f}, {0.7f, 0.5f}, {0.5f, 0.7f}, {0.3f, 0.5f}}); }
Sdf Compass() { return Union({Ring(0.5f, 0.5f, 0.3f, 0.025f), ::Star(0.5f, 0.5f, 0.4f, 0.08f, 4)}); }

}  // namespace glyph

// ---- controls ----------------------------------------------------------------

constexpr Col kButtonTop = Hex(0x56605f), kButtonBottom = Hex(0x30383a);

// A three-slice plate: the caps take the rounded ends, the middle slice is
// the same in every column.
void Button(Atlas& a, int x, int y) {
  Plate(a, {x, y, x + 15, y + 30}, RaisedLook(kButtonTop, kButtonBottom));
}
void PressedButton(Atlas& a, int x, int y) {
  Look k = RaisedLook(Hex(0x1e2426), Hex(0x2e3538));
  k.bands = {{1, kInk, kInk}, {1, Hex(0x101314), Hex(0x5a6466)}};
  Plate(a, {x, y, x + 15, y + 30}, k);
}

void CheckBoxes(Atlas& a) {
  const Rect boxes[2] = {{290, 1921, 315, 1946}, {316, 1921, 341, 1946}};
  for (const Rect& r : boxes) {
    a.Clear(r);
    Plate(a, r.Inset(2), InsetLook(kSlateDeep, 2));
  }
  // The tick crosses the middle of the box with a broad stroke, so the middle
  // reads one colour at any size the box is drawn.
  const Sdf tick = Union({Seg(0.22f, 0.46f, 0.38f, 0.62f, 0.085f), Seg(0.38f, 0.62f, 0.74f, 0.26f, 0.085f)});
  Stamp(a, boxes[1], tick, kCream, 0.4f);
  const Rect radios[2] = {{290, 1947, 315, 1972}, {316, 1947, 341, 1972}};
  for (const Rect& r : radios) {
    a.Clear(r);
    Stamp(a, r, Circle(0.5f, 0.5f, 0.4f), Hex(0x6a7272), 0);
    Stamp(a, r, Circle(0.5f, 0.5f, 0.36f), kInk, 0);
    Stamp(a, r, Circle(0.5f, 0.5f, 0.32f), kSlateDeep, 0);
  }
  Stamp(a, radios[1], Circle(0.5f, 0.5f, 0.17f), kCream, 0.4f);
}

void ComboBox(Atlas& a) {
  // Closed box: a plate with a drop button on its right cap.
  Plate(a, {199, 1926, 289, 1956}, RaisedLook(Hex(0x3b4446), Hex(0x252b2e)));
  const Rect drop{259, 1926, 289, 1956};
  for (int y = drop.t + 5; y < drop.b - 5; ++y) {
    a.Put(drop.l + 3, y, kInk);
    a.Put(drop.l + 4, y, Hex(0x5a6466));
  }
  Stamp(a, {drop.l + 3, drop.t, drop.r, drop.b}, Poly({{0.3f, 0.4f}, {0.7f, 0.4f}, {0.5f, 0.64f}}), kKhaki, 0.5f);
  // Hover bar: one muted blue.
  Bar(a, {212, 2033, 287, 2045}, kAccentLight, kAccent);
  // The drop-down list: a dark nine-slice with a brass line.
  Plate(a, {212, 1957, 287, 2032},
        FrameLook(25, {{1, kInk, kInk}, {1, kBrass, kBrassDark}, {1, kSlateLight, kSlateDark}}, kSlateDeep, kSlateDeep));
}

void Slider(Atlas& a) {
  a.Clear({136, 1900, 189, 1925});
  // The groove runs across the middle of the three track slices.
  Look groove = InsetLook(kSlateDeep, 2);
  groove.bands = {{1, kInk, Hex(0x6a716c)}, {1, Hex(0x0f1213), kSlateDark}};
  Plate(a, {136, 1909, 166, 1916}, groove);
  // Thumbs: an upright lever, brass when taken hold of.
  Plate(a, {168, 1902, 176, 1923}, RaisedLook(Hex(0x747c70), Hex(0x3e4541), 2));
  Plate(a, {179, 1902, 187, 1923}, RaisedLook(kBrassLight, kBrass, 2));
  for (int x : {168, 179}) a.Fill({x + 2, 1912, x + 6, 1913}, WithAlpha(kInk, 0.6f));
}

void ProgressBar(Atlas& a) {
  Plate(a, {350, 1885, 365, 1910}, InsetLook(kSlateDeep, 2));
  Look filled = InsetLook(kOlive, 2);
  filled.top = kOliveLight;
  filled.bottom = Scale(kOlive, 0.8f);
  Plate(a, {350, 1910, 365, 1935}, filled);
}

void ScrollBar(Atlas& a) {
  const Rect up{290, 1973, 315, 1998}, track{290, 1998, 315, 2023}, down{290, 2023, 315, 2048};
  // The track's rows are all alike: it stretches to any height.
  for (int x = track.l; x < track.r; ++x) {
    const int d = std::min(x - track.l, track.r - 1 - x);
    const Col c = d == 0 ? kInk : d == 1 ? Hex(0x121516) : kSlateDeep;
    for (int y = track.t; y < track.b; ++y) a.Put(x, y, c);
  }
  for (const Rect& r : {up, down}) Plate(a, r, RaisedLook(kButtonTop, kButtonBottom, 2));
  Stamp(a, up, Poly({{0.5f, 0.3f}, {0.74f, 0.64f}, {0.26f, 0.64f}}), kKhaki, 0.5f);
  Stamp(a, down, Poly({{0.5f, 0.7f}, {0.74f, 0.36f}, {0.26f, 0.36f}}), kKhaki, 0.5f);
  const Rect thumb{316, 1973, 341, 2048};
  a.Clear(thumb);
  Plate(a, {thumb.l + 2, thumb.t, thumb.r - 2, thumb.b}, RaisedLook(Hex(0x646c66), Hex(0x3a4140), 3));
  for (int k = -1; k <= 1; ++k) {
    const int y = (thumb.t + thumb.b) / 2 + 4 * k;
    a.Fill({thumb.l + 7, y, thumb.r - 7, y + 1}, Hex(0x22282a));
    a.Fill({thumb.l + 7, y + 1, thumb.r - 7, y + 2}, Hex(0x7d857d));
  }
}

void EditBox(Atlas& a) {
  // A sunken field; the nine cells are cut from one 30 x 30 plate.
  Look k;
  k.bands = {{1, Hex(0x4b5356), Hex(0x7b8278)}, {1, kInk, Hex(0x394144)}, {1, Hex(0x0e1112), kSlateDeep}};
  k.top = k.bottom = Hex(0x14181a);
  Plate(a, {168, 1926, 198, 1956}, k);
}

void ListBox(Atlas& a) {
  // Frame: header band along the top row, dark body below.
  const Rect r{350, 1936, 425, 2011};
  Look k = FrameLook(25, {{1, kInk, kInk}, {1, kBrass, kBrassDark}, {1, kInk, kInk}, {1, kSlateLight, kSlateDark}},
                     Hex(0x15191b), Hex(0x15191b));
  Plate(a, r, k);
  // The header is the top row's inside: a raised strip, with a line under it.
  for (int y = r.t + 4; y < r.t + 25; ++y)
    for (int x = r.l + 4; x < r.r - 4; ++x) {
      const float t = (y - r.t - 4) / 21.0f;
      a.Put(x, y, y == r.t + 24 ? kInk : y == r.t + 4 ? Hex(0x59625f) : Mix(Hex(0x3d4548), Hex(0x2a3033), t));
    }
  // Column separators: a groove down the middle, the rest see-through.
  for (int k2 = 0; k2 < 3; ++k2) {
    const Rect col{425 + 25 * k2, 1936, 450 + 25 * k2, 2011};
    a.Clear(col);
    for (int y = col.t + 4; y < col.b - 6; ++y) {
      a.Put(col.l + 12, y, WithAlpha(kInk, 0.9f));
      a.Put(col.l + 13, y, WithAlpha(Hex(0x5b6462), 0.8f));
    }
  }
  const Rect ascending{450, 1936, 475, 1961}, descending{475, 1936, 500, 1961};
  Stamp(a, {ascending.l + 1, ascending.t + 6, ascending.l + 12, ascending.t + 17}, Poly({{0.5f, 0.2f}, {0.9f, 0.75f}, {0.1f, 0.75f}}),
        kBrassLight, 0);
  Stamp(a, {descending.l + 1, descending.t + 6, descending.l + 12, descending.t + 17},
        Poly({{0.5f, 0.8f}, {0.9f, 0.25f}, {0.1f, 0.25f}}), kBrassLight, 0);
  // Highlights: the selected or hovered row, the hovered header cell.
  Bar(a, {350, 2011, 375, 2036}, Scale(kAccentLight, 0.9f), kAccent);
  Bar(a, {375, 2011, 400, 2036}, Hex(0x4e585a), Hex(0x363e41));
}

void Frames(Atlas& a) {
  // Style 0: the big window frame, brass-edged with corner brackets.
  const Rect big{0, 1913, 135, 2048};
  Plate(a, big,
        FrameLook(45,
                  {{1, kInk, kInk}, {3, kBrass, kBrassDark}, {1, kInk, kInk}, {3, Hex(0x4a5356), Hex(0x1d2224)},
                   {1, kInk, kInk}},
                  Hex(0x2c3337), Hex(0x22282b)));
  CornerBrackets(a, big, 9, 28, 1);
  // Style 1: panels and dialogs, a thinner brass line.
  const Rect panel{1130, 370, 1220, 460};
  Plate(a, panel,
        FrameLook(30, {{1, kInk, kInk}, {2, kBrass, kBrassDark}, {1, kInk, kInk}, {2, Hex(0x485154), Hex(0x1d2224)}, {1, kInk, kInk}},
                  Hex(0x2b3236), Hex(0x23292c)));
  CornerBrackets(a, panel, 6, 18, 1);
  // Style 2: small frames, a plain bevel.
  Plate(a, {221, 1895, 251, 1925},
        FrameLook(10, {{1, kInk, kInk}, {1, Hex(0x7a6a44), kBrassDark}, {1, Hex(0x4a5356), Hex(0x1d2224)}}, kSlate, kSlate));
}

void TabFrame(Atlas& a) {
  // Body (also the tooltip's frame): slate inside a thin brass line.
  Plate(a, {190, 1895, 220, 1925},
        FrameLook(10, {{1, kInk, kInk}, {1, kBrass, kBrassDark}, {1, Hex(0x4a5356), Hex(0x1d2224)}}, kSlate, kSlate));
  // Tabs: the active one in the body's colour with brass on top; the others
  // darker and set back.
  auto tab = [&](int x, bool active) {
    const Rect r{x, 1885, x + 30, 1905};
    a.Clear(r);
    const Col fill = active ? kSlate : kSlateDark;
    for (int y = r.t; y < r.b; ++y)
      for (int xx = r.l; xx < r.r; ++xx) {
        const int dx = std::min(xx - r.l, r.r - 1 - xx), dy = y - r.t;
        const int top = active ? 0 : 3;  // an inactive tab stands lower
        if (dy < top) continue;
        // Cut the top corners on the slant.
        if (dx + (dy - top) < 3) continue;
        Col c = Mix(Scale(fill, 1.25f), fill, std::min(1.0f, (dy - top) / 10.0f));
        if (dx + (dy - top) == 3 || dx == 0 || dy == top) c = kInk;
        else if (active && (dy == top + 1 || dx == 1 || dx + (dy - top) == 4)) c = kBrass;
        else if (!active && (dy == top + 1 || dx == 1)) c = Hex(0x3b4346);
        if (!active && y == r.b - 1) c = kBrass;  // the body's line runs under it
        a.Put(xx, y, c);
      }
  };
  tab(65, true);
  tab(95, false);
}

// ---- icons and pictures ------------------------------------------------------

enum class Tone { kDisabled, kNormal, kHover };

// A rounded plate behind a pictogram, in one of the icon's three looks.
void IconPlate(Atlas& a, const Rect& r, Tone tone) {
  const int inset = std::max(1, r.W() / 24), radius = std::max(2, r.W() / 10);
  const Rect p = r.Inset(inset);
  a.Clear(r);
  Look k;
  switch (tone) {
    case Tone::kDisabled:
      k = RaisedLook(Hex(0x2c3133), Hex(0x222628), radius);
      k.bands = {{1, kInk, kInk}, {1, Hex(0x3a4042), Hex(0x1a1d1f)}};
      break;
    case Tone::kNormal:
      k = RaisedLook(Hex(0x4a5455), Hex(0x2a3133), radius);
      k.bands = {{1, kInk, kInk}, {std::max(1, r.W() / 40), Hex(0x8d7a4c), kBrassDark}, {1, Hex(0x606a6a), Hex(0x1c2123)}};
      break;
    case Tone::kHover:
      k = RaisedLook(Hex(0x5d6968), Hex(0x374042), radius);
      k.bands = {{1, kInk, kInk}, {std::max(1, r.W() / 40), kBrassLight, kBrass}, {1, Hex(0x7a8584), Hex(0x252b2d)}};
      break;
  }
  k.grain = 2.5f;
  k.grainPerPixel = true;
  Plate(a, p, k);
}

Col InkOf(Tone tone) { return tone == Tone::kDisabled ? Hex(0x6c716e) : tone == Tone::kHover ? Hex(0xfff0c0) : kKhaki; }

// An icon column: disabled, normal and hovered pictures, one below another.
void Icon(Atlas& a, const Rect& first, const Sdf& mark) {
  const int pad = first.W() / 10;
  const Mask m = Measure(mark, first.W() - 2 * pad, first.H() - 2 * pad);
  for (int k = 0; k < 3; ++k) {
    const Tone tone = static_cast<Tone>(k);
    const Rect r = first.Down(k);
    IconPlate(a, r, tone);
    Paint(a, r.l + pad, r.t + pad, m, InkOf(tone), tone == Tone::kDisabled ? 0.25f : 0.6f);
  }
}

// A single picture: a plate with the mark in the given colour.
void Picture(Atlas& a, const Rect& r, const Sdf& mark, const Col& ink) {
  IconPlate(a, r, Tone::kNormal);
  const int pad = r.W() / 10;
  Stamp(a, {r.l + pad, r.t + pad, r.r - pad, r.b - pad}, mark, ink);
}

void InfoBarIcons(Atlas& a) {
  // Toggles of the four panels.
  Icon(a, {950, 100, 1040, 190}, glyph::Crosshair());
  Icon(a, {1040, 100, 1130, 190}, glyph::UnitBox());
  Icon(a, {1130, 100, 1220, 190}, glyph::Hexagon());
  Icon(a, {950, 460, 1040, 550}, glyph::Treaty());
  // The button grid: first line in rows 0 to 2, second line in rows 3 to 5.
  const int x0 = 0, y0 = 0, s = 64;
  const Sdf first[5] = {glyph::NextTurn(), glyph::Flask(), glyph::Factory(), glyph::Diamond(), glyph::Chart()};
  const Sdf second[5] = {glyph::Roster(), Union({glyph::Ship(-0.1f), glyph::Waves(0.72f)}), glyph::Gear(),
                         glyph::Keyboard(), glyph::Diamond()};
  for (int c = 0; c < 5; ++c) {
    Icon(a, {x0 + c * s, y0, x0 + (c + 1) * s, y0 + s}, first[c]);
    Icon(a, {x0 + c * s, y0 + 3 * s, x0 + (c + 1) * s, y0 + 4 * s}, second[c]);
  }
}

void MinimapIcons(Atlas& a) {
  const Sdf marks[5] = {glyph::Magnifier(1), glyph::Magnifier(-1), glyph::Flag(), glyph::Borders(), glyph::Mountains()};
  for (int i = 0; i < 5; ++i) Icon(a, {560 + 30 * i, 375, 585 + 30 * i, 400}, marks[i]);
}

void PanelIcons(Atlas& a) {
  struct Entry {
    int x, y;
    Sdf mark;
  };
  const Entry entries[] = {
      {1240, 105, glyph::Pencil()},   {1280, 105, glyph::Star()},         {1320, 105, glyph::Plus()},
      {1360, 105, glyph::Crates()},   {1400, 105, glyph::UpArrow()},      {1440, 105, glyph::Chevrons()},
      {1480, 105, glyph::Cross()},    {1520, 105, glyph::Undo()},         {1240, 225, glyph::LandingCraft()},
      {1320, 225, glyph::Transport()}, {1400, 225, glyph::Parachute()},   {1440, 225, glyph::Locomotive()},
      {1480, 225, glyph::Bomb()},     {1520, 225, glyph::Plane()},        {1240, 345, glyph::Eye()},
      {1280, 345, glyph::Pier()},     {1360, 345, glyph::Trefoil()},
  };
  for (const Entry& e : entries) Icon(a, {e.x, e.y, e.x + 40, e.y + 40}, e.mark);
}

void CombatOutcomes(Atlas& a) {
  Picture(a, {380, 150, 440, 210}, glyph::Cross(), kLoss);
  Picture(a, {380, 210, 440, 270}, glyph::Flag(), kCream);
  Picture(a, {380, 270, 440, 330}, glyph::LeftArrow(), kKhaki);
  Picture(a, {380, 330, 440, 390}, glyph::Buildings(), kKhaki);
  Picture(a, {380, 390, 440, 450}, glyph::Anchor(), kKhaki);
  Picture(a, {380, 450, 440, 510}, Turn(glyph::Ship(0.05f), -24), kLoss);
}

// The busy picture: an hourglass on a round plate, its sand above in the
// first frame and run through in the second.
void BusyPicture(Atlas& a) {
  const Mask plate = Measure(Circle(0.5f, 0.5f, 0.44f), 200, 200), rim = Measure(Circle(0.5f, 0.5f, 0.425f), 200, 200),
             face = Measure(Circle(0.5f, 0.5f, 0.4f), 200, 200);
  const Mask glass = Measure(Poly({{0.34f, 0.24f}, {0.66f, 0.24f}, {0.66f, 0.3f}, {0.53f, 0.5f}, {0.66f, 0.7f}, {0.66f, 0.76f},
                                   {0.34f, 0.76f}, {0.34f, 0.7f}, {0.47f, 0.5f}, {0.34f, 0.3f}}),
                             200, 200);
  const Mask stand = Measure(Union({Box(0.28f, 0.19f, 0.72f, 0.25f, 0.015f), Box(0.28f, 0.75f, 0.72f, 0.81f, 0.015f),
                                    Box(0.3f, 0.24f, 0.33f, 0.76f), Box(0.67f, 0.24f, 0.7f, 0.76f)}),
                             200, 200);
  for (int frame = 0; frame < 2; ++frame) {
    const Rect r{200 * frame, 1390, 200 * frame + 200, 1590};
    a.Clear(r);
    Paint(a, r.l, r.t, plate, kInk, 0.5f);
    Paint(a, r.l, r.t, rim, kBrass, 0);
    Paint(a, r.l, r.t, face, kSlateDark, 0);
    Paint(a, r.l, r.t, glass, Hex(0x3c474b), 0.3f);
    const Sdf upper = frame == 0 ? Poly({{0.37f, 0.31f}, {0.63f, 0.31f}, {0.51f, 0.49f}, {0.49f, 0.49f}})
                                 : Poly({{0.45f, 0.43f}, {0.55f, 0.43f}, {0.51f, 0.49f}, {0.49f, 0.49f}});
    const Sdf lower = frame == 0 ? Poly({{0.44f, 0.74f}, {0.56f, 0.74f}, {0.5f, 0.69f}})
                                 : Poly({{0.37f, 0.74f}, {0.63f, 0.74f}, {0.63f, 0.71f}, {0.5f, 0.6f}, {0.37f, 0.71f}});
    Stamp(a, r, Union({upper, lower, Seg(0.5f, 0.5f, 0.5f, frame == 0 ? 0.7f : 0.62f, 0.006f)}), kKhaki, 0);
    Paint(a, r.l, r.t, stand, kBrassLight, 0.5f);
  }
}

void ConvoysPicture(Atlas& a) {
  const Rect r{1898, 1898, 2048, 2048};
  IconPlate(a, r, Tone::kNormal);
  Stamp(a, r.Inset(10), Union({Box(0.1f, 0.62f, 0.9f, 0.9f, 0.03f)}), kSea, 0);
  Stamp(a, {r.l + 16, r.t + 22, r.l + 86, r.t + 92}, glyph::Ship(), kKhaki);
  Stamp(a, {r.l + 64, r.t + 40, r.l + 134, r.t + 110}, glyph::Ship(), kKhaki);
  Stamp(a, {r.l + 20, r.t + 66, r.l + 80, r.t + 126}, glyph::Ship(), Scale(kKhaki, 0.85f));
}

// The information bar and its trays: brushed slate with a brass rail on top.
void InfoBar(Atlas& a) {
  Look bar;
  bar.bands = {{1, kInk, kInk}, {2, kBrass, kBrassDark}, {1, kInk, kInk}, {1, Hex(0x59625f), Hex(0x141719)}};
  bar.top = Hex(0x343c3f);
  bar.bottom = Hex(0x1e2325);
  bar.grain = 3.0f;
  Plate(a, {0, 780, 1024, 860}, bar);
  // Trays sit sunk into the bar: behind the buttons and behind the flag.
  Look tray;
  tray.bands = {{2, Hex(0x0f1213), Hex(0x6f7770)}, {2, kBrassDark, kBrass}, {2, Hex(0x101314), Hex(0x2e3537)}};
  tray.top = Hex(0x191d1f);
  tray.bottom = Hex(0x23292b);
  tray.grain = 1.5f;
  Plate(a, {0, 870, 200, 950}, tray);
  tray.bands = {{3, Hex(0x0f1213), Hex(0x6f7770)}, {3, kBrassDark, kBrass}, {2, Hex(0x101314), Hex(0x2e3537)}};
  Plate(a, {200, 870, 400, 950}, tray);
  // The minimap's panel.
  const Rect mini{420, 870, 720, 1170};
  Look m;
  m.bands = {{2, kInk, kInk}, {4, kBrass, kBrassDark}, {2, kInk, kInk}, {4, Hex(0x4a5356), Hex(0x1d2224)}, {2, kInk, kInk}};
  m.top = Hex(0x2c3337);
  m.bottom = Hex(0x20262a);
  m.grain = 1.5f;
  Plate(a, mini, m);
  CornerBrackets(a, mini, 12, 36, 2);
}

// Pictures of other screens: the research investment strip, the purchase
// grid and the menus' emblems.
void OtherPictures(Atlas& a) {
  for (int n = 0; n < 4; ++n) {
    const Rect r{1600, 40 * n, 1640, 40 * n + 40};
    IconPlate(a, r, Tone::kNormal);
    for (int pip = 0; pip < 3; ++pip) {
      const Rect p{r.l + 8, r.t + 26 - 8 * pip, r.r - 8, r.t + 32 - 8 * pip};
      Plate(a, p, pip < n ? RaisedLook(kBrassLight, kBrass, 1) : InsetLook(kSlateDeep, 1));
    }
  }
  // Purchase: units (an empty tray for the counter drawn over it), strategic
  // movement, amphibious invasion and sea transport points.
  IconPlate(a, {1700, 0, 1800, 100}, Tone::kNormal);
  Plate(a, {1712, 12, 1788, 88}, InsetLook(Hex(0x1a1f21), 2));
  Picture(a, {1800, 0, 1900, 100}, glyph::Locomotive(), kKhaki);
  Picture(a, {1700, 100, 1800, 200}, glyph::LandingCraft(), kKhaki);
  Picture(a, {1800, 100, 1900, 200}, glyph::Transport(), kKhaki);
  // Emblems: plain roundels, and the scenario menu's compass (icon 6, three
  // looks, which run down over the places of icons 7 and 8).
  const Mask rim = Measure(Circle(0.5f, 0.5f, 0.45f), 100, 100), face = Measure(Circle(0.5f, 0.5f, 0.4f), 100, 100),
             mark = Measure(glyph::Diamond(), 100, 100);
  for (int n : {0, 1, 2, 3, 4, 5, 9}) {
    const int y = 200 + 120 * n;
    a.Clear({1600, y, 1700, y + 100});
    Paint(a, 1600, y, rim, kBrass);
    Paint(a, 1600, y, face, kSlateDark, 0);
    Paint(a, 1600, y, mark, kKhaki);
  }
  for (int k = 0; k < 3; ++k) {
    const Rect r{1600, 920 + 100 * k, 1700, 1020 + 100 * k};
    a.Clear(r);
    const Col rim = k == 0 ? Hex(0x5c5a50) : k == 2 ? kBrassLight : kBrass;
    Stamp(a, r, Circle(0.5f, 0.5f, 0.46f), rim);
    Stamp(a, r, Circle(0.5f, 0.5f, 0.41f), k == 2 ? kSlate : kSlateDark, 0);
    Stamp(a, r, glyph::Compass(), InkOf(static_cast<Tone>(k)));
  }
}

void DrawAll(Atlas& a) {
  Button(a, 135, 1926);
  PressedButton(a, 151, 1926);
  CheckBoxes(a);
  ComboBox(a);
  Slider(a);
  ProgressBar(a);
  ScrollBar(a);
  EditBox(a);
  ListBox(a);
  Frames(a);
  TabFrame(a);
  InfoBarIcons(a);
  MinimapIcons(a);
  PanelIcons(a);
  CombatOutcomes(a);
  BusyPicture(a);
  ConvoysPicture(a);
  InfoBar(a);
  OtherPictures(a);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_gui_art <game data/gfx folder>\n");
    return 2;
  }
  Atlas atlas;
  DrawAll(atlas);
  const std::string path = std::string(argv[1]) + "/GUI.png";
  if (!atlas.Save(path)) {
    std::fprintf(stderr, "make_gui_art: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
