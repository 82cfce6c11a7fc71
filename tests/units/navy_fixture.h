// A small sea for the air and naval tests: three sea zones, three ports and
// one passage hex, with helpers that make ships, fleets and air units the
// way the game owns them.
//
//      x: 0 1 2 3 4 5 6 7      zones: 1 = x 0..2, 2 = x 3..5, 3 = x 6..7
//  y0:    ~ ~ ~ . ~ ~ ~ ~      (3,1) is the passage hex of the edge 1 <-> 2
//  y1:    ~ ~ ~ P ~ ~ ~ ~      A = port 4 (size 3) at (0,2) on zone 1
//  y2:    A . ~ . ~ ~ . .      B = port 5 (size 1) at (1,3) on zone 1
//  y3:    . B ~ ~ ~ ~ . C      C = port 6 (size 3) at (7,3) on zone 3
//
// Edges run both ways: A-1, B-1, 1-2 (through P), 2-3, 3-C.
// Countries: 1 and 4 allies, 2 at war with both, 3 neutral.
#pragma once

#include <memory>
#include <string>

#include "unit_fixture.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/naval_unit.h"
#include "world/sea_graph.h"

namespace navytest {

inline const std::vector<std::string> kSea = {"~~~.~~~~", "~~~.~~~~", "..~.~~..", "..~~~~.."};

class NavyGame : public unittest::UnitGame {
public:
  explicit NavyGame(const sRulesConstants& rules = unittest::Rules()) : UnitGame(4, kSea, rules) {
    country(1).alliance = 1;
    country(4).alliance = 1;
    War(1, 2);
    War(4, 2);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) {
        sHex& h = hex(x, y);
        if (h.IsLand()) {
          h.controller = h.owner = h.originalOwner = 1;
        } else {
          h.seaNode = static_cast<uint16_t>(x <= 2 ? 1 : x <= 5 ? 2 : 3);
        }
      }
    }
    cSeaGraph& g = game().seaGraph;
    g.nodes.resize(6);
    auto node = [&](int id, const wchar_t* name, int size, int mx, int my) {
      sWezelGrafuMorz& n = g.nodes[id - 1];
      n.id = id;
      n.name = name;
      n.maxPortSize = n.portSize = size;
      n.isSeaZone = size == 0 ? 1 : 0;
      n.mainHexX = n.ownMarkerX = n.enemyMarkerX = mx;
      n.mainHexY = n.ownMarkerY = n.enemyMarkerY = my;
      hex(mx, my).markerSeaNode = static_cast<uint16_t>(id);
    };
    node(1, L"North Sea", 0, 1, 0);
    node(2, L"Middle Sea", 0, 4, 0);
    node(3, L"East Sea", 0, 6, 0);
    node(4, L"Port A", 3, 0, 2);
    node(5, L"Port B", 1, 1, 3);
    node(6, L"Port C", 3, 7, 3);
    auto both = [&](int a, int b, int px = -1, int py = -1) {
      g.nodes[a - 1].edges.push_back({b, px, py});
      g.nodes[b - 1].edges.push_back({a, px, py});
    };
    both(4, 1);
    both(5, 1);
    both(1, 2, 3, 1);
    both(2, 3);
    both(3, 6);
    for (auto [x, y] : {std::pair{0, 2}, {1, 3}, {7, 3}}) City(x, y, cCity::kPort, 1);
    for (int id = 1; id <= 4; ++id) {
      country(id).techLevel[3] = 1;  // aircraft
      country(id).techLevel[4] = 1;  // submarines
      country(id).techLevel[5] = 1;  // navy
    }
    game().controller.country = &country(1);
  }

  // A ship in the naval reserve pool.
  cJednostkaMorska* PoolShip(int countryId, int type, int hp = 5, int maxHp = 5) {
    auto s = std::make_unique<cJednostkaMorska>();
    cJednostkaMorska* raw = s.get();
    raw->id = ++game().lastNavalUnitId;
    raw->country = countryId;
    raw->SetType(type);
    raw->SetName(L"S" + std::to_wstring(raw->id));
    raw->hitPoints = hp;
    raw->maxHitPoints = maxHp;
    raw->inReserve = true;
    game().navalReservePool.push_back(std::move(s));
    return raw;
  }

  // A fleet at a node holding new ships of the given types.
  cFleet* Fleet(int countryId, int nodeId, std::initializer_list<int> types, bool moved = false) {
    cFleet* f = cFleet::CreateNew(countryId, nodeId, 0, moved);
    for (int t : types) {
      cJednostkaMorska* s = PoolShip(countryId, t);
      auto& pool = game().navalReservePool;
      game().navalUnits.push_back(std::move(pool.back()));
      pool.pop_back();
      s->inReserve = false;
      s->fleet = f;
      s->visibility = 6;
      f->ships.push_back(s);
    }
    return f;
  }

  cJednostkaLotnicza* Air(int countryId, int type, int x, int y, int strength = 10, int supply = 10) {
    auto u = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* raw = u.get();
    raw->country = countryId;
    raw->SetType(type);
    raw->SetName(L"A" + std::to_wstring(raw->id));
    raw->x = x;
    raw->y = y;
    raw->strength = strength;
    raw->supply = supply;
    raw->visibility = 6;
    if (x >= 0) hex(x, y).unit = raw;
    game().airUnits.push_back(std::move(u));
    return raw;
  }

  int MarkedCount(int32_t bit) {
    int n = 0;
    for (const sHex& h : game().map->hexes) n += (h.markBits & bit) ? 1 : 0;
    return n;
  }
};

}  // namespace navytest
