// Small games for the computer opponent's tests: cities joined by land in a
// city graph of the test's own drawing, units standing on the cities (so
// that each counts at its own city) and the opponent of country 1.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/country_ai.h"
#include "shell/settings.h"
#include "units/unit_fixture.h"
#include "world/city.h"
#include "world/city_graph.h"
#include "world/topography.h"
#include "world/worker_waits.h"

namespace aitest {

// The AI's delays at the given value while a test runs.
class AIDelays {
public:
  explicit AIDelays(float ms) {
    for (int i : kDelays) {
      saved_.push_back(g_DelayValues[i]);
      g_DelayValues[i] = ms;
    }
  }
  ~AIDelays() {
    for (size_t i = 0; i < saved_.size(); ++i) g_DelayValues[kDelays[i]] = saved_[i];
  }

private:
  static constexpr int kDelays[] = {DELAY_AI_MOVE_BEFORE, DELAY_AI_MOVE_BETWEEN, DELAY_AI_MOVE_AFTER};
  std::vector<float> saved_;
};

// Countries 1 (the computer's), 2 at war with it, 3 its ally, 4 at war with
// 3 only, 5 neutral. Cities on the cells of a plain, each its own region.
class AIGame {
public:
  explicit AIGame(int width = 12, int height = 3, const sRulesConstants& rules = unittest::Rules())
      : game_(5, std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.')),
              rules) {
    game_.War(1, 2);
    game_.War(3, 4);
    game_.country(1).alliance = 1;
    game_.country(3).alliance = 1;
    game_.country(2).alliance = 2;
    game_.game().controller.country = &game_.country(1);
    ai_ = std::make_unique<cCountryAI>(&game_.country(1));
  }

  // A city held by `controller`, with the land around it.
  cCity* City(int x, int y, int controller) {
    cCity* c = game_.City(x, y, 1, controller);
    c->name = L"City" + std::to_wstring(cities_.size());
    cities_.push_back(c);
    return c;
  }
  // Builds the graph with land links between the numbered cities, the hop
  // counts and the region of every hex.
  void Link(const std::vector<std::pair<int, int>>& links) {
    cCityGraph& graph = game_.game().cityGraph;
    graph.BuildNodes(game_.game().cities);
    for (auto [a, b] : links) {
      graph.GetNode(a)->edges.push_back({graph.GetNode(b), 0});
      graph.GetNode(b)->edges.push_back({graph.GetNode(a), 0});
    }
    for (const auto& c : game_.game().cities) c->ComputeHopCounts();
    game_.game().controller.worldGroups.AssignHexesToNearestCities(game_.game().cities, *game_.game().map);
  }
  // A land unit of the country at full strength times `percent`.
  cJednostkaLadowa* Land(int country, int x, int y, int percent = 100, int ap = 3) {
    cJednostkaLadowa* u = game_.Land(country, 0, x, y, ap);
    u->strength = percent;
    return u;
  }
  cJednostkaLotnicza* Air(int country, int type, int x, int y, int strength) {
    auto u = std::make_unique<cJednostkaLotnicza>();
    cJednostkaLotnicza* raw = u.get();
    raw->country = country;
    raw->SetType(type);
    raw->SetName(L"A" + std::to_wstring(raw->id));
    raw->x = x;
    raw->y = y;
    raw->strength = strength;
    game_.game().airUnits.push_back(std::move(u));
    return raw;
  }
  // Country 1 may move by rail between the given cities.
  void Rail(const std::vector<int>& cityIndexes) {
    auto* manager = new cStrategicMovesManager();
    game_.game().strategicMovesManager = manager;
    manager->Init();
    sTopographyGroup group;
    for (int i : cityIndexes) group.cities.push_back(cities_[static_cast<size_t>(i)]);
    manager->SetCountryGroups(1, {group});
  }

  unittest::UnitGame& g() { return game_; }
  cGame& game() { return game_.game(); }
  cCountryAI& ai() { return *ai_; }
  cCity& city(int i) { return *cities_[static_cast<size_t>(i)]; }
  sCityGraphNode& node(int i) { return *game_.game().cityGraph.GetNode(cities_[static_cast<size_t>(i)]->graphNode); }
  // The names of a front's cities in its order.
  static std::vector<std::wstring> Names(const sAIFront& f) {
    std::vector<std::wstring> out;
    for (const sCityGraphNode* n : f.cities) out.push_back(n->city->name);
    return out;
  }
  void Analyse() {
    ai_->BuildUnitLists();
    ai_->AnalyseFrontNodes();
    ai_->UpdateFrontList();
    ai_->UpdateFrontStates();
  }

private:
  unittest::UnitGame game_;
  std::unique_ptr<cCountryAI> ai_;
  std::vector<cCity*> cities_;
};

}  // namespace aitest
