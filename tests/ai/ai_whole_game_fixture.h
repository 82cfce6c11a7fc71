// The demo through the real loader and the game's own start, every country
// under the computer but one, seated as a player seats it, whose turns the
// harness ends at once: the worker plays whole impulses while the main
// thread renders the map into a recording device, walks the moves shown and
// closes every dialog.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../files/demo_load_fixture.h"
#include "../ui/real_screens.h"
#include "platform/device.h"
#include "platform/gfx_record.h"
#include "rules/turn_order.h"
#include "rules/worker_thread.h"
#include "shell/draw_objects.h"
#include "shell/game_lock.h"
#include "shell/settings.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "ui/game_frame.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "test_limits.h"

namespace aiwhole {

// ThreadSanitizer runs the game some ten times slower: two impulses there
// show the two threads' races as well as a month does.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kUnderThreadSanitizer = true;
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif
#else
inline constexpr bool kUnderThreadSanitizer = false;
#endif

// The planning lines a unit left without an order leaves; every other ERROR
// line is a fault.
inline bool IsUnitWithoutOrderLine(const std::wstring& line) {
  return line.starts_with(L"ERROR: Nie znaleziono sciezki dla rozkazu nr ") ||
         (line.starts_with(L"ERROR: Jednostka ") &&
          line.ends_with(L" nieprzyporz\u0105dkowana do \u017cadnego przypadku!"));
}

class AllComputerGame : public demoload::GameLoaderTest {
public:
  void SetUp() override {
    demoload::GameLoaderTest::SetUp();
    std::copy(g_DelayValues, g_DelayValues + kDelayCount, savedDelays_);
    std::fill(g_DelayValues, g_DelayValues + kDelayCount, 0.0f);
    device_.SetRecorder(&rec_);
  }
  void TearDown() override {
    StopWorkerThread();
    {
      cGameLockGuard lock;
      if (!ModalDialogStack.empty()) CloseTopDialogs(static_cast<int>(ModalDialogStack.size()));
    }
    draw::ReleaseAll();
    demoload::GameLoaderTest::TearDown();
    DeleteGameLock();
    std::copy(savedDelays_, savedDelays_ + kDelayCount, g_DelayValues);
  }

  // A neutral country that acts in the middle of the impulse, and one that
  // acts last before the computer's dummy closes it. The first, far from
  // the war, is shown few of the computer's moves: each shown move is walked
  // frame by frame, which the long runs cannot afford.
  static constexpr const wchar_t* kMidImpulseSeat = L"Portugal";
  static constexpr const wchar_t* kImpulseEndSeat = L"Baltic States";

  // Loads the demo (or a save), hands the named country to the human and
  // every other one, the dummy too, to the computer, and starts the game as
  // its settings' Start does; returns at the seat's first turn.
  void Start(eGameFolder where = eGameFolder::Scenario, const std::wstring& name = L"Europe1939",
             const std::wstring& seat = kMidImpulseSeat) {
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    ASSERT_EQ(Load(where, name), -1);
    ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
    cGame& game = *g_Game;
    seat_ = nullptr;
    for (cCountry* c : game.countries) {
      c->humanControlled = c->name == seat;
      if (c->humanControlled) seat_ = c;
    }
    ASSERT_NE(seat_, nullptr) << "the demo has " << text::WideToUtf8(seat);
    CountKilledLandUnits(game);
    ASSERT_EQ(StartWorkerThread(), 0);
    game.StartGame();
    ASSERT_TRUE(ServeUntilTheSeatsTurn(testutil::Seconds(240))) << "the seat's first turn came";
  }

  // Ends the seat's turn and serves the main thread's frames until the seat
  // has its turn again (or the game is over); false after `limit`.
  bool PlayImpulse(std::chrono::seconds limit = testutil::Seconds(240)) {
    CloseDialogs();
    EndPlayerTurn();
    return ServeUntilTheSeatsTurn(limit);
  }

  bool ServeUntilTheSeatsTurn(std::chrono::seconds limit) {
    cGame& game = *g_Game;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      Frame();
      if (WorkerIdle() && (game.gameOver.load() || (game.GetGameState() == kStateHumanTurn &&
                                                    game.controller.country == seat_)))
        return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  // One frame of the main thread as the game's loop runs it. The moves shown
  // walk a step each pass; the map is drawn at most at a display's rate, as
  // the game draws it, so the drawing takes no more of the processor from the
  // worker than the game's own frames do.
  void Frame() {
    now_ += 0.02;
    OnGameFrameMove(nullptr, now_, 0.02f);
    if (const auto wall = std::chrono::steady_clock::now(); wall - lastDrawn_ >= kDisplayPeriod) {
      lastDrawn_ = wall;
      rec_.Clear();
      RenderFrame(&device_, now_, 0.02f);
    }
    ++frames_;
    CloseDialogs();
  }
  static constexpr std::chrono::milliseconds kDisplayPeriod{16};
  static void CloseDialogs() {
    cGameLockGuard lock;
    if (!ModalDialogStack.empty()) CloseTopDialogs(static_cast<int>(ModalDialogStack.size()));
  }

  // Faults of the map's bookkeeping, one line each: a land or air unit of
  // the map's lists not on its own hex or on two, a unit of a pool or aboard
  // on a hex, a hex pointing at a unit that stands elsewhere or is gone.
  static std::vector<std::string> OccupancyFaults(cGame& game) {
    std::vector<std::string> faults;
    cMap& map = *game.map;
    std::set<const cJednostka*> onMap, offMap;
    for (const auto& u : game.landUnits) onMap.insert(u.get());
    for (const auto& u : game.airUnits) onMap.insert(u.get());
    for (const auto& u : game.landUnitsOnTransports) offMap.insert(u.get());
    for (const auto& u : game.landUnitsOnAmphibious) offMap.insert(u.get());
    for (const auto& u : game.reservePool) offMap.insert(u.get());
    for (const auto& f : game.fleets) {
      for (const cJednostkaMorska* s : f->ships) {
        if (s && s->carriedUnit) offMap.insert(s->carriedUnit);
      }
    }
    std::set<const cJednostka*> pointedAt;
    for (int y = 0; y < map.GetHeight(); ++y) {
      for (int x = 0; x < map.GetWidth(); ++x) {
        const cJednostka* u = map.GetHex(x, y)->unit;
        if (!u) continue;
        const std::string at = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        if (offMap.count(u)) {
          faults.push_back("hex " + at + " points at a unit in a pool or aboard");
        } else if (!onMap.count(u)) {
          faults.push_back("hex " + at + " points at a unit in no list");
        } else if (u->x != x || u->y != y) {
          faults.push_back("hex " + at + " points at " + text::WideToUtf8(u->name) + " standing at (" +
                           std::to_string(u->x) + "," + std::to_string(u->y) + ")");
        } else if (!pointedAt.insert(u).second) {
          faults.push_back(text::WideToUtf8(u->name) + " on two hexes");
        }
      }
    }
    for (const cJednostka* u : onMap) {
      if (!pointedAt.count(u))
        faults.push_back(text::WideToUtf8(u->name) + " at (" + std::to_string(u->x) + "," + std::to_string(u->y) +
                         ") is on no hex");
    }
    return faults;
  }

  // The checks after each impulse; the unit-without-order lines are added to
  // `withoutOrder`, and are faults too when `clean` is set.
  void CheckImpulse(const sGameDate& before, long& withoutOrder, bool clean = false) {
    cGame& game = *g_Game;
    const std::vector<std::wstring> lines = log_.Lines();
    long closed = 0;
    const std::wstring* previous = nullptr;
    for (const std::wstring& line : lines) {
      if (line == L"Koniec impulsu wykonany") ++closed;
      if (line.find(L"ERROR") != std::wstring::npos) {
        if (IsUnitWithoutOrderLine(line)) ++withoutOrder;
        if (!IsUnitWithoutOrderLine(line) || clean)
          ADD_FAILURE() << text::WideToUtf8(line) << " (after: " << (previous ? text::WideToUtf8(*previous) : "") << ")";
      }
      previous = &line;
    }
    if (!game.gameOver.load()) {
      EXPECT_EQ(closed, 1) << "the impulse was closed once";
      EXPECT_FALSE(game.date.impulse == before.impulse && game.date.month == before.month &&
                   game.date.year == before.year)
          << "the date moved on";
    }
    for (const std::string& f : OccupancyFaults(game)) ADD_FAILURE() << f;
    EXPECT_EQ(TheGameLock().holdCount.load(), 0);
    CountKilledLandUnits(game);
  }

  // Land units gone from the game since the last count, neither on the map,
  // aboard nor in the pool: killed while the main thread drew the frames.
  void CountKilledLandUnits(cGame& game) {
    std::set<int> now;
    for (const auto* list : {&game.landUnits, &game.landUnitsOnTransports, &game.landUnitsOnAmphibious}) {
      for (const auto& u : *list) now.insert(u->id);
    }
    for (const auto& u : game.reservePool) {
      if (u->category == UNIT_CATEGORY_LAND) now.insert(u->id);
    }
    for (int id : landUnitIds_) killed_ += now.count(id) ? 0 : 1;
    landUnitIds_ = std::move(now);
  }

  cCountry* seat_ = nullptr;
  DrawRecorder rec_;
  Device device_{nullptr, nullptr, 1024, 768};
  double now_ = 10.0;
  std::chrono::steady_clock::time_point lastDrawn_{};
  long frames_ = 0;
  long killed_ = 0;
  std::set<int> landUnitIds_;
  float savedDelays_[kDelayCount] = {};
};

}  // namespace aiwhole
