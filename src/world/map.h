// The map of one game: the hexes, the view onto them, the minimap geometry,
// the marked hexes and the scratch grids of the computer opponent.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gfx_types.h"
#include "shell/settings.h"
#include "world/decorations.h"
#include "world/hex.h"

// The view's scale now, the scale it eases toward and the zoom fraction
// (shell/settings.h) start from the settings (MapDisplay/Zoom) once the
// settings are read, so a game opens at the zoom the last one was left at.
void InitMapScaleFromSettings();

// The cursor's drag of the map for one frame, in screen pixels.
struct sMapDrag {
  int dx = 0;
  int dy = 0;
  bool ctrlHeld = false;
  bool released = false;
};

using HexCoord = std::pair<int32_t, int32_t>;

struct sMapWalk;

// The widest and highest map: hexes keep their column and row in 16 signed bits.
inline constexpr int kMaxMapSide = 32767;

class cMap {
public:
  // An empty map without hexes.
  cMap();
  // Loads "map.hxm" from the game folder; `folderPattern` holds one "%s" for
  // the file name. A file that cannot be used ends the process.
  explicit cMap(std::wstring_view folderPattern);
  ~cMap();
  cMap(const cMap&) = delete;
  cMap& operator=(const cMap&) = delete;

  // --- Geometry -------------------------------------------------------------
  // Off the map this gives the hex (0, 0); callers count on a record. A map
  // without hexes (loading refuses one) has no record to give: null.
  sHex* GetHex(int x, int y);
  bool IsInside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  int GetWidth() const { return width; }
  int GetHeight() const { return height; }
  static int GetDirectionCode(int x1, int y1, int x2, int y2);
  // A direction outside 0..5 leaves the point as the caller set it.
  static HexCoord GetNeighbourCoords(int x, int y, int d, HexCoord initial = {0, 0});
  static void GetNeighbourCoordsOut(int x, int y, int d, int& outX, int& outY);
  bool HasNeighbour(int x, int y, int d) const;
  sHex* GetNeighbourHex(int x, int y, int d);

  // Map pixel of the top-left corner of a hex's sprite.
  static void GetHexSpriteCorner(int x, int y, float& px, float& py);
  // The hex under a screen point for a view centred on (viewX, viewY) at
  // `scale`; false when no hex of a width x height map lies there.
  static bool PickHexAt(int px, int py, float viewX, float viewY, float scale, int screenW,
                        int screenH, int width, int height, int& outX, int& outY);
  // The same with this map's view and the current scale and screen.
  bool PickHex(int px, int py, int& outX, int& outY) const;
  // Screen position of a map point under the current view.
  void MapToScreen(float mapX, float mapY, float& screenX, float& screenY) const;

  // --- View -----------------------------------------------------------------
  void SetWidth(int w);
  void SetHeight(int h);
  void JumpTo(float x, float y);
  // The view belongs to the main thread, whose frame move animates it
  // without the game lock. Called on another thread (the worker's hand-back,
  // a computer turn, the end-of-impulse checks), these three only queue the
  // request, and the next AnimateView carries it out first; the log line of
  // CenterAtHex and the state of ScrollToPoint follow at the call.
  void ScrollBy(float dx, float dy, float factor);
  void ScrollToPoint(float x, float y, bool setState);
  void CenterAtHex(int x, int y);
  // Carries out the queued view requests in order; main thread.
  void ServeViewRequests();
  // Whether a request queued by another thread has yet to be carried out.
  bool ViewRequestsPending() const;
  void CenterAtMinimapCursor(int cursorX, int cursorY);
  void ChangeZoom(int delta, float cursorDx, float cursorDy);
  // After a load: the zoom fraction that gives the target scale on this
  // map, so the wheel goes on from the zoom kept; a target this map cannot
  // reach becomes the nearest it can.
  void FitZoomFractionToTarget();
  // One frame of view animation. With a drag, the view follows the cursor;
  // returns true when a released drag was short enough to count as a click
  // in play, which the caller answers by cancelling the pending order.
  bool AnimateView(float elapsed, const sMapDrag* drag = nullptr);
  // Fits a picture of pw x ph to the map's proportions and places it in the
  // minimap panel's rectangle.
  void FitMinimap(int pw, int ph, int panelLeft, int panelTop, int panelWidth, int panelHeight);
  void LoadMinimap(const std::wstring& pictureFile);
  void RecomputeMinimapOutline();
  // The ten places the player keeps with the number keys; -1 marks an empty
  // one. Get reads slot 0..9, an index outside taken to the nearest end. Set
  // stores into slot 9 for an index above 9 and into slot 0 for a negative
  // one, and returns the slot used.
  HexCoord GetPlayerDefinedPlace(int index) const;
  int SetPlayerDefinedPlace(int index, int x, int y);

  // --- Drawing --------------------------------------------------------------
  void Draw();
  void DrawMinimapViewRect();
  void PaintMinimapOwnership();
  // The map part of a frame at a given animation phase (0..5); Draw takes
  // the phase from the clock.
  void DrawAtPhase(int phase);
  // The hexes a frame visits: those around the view whose cells reach the
  // screen, and one more all round.
  sMapWalk PlanWalk(int phase) const;

  // --- Decorations ------------------------------------------------------------
  // Every hex undecorated; a map without hexes is logged and left alone.
  void ResetDecorations();
  // "eyecandies_<skin>.csv", or "eyecandies.csv" without a skin, from the
  // folder; false when it cannot be read or the decorations sheet is missing.
  bool LoadDecorations(std::wstring_view folder, const std::wstring* skin);
  // Null off the map and before any decorations were loaded.
  const sMapDecoration* GetDecoration(int x, int y) const;

  // --- A hex's own changes that reach its neighbours or the marked list -------
  // The map whose hex array holds `hex`; null for a hex of no live map.
  static cMap* MapHolding(const sHex* hex);
  // Store the id, then redo the borders of the hex and of its neighbours in
  // directions 0, 4 and 5, whose sides 3, 1 and 2 face it.
  void SetHexController(sHex& hex, int id);
  void SetHexOwner(sHex& hex, int id);
  // A land hex's owner and controller bits of sides 1..3; a side without a
  // neighbour keeps its bits, the sea-zone bits are left alone.
  void UpdateHexBorders(sHex& hex);
  // A hex that gains its first mark is listed here.
  void SetHexMark(sHex& hex, int32_t mask, int32_t value);
  void ClearHexMark(sHex& hex, int32_t mask, bool removeFromList);

  // --- Marks ----------------------------------------------------------------
  void AddMarkedHex(sHex* hex);
  void RemoveMarkedHex(sHex* hex);
  // Clears `mask` on the listed hexes and unlists those left unmarked; the
  // whole-map flag also takes the global mark off every hex.
  void ClearMarks(int32_t mask, bool wholeMap);
  // The water hexes of a sea node get `mask`; with the flag, the water hexes
  // of every node with an edge to it that the acting country may use get the
  // reachable-zones mark. Row by row.
  void MarkSeaZoneHexes(int seaNodeId, int32_t mask, bool withReachableZones);
  const std::vector<sHex*>& GetMarkedHexes() const { return markedHexes; }

  // --- Queries ----------------------------------------------------------------
  bool IsEnemyUnitInOrNextTo(int countryId, int x, int y);
  const std::vector<HexCoord>& GetCoastalHexes(int seaNodeId) const;
  bool FindEmptyCoastalHexNear(cCountry* country, int x, int y, int seaNodeId, int distance,
                               int& outX, int& outY, bool ownOnly);
  bool FindWeakestEnemyUnitNear(cCountry* country, int x, int y, int distance, int& outX,
                                int& outY);

  // --- Scratch grids of the computer opponent ----------------------------------
  void AllocateGridBytes();
  void SetGridByte(int x, int y, uint8_t value) { gridBytes[x + y * width] = value; }
  uint8_t GetGridByte(int x, int y) const { return gridBytes[x + y * width]; }
  void ClearGridBytes();
  const std::vector<HexCoord>& GetFrontNodes(int spacing);
  void BuildFrontNodes(int d);
  HexCoord GetFrontNodeNeighbour(int x, int y, int direction) const;

  // --- Whole-map upkeep --------------------------------------------------------
  void ComputeSeaZoneBorders();
  void BuildCoastalHexLists();
  void RollWeather(int month);

  // --- Changes of control ------------------------------------------------------
  // Each change goes through the hex's setters under the game lock, held for
  // that change only, so either thread may call these.
  //
  // A land unit's move step: the country takes the hex and the undefended
  // enemy hexes around it; each change goes into the move's undo record.
  void CaptureHex(int countryId, int x, int y);
  // The fleets in the port on (x, y) leave it for a neighbouring sea zone; a
  // fleet that cannot, or a port the sea graph lacks, is logged and stays.
  void RetreatFleetsFromCapturedPort(int x, int y);
  // End of impulse: land that no friendly city reaches passes to the first
  // enemy neighbour that one does, unless a unit stands on it or a friendly
  // Mulberry harbour is near.
  void AbsorbHexesWithoutSupply();
  // At peace: every hex the country holds of another's, or another holds of
  // its own, goes back to its owner. Units are not touched.
  void ReturnHexesToOwners(int countryId);
  // The surrendered country's own land goes to the victor, what it occupied
  // back to the owners, and what others hold of its land to them.
  void AnnexCountryHexes(int loserId, int victorId);
  // Scripted events: all land one country holds passes whole to another, or
  // a stripe of `count` hexes down from (x, y) to one country. Units of
  // neither the receiver nor its allies go to the reserve pool.
  void HandOverHexes(int fromId, int toId);
  void ChangeStripeControllerAndOwner(int x, int y, int count, int countryId);
  void ChangeStripeControllerOwnerAndOriginalOwner(int x, int y, int count, int countryId);

  // True once after any hex changed controller or owner: the frame repaints
  // the minimap's ownership layer then.
  bool TakeOwnershipChange() { return ownershipChanged_.exchange(false); }

  // --- The map file ------------------------------------------------------------
  // Writes "<folder>\map.hxm", or the pattern filled with "output_map.hxm"
  // when no folder is given. False when the file could not be written.
  bool SaveMapFile(const std::wstring* folder, const std::wstring* pattern);
  // Reads the map file's hexes into this map; false (with an ERROR line)
  // when the file is missing, of another version, empty or not whole.
  bool ReadMapFile(const std::wstring& path);
  // The map makers' converter: reads the folder's map.hxm into a map of its
  // own, applies weather.csv, winter_area.csv and mud_area.csv and writes
  // output_map.hxm. False (logged) when nothing was written.
  static bool ConvertMapWithWeatherFiles(std::wstring_view folderPattern);
  void DeriveRiverMarks();

  int32_t width = 0, height = 0;
  int32_t scrollMinX = 0, scrollMaxX = 0;
  int32_t scrollMinY = 0, scrollMaxY = 0;
  float fitScale = 1.0f;
  int32_t viewColumn = 0, viewRow = 0;
  int32_t viewColumnRest = 0, viewRowRest = 0;
  int32_t visibleColumns = 0, visibleRows = 0;
  int32_t baseVisibleColumns = 0, baseVisibleRows = 0;
  HexCoord playerDefinedPlaces[10];
  sMatrix4 viewTransform;
  float minimapScale = 1.0f;
  sMatrix4 minimapTransform;
  int32_t minimapRect[4] = {0, 0, 0, 0};
  float minimapViewOutline[5][2] = {};
  std::vector<sHex> hexes;
  std::vector<sMapDecoration> decorations;  // one per hex once loaded
  std::vector<sHex*> markedHexes;
  std::vector<uint8_t> gridBytes;
  int32_t frontSpacing = -1;
  std::vector<HexCoord> frontNodes;
  std::map<int, std::vector<HexCoord>> coastalHexes;
  float viewY = 0, targetY = 0, zoomShiftY = 0;
  float viewX = 0, targetX = 0, zoomShiftX = 0;
  float speedX = 0, speedY = 0;
  int32_t minimapOriginX = 0, minimapOriginY = 0;
  int32_t minimapWidth = 0, minimapHeight = 0;

private:
  struct sViewRequest {
    enum eKind { kScrollBy, kScrollToPoint, kCenterAtHex } kind;
    float a, b, factor;
  };
  // False on the main thread, which acts at once; else queued.
  bool QueueViewRequest(const sViewRequest& request);
  void GlideToHex(int x, int y);
  static void HexPosition(const sMapWalk& w, int c, int r, float& x, float& y);
  static bool CellOnScreen(const sMapWalk& w, int c, int r);
  void DrawWalkHex(const sMapWalk& w, int c, int r);
  void DrawWalkMovingUnit(const sMapWalk& w);
  // The frame through the cached picture of the world's still layers (in
  // map_draw_cache.cpp); false when it cannot be used, and nothing is drawn.
  bool DrawThroughCache(const sMapWalk& w);
  uint64_t CacheSignature(const sMapWalk& w, std::vector<uint64_t>& perSlot) const;
  void RecomputeGridPosition();
  void ClampView();
  mutable std::mutex viewRequestsMutex_;
  std::vector<sViewRequest> viewRequests_;
  std::atomic<bool> servingViewRequests_{false};
  // Centring requests glide to their target over as many frames as it takes.
  bool glideX_ = false, glideY_ = false;
  std::atomic<bool> ownershipChanged_{false};
  bool minimapLoaded_ = false;  // this map filled the minimap's slots
};
