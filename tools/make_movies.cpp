// Makes the demo's intro and credits movies:
//   make_movies <game data folder>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media_encode.h"
#include "synth.h"

using namespace synth;

namespace {

// Frames are 320 x 240 at 25 frames a second, so each movie's frame count is its length in seconds
// times kFps. The audio rate passed to WriteMovie must match the rate Sting renders at.
constexpr int kW = 320, kH = 240, kFps = 25, kRate = 22050;

struct Rgb {
  uint8_t r, g, b;
};

// A 5 x 7 block font for the titles.
const char* Glyph(char c) {
  // Returns a 5 x 7 bitmap read row by row, five characters to a row, where '#' marks a lit cell.
  // Any character without a case returns nullptr, and Text then leaves a blank cell of the same
  // width.
  switch (c) {
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'B': return "#### #   ##   ##### #   ##   ##### ";
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'F': return "######    #    #### #    #    #    ";
    case 'G': return " ### #   ##    # ####   ##   # ### ";
    case 'H': return "#   ##   ##   #######   ##   ##   #";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'K': return "#   ##  # # #  ##   # #  #  # #   #";
    case 'L': return "#    #    #    #    #    #    #####";
    case 'M': return "#   ### ### # ##   ##   ##   ##   #";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'S': return " #####    #     ###     #    ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    case 'V': return "#   ##   ##   ##   ##   # # #   #  ";
    case 'W': return "#   ##   ##   ## # ## # ### ###   #";
    case 'Y': return "#   ##   # # #   #    #    #    #  ";
    case '1': return "  #   ##    #    #    #    #   ### ";
    case '3': return "####     #    # ###     #    ##### ";
    case '4': return "   #   ##  # # #  # #####   #    # ";
    case '5': return "######    ####     #    ##   # ### ";
    case '9': return " ### #   ##   # ####    #   #  ##  ";
    case '-': return "               #####               ";
    default: return nullptr;
  }
}

// Draws into a caller-owned RGB buffer of kW x kH pixels at 3 bytes each. It does not own or
// allocate the buffer, so px must stay valid while any method runs.
struct Canvas {
  uint8_t* px;
  void Set(int x, int y, Rgb c) {
    // Clips silently, so shapes that run off the frame, such as the sliding shape in Intro3, need
    // no bounds checks of their own.
    if (x < 0 || y < 0 || x >= kW || y >= kH) return;
    // Row-major, 3 bytes per pixel: for example, (10, 2) lands at byte (2 * 320 + 10) * 3 = 1950.
    uint8_t* p = px + (y * kW + x) * 3;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
  }
  void Fill(Rgb c) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) Set(x, y, c);
  }
  void Rect(int x0, int y0, int w, int h, Rgb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) Set(x, y, c);
  }
  void Disc(double cx, double cy, double r, Rgb c) {
    // Tests integer pixel coordinates against the circle. The scan starts at the truncated cx - r,
    // and Set drops any pixels outside the frame.
    for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
      for (int x = static_cast<int>(cx - r); x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
  }
  // A flat-topped hexagon outline.
  void Hex(double cx, double cy, double r, Rgb c) {
    // Vertices sit at angles 0, 60, ... 300 degrees, and angle 0 points right, so the top and
    // bottom edges are flat. Each edge is plotted as 41 points interpolated between its two
    // vertices. At r = 24 the points are 0.6 px apart.
    for (int i = 0; i < 6; ++i) {
      double a0 = kPi / 3 * i, a1 = kPi / 3 * (i + 1);
      for (int k = 0; k <= 40; ++k) {
        double t = k / 40.0;
        double x = cx + r * ((1 - t) * std::cos(a0) + t * std::cos(a1));
        double y = cy + r * ((1 - t) * std::sin(a0) + t * std::sin(a1));
        Set(static_cast<int>(x), static_cast<int>(y), c);
      }
    }
  }
  // Each glyph takes 5 cells plus a 1-cell gap, so width is 6 * scale per character less the
  // trailing gap. For example, 8 characters at scale 5 give 240 - 5 = 235 px.
  int TextWidth(const std::string& s, int scale) const { return static_cast<int>(s.size()) * 6 * scale - scale; }
  void Text(const std::string& s, int x, int y, int scale, Rgb c) {
    for (char ch : s) {
      if (const char* g = Glyph(ch)) {
        size_t n = std::strlen(g);
        for (size_t i = 0; i < n; ++i)
          if (g[i] == '#') Rect(x + static_cast<int>(i % 5) * scale, y + static_cast<int>(i / 5) * scale, scale, scale, c);
      }
      // Advances even for characters without a glyph, so spaces and unknown characters keep their
      // width.
      x += 6 * scale;
    }
  }
  // Centring uses integer division: 235 px of text gives x = (320 - 235) / 2 = 42.
  void Centred(const std::string& s, int y, int scale, Rgb c) { Text(s, (kW - TextWidth(s, scale)) / 2, y, scale, c); }
};

std::vector<int16_t> Sting(double seconds, int root) {
  // Triangle drone 12 steps below root for the whole length. Over it, four square-wave notes at
  // offsets 0, 4, 7 and 12 from root start 0.3 s in, 0.25 s apart, and each lasts to the end.
  Buffer b(kRate, seconds);
  Tone(b, 0, seconds, Wave::Triangle, Midi(root - 12), Midi(root - 12), 0.3, 0.3);
  const int steps[] = {0, 4, 7, 12};
  for (int i = 0; i < 4; ++i) Tone(b, 0.3 + i * 0.25, seconds - 0.3 - i * 0.25, Wave::Square, Midi(root + steps[i]), Midi(root + steps[i]), 0.2, 0.02, 0.8);
  return ToPcm(b, 0.6);
}

bool Intro(const std::string& path) {
  int frames = 3 * kFps;
  // The lambda draws frame f into px, with t = f / kFps seconds. Each frame clears the whole
  // canvas first, so no drawing carries over between frames.
  return media::WriteMovie(path, kW, kH, kFps, frames, [&](int f, uint8_t* px) {
    Canvas c{px};
    double t = static_cast<double>(f) / kFps;
    c.Fill({12, 20, 40});
    // Six discs travel an ellipse of radii 120 x 80 at 2 radians a second, spaced one radian apart
    // in phase.
    for (int i = 0; i < 6; ++i) c.Disc(kW / 2 + std::cos(t * 2 + i) * 120, kH / 2 + std::sin(t * 2 + i) * 80, 8, {200, 160, 40});
    // The title fades in over the first second and then holds: at t = 0.5, level = 127.
    int level = static_cast<int>(std::min(1.0, t) * 255);
    c.Centred("CORVANEL", 95, 5, {static_cast<uint8_t>(level), static_cast<uint8_t>(level), static_cast<uint8_t>(level)});
    c.Centred("1939 - 1945", 150, 2, {200, 160, 40});
  }, Sting(3.0, 60), kRate);
}

bool Intro2(const std::string& path) {
  int frames = 2 * kFps;
  return media::WriteMovie(path, kW, kH, kFps, frames, [&](int f, uint8_t* px) {
    Canvas c{px};
    double t = static_cast<double>(f) / kFps;
    c.Fill({30, 45, 25});
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 9; ++col)
        c.Hex(20 + col * 36 + std::fmod(t * 30, 36), 20 + row * 42 + (col % 2) * 21, 24, {90, 120, 70});
    c.Rect(0, 95, kW, 50, {20, 30, 15});
    c.Centred("GRAND STRATEGY", 108, 3, {230, 220, 180});
  }, Sting(2.0, 55), kRate);
}

bool Intro3(const std::string& path) {
  int frames = 2 * kFps;
  return media::WriteMovie(path, kW, kH, kFps, frames, [&](int f, uint8_t* px) {
    Canvas c{px};
    double t = static_cast<double>(f) / kFps;
    c.Fill({60, 20, 20});
    // Moves right at 200 px a second from x = -60. The last frame, f = 49, puts x at 332, past the
    // right edge, where Set clips it.
    int x = static_cast<int>(-60 + t * 200);
    c.Rect(x, 150, 50, 18, {120, 120, 90});
    c.Rect(x + 15, 140, 20, 10, {120, 120, 90});
    c.Rect(x + 35, 143, 25, 4, {120, 120, 90});
    c.Centred("TURN BY TURN", 70, 3, {240, 230, 200});
  }, Sting(2.0, 62), kRate);
}

bool Credits(const std::string& path) {
  // Empty strings draw nothing but still take a 22 px line, giving blank spacing between groups.
  const char* lines[] = {"CREDITS", "", "DESIGN", "THE CORVANEL TEAM", "", "CODE", "THE CORVANEL TEAM", "",
                         "ART AND SOUND", "MADE BY OUR OWN TOOLS", "", "THANK YOU FOR PLAYING"};
  int frames = 6 * kFps;
  return media::WriteMovie(path, kW, kH, kFps, frames, [&](int f, uint8_t* px) {
    Canvas c{px};
    c.Fill({10, 10, 10});
    // The block starts at the bottom edge and rises 3 px a frame. At the last frame, f = 149, y0 =
    // -207, so the final line sits at -207 + 11 * 22 = 35.
    int y0 = kH - f * 3;
    int y = y0;
    for (const char* l : lines) {
      c.Centred(l, y, 2, {220, 210, 170});
      y += 22;
    }
  }, {}, kRate);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_movies <game data folder>\n");
    return 2;
  }
  std::string data = argv[1];
  bool ok = Intro(data + "/intro.avi");
  // Each writer is called before the && test, so every movie is still attempted after a failure,
  // and ok ends false if any one fails.
  ok = Intro2(data + "/intro2.avi") && ok;
  ok = Intro3(data + "/intro3.avi") && ok;
  ok = Credits(data + "/credits.avi") && ok;
  if (!ok) std::fprintf(stderr, "make_movies: a movie could not be written\n");
  // Exits 2 on a usage error, 1 if any movie failed, and 0 otherwise.
  return ok ? 0 : 1;
}
