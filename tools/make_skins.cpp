// make_skins: draws the bundled pictures of the demo data: the map skin
// "Normal", the units skin "Counters", the cursor, console, logos,
// wallpapers, the unknown flag and the default unit picture.
// Usage: make_skins <game data folder>
// The skins' tables and layout notes live beside them in data/gfx.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx_texture.h"

namespace {

struct Pt {
  double x, y;
};

class Canvas {
public:
  // Pixels are packed as alpha << 24 | red << 16 | green << 8 | blue, matching Rgb below. The
  // canvas starts fully transparent.
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, 0u) {}
  int W() const { return w_; }
  int H() const { return h_; }

  void Blend(int x, int y, uint32_t c) {
    // Writes outside the canvas are dropped, so callers may draw partly off-sheet shapes such as
    // the wallpaper hex pattern.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint32_t& d = px_[static_cast<size_t>(y) * w_ + x];
    const uint32_t sa = c >> 24;
    // Takes a fast path for an opaque source or a transparent destination: the source replaces the
    // pixel, except that a fully transparent source leaves it unchanged.
    if (sa == 255 || (d >> 24) == 0) {
      d = sa ? c : d;
      return;
    }
    const uint32_t da = d >> 24;
    // Composites the source over the destination. For example, sa = 128 over da = 255 gives oa =
    // 128 + 255 * 127 / 255 = 255, and each channel becomes (sc * 128 + dc * 127) / 255.
    const uint32_t oa = sa + da * (255 - sa) / 255;
    auto ch = [&](int s) {
      const uint32_t sc = (c >> s) & 255, dc = (d >> s) & 255;
      // The max with 1 avoids dividing by zero when both alphas round to an output alpha of 0.
      return ((sc * sa + dc * da * (255 - sa) / 255) / std::max(oa, 1u)) & 255;
    };
    d = (oa << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
  }
  void Rect(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) Blend(i, j, c);
  }
  void Frame(int x, int y, int w, int h, int t, uint32_t c) {
    // Draws the top and bottom strips at full width, then the sides only between them, so corners
    // are not blended twice. Translucent frames therefore keep an even tint.
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y + t, t, h - 2 * t, c);
    Rect(x + w - t, y + t, t, h - 2 * t, c);
  }
  // Even-odd scanline fill.
  void Poly(const std::vector<Pt>& p, uint32_t c) {
    // Samples each row at its pixel centre, y + 0.5, and collects the x where each edge crosses
    // that line. Rows are clamped to the canvas, and an empty point list draws no rows.
    double top = 1e9, bottom = -1e9;
    for (auto& q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    for (int y = std::max(0, static_cast<int>(top)); y <= std::min(h_ - 1, static_cast<int>(bottom)); ++y) {
      const double sy = y + 0.5;
      std::vector<double> xs;
      for (size_t i = 0; i < p.size(); ++i) {
        const Pt a = p[i], b = p[(i + 1) % p.size()];
        // The test is half-open, counting an edge only when one end is at or above the line and
        // the other strictly below. A vertex on the sample line therefore counts once, and
        // horizontal edges never count.
        if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // After sorting, crossings pair up as inside spans. Each span fills from the rounded left x
      // up to, but not including, the rounded right x.
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        for (int x = static_cast<int>(std::lround(xs[i])); x < static_cast<int>(std::lround(xs[i + 1])); ++x)
          Blend(x, y, c);
    }
  }
  void Disc(double cx, double cy, double r, uint32_t c) {
    // Tests pixel centres, and the range extends one pixel past the truncated bound so the right
    // and bottom rims are not cut off.
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
        if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) Blend(x, y, c);
  }
  void Ellipse(double cx, double cy, double rx, double ry, double t, uint32_t c) {
    for (int y = static_cast<int>(cy - ry - t); y <= static_cast<int>(cy + ry + t) + 1; ++y)
      for (int x = static_cast<int>(cx - rx - t); x <= static_cast<int>(cx + rx + t) + 1; ++x) {
        const double dx = (x + 0.5 - cx), dy = (y + 0.5 - cy);
        // A pixel is drawn when its centre lies inside the ellipse grown by t / 2 and outside the
        // one shrunk by t / 2, giving a ring t pixels thick.
        const double outer = (dx * dx) / ((rx + t / 2) * (rx + t / 2)) + (dy * dy) / ((ry + t / 2) * (ry + t / 2));
        const double inner = (dx * dx) / ((rx - t / 2) * (rx - t / 2)) + (dy * dy) / ((ry - t / 2) * (ry - t / 2));
        if (outer <= 1 && inner >= 1) Blend(x, y, c);
      }
  }
  void Line(Pt a, Pt b, double t, uint32_t c) {
    // The length is floored at 1e-6 to avoid dividing by zero. A zero-length segment then gets a
    // zero-width quad, which fills nothing.
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::max(1e-6, std::hypot(dx, dy));
    const double nx = -dy / len * t / 2, ny = dx / len * t / 2;
    // Offsets both ends by half the thickness along the segment's normal and fills the resulting
    // rectangle, so lines have flat, square-cut ends.
    Poly({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, c);
  }
  bool Save(const std::string& path) const {
    // Creates missing parent folders, such as "Units images" and "Flags", so callers never have to
    // make them.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The row stride is w * 4 bytes, one packed 32-bit pixel per column.
    const bool ok = gfx::WritePng(path, w_, h_, px_.data(), w_ * 4);
    if (!ok) std::fprintf(stderr, "make_skins: cannot write %s\n", path.c_str());
    return ok;
  }

private:
  int w_, h_;
  std::vector<uint32_t> px_;
};

uint32_t Rgb(int r, int g, int b, int a = 255) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}
uint32_t Shade(uint32_t c, double f) {
  // Scales the colour channels and clamps them to 0..255. Alpha is kept, so Shade also works on
  // translucent colours.
  auto ch = [&](int s) { return std::clamp(static_cast<int>(((c >> s) & 255) * f), 0, 255); };
  return Rgb(ch(16), ch(8), ch(0), static_cast<int>(c >> 24));
}
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  // Interpolates each colour channel linearly, at t = 0 giving a and at t = 1 giving b. Alpha
  // always comes from a.
  auto ch = [&](int s) { return static_cast<int>(((a >> s) & 255) * (1 - t) + ((b >> s) & 255) * t); };
  return Rgb(ch(16), ch(8), ch(0), static_cast<int>(a >> 24));
}

// Cells of the 167-pixel sheets: 166 x 166 with a one-pixel gutter.
constexpr int kPitch = 167;
// Cell (c, r) starts at (167c + 1, 167r + 1). For example, (2, 3) gives (335, 502), and a 2004 px
// sheet holds exactly 12 x 12 cells.
Pt CellOrigin(int c, int r) { return {kPitch * c + 1.0, kPitch * r + 1.0}; }

// The hexagon inside a cell, and its six edges in the order the tables use:
// top, upper right, lower right, bottom, lower left, upper left.
const Pt kHex[6] = {{30, 85}, {54, 36}, {113, 36}, {137, 85}, {113, 134}, {54, 134}};
// Each pair indexes kHex. Edge 0 joins vertices 1 and 2, the flat top at y 36.
const int kEdge[6][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 1}};
// The hexagon's centre: halfway between x 30 and 137, and between y 36 and 134.
constexpr Pt kCentre{83.5, 85};

std::vector<Pt> HexAt(Pt o, double inset = 0) {
  std::vector<Pt> p;
  for (const Pt& q : kHex) {
    // A positive inset moves each vertex that many pixels toward kCentre along the line joining
    // them, shrinking the hexagon evenly.
    const double dx = q.x - kCentre.x, dy = q.y - kCentre.y, len = std::hypot(dx, dy);
    p.push_back({o.x + q.x - dx / len * inset, o.y + q.y - dy / len * inset});
  }
  return p;
}
Pt At(Pt o, Pt q) { return {o.x + q.x, o.y + q.y}; }
Pt EdgeMid(int k) {
  // Returned in cell-local coordinates, so callers add the cell origin with At. For example, edge
  // 0 gives (83.5, 36).
  const Pt a = kHex[kEdge[k][0]], b = kHex[kEdge[k][1]];
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// A small 5 x 7 type for the few letters the pictures carry.
const char* Glyph(char ch) {
  // Strings are read five characters to a row for seven rows by Text. Any character without a case
  // gets the blank default, so it draws nothing but keeps its width.
  switch (ch) {
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'R': return "#### #   ##   ##### #  # #   ##   #";
    case 'V': return "#   ##   ##   ##   # # #  # #   # ";
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'E': return "######    #    #### #    #    #####";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'G': return " ### #   ##    # ####   ##   # ### ";
    case 'M': return "#   ### # ## # ##   ##   ##   ##   #";
    case 'S': return " ####     #     ###     #    #### ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case '?': return " ### #   #    #   #   #         #  ";
    default: return "                                   ";
  }
}
void Text(Canvas& cv, int x, int y, int scale, const std::string& s, uint32_t c) {
  for (char ch : s) {
    const char* g = Glyph(ch);
    for (int r = 0; r < 7; ++r)
      for (int col = 0; col < 5; ++col)
        if (g[r * 5 + col] == '#') cv.Rect(x + col * scale, y + r * scale, scale, scale, c);
    // Advances 6 * scale per character: 5 cells of glyph and 1 of gap.
    x += 6 * scale;
  }
}
// For example, eight letters at scale 10 measure 8 * 60 - 10 = 470 px, which centres at (1024 -
// 470) / 2 = 277 on a wallpaper.
int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

// ---- map skin -------------------------------------------------------------

constexpr int kWeathers = 3;  // the game's weather codes: good, snow, mud
uint32_t Weathered(uint32_t c, int w) {
  // Weather 1 moves the colour 60% toward near-white, weather 2 moves it 35% toward brown, and any
  // other value leaves it unchanged.
  if (w == 1) return Mix(c, Rgb(240, 244, 250), 0.6);
  if (w == 2) return Mix(c, Rgb(110, 85, 50), 0.35);
  return c;
}

void BaseTile(Canvas& cv, Pt o, uint32_t c, int variant, int weather) {
  // Each variant brightens the base slightly, from factor 0.94 at variant 0 to 1.04 at variant 5.
  // Weather is applied after the shade.
  const uint32_t fill = Weathered(Shade(c, 0.94 + 0.02 * variant), weather);
  cv.Poly(HexAt(o), fill);
  // Specks placed by variant so neighbouring tiles do not repeat exactly.
  for (int i = 0; i < 9; ++i) {
    // Speck radius runs from 18 to 43 px, and the angle steps by 2.1 radians. Vertical spread is
    // squashed to 0.8 to follow the hexagon's width.
    const double a = i * 2.1 + variant, r = 18 + (i * 7 + variant * 5) % 26;
    cv.Disc(o.x + kCentre.x + std::cos(a) * r, o.y + kCentre.y + std::sin(a) * r * 0.8, 2.2, Shade(fill, 0.85));
  }
}

void Tree(Canvas& cv, double x, double y, double s, uint32_t c) {
  // The trunk is placed under the triangle's base, and its width gets +1 so it stays visible at
  // small scales.
  cv.Poly({{x, y - 14 * s}, {x + 9 * s, y + 4 * s}, {x - 9 * s, y + 4 * s}}, c);
  cv.Rect(static_cast<int>(x - 1.5 * s), static_cast<int>(y + 4 * s), static_cast<int>(3 * s + 1),
          static_cast<int>(5 * s), Rgb(90, 60, 30));
}

void DrawTerrain(const std::string& dir) {
  // Eight terrains x six variants x three weathers fill a 12 x 12 grid of cells.
  Canvas cv(2004, 2004);
  const uint32_t water = Rgb(60, 120, 200), plain = Rgb(140, 190, 90), swamp = Rgb(110, 130, 80),
                 desert = Rgb(225, 200, 130);
  for (int t = 0; t < 8; ++t)
    for (int v = 0; v < 6; ++v)
      for (int w = 0; w < kWeathers; ++w) {
        // Terrains 0-3 use columns 0-5 and terrains 4-7 use columns 6-11. Each terrain takes three
        // consecutive rows, one per weather. For example, t = 5, v = 2, w = 1 lands in column 8,
        // row 4.
        const Pt o = CellOrigin(v + 6 * (t / 4), 3 * (t % 4) + w);
        const double vs = 0.9 + 0.04 * v;
        switch (t) {
          case 0:
            if (w == 0) {
              // Only weather row 0 holds the water tile. Rows 1 and 2 of terrain 0 hold river
              // mouths on transparent cells instead.
              cv.Poly(HexAt(o), Shade(water, 0.95 + 0.02 * v));
              for (int k = 0; k < 3; ++k)
                cv.Line(At(o, {58.0 + 6 * (v % 2), 65.0 + 20 * k}), At(o, {108.0 - 6 * (v % 2), 65.0 + 20 * k}), 2,
                        Rgb(150, 190, 240));
            } else {
              // River mouth for side v; odd variants (row 2) run a little wider.
              const Pt m = EdgeMid(v);
              // The stroke is 9 px wide in weather row 1 and 12 px in row 2. It runs from the
              // centre to the midpoint of side v, where side numbers follow kEdge.
              cv.Line(At(o, kCentre), At(o, m), w == 1 ? 9 : 12, Rgb(70, 130, 210));
            }
            break;
          case 1: BaseTile(cv, o, plain, v, w); break;
          case 4:
            BaseTile(cv, o, swamp, v, w);
            for (int k = 0; k < 4; ++k)
              cv.Line(At(o, {55.0 + 4 * (k % 2), 60.0 + 17 * k}), At(o, {85.0 + 4 * (k % 2), 60.0 + 17 * k}), 3,
                      Rgb(70, 110, 150));
            break;
          case 7: BaseTile(cv, o, desert, v, w); break;
          // Terrains 2, 3, 5 and 6 draw only their features on transparent pixels, with no base
          // hexagon under them.
          case 2:
            for (int k = 0; k < 7; ++k)
              Tree(cv, o.x + 50 + (k * 23 + v * 7) % 68, o.y + 62 + (k * 17) % 55, vs,
                   Weathered(Rgb(30, 100, 40), w));
            break;
          case 3:
            for (int k = 0; k < 6; ++k) {
              const double x = o.x + 50 + (k * 29 + v * 11) % 66, y = o.y + 60 + (k * 19) % 55;
              cv.Poly({{x - 7, y + 5}, {x - 3, y - 5}, {x + 5, y - 3}, {x + 7, y + 5}}, Weathered(Rgb(130, 120, 105), w));
            }
            break;
          case 5:
            for (int k = 0; k < 3; ++k) {
              const double x = o.x + 58 + k * 22 + (v % 3) * 2, y = o.y + 95 - (k % 2) * 22;
              cv.Poly({{x - 20, y + 10}, {x - 8, y - 8}, {x + 8, y - 8}, {x + 20, y + 10}},
                      Weathered(Rgb(150, 115, 70), w));
            }
            break;
          case 6:
            for (int k = 0; k < 2; ++k) {
              const double x = o.x + 64 + k * 36 + (v % 2) * 3, y = o.y + 105 - k * 12;
              cv.Poly({{x - 26, y}, {x, y - 48 * vs}, {x + 26, y}}, Weathered(Rgb(120, 115, 110), w));
              // The peak caps stay white in every weather, since they skip Weathered.
              cv.Poly({{x - 8, y - 33 * vs}, {x, y - 48 * vs}, {x + 8, y - 33 * vs}}, Rgb(250, 250, 250));
            }
            break;
        }
      }
  cv.Save(dir + "/terrain.png");
}

// One colour per alliance. DrawOthers shows them at half alpha in row 1 of the sheet.
const uint32_t kAlliance[6] = {Rgb(200, 40, 40), Rgb(40, 80, 200), Rgb(40, 160, 60),
                               Rgb(220, 190, 30), Rgb(140, 60, 170), Rgb(230, 120, 30)};

void Star(Canvas& cv, double x, double y, double r, uint32_t c) {
  std::vector<Pt> p;
  for (int i = 0; i < 10; ++i) {
    // Alternates outer radius r and inner radius 0.45r over ten points, 36 degrees apart, starting
    // straight up.
    const double a = -M_PI / 2 + i * M_PI / 5, rr = i % 2 ? r * 0.45 : r;
    p.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr});
  }
  cv.Poly(p, c);
}

void Anchor(Canvas& cv, double x, double y, double s, uint32_t c) {
  // Built from a ring at the top, a shank, a crossbar and a full lower ring, all scaled by s.
  cv.Ellipse(x, y - 22 * s, 6 * s, 6 * s, 3 * s, c);
  cv.Line({x, y - 16 * s}, {x, y + 20 * s}, 4 * s, c);
  cv.Line({x - 12 * s, y - 8 * s}, {x + 12 * s, y - 8 * s}, 3 * s, c);
  cv.Ellipse(x, y + 4 * s, 18 * s, 16 * s, 4 * s, c);
}

void DrawOthers(const std::string& dir) {
  Canvas cv(2004, 2004);
  const uint32_t river = Rgb(60, 125, 215), white = Rgb(255, 255, 255);
  // Rivers along sides 1, 2, 3 (upper right, lower right, bottom), two variants each.
  for (int side = 1; side <= 3; ++side)
    for (int parity = 0; parity < 2; ++parity) {
      // Rivers for sides 1-3 sit in row 0, with side s and parity p in column 2(s - 1) + p.
      const Pt o = CellOrigin(2 * (side - 1) + parity, 0);
      const Pt a = kHex[kEdge[side][0]], b = kHex[kEdge[side][1]];
      // Parity moves the midpoint 3 px left or right, so the two variants bend the river
      // differently.
      const Pt mid{(a.x + b.x) / 2 + (parity ? 3 : -3), (a.y + b.y) / 2};
      cv.Line(At(o, a), At(o, mid), 7, river);
      cv.Line(At(o, mid), At(o, b), 7, river);
    }
  // Replaces each alliance colour's alpha with 0x80, so the tint is half transparent.
  for (int a = 0; a < 6; ++a) cv.Poly(HexAt(CellOrigin(a, 1)), (kAlliance[a] & 0xFFFFFF) | 0x80000000u);
  cv.Poly(HexAt(CellOrigin(0, 2)), Rgb(160, 160, 160, 110));
  // Ownership masks: white, tinted by the drawing code.
  for (int k = 0; k < 10; ++k) {
    const Pt o = CellOrigin(1, 2);
    cv.Line(At(o, {40.0 + k * 10, 130}), At(o, {70.0 + k * 10, 40}), 3, Rgb(255, 255, 255, 150));
  }
  cv.Poly(HexAt(CellOrigin(1, 2)), Rgb(255, 255, 255, 50));
  {
    const auto outer = HexAt(CellOrigin(2, 2)), inner = HexAt(CellOrigin(2, 2), 10);
    // Fills the 10 px band between the full hexagon and the one inset by 10, as six quads, one per
    // side.
    for (int k = 0; k < 6; ++k) cv.Poly({outer[k], outer[(k + 1) % 6], inner[(k + 1) % 6], inner[k]}, Rgb(255, 255, 255, 170));
  }
  // Grid outline.
  {
    const auto h = HexAt(CellOrigin(5, 2));
    for (int k = 0; k < 6; ++k) cv.Line(h[k], h[(k + 1) % 6], 1.5, Rgb(40, 40, 40, 120));
  }
  // City bases by variant and resource-site bases by parity.
  for (int v = 0; v < 3; ++v) {
    const Pt o = CellOrigin(v, 3);
    // Variant v gets 4 + v building blocks: 4, 5 or 6.
    for (int k = 0; k < 4 + v; ++k)
      cv.Rect(static_cast<int>(o.x + 52 + (k * 19) % 60), static_cast<int>(o.y + 62 + (k * 13) % 40), 14, 12,
              Rgb(150, 140, 130));
  }
  for (int p = 0; p < 2; ++p) {
    const Pt o = CellOrigin(3 + p, 3);
    cv.Disc(o.x + 83, o.y + 90, 26 + 4 * p, Rgb(90, 80, 70, 160));
  }
  // Borders (white, tinted with the border colour) and sea-zone borders.
  for (int side = 1; side <= 3; ++side) {
    const Pt a = kHex[kEdge[side][0]], b = kHex[kEdge[side][1]];
    // Solid land borders use columns 0-2 and dashed sea-zone borders use columns 3-5 of row 4.
    const Pt o = CellOrigin(side - 1, 4), s = CellOrigin(3 + side - 1, 4);
    cv.Line(At(o, a), At(o, b), 5, white);
    for (int k = 0; k < 6; ++k) {
      // Each dash starts at k/6 along the edge and covers 1/12 of it, so the line is half dash and
      // half gap.
      const double t0 = k / 6.0, t1 = t0 + 1 / 12.0;
      cv.Line(At(s, {a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0}),
              At(s, {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}), 3, Rgb(20, 40, 110));
    }
  }
  // Attack arrows toward each direction.
  for (int k = 0; k < 6; ++k) {
    const Pt o = CellOrigin(k, 5), m = EdgeMid(k);
    // The tip lies 1.3 times as far from the centre as the edge midpoint, so it points past the
    // hexagon's side.
    const Pt tip{kCentre.x + (m.x - kCentre.x) * 1.3, kCentre.y + (m.y - kCentre.y) * 1.3};
    const double dx = tip.x - kCentre.x, dy = tip.y - kCentre.y, len = std::hypot(dx, dy);
    // The shaft stops 22 px short of the tip, where the head's base is. The head spreads 14 px
    // each way along the normal.
    const Pt base{tip.x - dx / len * 22, tip.y - dy / len * 22};
    cv.Line(At(o, kCentre), At(o, base), 8, Rgb(220, 30, 30, 230));
    cv.Poly({At(o, tip), At(o, {base.x - dy / len * 14, base.y + dx / len * 14}),
             At(o, {base.x + dy / len * 14, base.y - dx / len * 14})},
            Rgb(220, 30, 30, 230));
  }
  // Weather: c = parity + 2 x weather.
  for (int w = 0; w < 3; ++w)
    for (int p = 0; p < 2; ++p) {
      // Weather w and parity p map to column p + 2w of row 7, matching the comment above.
      const Pt o = CellOrigin(p + 2 * w, 7);
      if (w == 0) {
        cv.Disc(o.x + 110 - p * 4, o.y + 55, 10, Rgb(255, 220, 60, 200));
      } else if (w == 2) {
        // Mud: rain streaks.
        for (int k = 0; k < 8; ++k) {
          const double x = o.x + 45 + (k * 13 + p * 6) % 75, y = o.y + 50 + (k * 23) % 70;
          cv.Line({x, y}, {x - 5, y + 14}, 2, Rgb(70, 90, 160, 200));
        }
      } else {
        // Snow: flakes.
        for (int k = 0; k < 12; ++k)
          cv.Disc(o.x + 45 + (k * 17 + p * 9) % 78, o.y + 48 + (k * 29) % 76, 3, Rgb(255, 255, 255, 230));
      }
    }
  // Forts 1 to 9: a bastion with one notch per level.
  for (int f = 1; f <= 9; ++f) {
    const Pt o = CellOrigin(f - 1, 10);
    cv.Poly({At(o, {53, 110}), At(o, {63, 75}), At(o, {104, 75}), At(o, {114, 110})}, Rgb(90, 90, 95));
    // Fort level f gets f notches 8 px apart: nine at level 9, spanning x 48 to 118 in the cell.
    for (int k = 0; k < f; ++k)
      cv.Rect(static_cast<int>(o.x + 48 + k * 8), static_cast<int>(o.y + 116), 6, 8, Rgb(40, 40, 45));
  }
  // Sea-zone picture and ports of size 1 to 10.
  {
    const Pt o = CellOrigin(0, 11);
    cv.Ellipse(o.x + 83, o.y + 85, 34, 22, 3, Rgb(20, 50, 120, 200));
    cv.Ellipse(o.x + 83, o.y + 85, 20, 12, 3, Rgb(20, 50, 120, 200));
  }
  // Port size s goes in column s of row 11 and is shown as s dots under the anchor.
  for (int s = 1; s <= 10; ++s) {
    const Pt o = CellOrigin(s, 11);
    Anchor(cv, o.x + 83, o.y + 80, 0.9, Rgb(20, 30, 70));
    for (int k = 0; k < s; ++k) cv.Disc(o.x + 38 + k * 10, o.y + 125, 3.5, Rgb(20, 30, 70));
  }
  // Marks: bit i at column 6 + i mod 6, y = 167 (i / 6); distinct colours.
  for (int i = 0; i < 25; ++i) {
    // Marks start at column 6 (1003 = 6 * 167 + 1) and skip the one-pixel gutter in y. For
    // example, i = 13 lands at (1170, 334).
    const Pt o{1003.0 + kPitch * (i % 6), kPitch * (i / 6) + 0.0};
    const double hue = i * 0.39;
    // Three sine waves about 120 degrees apart keep each channel within 8..248 and vary the hue
    // from mark to mark.
    const uint32_t c = Rgb(static_cast<int>(128 + 120 * std::sin(hue)), static_cast<int>(128 + 120 * std::sin(hue + 2.1)),
                           static_cast<int>(128 + 120 * std::sin(hue + 4.2)), 110);
    cv.Poly(HexAt(o, 4), c);
    const auto h = HexAt(o, 4);
    // Sets full alpha on the fill colour, so the outline is opaque over the 110-alpha fill.
    for (int k = 0; k < 6; ++k) cv.Line(h[k], h[(k + 1) % 6], 3, c | 0xFF000000u);
  }
  // City icons (rows 6, 8): city, capital, port, supply source, resource,
  // victory point; the fort stack and the flag box in row 9.
  {
    Pt o = CellOrigin(0, 6);
    cv.Rect(static_cast<int>(o.x + 58), static_cast<int>(o.y + 60), 50, 50, Rgb(40, 40, 40));
    cv.Rect(static_cast<int>(o.x + 63), static_cast<int>(o.y + 65), 40, 40, Rgb(235, 235, 225));
    o = CellOrigin(1, 6);
    cv.Disc(o.x + 83, o.y + 85, 28, Rgb(40, 40, 40));
    Star(cv, o.x + 83, o.y + 85, 24, Rgb(240, 200, 40));
    Anchor(cv, CellOrigin(2, 6).x + 83, CellOrigin(2, 6).y + 85, 1.2, Rgb(20, 40, 110));
    o = CellOrigin(3, 6);
    cv.Poly({At(o, {83, 45}), At(o, {123, 125}), At(o, {43, 125})}, Rgb(30, 120, 40));
    cv.Poly({At(o, {83, 65}), At(o, {108, 115}), At(o, {58, 115})}, Rgb(240, 240, 240));
    o = CellOrigin(4, 6);
    cv.Poly({At(o, {83, 45}), At(o, {123, 85}), At(o, {83, 125}), At(o, {43, 85})}, Rgb(110, 70, 30));
    cv.Poly({At(o, {83, 60}), At(o, {108, 85}), At(o, {83, 110}), At(o, {58, 85})}, Rgb(240, 180, 60));
    o = CellOrigin(5, 6);
    Star(cv, o.x + 83, o.y + 85, 40, Rgb(200, 30, 30));
    Star(cv, o.x + 83, o.y + 85, 26, Rgb(255, 230, 120));
    o = CellOrigin(0, 8);
    for (int k = 0; k < 3; ++k) cv.Rect(static_cast<int>(o.x + 48), static_cast<int>(o.y + 50 + k * 26), 70, 20, Rgb(90, 90, 95));
    o = CellOrigin(1, 8);
    cv.Frame(static_cast<int>(o.x + 33), static_cast<int>(o.y + 55), 100, 60, 4, Rgb(30, 30, 30));
  }
  cv.Save(dir + "/others.png");
}

void DrawEyecandies(const std::string& dir) {
  // Six columns by two rows of cells: trees on row 0 and houses on row 1.
  Canvas cv(1002, 334);
  for (int c = 0; c < 6; ++c) {
    const Pt o = CellOrigin(c, 0);
    // Cell c gets 2, 3 or 4 trees, cycling with c % 3.
    for (int k = 0; k < 2 + c % 3; ++k) Tree(cv, o.x + 55 + k * 25, o.y + 90 - (k % 2) * 15, 1.3, Rgb(20, 90, 30));
  }
  for (int c = 0; c < 6; ++c) {
    const Pt o = CellOrigin(c, 1);
    for (int k = 0; k < 1 + c % 3; ++k) {
      // Cell c gets 1, 2 or 3 houses, each a wall block with a roof triangle on top.
      const double x = o.x + 50 + k * 28, y = o.y + 80;
      cv.Rect(static_cast<int>(x), static_cast<int>(y), 22, 18, Rgb(200, 180, 150));
      cv.Poly({{x - 3, y}, {x + 11, y - 12}, {x + 25, y}}, Rgb(170, 50, 40));
    }
  }
  cv.Save(dir + "/eyecandies.png");
}

// ---- units skin ------------------------------------------------------------

constexpr int kCellW = 128, kCellH = 100;
const uint32_t kInk = Rgb(20, 20, 20);

// The type symbol inside a 128 x 100 cell: a framed box with the sign of
// the arm; corps get a double frame; the level shows as dots above.
void LandSymbol(Canvas& cv, int x, int y, int kind, bool corps, int level) {
  // Kind 0 draws only the cross, 1 the cross and oval, 2 only the oval, and 3 the cross and a
  // lower ellipse.
  const int bx = x + 34, by = y + 30, bw = 60, bh = 40;
  cv.Frame(bx, by, bw, bh, 3, kInk);
  // The corps frame sits 5 px outside the box, and its level dots are raised from 8 to 12 px above
  // the box to clear it.
  if (corps) cv.Frame(bx - 5, by - 5, bw + 10, bh + 10, 2, kInk);
  const bool cross = kind != 2, oval = kind == 1 || kind == 2;
  if (cross) {
    cv.Line({bx + 2.0, by + 2.0}, {bx + bw - 2.0, by + bh - 2.0}, 3, kInk);
    cv.Line({bx + bw - 2.0, by + 2.0}, {bx + 2.0, by + bh - 2.0}, 3, kInk);
  }
  if (oval) cv.Ellipse(bx + bw / 2.0, by + bh / 2.0, 20, 10, 3, kInk);
  if (kind == 3) cv.Ellipse(bx + bw / 2.0, by + bh - 2.0, 12, 7, 3, kInk);  // the canopy
  // Dots are centred on the box, 10 px apart: level 3 puts them at -10, 0 and +10 from centre.
  // Level 0 draws no dots.
  for (int k = 0; k < level; ++k) cv.Disc(bx + bw / 2.0 - (level - 1) * 5 + k * 10, by - (corps ? 12 : 8), 3, kInk);
}

void PlaneSymbol(Canvas& cv, int x, int y, int kind, int level) {
  // The silhouette grows with kind, by scale 0.8, 1.0 or 1.2.
  const double cx = x + 64, cy = y + 52, s = 0.8 + 0.2 * kind;
  cv.Poly({{cx - 4 * s, cy - 28 * s}, {cx + 4 * s, cy - 28 * s}, {cx + 4 * s, cy + 26 * s}, {cx - 4 * s, cy + 26 * s}}, kInk);
  cv.Poly({{cx - 34 * s, cy + 2 * s}, {cx + 34 * s, cy + 2 * s}, {cx + 34 * s, cy - 8 * s}, {cx - 34 * s, cy - 8 * s}}, kInk);
  cv.Poly({{cx - 13 * s, cy + 26 * s}, {cx + 13 * s, cy + 26 * s}, {cx + 13 * s, cy + 20 * s}, {cx - 13 * s, cy + 20 * s}}, kInk);
  // Engines: none for the fighter, two and four for the bombers.
  const int engines = kind == 0 ? 0 : kind == 1 ? 2 : 4;
  for (int k = 0; k < engines; ++k) {
    // Even k go left and odd k go right, at 12 px and then 24 px from the centre line, times the
    // scale.
    const double ex = cx + (k % 2 ? 1 : -1) * (12 + (k / 2) * 12) * s;
    cv.Disc(ex, cy - 10 * s, 4 * s, Rgb(200, 40, 40));
  }
  for (int k = 0; k < level; ++k) cv.Disc(x + 44 + k * 10, y + 12, 3, kInk);
}

void ShipSymbol(Canvas& cv, int x, int y, int kind) {
  // Each kind's hull is 6 px longer, and kind k carries k + 1 deck blocks 12 px apart.
  const double cx = x + 64, cy = y + 62, len = 30 + 6 * kind;
  cv.Poly({{cx - len, cy - 6}, {cx + len + 8, cy - 6}, {cx + len - 4, cy + 10}, {cx - len + 6, cy + 10}}, kInk);
  cv.Rect(static_cast<int>(cx - 12), static_cast<int>(cy - 18), 24, 12, kInk);
  for (int k = 0; k < kind + 1; ++k) cv.Rect(static_cast<int>(cx - len + 10 + k * 12), static_cast<int>(cy - 12), 8, 6, kInk);
}

void DrawUnits(const std::string& dir) {
  // Eight 128 px columns by ten 100 px rows.
  Canvas cv(1024, 1000);
  for (int kind = 0; kind < 4; ++kind)
    for (int level = 1; level <= 5; ++level) {
      // Land kinds 0-3 use columns 0-3, rows 0-4 by level. Corps of kinds 0-2 repeat them in rows
      // 5-9, starting at y 500.
      LandSymbol(cv, kind * kCellW, (level - 1) * kCellH, kind, false, level);
      if (kind < 3) LandSymbol(cv, kind * kCellW, 500 + (level - 1) * kCellH, kind, true, level);
    }
  for (int kind = 0; kind < 3; ++kind)
    for (int level = 1; level <= 5; ++level) PlaneSymbol(cv, 512 + kind * kCellW, (level - 1) * kCellH, kind, level);
  for (int s = 0; s < 5; ++s) ShipSymbol(cv, 384, 500 + s * kCellH, s);
  // Amphibious ship: a flat hull with a ramp.
  cv.Poly({{512 + 30.0, 560}, {512 + 100.0, 560}, {512 + 92.0, 572}, {512 + 36.0, 572}}, kInk);
  cv.Line({512 + 100.0, 560}, {512 + 112.0, 548}, 4, kInk);
  // Mulberry harbour: a pier of caissons.
  for (int k = 0; k < 5; ++k) cv.Rect(512 + 24 + k * 17, 640, 13, 18, kInk);
  cv.Rect(512 + 24, 636, 82, 4, kInk);
  // Counter bases, white so the country colour tints them.
  for (int b = 0; b < 3; ++b) {
    const int x = 640 + b * kCellW;
    // The counter bases use columns 5-7 of row 5.
    cv.Rect(x + 2, 502, kCellW - 4, kCellH - 4, Rgb(255, 255, 255));
    cv.Frame(x + 2, 502, kCellW - 4, kCellH - 4, 2, Rgb(200, 200, 200));
  }
  cv.Save(dir + "/units.png");
}

// info.png: the markers the sprite-set tables point at (see README.md).
void DrawInfo(const std::string& dir) {
  // Holds a 128 x 100 frame at the left, level dots from x 128, size bars from x 168, and markers
  // from x 208.
  Canvas cv(512, 128);
  cv.Frame(0, 0, 128, 100, 4, Rgb(20, 20, 20));
  for (int level = 1; level <= 5; ++level)
    for (int k = 0; k < level; ++k) cv.Disc(128 + 4 + k * 8, (level - 1) * 14 + 7, 3, kInk);
  for (int size = 0; size < 4; ++size)
    for (int k = 0; k <= size; ++k) cv.Rect(168 + 4 + k * 8, size * 14 + 2, 4, 10, kInk);
  auto marker = [&](int x, bool lit, int kind) {
    for (int phase = 0; phase < 2; ++phase) {
      const int y = phase * 16;
      // Phase 0, the top 16 px, is always opaque. Phase 1, below it, uses alpha 120 unless the
      // marker is lit.
      const uint32_t a = phase == 0 || lit ? 255 : 120;
      switch (kind) {
        case 0: cv.Disc(x + 8, y + 8, 6, Rgb(40, 200, 60, a)); break;
        case 1: cv.Poly({{x + 8.0, y + 1.0}, {x + 15.0, y + 15.0}, {x + 1.0, y + 15.0}}, Rgb(240, 140, 20, a)); break;
        case 2:
          cv.Rect(x + 6, y + 1, 4, 14, Rgb(30, 120, 220, a));
          cv.Rect(x + 1, y + 6, 14, 4, Rgb(30, 120, 220, a));
          break;
        case 3: cv.Frame(x + 1, y + 1, 14, 14, 3, Rgb(150, 210, 255, a)); break;
        case 4:
          // This marker skips the alpha. Its two phases differ by colour instead: gold on top,
          // grey below.
          if (phase == 0) Star(cv, x + 8, y + 8, 7, Rgb(230, 180, 20));
          else Star(cv, x + 8, y + 8, 7, Rgb(150, 150, 150));
          break;
        case 5:
          cv.Line({x + 2.0, y + 2.0}, {x + 14.0, y + 14.0}, 3, Rgb(220, 30, 30, a));
          cv.Line({x + 14.0, y + 2.0}, {x + 2.0, y + 14.0}, 3, Rgb(220, 30, 30, a));
          break;
        case 6: cv.Ellipse(x + 8, y + 8, 5, 5, 2, Rgb(30, 30, 30, a)); break;
        default: cv.Rect(x + 2, y + 6, 12, 4, Rgb(120, 120, 120, a)); break;
      }
    }
  };
  // Each marker is 16 px wide, so marker k starts at 208 + 16k; marker 2, for example, starts at x
  // 240. Only marker 4 is passed unlit.
  for (int k = 0; k < 8; ++k) marker(208 + 16 * k, k != 4, k);
  cv.Save(dir + "/info.png");
}

// ---- other pictures --------------------------------------------------------

void Gradient(Canvas& cv, uint32_t top, uint32_t bottom) {
  // Row y takes Mix(top, bottom, y / H), and alpha comes from top.
  for (int y = 0; y < cv.H(); ++y) cv.Rect(0, y, cv.W(), 1, Mix(top, bottom, static_cast<double>(y) / cv.H()));
}

void HexPattern(Canvas& cv, uint32_t c) {
  // Columns are 83 px apart and rows 98 px, with odd columns dropped 49 px. Loops run one cell
  // past the canvas and start offset up-left, so edges are covered. Blend clips the overhang.
  for (int col = 0; col * 83 < cv.W() + 83; ++col)
    for (int row = 0; row * 98 < cv.H() + 98; ++row) {
      const Pt o{col * 83.0 - 30, row * 98.0 + (col % 2) * 49 - 36};
      const auto h = HexAt({o.x - 1, o.y - 1});
      for (int k = 0; k < 6; ++k) cv.Line(h[k], h[(k + 1) % 6], 1.5, c);
    }
}

void Wallpaper(const std::string& path, uint32_t top, uint32_t bottom, const std::string& caption) {
  Canvas cv(1024, 768);
  Gradient(cv, top, bottom);
  HexPattern(cv, Rgb(255, 255, 255, 28));
  // The title is drawn at scale 10 and the optional caption at scale 5 below it, both centred on
  // the 1024 px width.
  Text(cv, (1024 - TextWidth("CORVANEL", 10)) / 2, 90, 10, "CORVANEL", Rgb(240, 235, 220, 220));
  if (!caption.empty()) Text(cv, (1024 - TextWidth(caption, 5)) / 2, 190, 5, caption, Rgb(240, 235, 220, 160));
  cv.Save(path);
}

void DrawOtherPictures(const std::string& gfx) {
  {
    Canvas cv(32, 32);
    const std::vector<Pt> arrow = {{1, 1}, {1, 24}, {7, 18}, {12, 29}, {16, 27}, {11, 17}, {19, 17}};
    // The larger dark outline is drawn first and the white arrow over it. Reversing the order
    // would hide the arrow.
    cv.Poly({{0, 0}, {0, 26}, {7, 20}, {12, 31}, {18, 28}, {13, 18}, {21, 18}}, Rgb(0, 0, 0));
    cv.Poly(arrow, Rgb(250, 250, 250));
    cv.Save(gfx + "/cur.png");
  }
  {
    Canvas cv(1024, 256);
    // Both ends have alpha 220, so the console picture stays slightly translucent.
    Gradient(cv, Rgb(20, 24, 30, 220), Rgb(10, 12, 16, 220));
    cv.Frame(0, 0, 1024, 256, 2, Rgb(120, 130, 140));
    cv.Save(gfx + "/console.png");
  }
  {
    Canvas cv(512, 256);
    Gradient(cv, Rgb(10, 10, 14), Rgb(30, 30, 40));
    cv.Disc(256, 110, 70, Rgb(150, 30, 30));
    // A smaller disc in the background colour hollows the red disc into a ring. The square then
    // blanks part of the ring to the right of x 256.
    cv.Disc(256, 110, 52, Rgb(10, 10, 14));
    cv.Rect(256, 70, 80, 80, Rgb(10, 10, 14));
    Text(cv, (512 - TextWidth("CORVANEL", 4)) / 2, 200, 4, "CORVANEL", Rgb(220, 220, 220));
    cv.Save(gfx + "/logof.png");
  }
  {
    Canvas cv(512, 256);
    Gradient(cv, Rgb(30, 40, 30), Rgb(10, 14, 10));
    HexPattern(cv, Rgb(180, 200, 160, 60));
    Text(cv, (512 - TextWidth("CORVANEL", 6)) / 2, 100, 6, "CORVANEL", Rgb(230, 220, 170));
    cv.Save(gfx + "/logog.png");
  }
  Wallpaper(gfx + "/wallpaper_main.png", Rgb(40, 55, 70), Rgb(15, 20, 25), "");
  Wallpaper(gfx + "/wallpaper_preferences.png", Rgb(60, 60, 50), Rgb(20, 20, 15), "OPTIONS");
  Wallpaper(gfx + "/wallpaper_scenario.png", Rgb(50, 65, 45), Rgb(15, 20, 12), "SCENARIOS");
  Wallpaper(gfx + "/wallpaper_scenariosettings.png", Rgb(45, 60, 40), Rgb(15, 20, 12), "SETUP");
  Wallpaper(gfx + "/wallpaper_loading.png", Rgb(30, 30, 35), Rgb(5, 5, 8), "LOADING");
  {
    Canvas cv(128, 85);
    cv.Rect(0, 0, 128, 85, Rgb(150, 150, 150));
    cv.Frame(0, 0, 128, 85, 2, Rgb(90, 90, 90));
    // The glyph is scaled by 7, so each cell is a 7 x 7 block.
    Text(cv, 64 - 14, 42 - 24, 7, "?", Rgb(255, 255, 255));
    cv.Save(gfx + "/Flags/unknown.png");
  }
  {
    Canvas cv(256, 192);
    Gradient(cv, Rgb(150, 160, 170), Rgb(90, 95, 100));
    // Level 0 draws no dots. The box lands at (98, 76), 60 x 40, centred on the 256 x 192 picture.
    LandSymbol(cv, 64, 46, 0, false, 0);
    cv.Save(gfx + "/Units images/default.png");
  }
}

// ---- unit pictures ---------------------------------------------------------
// One 256 x 192 picture per unit type (and level, for land and air units),
// named as the unit panel and the fleets dialog look them up: "type_level.png"
// for land and air units, "type.png" for ships.

constexpr int kPicW = 256, kPicH = 192;
const uint32_t kSteel = Rgb(60, 64, 70), kDark = Rgb(30, 32, 34);

// Sky above a ground line; the land, sea or sky below it.
void Backdrop(Canvas& cv, uint32_t skyTop, uint32_t skyBottom, int horizon, uint32_t groundTop, uint32_t groundBottom) {
  // Each band is shaded from its own top to its bottom colour. The max with 1 stops a division by
  // zero when horizon is 0 or kPicH.
  for (int y = 0; y < kPicH; ++y) {
    const bool sky = y < horizon;
    const double t = sky ? static_cast<double>(y) / std::max(1, horizon)
                         : static_cast<double>(y - horizon) / std::max(1, kPicH - horizon);
    cv.Rect(0, y, kPicW, 1, sky ? Mix(skyTop, skyBottom, t) : Mix(groundTop, groundBottom, t));
  }
}

// A soldier seen from the side: helmet, body, legs and rifle.
void Soldier(Canvas& cv, double x, double y, uint32_t c) {
  // (x, y) is the feet. The helmet, body and rifle are placed above it.
  cv.Disc(x, y - 26, 5, c);
  cv.Poly({{x - 7, y - 27}, {x + 7, y - 27}, {x + 6, y - 24}, {x - 6, y - 24}}, c);
  cv.Rect(static_cast<int>(x - 4), static_cast<int>(y - 21), 8, 13, c);
  cv.Line({x - 2, y - 8}, {x - 5, y}, 3, c);
  cv.Line({x + 2, y - 8}, {x + 5, y}, 3, c);
  cv.Line({x + 3, y - 18}, {x + 12, y - 34}, 2, c);
}

void Truck(Canvas& cv, double x, double y, uint32_t c) {
  cv.Rect(static_cast<int>(x - 22), static_cast<int>(y - 20), 30, 14, c);
  cv.Poly({{x + 9, y - 16}, {x + 16, y - 16}, {x + 22, y - 10}, {x + 22, y - 6}, {x + 9, y - 6}}, c);
  for (double wx : {x - 15.0, x + 0.0, x + 15.0}) cv.Disc(wx, y - 4, 4.5, kDark);
}

void Tank(Canvas& cv, double x, double y, double s, uint32_t c) {
  cv.Poly({{x - 26 * s, y - 6 * s}, {x + 26 * s, y - 6 * s}, {x + 20 * s, y}, {x - 20 * s, y}}, kDark);
  for (int k = 0; k < 6; ++k) cv.Disc(x - 18 * s + k * 7.2 * s, y - 3 * s, 2.6 * s, Rgb(90, 90, 90));
  cv.Poly({{x - 24 * s, y - 14 * s}, {x + 24 * s, y - 14 * s}, {x + 26 * s, y - 6 * s}, {x - 26 * s, y - 6 * s}}, c);
  cv.Poly({{x - 10 * s, y - 22 * s}, {x + 8 * s, y - 22 * s}, {x + 11 * s, y - 14 * s}, {x - 12 * s, y - 14 * s}}, c);
  cv.Line({x + 8 * s, y - 19 * s}, {x + 34 * s, y - 20 * s}, 2.5 * s, c);
}

void Parachute(Canvas& cv, double x, double y, uint32_t canopy, uint32_t c) {
  cv.Poly({{x - 16, y - 30}, {x - 12, y - 37}, {x - 5, y - 41}, {x + 5, y - 41}, {x + 12, y - 37}, {x + 16, y - 30}},
          canopy);
  cv.Line({x - 16, y - 30}, {x, y - 10}, 1, c);
  cv.Line({x + 16, y - 30}, {x, y - 10}, 1, c);
  cv.Disc(x, y - 8, 3, c);
  cv.Rect(static_cast<int>(x - 2), static_cast<int>(y - 6), 4, 8, c);
}

// Level dots in the top left corner, the way the counters show them.
void LevelDots(Canvas& cv, int level) {
  // The backing plate widens by 12 px per level, and dot k sits at x 18 + 12k.
  cv.Rect(6, 6, 12 + 12 * level, 16, Rgb(255, 255, 255, 150));
  for (int k = 0; k < level; ++k) cv.Disc(18 + k * 12, 14, 4, kInk);
}

void LandPicture(const std::string& dir, int type, int level) {
  Canvas cv(kPicW, kPicH);
  Backdrop(cv, Rgb(140, 170, 200), Rgb(205, 215, 220), 110, Rgb(120, 130, 80), Rgb(80, 90, 50));
  // Types 0-6: odd types 1, 3 and 5 are corps. Type 6 gives arm 3 with a single row.
  const bool corps = type == 1 || type == 3 || type == 5;
  const int arm = type / 2;  // 0 infantry, 1 mechanized, 2 armoured, 3 airborne
  const uint32_t drab = Rgb(70, 80, 55);
  const int rows = corps ? 2 : 1;
  for (int r = 0; r < rows; ++r) {
    // A single row stands at y 160. Corps rows stand at 146 and 168, with the second row shifted
    // 18 px right.
    const double y = 160 + r * 22 - (rows - 1) * 14, shift = r * 18;
    switch (arm) {
      case 0:
        for (int k = 0; k < 7; ++k) Soldier(cv, 30 + k * 32 + shift, y, Shade(drab, 0.8 + 0.05 * r));
        break;
      case 1:
        for (int k = 0; k < 4; ++k) Truck(cv, 36 + k * 58 + shift, y, Shade(drab, 1.0 + 0.1 * r));
        for (int k = 0; k < 3; ++k) Soldier(cv, 64 + k * 58 + shift, y - 14, Shade(drab, 0.7));
        break;
      case 2:
        for (int k = 0; k < 3; ++k) Tank(cv, 48 + k * 80 + shift, y, 1.1, Shade(drab, 0.9 + 0.1 * r));
        break;
      default:
        // The parachutes are drawn once per row, and airborne type 6 has only one row.
        for (int k = 0; k < 5; ++k) Parachute(cv, 40 + k * 44, 60 + (k % 2) * 22, Rgb(235, 235, 225), kDark);
        for (int k = 0; k < 4; ++k) Soldier(cv, 50 + k * 50, y, Shade(drab, 0.8));
        break;
    }
  }
  // The arm's symbol on a white plate, double-framed for a corps.
  cv.Rect(170, 8, 78, 58, Rgb(255, 255, 255, 210));
  // The box lands at (179, 17), 60 x 40, centred on the 78 x 58 plate. The corps outer frame, at
  // (174, 12) and 70 x 50, still fits inside it.
  LandSymbol(cv, 145, -13, arm, corps, 0);
  LevelDots(cv, level);
  // Names the file by type and level, for example 3_2.png.
  cv.Save(dir + "/" + std::to_string(type) + "_" + std::to_string(level) + ".png");
}

void Plane(Canvas& cv, double cx, double cy, double s, int engines, uint32_t c) {
  cv.Poly({{cx - 5 * s, cy - 30 * s}, {cx + 5 * s, cy - 30 * s}, {cx + 4 * s, cy + 28 * s}, {cx - 4 * s, cy + 28 * s}}, c);
  cv.Poly({{cx - 40 * s, cy + 2 * s}, {cx + 40 * s, cy + 2 * s}, {cx + 38 * s, cy - 8 * s}, {cx - 38 * s, cy - 8 * s}}, c);
  cv.Poly({{cx - 14 * s, cy + 28 * s}, {cx + 14 * s, cy + 28 * s}, {cx + 13 * s, cy + 22 * s}, {cx - 13 * s, cy + 22 * s}}, c);
  for (int k = 0; k < engines; ++k) {
    // Nacelles alternate left and right at 13 px and then 26 px from the centre line, times the
    // scale.
    const double ex = cx + (k % 2 ? 1 : -1) * (13 + (k / 2) * 13) * s;
    cv.Poly({{ex - 3 * s, cy - 14 * s}, {ex + 3 * s, cy - 14 * s}, {ex + 3 * s, cy}, {ex - 3 * s, cy}}, c);
  }
  if (engines == 0) cv.Disc(cx, cy - 31 * s, 4 * s, Rgb(200, 200, 200, 160));  // the fighter's propeller disc
}

void AirPicture(const std::string& dir, int type, int level) {
  Canvas cv(kPicW, kPicH);
  Backdrop(cv, Rgb(70, 110, 170), Rgb(170, 200, 230), 150, Rgb(150, 170, 140), Rgb(110, 130, 100));
  // Type 20 maps to kind 0, 21 to 1, and any other type to the strategic bomber branch.
  const int kind = type - 20;  // 0 fighter, 1 tactical bomber, 2 strategic bomber
  const uint32_t body = Rgb(85, 90, 95);
  if (kind == 0) {
    // A flight of fighters in a loose finger four.
    const Pt at[] = {{128, 70}, {84, 100}, {172, 100}, {40, 130}};
    for (const Pt& p : at) Plane(cv, p.x, p.y, 0.7, 0, body);
  } else if (kind == 1) {
    const Pt at[] = {{90, 80}, {170, 95}, {120, 135}};
    for (const Pt& p : at) Plane(cv, p.x, p.y, 0.9, 2, body);
  } else {
    Plane(cv, 128, 96, 1.6, 4, body);
  }
  LevelDots(cv, level);
  cv.Save(dir + "/" + std::to_string(type) + "_" + std::to_string(level) + ".png");
}

void ShipPicture(const std::string& dir, int type) {
  Canvas cv(kPicW, kPicH);
  Backdrop(cv, Rgb(150, 175, 200), Rgb(210, 220, 225), 120, Rgb(50, 80, 110), Rgb(20, 40, 60));
  const double w = 120;  // the waterline at y 124
  auto hull = [&](double half, double depth, double freeboard) {
    // The deck sits at 124 - freeboard, and the bow rises 4 px and reaches 12 px past half. The +8
    // centres the hull near x 128.
    cv.Poly({{w + 8 - half, 124 - freeboard}, {w + 8 + half + 12, 124 - freeboard - 4}, {w + 8 + half, 124 + depth},
             {w + 8 - half + 8, 124 + depth}},
            kSteel);
  };
  auto turret = [&](double x, double size) {
    // Places a box of side 2 * size wide and size tall above the deck line, with a barrel pointing
    // right that is size / 3 thick.
    cv.Rect(static_cast<int>(x - size), static_cast<int>(124 - 22 - size), static_cast<int>(2 * size),
            static_cast<int>(size), kDark);
    cv.Line({x + size, 124 - 22 - size / 2}, {x + size + 2.5 * size, 124 - 24 - size / 2}, size / 3, kDark);
  };
  switch (type) {
    case 40:  // carrier: a long flat deck with its island and planes on it
      hull(100, 10, 16);
      cv.Rect(16, 124 - 26, 224, 6, Rgb(80, 80, 70));
      cv.Rect(170, 124 - 50, 18, 24, kSteel);
      cv.Rect(176, 124 - 62, 6, 12, kDark);
      for (int k = 0; k < 5; ++k) Plane(cv, 40 + k * 24, 124 - 31, 0.18, 0, Rgb(60, 60, 50));
      break;
    case 41:  // battleship: big hull, four heavy turrets, a tall tower
      hull(98, 12, 22);
      cv.Rect(104, 124 - 58, 30, 36, kSteel);
      cv.Rect(112, 124 - 78, 12, 20, kSteel);
      cv.Rect(138, 124 - 48, 12, 26, kDark);
      for (double x : {40.0, 70.0, 160.0, 190.0}) turret(x, 9);
      break;
    case 42:  // cruiser: lighter hull, three smaller turrets, two funnels
      hull(84, 9, 16);
      cv.Rect(108, 124 - 46, 24, 30, kSteel);
      for (double x : {140.0, 156.0}) cv.Rect(static_cast<int>(x), 124 - 44, 9, 28, kDark);
      for (double x : {58.0, 82.0, 186.0}) turret(x, 6);
      break;
    case 43:  // submarine: low in the water, a conning tower and a deck gun
      cv.Poly({{40, 124}, {200, 124}, {224, 130}, {200, 134}, {48, 134}, {30, 130}}, kDark);
      cv.Rect(112, 124 - 16, 26, 16, kDark);
      cv.Rect(124, 124 - 28, 3, 12, kDark);
      cv.Line({80, 122}, {96, 118}, 3, kDark);
      break;
    case 44:  // cargo ship: holds, derricks and a funnel aft
      hull(92, 10, 20);
      for (double x : {44.0, 80.0, 116.0}) {
        cv.Rect(static_cast<int>(x), 124 - 30, 24, 10, Rgb(140, 100, 60));
        cv.Line({x - 2, 124 - 24}, {x + 10, 124 - 56}, 2, kDark);
      }
      cv.Rect(160, 124 - 50, 30, 30, kSteel);
      cv.Rect(196, 124 - 48, 10, 26, Rgb(150, 40, 30));
      break;
    default:  // amphibious ship: a flat well deck with its bow ramp down
      cv.Poly({{30, 124 - 12}, {200, 124 - 12}, {200, 124 + 8}, {38, 124 + 8}}, kSteel);
      cv.Line({200, 124 - 12}, {230, 124 + 4}, 5, kSteel);
      cv.Rect(40, 124 - 30, 26, 18, kSteel);
      for (int k = 0; k < 3; ++k) Tank(cv, 100 + k * 34, 124 - 12, 0.5, Rgb(70, 80, 55));
      break;
  }
  cv.Save(dir + "/" + std::to_string(type) + ".png");
}

void DrawUnitPictures(const std::string& gfx) {
  const std::string dir = gfx + "/Units images";
  // Makes 5 levels x (7 land + 3 air) = 50 pictures, plus 6 ship pictures below.
  for (int level = 1; level <= 5; ++level) {
    for (int type = 0; type <= 6; ++type) LandPicture(dir, type, level);
    for (int type = 20; type <= 22; ++type) AirPicture(dir, type, level);
  }
  for (int type = 40; type <= 45; ++type) ShipPicture(dir, type);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_skins <game data folder>\n");
    return 2;
  }
  const std::string gfx = std::string(argv[1]) + "/gfx";
  const std::string map = gfx + "/[MapSkin]Normal", units = gfx + "/[UnitsSkin]Counters";
  // Each save also creates its own folder. These calls only make sure both skin folders exist up
  // front.
  std::filesystem::create_directories(map);
  std::filesystem::create_directories(units);
  DrawTerrain(map);
  DrawOthers(map);
  DrawEyecandies(map);
  DrawUnits(units);
  DrawInfo(units);
  DrawOtherPictures(gfx);
  DrawUnitPictures(gfx);
  // Returns 0 whether or not every picture saved. Save reports each failure on stderr.
  return 0;
}
