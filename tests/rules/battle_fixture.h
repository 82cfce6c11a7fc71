// A small world for land battles: a 5 x 5 plain map whose target hex (2,2)
// has an attacker slot on each side, six countries (1 and 3 Allied, 2 and 5
// Axis, 4 and 6 neutral; 1 and 3 at war with 2 and 5), rules whose tables
// make every figure easy to follow, and seeds chosen for the draws a case
// needs, so each case also counts the draws the battle took.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../units/unit_fixture.h"
#include "world/assault_plan.h"
#include "shell/helpers.h"
#include "units/air_unit.h"
#include "world/combat_result.h"

namespace battletest {

// Table A: 10 x column + die (percent); table B: die / 4 + (column - 1) / 8.
// Strength points 8 at level 1 and 16 at level 2 for every land type.
inline sRulesConstants BattleRules(std::map<int, std::string> extra = {}) {
  std::map<int, std::string> rows = {
      {9, "SP level 1;8;8;8;8;8;8;8"},
      {10, "SP level 2;16;16;16;16;16;16;16"},
      {31, "0.5;2.0;1.0;1.5;2.0;2.0;2.0;2.0;0;0;0;0.5;25"},
      {32, "1.0;1.0;2.0;1.5;1.5;1.5;2.0;1.0;2.0"},
      {33, "2.0;non-land defender strength"},
      {34, "3;3;3;3;3;3"},
      {118, "0.5;1;1;1;1.5;1.5;2.0"},
      {119, "1;1;1;1;1;1;1;1"},
      {130, "2;1;50;50"},
      {138, "100;winter battle"},
      {140, "50;mud battle"},
      {144, "25;entrenchment bonus"},
      {149, "80;base retreat chance"},
  };
  for (int die = 1; die <= 6; ++die) {
    std::string a = "A", b = "B";
    for (int c = 1; c <= 7; ++c) {
      a += ";" + std::to_string(10 * c + die);
      b += ";" + std::to_string(die / 4.0 + (c - 1) / 8.0);
    }
    rows[18 + die] = a;
    rows[24 + die] = b;
  }
  for (auto& [row, line] : extra) rows[row] = line;
  return unittest::Rules(rows);
}

// The raw draws 0..32767 that give `value` from RandomInt(a, b).
inline std::pair<int, int> Int(int a, int b, int value) {
  int lo = -1, hi = -1;
  for (int r = 0; r <= 32767; ++r) {
    const float f = static_cast<float>(static_cast<double>(r) / -32767.0);
    if (a - static_cast<int>(f * static_cast<float>(b - a)) != value) continue;
    if (lo < 0) lo = r;
    hi = r;
  }
  return {lo, hi};
}
// Any value of RandomInt(a, b) below `limit`.
inline std::pair<int, int> IntBelow(int a, int b, int limit) { return {0, Int(a, b, limit - 1).second}; }
inline std::pair<int, int> Die(int value) { return Int(1, 6, value); }
// RandomFraction above 0.1 (the computer's die bonus applies) or not.
inline std::pair<int, int> Fraction(bool above) { return above ? std::pair{3277, 32767} : std::pair{0, 3276}; }
inline std::pair<int, int> Any() { return {0, 32767}; }

inline int NextRaw(uint32_t& state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

// The first seed whose next draws fall in the ranges, in order.
inline uint32_t SeedFor(const std::vector<std::pair<int, int>>& draws) {
  for (uint32_t seed = 0;; ++seed) {
    uint32_t s = seed;
    bool ok = true;
    for (const auto& [lo, hi] : draws) {
      const int r = NextRaw(s);
      if (r < lo || r > hi) {
        ok = false;
        break;
      }
    }
    if (ok) return seed;
  }
}

// True when the generator, seeded with `seed`, has made exactly `count` draws.
inline bool DrewExactly(uint32_t seed, int count) {
  uint32_t s = seed;
  for (int i = 0; i < count; ++i) NextRaw(s);
  const int want1 = NextRaw(s), want2 = NextRaw(s);
  const int got1 = RandomRaw(), got2 = RandomRaw();
  return want1 == got1 && want2 == got2;
}

// One battle's world; a table of cases builds one per case.
struct BattleWorld {
  BattleWorld() : game_(6, {".....", ".....", ".....", ".....", "....."}, BattleRules()) {
    for (int id : {1, 3}) game_.country(id).alliance = 1;
    for (int id : {2, 5}) game_.country(id).alliance = 2;
    game_.country(1).alliance = 4;  // the Allied leader
    game_.country(2).alliance = 5;  // the Axis leader
    for (int a : {1, 3})
      for (int b : {2, 5}) game_.War(a, b);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        sHex& h = game_.hex(x, y);
        h.controller = h.owner = h.originalOwner = 2;
        h.weather = WEATHER_GOOD;
        h.fort = 0;
        h.rivers = 0;
      }
    plan_.targetX = 2;
    plan_.targetY = 2;
  }

  // The hex of attacker slot i: (2,2)'s neighbour in direction i.
  static std::pair<int, int> SlotHex(int slot) {
    static const std::pair<int, int> kHexes[6] = {{2, 1}, {3, 2}, {3, 3}, {2, 3}, {1, 3}, {1, 2}};
    return kHexes[slot];
  }
  cJednostkaLadowa* Defender(int strength, int country = 2, int type = 0) {
    cJednostkaLadowa* u = game_.Land(country, type, 2, 2);
    u->strength = strength;
    plan_.defender = u;
    return u;
  }
  cJednostkaLotnicza* AirDefender(int type = UNIT_TACTICAL_BOMBER) {
    auto u = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* raw = u.get();
    raw->country = 2;
    raw->SetType(type);
    raw->SetName(L"A" + std::to_wstring(raw->id));
    raw->x = raw->y = 2;
    raw->visibility = 6;
    game_.hex(2, 2).unit = raw;
    game_.game().airUnits.push_back(std::move(u));
    plan_.defender = raw;
    return raw;
  }
  cJednostkaLadowa* Attacker(int slot, int strength, int country = 1, int type = 0, int level = 1) {
    auto [x, y] = SlotHex(slot);
    cJednostkaLadowa* u = game_.Land(country, type, x, y, 5);
    u->strength = strength;
    u->level = level;
    plan_.SetAttacker(slot, u);
    return u;
  }
  // Seeds the generator for the battle's draws and fights it.
  bool Fight(const std::vector<std::pair<int, int>>& draws) {
    seed_ = SeedFor(draws);
    SeedRandom(seed_);
    return plan_.ResolveBattle(&result_);
  }
  bool Drew(int count) { return DrewExactly(seed_, count); }
  // Whether the unit of the game with this id still lives.
  bool Alive(int id) {
    for (const auto& u : game_.game().landUnits)
      if (u->id == id) return true;
    return false;
  }

  unittest::UnitGame game_;
  sAssaultPlan plan_;
  sCombatResult result_;
  uint32_t seed_ = 0;
};

class BattleTest : public ::testing::Test, public BattleWorld {};

}  // namespace battletest
