// The map's still layers (terrain, rivers, overlays, weather, borders, grid,
// cities, decorations) kept as one picture between frames: painted whole
// when the zoom or the settings change, moved with the view when it scrolls
// (painting only what came into view), and painted only in the cells of the
// hexes whose look changed otherwise; units, marks, ships, the moving unit
// and labels are drawn over it each frame in the same depth order. What each
// hex around the view draws is kept apart from where the view stands, so a
// scroll moves it rather than drawing the hex again.
#pragma once

#include <cstdint>
#include <vector>

class cJednostka;
struct SpriteQuad;

// One frame's walk over the map.
struct sMapWalk {
  float scale = 1.0f;
  float ox = 0, oy = 0;  // map pixels of the origin, before the scale
  float tx = 0, ty = 0;  // the origin on the screen, in whole pixels
  int screenW = 0, screenH = 0;
  int mode = 0;
  int phase = 0;
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;  // columns and rows visited, ends excluded
  // The columns and rows whose quads may reach the screen, ends excluded;
  // the view's own bounds (viewColumn, visibleColumns) may cut the walk
  // shorter.
  int reachC0 = 0, reachC1 = 0, reachR0 = 0, reachR1 = 0;
};

// What the picture's signature needs of a unit: whether it is shown, and
// its hex (column in the high half); in map_draw.cpp.
bool IsUnitShown(const cJednostka* unit);
uint64_t UnitPlace(const cJednostka* unit);

// Some pixel of the quad lies on the screen.
bool QuadOnScreen(const SpriteQuad& q, const sMapWalk& w);
// Scratch space for the quads of one hex.
std::vector<SpriteQuad>& EdgeScratch();

// On by default; off draws every frame in full (what the cache must equal)
// and keeps the picture for when it is on again.
void SetMapDrawCache(bool on);
// How often the cached picture was painted whole since the start, and how
// often only the cells of some changed hexes.
uint64_t MapDrawCacheRepaints();
uint64_t MapDrawCachePartialRepaints();
// Forgets the cached picture (a new skin, a device gone) and a turn of the
// zoom.
void ReleaseMapDrawCache();
// The player turned the zoom: for a moment the last picture may stand in,
// stretched, for one painted at the new scale.
void NoteMapZoomInput();
