// The line of defence: lattice nodes of the computer's side that face an
// enemy node are joined by the best short path over defensible ground, then
// the spurs and corners of the joined paths are thinned away.
#include <algorithm>
#include <array>

#include "ai/ai_operations.h"
#include "ai/country_ai.h"
#include "shell/console_log.h"
#include "shell/game_lock.h"
#include "world/city.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/relations.h"
#include "world/topography.h"

namespace {

// Passed to GetFrontNodes as the spacing of the lattice of front nodes.
constexpr int kNodeSpacing = 4;
// Grid byte marks, written in stages on the map's shared grid: 1 marks any lattice node, 2 marks a
// node of the computer's side that faces an enemy node, and 3 marks a hex of the line. The moves
// code reads 3 from the grid after this runs.
constexpr uint8_t kLatticeNode = 1, kFacingNode = 2, kLineHex = 3;

// A lattice node of the computer's side with the directions in which an
// enemy node lies.
struct sDefenceNode {
  int x = 0, y = 0;
  // Indexed by the direction passed to GetFrontNodeNeighbour. An entry is true where the node in
  // that direction is held by a country at war with this node's controller and lies in the same
  // land group.
  bool flags[6] = {};
};

// A controller of 0 belongs to no side. Otherwise the node must be the country's own or an ally's.
bool OnSideOf(const cCountry& own, int controller) {
  return controller != 0 && (controller == own.id || own.IsAlliedWith(controller));
}

// Drops every occurrence of each listed hex, duplicates included. Each element is searched for
// linearly in removed.
void RemoveAllEntries(std::vector<HexCoord>& list, const std::vector<HexCoord>& removed) {
  if (removed.empty()) return;
  std::erase_if(list, [&](const HexCoord& h) { return std::find(removed.begin(), removed.end(), h) != removed.end(); });
}

}  // namespace

// Depth-first search from (x,y) to the target that hands each complete path to visit. path works
// as a stack and is back at its entry length on return. Each step must land on land of a friend or
// an enemy, must not raise the hex distance to the target, and must stay clear of the hex two
// steps back.
void EnumerateDefencePaths(cMap& map, cCountry* country, int x, int y, int targetX, int targetY,
                           std::vector<HexCoord>& path, const std::function<void(const std::vector<HexCoord>&)>& visit,
                           int maxLength) {
  const bool atTarget = x == targetX && y == targetY;
  // The cap is tested before the hex is pushed, and it is waived for the target. A path already
  // holding maxLength hexes may still take one last step onto the target, so visited paths hold up
  // to maxLength + 1 hexes.
  if (static_cast<int>(path.size()) >= maxLength && !atTarget) return;
  path.emplace_back(x, y);
  if (atTarget) {
    visit(path);
    path.pop_back();
    return;
  }
  const int here = HexDistance(x, y, targetX, targetY);
  for (int d = 0; d < 6; ++d) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (!map.IsInside(nx, ny) || !map.GetHex(nx, ny)->IsLandOfFriendOrEnemy(country)) continue;
    // Sideways steps keep the same distance, so distance alone does not end the search. The length
    // cap at the top does.
    if (HexDistance(nx, ny, targetX, targetY) > here) continue;
    if (path.size() >= 2) {
      const HexCoord& before = path[path.size() - 2];
      // Rejects a neighbour that is the hex before last or touches it. This stops the path from
      // doubling back or cutting a tight corner around a hex it has just passed.
      if (HexDistance(nx, ny, before.first, before.second) <= 1) continue;
    }
    EnumerateDefencePaths(map, country, nx, ny, targetX, targetY, path, visit, maxLength);
  }
  path.pop_back();
}

// last ends up as the line neighbour at the highest direction and is left untouched when there is
// none. The spur test relies on it only when the count is exactly 1.
int CountLineNeighbours(cMap& map, int x, int y, HexCoord& last) {
  int count = 0;
  for (int d = 0; d < 6; ++d) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (!map.IsInside(nx, ny) || map.GetGridByte(nx, ny) != kLineHex) continue;
    ++count;
    last = {nx, ny};
  }
  return count;
}

// A corner has exactly two line neighbours in directions whose indices differ by one. previous
// starts at -2, so the first neighbour found can never count as following another.
bool IsLineCorner(cMap& map, int x, int y) {
  int count = 0, previous = -2;
  bool consecutive = false;
  for (int d = 0; d < 6; ++d) {
    int nx = 0, ny = 0;
    cMap::GetNeighbourCoordsOut(x, y, d, nx, ny);
    if (!map.IsInside(nx, ny) || map.GetGridByte(nx, ny) != kLineHex) continue;
    ++count;
    if (previous == d - 1) consecutive = true;
    previous = d;
  }
  return count == 2 && consecutive;
}

int cCountryAI::ScoreDefencePath(const std::vector<HexCoord>& path, int maxLength, const bool flags[6]) const {
  cMap& map = *g_Game->map;
  // Shorter paths score higher. With maxLength 6, a 5-hex path starts at (6-5)*10-10 = 0, a 4-hex
  // path at 10, and a 7-hex path at -20.
  int score = (maxLength - static_cast<int>(path.size())) * 10 - 10;
  for (const auto& [x, y] : path) {
    const sHex& hex = *map.GetHex(x, y);
    // Counts terrain whose enum value falls between forest and mountain inclusive.
    if (hex.terrain >= TERRAIN_FOREST && hex.terrain <= TERRAIN_MOUNTAIN) score += 4;
    for (int side = 0; side < 6; ++side) {
      // A river counts only on a side whose direction is flagged toward an enemy node. A hex can
      // earn this bonus on several sides.
      if (flags[side] && hex.HasRiverOnSide(side)) score += 6;
    }
    if (hex.city && hex.IsControlledByCountryOrAlly(country_->id)) score += 15;
  }
  return score;
}

std::vector<HexCoord> cCountryAI::FindBestDefencePath(int x1, int y1, int x2, int y2, const bool flags[6]) {
  cMap& map = *g_Game->map;
  // For nodes 4 hexes apart, maxLength is 6, so the straight 5-hex path and detours of up to 7
  // hexes are tried. For adjacent nodes, maxLength is 0: the search returns at once and best stays
  // empty.
  const int maxLength = 2 * HexDistance(x1, y1, x2, y2) - 2;
  std::vector<HexCoord> best, path;
  bool found = false;
  int bestScore = 0;
  // Scored as they are found: the first of equal scores stays.
  EnumerateDefencePaths(
      map, country_, x1, y1, x2, y2, path,
      [&](const std::vector<HexCoord>& p) {
        const int score = ScoreDefencePath(p, maxLength, flags);
        // found lets the first path win even with a negative score, which the initial bestScore of
        // 0 would otherwise reject.
        if (!found || score > bestScore) {
          found = true;
          bestScore = score;
          best = p;
        }
      },
      maxLength);
  return best;
}

void cCountryAI::CalculateLineOfDefence() {
  // The grid is the map's; nothing here waits.
  cGameLockGuard lock;
  cMap* map = g_Game ? g_Game->map : nullptr;
  // Cleared first, so every early return leaves an empty line.
  lineOfDefence.clear();
  if (!map || map->width <= 0 || map->height <= 0) return;
  const size_t cells = static_cast<size_t>(map->width) * map->height;
  // The grid is reallocated when its size does not match width times height.
  if (map->gridBytes.size() != cells) map->AllocateGridBytes();

  const std::vector<HexCoord> lattice = map->GetFrontNodes(kNodeSpacing);
  // Maps a cell index to an index into nodes; -1 means the cell has no record.
  std::vector<int> nodeAt(cells, -1);
  std::vector<sDefenceNode> nodes;
  auto cell = [&](int x, int y) { return static_cast<size_t>(x) + static_cast<size_t>(y) * map->width; };
  map->ClearGridBytes();
  // The lattice marks let the facing test below tell which hexes are nodes.
  for (const auto& [x, y] : lattice) map->SetGridByte(x, y, kLatticeNode);

  for (const auto& [x, y] : lattice) {
    const int controller = map->GetHex(x, y)->controller;
    if (!OnSideOf(*country_, controller)) continue;
    for (int i = 0; i < 6; ++i) {
      const auto [mx, my] = map->GetFrontNodeNeighbour(x, y, i);
      // Any nonzero byte counts as a node, including ones already promoted to 2.
      if (!map->IsInside(mx, my) || map->GetGridByte(mx, my) == 0) continue;
      if (!IsAtWar(controller, map->GetHex(mx, my)->controller) || !AreHexesInSameLandGroup(x, y, mx, my)) continue;
      // The first enemy-facing neighbour creates the record and promotes the mark to 2. Later
      // neighbours only add their direction flag.
      if (map->GetGridByte(x, y) != kFacingNode) {
        map->SetGridByte(x, y, kFacingNode);
        sDefenceNode node;
        node.x = x;
        node.y = y;
        nodeAt[cell(x, y)] = static_cast<int>(nodes.size());
        nodes.push_back(node);
      }
      nodes[static_cast<size_t>(nodeAt[cell(x, y)])].flags[i] = true;
    }
  }

  // Directions 0 to 2 only: each pair of neighbouring nodes is joined once.
  for (size_t r = 0; r < nodes.size(); ++r) {
    for (int i = 0; i < 3; ++i) {
      const sDefenceNode from = nodes[r];
      const auto [mx, my] = map->GetFrontNodeNeighbour(from.x, from.y, i);
      // Only facing nodes are joined. Plain lattice nodes between them get no path.
      if (!map->IsInside(mx, my) || map->GetGridByte(mx, my) != kFacingNode) continue;
      const int other = nodeAt[cell(mx, my)];
      if (other < 0) {
        LogF(L"ERROR: line of defence: node (%i,%i) has no record; its segments are left out", mx, my);
        continue;
      }
      bool flags[6];
      // Flags from both ends are merged, so a river facing either node's enemy adds to the score.
      for (int d = 0; d < 6; ++d) flags[d] = from.flags[d] || nodes[static_cast<size_t>(other)].flags[d];
      const std::vector<HexCoord> path = FindBestDefencePath(from.x, from.y, mx, my, flags);
      // Paths are appended whole. Endpoints shared by several segments, and hexes that overlap,
      // appear more than once in the list.
      lineOfDefence.insert(lineOfDefence.end(), path.begin(), path.end());
    }
  }
  for (const auto& [x, y] : lineOfDefence) map->SetGridByte(x, y, kLineHex);

  // Spurs: judged against the grid as it stood before the pass.
  std::vector<HexCoord> removed;
  for (const auto& [x, y] : lineOfDefence) {
    HexCoord neighbour{-1, -1};
    // A spur is a line hex with exactly one line neighbour, where that neighbour has more than two
    // line neighbours. This is a one-hex stub off a junction. Its mark stays on the grid through
    // this pass.
    if (CountLineNeighbours(*map, x, y, neighbour) != 1) continue;
    HexCoord ignored;
    if (CountLineNeighbours(*map, neighbour.first, neighbour.second, ignored) > 2) removed.emplace_back(x, y);
  }
  RemoveAllEntries(lineOfDefence, removed);

  // Corners, until a pass removes nothing. The first pass leaves only the
  // line's marks on the grid; later ones unmark just what they removed.
  for (bool first = true;; first = false) {
    removed.clear();
    for (const auto& [x, y] : lineOfDefence) {
      // All corners of a pass are chosen against the grid as the previous pass left it, before any
      // of them is unmarked.
      if (IsLineCorner(*map, x, y)) removed.emplace_back(x, y);
    }
    RemoveAllEntries(lineOfDefence, removed);
    if (first) {
      map->ClearGridBytes();
      for (const auto& [x, y] : lineOfDefence) map->SetGridByte(x, y, kLineHex);
    } else {
      for (const auto& [x, y] : removed) map->SetGridByte(x, y, 0);
    }
    // Every pass that finds something removes at least one listed hex, so the list shrinks and the
    // loop ends.
    if (removed.empty()) break;
  }
  // The count includes any hexes listed more than once.
  LogF(L"[AI] %ls: line of defence of %i hexes", country_->name, static_cast<int>(lineOfDefence.size()));
}
