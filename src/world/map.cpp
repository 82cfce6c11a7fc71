/*
 * Implements cMap's geometry, view and bookkeeping. This covers neighbour arithmetic on the
 * offset-column grid, screen-to-hex picking, and the scrolling and zoom animation that AnimateView
 * advances once per frame. It also fits the minimap rectangle and its view outline, keeps border
 * bits and the marked-hex list, and builds the front-node grid. A mutex-guarded registry of live
 * maps lets a bare sHex find the map whose vector holds it. View changes made off the main thread
 * are queued and replayed by ServeViewRequests at the start of AnimateView. A global scale, target
 * scale and zoom fraction shared with the drawing code drive the zoom.
 */
#include "world/map.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "platform/sys.h"
#include "shell/console_log.h"
#include "shell/settings.h"
#include "shell/skin_tables.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map_draw.h"
#include "world/map_draw_cache.h"
#include "world/unit.h"

void InitMapScaleFromSettings() {
  // A zoom of 0 or below would draw nothing: such a setting opens at scale 1.
  const float zoom = g_Settings.mapZoom > 0.0f ? g_Settings.mapZoom : 1.0f;
  // Setting the current and target scale together means AnimateView starts with no zoom animation.
  g_MapScale = g_MapTargetScale = zoom;
}

namespace {

// Errors that only a wrong call can cause: logged, then the process ends.
[[noreturn]] void ProgrammingError(const wchar_t* text) {
  LogF(L"ERROR: %s", text);
  // FatalExit is not expected to return, which is what lets this function be [[noreturn]].
  sys::FatalExit(1);
}

// Rounds toward negative infinity: FloorDiv(-1, 83) is -1, where -1/83 would give 0 and pick
// column 0 for a point left of the map.
int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

float ClampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

int ScreenW() { return g_Settings.resolutionX; }
int ScreenH() { return g_Settings.resolutionY; }

// -1 when no game exists, which matches none of the states compared in this file.
int GameState() { return g_Game ? g_Game->GetGameState() : -1; }

}  // namespace

namespace {

// Every live map, so that a hex finds the map it belongs to. The worker
// marks hexes while the main thread may build or drop a map.
std::mutex g_liveMapsMutex;
// Guarded by g_liveMapsMutex. The constructor and destructor add and remove under that lock, so
// MapHolding never sees a destroyed map.
std::vector<cMap*> g_liveMaps;

}  // namespace

// Each player place starts as (-1,-1). The map is registered last, after its fields are set.
cMap::cMap() {
  for (auto& p : playerDefinedPlaces) p = {-1, -1};
  viewTransform = sMatrix4::Scaling(1, 1, 1);
  minimapTransform = sMatrix4::Scaling(1, 1, 1);
  std::lock_guard<std::mutex> lock(g_liveMapsMutex);
  g_liveMaps.push_back(this);
}

cMap::~cMap() {
  // Only the game's map loads a minimap; a scratch map (a test's, a tool's)
  // has none to give back.
  if (minimapLoaded_) ReleaseMinimapPictures();
  std::lock_guard<std::mutex> lock(g_liveMapsMutex);
  std::erase(g_liveMaps, this);
}

// std::less and std::less_equal give a total order even for pointers into unrelated vectors, so
// testing foreign maps is well defined. The search is linear over the live maps.
cMap* cMap::MapHolding(const sHex* hex) {
  std::lock_guard<std::mutex> lock(g_liveMapsMutex);
  for (cMap* map : g_liveMaps) {
    if (map->hexes.empty()) continue;
    const sHex* first = map->hexes.data();
    if (std::less_equal<const sHex*>()(first, hex) && std::less<const sHex*>()(hex, first + map->hexes.size()))
      return map;
  }
  return nullptr;
}

// --- Geometry ---------------------------------------------------------------

sHex* cMap::GetHex(int x, int y) {
  if (hexes.empty()) return nullptr;
  // A coordinate outside the map returns the first hex, not null. Only an empty map gives null, so
  // callers that must reject outside points test IsInside themselves.
  if (!IsInside(x, y)) return &hexes[0];
  return &hexes[x + y * width];
}

// Returns direction plus one: from (2,3) to (2,2) gives 1 (north). A hex that is not adjacent,
// including the start hex itself, gives 0.
int cMap::GetDirectionCode(int x1, int y1, int x2, int y2) {
  for (int d = 0; d < 6; ++d) {
    HexCoord n = GetNeighbourCoords(x1, y1, d);
    if (n.first == x2 && n.second == y2) return d + 1;
  }
  return 0;
}

// If d is outside 0..5 the outputs are left untouched, so `initial` comes back as it was.
HexCoord cMap::GetNeighbourCoords(int x, int y, int d, HexCoord initial) {
  int nx = initial.first, ny = initial.second;
  GetNeighbourCoordsOut(x, y, d, nx, ny);
  return {nx, ny};
}

void cMap::GetNeighbourCoordsOut(int x, int y, int d, int& outX, int& outY) {
  // Even columns sit half a row lower, so an odd column's north-east neighbour is one row up,
  // while an even column's is on the same row. For example, (3,4) with d=1 gives (4,3), and (2,4)
  // gives (3,4).
  const bool odd = (x & 1) != 0;
  switch (d) {
    case 0: outX = x; outY = y - 1; break;
    case 1: outX = x + 1; outY = odd ? y - 1 : y; break;
    case 2: outX = x + 1; outY = odd ? y : y + 1; break;
    case 3: outX = x; outY = y + 1; break;
    case 4: outX = x - 1; outY = odd ? y : y + 1; break;
    case 5: outX = x - 1; outY = odd ? y - 1 : y; break;
    default: break;
  }
}

// Uses the same offsets as GetNeighbourCoordsOut but only tests them against the map's bounds.
bool cMap::HasNeighbour(int x, int y, int d) const {
  const bool odd = (x & 1) != 0;
  switch (d) {
    case 0: return y - 1 >= 0;
    case 1: return x + 1 < width && (!odd || y - 1 >= 0);
    case 2: return x + 1 < width && (odd || y + 1 < height);
    case 3: return y + 1 < height;
    case 4: return x - 1 >= 0 && (odd || y + 1 < height);
    case 5: return x - 1 >= 0 && (!odd || y - 1 >= 0);
    default: return false;
  }
}

sHex* cMap::GetNeighbourHex(int x, int y, int d) {
  if (d < 0 || d > 5) return nullptr;
  int nx = 0, ny = 0;
  GetNeighbourCoordsOut(x, y, d, nx, ny);
  if (!IsInside(nx, ny)) return nullptr;
  return &hexes[nx + ny * width];
}

// The corner of column x's sprite. Even columns get the extra 49 pixels.
void cMap::GetHexSpriteCorner(int x, int y, float& px, float& py) {
  px = static_cast<float>(kHexColumnStep * x);
  py = static_cast<float>(kHexRowStep * y + ((x & 1) ? 0 : kHexHalfRow));
}

bool cMap::PickHexAt(int px, int py, float viewX, float viewY, float scale, int screenW,
                     int screenH, int width, int height, int& outX, int& outY) {
  // Offsets from the screen's centre. The halves are taken on unsigned values, so an odd width
  // rounds down.
  const int rx = px - static_cast<int>(static_cast<unsigned>(screenW) / 2u);
  const int ry = py - static_cast<int>(static_cast<unsigned>(screenH) / 2u);
  // Floor, not truncation: points above or left of the map pick nothing.
  const int ax = static_cast<int>(std::floor(rx / scale + viewX - 30.0f));
  // The point is first placed in a rectangular strip 83 pixels wide. lx is its offset within that
  // strip.
  const int stepColumn = FloorDiv(ax, kHexColumnStep);
  const int lx = ax - stepColumn * kHexColumnStep;
  const bool stepEven = (stepColumn & 1) == 0;
  // Even strips are lowered by half a row before the row division, mirroring GetHexSpriteCorner.
  const int ay = static_cast<int>(std::floor(ry / scale + viewY - 36.0f)) - (stepEven ? kHexHalfRow : 0);
  int r = FloorDiv(ay, kHexRowStep);
  const int ly = ay - r * kHexRowStep;
  int c = stepColumn;
  // The slanted left edges: 49 / 24 is their steepness, compared exactly.
  if (lx < 24) {
    // The strip's left 24 pixels hold slanted edges of the previous column. At lx=0, ly=0 the test
    // gives 49·24 > 0, so the point belongs to column c-1, which in an odd strip is an even, lower
    // column, so the row drops by one as well.
    if (ly < 49 && (49 - ly) * 24 > 49 * lx) {
      --c;
      if (!stepEven) --r;
    } else if (ly > 49 && (ly - 49) * 24 > 49 * lx) {
      --c;
      if (stepEven) ++r;
    }
  }
  // Points before the first column or row, or past the last, pick nothing and leave outX and outY
  // untouched.
  if (c < 0 || r < 0 || c >= width || r >= height) return false;
  outX = c;
  outY = r;
  return true;
}

bool cMap::PickHex(int px, int py, int& outX, int& outY) const {
  return PickHexAt(px, py, viewX, viewY, g_MapScale, ScreenW(), ScreenH(), width, height, outX, outY);
}

void cMap::MapToScreen(float mapX, float mapY, float& screenX, float& screenY) const {
  // The inverse of picking without the hex offsets: map pixels are scaled around the view centre,
  // which sits at the middle of the screen.
  screenX = g_MapScale * (mapX - viewX) + static_cast<float>(static_cast<unsigned>(ScreenW()) / 2u);
  screenY = g_MapScale * (mapY - viewY) + static_cast<float>(static_cast<unsigned>(ScreenH()) / 2u);
}

// --- View -------------------------------------------------------------------

void cMap::SetWidth(int w) {
  width = w;
  // These limits hold until the first zoom step in AnimateView replaces them with scale-dependent
  // ones.
  scrollMinX = kHexColumnStep;
  scrollMaxX = kHexColumnStep * w;
  // 41.5 is half a column step. On a 1920-wide screen this gives (int)(46.3+2) = 48 columns at
  // scale 1.
  baseVisibleColumns = static_cast<int>(ScreenW() / 41.5f + 2.0f);
}

void cMap::SetHeight(int h) {
  height = h;
  scrollMinY = kHexColumnStep;
  scrollMaxY = kHexRowStep * h;
  baseVisibleRows = static_cast<int>(ScreenH() / 98.0f + 2.0f);
}

void cMap::RecomputeGridPosition() {
  viewColumn = static_cast<int>((viewX - 166.0f) / 83.0f);
  viewRow = static_cast<int>((viewY - 166.0f) / 98.0f);
  viewColumnRest = static_cast<int>(viewX) % 83;
  viewRowRest = static_cast<int>(viewY - 166.0f) % 98;
}

void cMap::ClampView() {
  viewX = ClampTo(viewX, static_cast<float>(scrollMinX), static_cast<float>(scrollMaxX));
  viewY = ClampTo(viewY, static_cast<float>(scrollMinY), static_cast<float>(scrollMaxY));
}

// Moves at once, with no animation: the target follows the view and both glides stop. The grid
// position and minimap outline are refreshed here rather than waiting for the next frame.
void cMap::JumpTo(float x, float y) {
  viewX = targetX = x;
  viewY = targetY = y;
  glideX_ = glideY_ = false;
  ClampView();
  RecomputeGridPosition();
  RecomputeMinimapOutline();
}

bool cMap::QueueViewRequest(const sViewRequest& request) {
  // Returns true when the request was queued, so only calls made off the main thread are deferred.
  // On the main thread the caller acts at once.
  if (sys::IsMainThread()) return false;
  std::lock_guard lk(viewRequestsMutex_);
  viewRequests_.push_back(request);
  return true;
}

void cMap::ServeViewRequests() {
  std::vector<sViewRequest> pending;
  {
    std::lock_guard lk(viewRequestsMutex_);
    // Swapping out the list keeps the lock only for the handover. Requests queued while these run
    // wait for the next call.
    pending.swap(viewRequests_);
    // Taken out of the queue but not yet carried out: still pending to
    // anyone who asks, or he would see the view rest at its old target.
    servingViewRequests_ = !pending.empty();
  }
  for (const sViewRequest& r : pending) {
    switch (r.kind) {
      // Replayed through the same public methods. On the main thread QueueViewRequest declines, so
      // they act instead of being queued again.
      case sViewRequest::kScrollBy: ScrollBy(r.a, r.b, r.factor); break;
      case sViewRequest::kScrollToPoint: ScrollToPoint(r.a, r.b, false); break;
      case sViewRequest::kCenterAtHex: GlideToHex(static_cast<int>(r.a), static_cast<int>(r.b)); break;
    }
  }
  servingViewRequests_ = false;
}

bool cMap::ViewRequestsPending() const {
  std::lock_guard lk(viewRequestsMutex_);
  return !viewRequests_.empty() || servingViewRequests_;
}

void cMap::ScrollBy(float dx, float dy, float factor) {
  if (QueueViewRequest({sViewRequest::kScrollBy, dx, dy, factor})) return;
  glideX_ = glideY_ = false;
  // The target moves by the given amount and stays within the scroll limits. Speed is the
  // remaining distance times `factor`, and each AnimateView step moves the view e·speed·50.
  targetX = ClampTo(targetX + dx, static_cast<float>(scrollMinX), static_cast<float>(scrollMaxX));
  targetY = ClampTo(targetY + dy, static_cast<float>(scrollMinY), static_cast<float>(scrollMaxY));
  speedX = (targetX - viewX) * factor;
  speedY = (targetY - viewY) * factor;
  // A small nonzero speed is raised to a minimum so that short scrolls still finish.
  if (speedX > 0 && speedX < 0.1f) speedX = 0.1f;
  else if (speedX < 0 && speedX > -0.1f) speedX = -0.1f;
  if (speedY > 0 && speedY < 0.1f) speedY = 0.005f;
  else if (speedY < 0 && speedY > -0.1f) speedY = -0.1f;
}

void cMap::ScrollToPoint(float x, float y, bool setState) {
  if (!QueueViewRequest({sViewRequest::kScrollToPoint, x, y, 1.0f})) {
    ScrollBy(x - viewX, y - viewY, 1.0f);
    // With glide on, the target stays put while the view approaches it. With glide off,
    // AnimateView moves the view one frame's step and then sets the target to where the view is,
    // which ends the scroll.
    glideX_ = glideY_ = true;
  }
  // The state change happens even when the scroll itself was queued. AnimateView later turns state
  // 12 into 7 once the view reaches its target.
  if (setState && g_Game) g_Game->SetGameState(12);
}

void cMap::CenterAtHex(int x, int y) {
  if (!IsInside(x, y)) {
    LogLine(text::Format(TextBase().GetText("warning:_attempt_to_center_map_on_hex_(%i,%i)_which_is_out_of_range!"), x, y));
    return;
  }
  LogLine(L"CenterAtHex");
  // Logged on the calling thread before any queuing, so a queued centring also leaves its line.
  if (QueueViewRequest({sViewRequest::kCenterAtHex, static_cast<float>(x), static_cast<float>(y), 1.0f})) return;
  GlideToHex(x, y);
}

void cMap::GlideToHex(int x, int y) {
  // Computed from the target, not the view, so a glide started during another glide aims at the
  // hex itself. For example, with target (830,490), hex (12,7) adds (166,196).
  ScrollBy(static_cast<float>(kHexColumnStep * x) - targetX, static_cast<float>(kHexRowStep * y) - targetY, 1.0f);
  glideX_ = glideY_ = true;
}

void cMap::CenterAtMinimapCursor(int cursorX, int cursorY) {
  // Before FitMinimap has run, the rectangle has no size and a click does nothing.
  if (minimapRect[2] <= 0 || minimapRect[3] <= 0) return;
  // Floored, as the map picks: a point off the minimap is no hex, and the
  // view stays where it is.
  const int c = static_cast<int>(std::floor(static_cast<float>(cursorX - minimapRect[0]) / minimapRect[2] * width));
  const int r = static_cast<int>(std::floor(static_cast<float>(cursorY - minimapRect[1]) / minimapRect[3] * height));
  if (IsInside(c, r)) CenterAtHex(c, r);
}

void cMap::ChangeZoom(int delta, float cursorDx, float cursorDy) {
  float f = g_MapZoomFraction;
  // Each wheel notch moves the fraction by 0.05 above 0.75 and by 0.01 below it. Fraction 0 gives
  // scale 1, and fraction 1 fits the whole map width on screen.
  f = f >= 0.75f ? f - delta * 0.05f : f - delta * 0.01f;
  g_MapZoomFraction = ClampTo(f, 0.0f, 1.0f);
  const float w = static_cast<float>(ScreenW());
  const float oldTarget = g_MapTargetScale;
  // Example: a 1600-wide screen and a 100-column map (8300 px) at fraction 0.5 give
  // 1600/(1600+6700·0.5) ≈ 0.323.
  g_MapTargetScale = w / (w + (width * 83.0f - w) * g_MapZoomFraction);
  if (g_MapTargetScale != oldTarget) NoteMapZoomInput();
  const int state = GameState();
  // In states 7 and 8 the zoom keeps the point under the cursor fixed. The shift is the cursor
  // offset measured in map pixels before the change minus after it. In every other state, pending
  // shifts are dropped.
  if (state == 7 || state == 8) {
    zoomShiftX += cursorDx / oldTarget - cursorDx / g_MapTargetScale;
    zoomShiftY += cursorDy / oldTarget - cursorDy / g_MapTargetScale;
  } else {
    zoomShiftX = zoomShiftY = 0;
  }
}

// The inverse of the ChangeZoom formula. The fraction is clamped and the scale recomputed from it,
// so the target becomes one the wheel can reach. A map narrower than the screen gives fraction 0
// and scale 1.
void cMap::FitZoomFractionToTarget() {
  const float w = static_cast<float>(ScreenW());
  const float span = width * 83.0f - w;
  float f = 0.0f;
  if (span > 0.0f && g_MapTargetScale > 0.0f) f = (w / g_MapTargetScale - w) / span;
  g_MapZoomFraction = ClampTo(f, 0.0f, 1.0f);
  g_MapTargetScale = w / (w + span * g_MapZoomFraction);
}

bool cMap::AnimateView(float e, const sMapDrag* drag) {
  // Queued requests run first, so their movement is part of this frame.
  ServeViewRequests();
  bool changed = false, zoomChanged = false, click = false;
  if (g_MapScale != g_MapTargetScale) {
    // The scale moves at most 50·e toward its target. c is the share of the remaining difference
    // covered, and the same share of the zoom shift is applied, so the shift runs out when the
    // scale arrives. From 1 to 0.5 with e=0.005, the step is 0.25, so c=0.5.
    const float step = 50.0f * e;
    const float diff = g_MapScale - g_MapTargetScale;
    const float change = diff > step ? -step : (diff < -step ? step : -diff);
    g_MapScale += change;
    const float c = std::fabs(change / diff);
    viewY += c * zoomShiftY;
    zoomShiftY -= c * zoomShiftY;
    viewX += c * zoomShiftX;
    zoomShiftX -= c * zoomShiftX;
    changed = zoomChanged = true;
  }
  if (drag) {
    // Holding Ctrl doubles the drag distance.
    const float k = drag->ctrlHeld ? 2.0f : 1.0f;
    // During a drag the target keeps the view from the drag's start. The view is that point minus
    // the drag in map pixels, and a release makes it the new target.
    viewX = targetX - drag->dx * k / g_MapScale;
    viewY = targetY - drag->dy * k / g_MapScale;
    speedX = speedY = 0;
    zoomShiftX = zoomShiftY = 0;
    glideX_ = glideY_ = false;
    ClampView();
    if (drag->released) {
      targetX = viewX;
      targetY = viewY;
      const int state = GameState();
      // A release within 9 pixels in states 7 or 8 counts as a click, not a drag. This function's
      // return value reports it.
      click = std::abs(drag->dx) <= 9 && std::abs(drag->dy) <= 9 && (state == 7 || state == 8);
    }
    RecomputeGridPosition();
    changed = true;
  } else {
    auto axis = [&](float& view, float& target, float& speed, float& shift, bool& glide) {
      const float d = target - view;
      const float s = e * speed * 50.0f;
      if (d == 0) return;
      // When the remaining distance is within one step, the view snaps to the target and that
      // axis's speed, shift and glide are reset.
      if ((0 < d && d < s) || (s < d && d < 0)) {
        view = target;
        speed = 0;
        shift = 0;
        glide = false;
      } else {
        view += s;
        if (!glide) target = view;
      }
      changed = true;
    };
    axis(viewX, targetX, speedX, zoomShiftX, glideX_);
    axis(viewY, targetY, speedY, zoomShiftY, glideY_);
  }
  // Arriving at the target ends the scroll-driven states: 12 returns to 7 and 13 to 3.
  if (targetX == viewX && targetY == viewY && g_Game) {
    const int state = g_Game->GetGameState();
    if (state == 12) g_Game->SetGameState(7);
    else if (state == 13) g_Game->SetGameState(3);
  }
  if (changed) {
    RecomputeGridPosition();
    RecomputeMinimapOutline();
  }
  if (zoomChanged) {
    const float s = g_MapScale;
    const float w = static_cast<float>(ScreenW()), h = static_cast<float>(ScreenH());
    // The visible span grows as the scale shrinks. At scale 0.5, 48 base columns become 98.
    visibleColumns = static_cast<int>(1.0f / s * baseVisibleColumns + 2.0f);
    visibleRows = static_cast<int>(1.0f / s * baseVisibleRows + 2.0f);
    // The view may go five hexes past the map's edges. If at this scale the map is smaller than
    // the screen, the minimum exceeds the maximum, and both collapse to their midpoint, pinning
    // the view there.
    scrollMaxX = static_cast<int>((width + 5) * 83.0f - w / (2.0f * s));
    scrollMaxY = static_cast<int>((height + 5) * 98.0f - h / (2.0f * s));
    scrollMinX = static_cast<int>(w / (2.0f * s) - 415.0f);
    scrollMinY = static_cast<int>(h / (2.0f * s) - 490.0f);
    if (scrollMinX > scrollMaxX) scrollMinX = scrollMaxX = (scrollMinX + scrollMaxX) / 2;
    if (scrollMinY > scrollMaxY) scrollMinY = scrollMaxY = (scrollMinY + scrollMaxY) / 2;
    viewTransform = sMatrix4::Scaling(s, s, 1.0f);
    // Counters and cities show what suits the new size.
    SelectUnitSpriteSetsAt(g_MapScale);
    SelectCitySpriteSetAt(g_MapScale);
  }
  return click;
}

void cMap::RecomputeMinimapOutline() {
  if (width <= 0 || height <= 0) return;
  const float c = static_cast<float>(minimapRect[2]), d = static_cast<float>(minimapRect[3]);
  const float l = static_cast<float>(minimapRect[0]), t = static_cast<float>(minimapRect[1]);
  const float w = static_cast<float>(ScreenW()), h = static_cast<float>(ScreenH());
  const float s = g_MapScale;
  // Half the outline's size: the visible share of the map's pixels times the minimap rectangle's
  // size, halved.
  const float hx = c * w / s / (width * 83.0f) * 0.5f;
  const float hy = d * h / s / (height * 98.0f) * 0.5f;
  // The outline is centred on the view's grid column and row, then clamped to the rectangle.
  float left = static_cast<float>(viewColumn + 1) / width * c + l - hx;
  float right = left + 2 * hx;
  float top = static_cast<float>(viewRow + 1) / height * d + t - hy;
  float bottom = top + 2 * hy;
  left = ClampTo(left, l, l + c);
  right = ClampTo(right, l, l + c);
  top = ClampTo(top, t, t + d);
  bottom = ClampTo(bottom, t, t + d);
  const float pts[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  // Five points, the last repeating the first, so the outline closes when drawn as a line strip.
  std::copy(&pts[0][0], &pts[0][0] + 10, &minimapViewOutline[0][0]);
}

void cMap::FitMinimap(int pw, int ph, int panelLeft, int panelTop, int panelWidth, int panelHeight) {
  if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0 || panelWidth <= 0 || panelHeight <= 0) {
    LogF(L"ERROR: cannot fit a %ix%i minimap picture to a %ix%i map", pw, ph, width, height);
    return;
  }
  const float a = static_cast<float>(width) / static_cast<float>(height);
  if (a > 1.0f) {
    // The map's longer side fills the picture: a 100×50 map on a 200×200 picture becomes 200×100.
    minimapWidth = pw;
    minimapHeight = static_cast<int>(static_cast<float>(height) / static_cast<float>(width) * pw);
  } else {
    minimapWidth = static_cast<int>(a * ph);
    minimapHeight = ph;
  }
  if (minimapWidth <= 0 || minimapHeight <= 0) {
    LogF(L"ERROR: the minimap picture is too small for a %ix%i map", width, height);
    return;
  }
  // The fitted picture is scaled to the panel's limiting side and centred along the other. In the
  // 200×100 example, a 300×300 panel gives scale 1.5 and a rect of 300×150 placed 75 below the
  // panel's top.
  if (a > static_cast<float>(panelWidth) / static_cast<float>(panelHeight)) {
    minimapScale = static_cast<float>(panelWidth) / minimapWidth;
    minimapRect[0] = panelLeft;
    minimapRect[1] = static_cast<int>((panelHeight - minimapHeight * minimapScale) * 0.5f + panelTop);
    minimapRect[2] = panelWidth;
    minimapRect[3] = static_cast<int>(minimapHeight * minimapScale);
  } else {
    minimapScale = static_cast<float>(panelHeight) / minimapHeight;
    minimapRect[0] = static_cast<int>((panelWidth - minimapScale * minimapWidth) * 0.5f + panelLeft);
    minimapRect[1] = panelTop;
    minimapRect[2] = static_cast<int>(minimapWidth * minimapScale);
    minimapRect[3] = panelHeight;
  }
  minimapTransform = sMatrix4::Scaling(minimapScale, minimapScale, 1.0f);
  // The rectangle's corner in unscaled picture pixels.
  minimapOriginX = static_cast<int>(minimapRect[0] / minimapScale);
  minimapOriginY = static_cast<int>(minimapRect[1] / minimapScale);
}

HexCoord cMap::GetPlayerDefinedPlace(int index) const {
  // An out-of-range index falls back to the nearest end, slot 0 or 9.
  return playerDefinedPlaces[std::clamp(index, 0, 9)];
}

// Returns the slot actually written, which differs from `index` when the index was clamped.
int cMap::SetPlayerDefinedPlace(int index, int x, int y) {
  const int slot = std::clamp(index, 0, 9);
  playerDefinedPlaces[slot] = {x, y};
  return slot;
}

// --- A hex's own changes -----------------------------------------------------

void cMap::SetHexController(sHex& hex, int id) {
  hex.controller = static_cast<uint8_t>(id);
  // An atomic flag, so another thread can see that ownership changed.
  ownershipChanged_.store(true);
  UpdateHexBorders(hex);
  // Each hex keeps border bits only for its sides 1–3. The neighbours to the north, south-west and
  // north-west hold the bits for the sides they share with this hex, so they are redone too.
  for (int d : {0, 4, 5}) {
    if (sHex* n = GetNeighbourHex(hex.x, hex.y, d)) UpdateHexBorders(*n);
  }
}

void cMap::SetHexOwner(sHex& hex, int id) {
  hex.owner = static_cast<uint8_t>(id);
  ownershipChanged_.store(true);
  UpdateHexBorders(hex);
  for (int d : {0, 4, 5}) {
    if (sHex* n = GetNeighbourHex(hex.x, hex.y, d)) UpdateHexBorders(*n);
  }
}

void cMap::UpdateHexBorders(sHex& hex) {
  // Water hexes keep their bits. Their sea-zone borders come from ComputeSeaZoneBorders.
  if (!hex.IsLand()) return;
  for (int s = 1; s <= 3; ++s) {
    const sHex* n = HasNeighbour(hex.x, hex.y, s) ? GetNeighbourHex(hex.x, hex.y, s) : nullptr;
    if (!n) continue;
    const uint16_t ownerBit = static_cast<uint16_t>(kBorderOwnerSide1 << (s - 1));
    const uint16_t controllerBit = static_cast<uint16_t>(kBorderControllerSide1 << (s - 1));
    // Side s uses bit s-1 of each group (owner 0x1–0x4, controller 0x8–0x20). A water neighbour
    // clears both bits, because a coast is not drawn as a border.
    if (n->IsLand() && n->owner != hex.owner) hex.borders |= ownerBit;
    else hex.borders &= static_cast<uint16_t>(~ownerBit);
    if (n->IsLand() && n->controller != hex.controller) hex.borders |= controllerBit;
    else hex.borders &= static_cast<uint16_t>(~controllerBit);
  }
}

void cMap::SetHexMark(sHex& hex, int32_t mask, int32_t value) {
  // The global mark is set without listing, so it must not keep a hex with
  // a new mark off the list (that mark could then never be cleared).
  if ((hex.markBits & ~kMarkGlobal) == 0) AddMarkedHex(&hex);
  hex.markBits |= mask;
  hex.markValue = value;
}

void cMap::ClearHexMark(sHex& hex, int32_t mask, bool removeFromList) {
  // ClearMarks passes false and prunes the list afterwards, since erasing during its loop would
  // invalidate the iteration.
  if (removeFromList) RemoveMarkedHex(&hex);
  hex.markBits &= ~mask;
  hex.markValue = -1;
}

// --- Marks --------------------------------------------------------------------

void cMap::AddMarkedHex(sHex* hex) { markedHexes.push_back(hex); }

void cMap::RemoveMarkedHex(sHex* hex) {
  // Removes only the first matching entry.
  auto it = std::find(markedHexes.begin(), markedHexes.end(), hex);
  if (it != markedHexes.end()) markedHexes.erase(it);
}

void cMap::ClearMarks(int32_t mask, bool wholeMap) {
  for (sHex* hex : markedHexes) {
    if (hex->markBits & mask) ClearHexMark(*hex, mask, false);
  }
  // A hex left with only the global mark is no longer listed: that mark is
  // kept on the hexes themselves.
  std::erase_if(markedHexes, [](const sHex* hex) { return (hex->markBits & ~kMarkGlobal) == 0; });
  if (wholeMap) {
    // The global bit is cleared on every hex, listed or not, because it never depended on the
    // list.
    for (sHex& hex : hexes) hex.markBits &= ~kMarkGlobal;
  }
}

void cMap::MarkSeaZoneHexes(int seaNodeId, int32_t mask, bool withReachableZones) {
  const cSeaGraph* graph = g_Game ? &g_Game->seaGraph : nullptr;
  // The acting country's id, or 0 when the game has no controller country.
  const int acting = g_Game && g_Game->controller.country ? g_Game->controller.country->id : 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      sHex& hex = hexes[x + y * width];
      if (hex.IsLand()) continue;
      // Water of the zone gets the given mask. Other zones' water gets the reachable bit when a
      // usable edge joins it to this zone. Both set value -1.
      if (hex.seaNode == seaNodeId) {
        SetHexMark(hex, mask, -1);
      } else if (withReachableZones && graph && hex.seaNode != 0 && graph->HasUsableEdge(hex.seaNode, seaNodeId, acting))
        SetHexMark(hex, kMarkReachableSeaZones, -1);
    }
  }
}

// --- Queries ------------------------------------------------------------------

bool cMap::IsEnemyUnitInOrNextTo(int countryId, int x, int y) {
  if (!g_Game || !IsInside(x, y)) return false;
  auto enemyOn = [&](const sHex* hex) {
    return hex && hex->unit && g_Game->relations.IsAtWar(countryId, hex->unit->country);
  };
  // Checks the hex itself and all six neighbours. A neighbour off the map comes back null and is
  // skipped.
  if (enemyOn(GetHex(x, y))) return true;
  for (int d = 0; d < 6; ++d) {
    if (enemyOn(GetNeighbourHex(x, y, d))) return true;
  }
  return false;
}

const std::vector<HexCoord>& cMap::GetCoastalHexes(int seaNodeId) const {
  // A static empty list lets an unknown sea node get a valid reference.
  static const std::vector<HexCoord> none;
  auto it = coastalHexes.find(seaNodeId);
  return it == coastalHexes.end() ? none : it->second;
}

// --- Scratch grids --------------------------------------------------------------

void cMap::AllocateGridBytes() {
  if (width <= 0 || height <= 0) {
    // Only a map being loaded meets this: its loading ends like any other.
    LogLine(L"ERROR: Error, map can't have width nor heigth = 0");
    // FatalLoadExit ends the process, so the grid is never sized with zero.
    tables::FatalLoadExit();
  }
  // One byte per hex, in the same x + y·width order as `hexes`.
  gridBytes.assign(static_cast<size_t>(width) * height, 0);
}

void cMap::ClearGridBytes() { std::fill(gridBytes.begin(), gridBytes.end(), 0); }

const std::vector<HexCoord>& cMap::GetFrontNodes(int spacing) {
  // ProgrammingError ends the process, so the caching below never sees a spacing of 2 or less.
  if (spacing <= 2) ProgrammingError(L"Blad! Pozadana odleglosc wezlow frontowych musi byc wieksza od 2");
  // Cached by spacing: a repeated call with the same spacing returns the earlier list, which
  // reflects the hexes as they were when it was built.
  if (spacing != frontSpacing) {
    BuildFrontNodes(spacing);
    frontSpacing = spacing;
  }
  return frontNodes;
}

void cMap::BuildFrontNodes(int d) {
  ClearGridBytes();
  frontNodes.clear();
  int k = 0;
  // Takes every d-th column and shifts alternate ones down by half the spacing. With d=4, column 0
  // uses rows 0,4,8… and column 4 uses rows 2,6,10….
  for (int x = 0; x < width; x += d, ++k) {
    for (int y = (k % 2 == 0) ? 0 : (d + 1) / 2; y < height; y += d) {
      const sHex& hex = hexes[x + y * width];
      // Only controlled land becomes a node.
      if (hex.IsLand() && hex.controller != 0) frontNodes.emplace_back(x, y);
    }
  }
}

HexCoord cMap::GetFrontNodeNeighbour(int x, int y, int direction) const {
  // GetFrontNodes must have run first, since it is what sets the spacing.
  if (frontSpacing == -1) ProgrammingError(L"Error, nieustawiona odlegloscWezlowFrontowych");
  const int d = frontSpacing;
  const bool odd = (x & 1) != 0;
  // The diagonal jumps split d rows unevenly according to the column's parity. With d=3, an odd
  // column goes up 2 and down 1, and an even column goes up 1 and down 2.
  const int up = odd ? (d + 1) / 2 : d / 2;
  const int down = odd ? d / 2 : (d + 1) / 2;
  switch (direction) {
    case 0: return {x, y - d};
    case 1: return {x + d, y - up};
    case 2: return {x + d, y + down};
    case 3: return {x, y + d};
    case 4: return {x - d, y + down};
    case 5: return {x - d, y - up};
    // ProgrammingError never returns, so this switch needs no return after it.
    default: ProgrammingError(L"Error, dopuszczalne wartosci parametru kierunek od 0 do 5");
  }
}

void cMap::ComputeSeaZoneBorders() {
  // Owner and controller borders are redone for every hex first. The loop below then sets only the
  // sea-zone bits.
  for (sHex& hex : hexes) UpdateHexBorders(hex);
  const cSeaGraph* graph = g_Game ? &g_Game->seaGraph : nullptr;
  auto pureSeaZone = [&](int id) {
    const sWezelGrafuMorz* node = graph ? graph->GetNode(id) : nullptr;
    // A node counts only when the sea graph has it and marks it as a sea zone.
    return node && node->isSeaZone != 0;
  };
  for (sHex& hex : hexes) {
    if (hex.IsLand()) continue;
    // Water of a port is drawn without zone borders.
    if (hex.seaNode != 0 && !pureSeaZone(hex.seaNode)) continue;
    for (int s = 1; s <= 3; ++s) {
      const sHex* n = GetNeighbourHex(hex.x, hex.y, s);
      if (!n) continue;
      const uint16_t bit = static_cast<uint16_t>(kBorderSeaZoneSide1 << (s - 1));
      // Water with sea node 0 is not skipped above and is compared like zone water. A bit is set
      // only toward water of a different pure sea zone.
      if (!n->IsLand() && pureSeaZone(n->seaNode) && n->seaNode != hex.seaNode) hex.borders |= bit;
      else hex.borders &= static_cast<uint16_t>(~bit);
    }
  }
}

void cMap::BuildCoastalHexLists() {
  coastalHexes.clear();
  for (const sHex& hex : hexes) {
    // Hexes are listed in vector order, row by row, under each land hex's sea node.
    if (hex.IsLand() && hex.seaNode != 0) coastalHexes[hex.seaNode].emplace_back(hex.x, hex.y);
  }
}
