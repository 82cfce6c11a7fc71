// Diplomacy in the started demo game, through the real entry and frame loop:
// a click selects a Swedish hex, the bar's toggle shows the diplomacy panel
// (<build>/screenshots/diplomacy.png), Germany declares war with Yes and the
// result box tells what came of it; then, played as Romania, the elections
// button opens the elections dialog (<build>/screenshots/elections.png),
// which is cancelled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gui/simple_controls.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"

namespace {

constexpr int kDiploGermany = 1, kDiploSweden = 9, kDiploRomania = 17;

template <typename F>
bool DiploGiveUntil(const std::function<void()>& input, F ready) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    input();
    if (screendriver::WaitUnderGameLock(ready, 20)) return true;
  }
  return false;
}

// A land hex of the country without a unit, inside the map's margins.
bool DiploHexOf(int country, int& x, int& y) {
  cGameLockGuard lock;
  const cMap& map = *g_Game->map;
  for (const sHex& h : map.hexes) {
    if (h.controller != country || !h.IsLand() || h.unit || h.x < 3 || h.y < 3 || h.x > map.GetWidth() - 4 ||
        h.y > map.GetHeight() - 4)
      continue;
    x = h.x;
    y = h.y;
    return true;
  }
  return false;
}

bool DiploSelected(int country) {
  const sHex* hex = g_Game->controller.selectedHex;
  return hex && hex->controller == country;
}

// Screen points of the layout rows: the bar's toggle and the panel's buttons.
constexpr int kToggleX = 486, kToggleY = 728;
constexpr int kDeclareWarX = 490, kDeclareWarY = 402, kElectionsX = 490, kElectionsY = 434;
constexpr int kYesX = 422, kYesY = 444, kCancelX = 512, kCancelY = 507;

TEST(DiplomacyOnScreen, TheToggleShowsThePanelWarIsDeclaredWithYesAndTheElectionsDialogOpens) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));

  std::atomic<int> reached{0}, steps{0};
  bool panelShot = false, electionsShot = false, atWar = false, romaniaUnchanged = false;
  std::wstring resultBody, expectedBody;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    reached = p.StartDemoGame();
    if (reached != 5) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::InstallFrameShots();

    int sx = 0, sy = 0;
    if (!DiploHexOf(kDiploSweden, sx, sy)) return;
    if (!DiploGiveUntil([&] { screendriver::CenterAndClickHex(sx, sy); }, [] { return DiploSelected(kDiploSweden); })) return;
    ++steps;  // 1: a Swedish hex selected
    if (!DiploGiveUntil([] { screendriver::PushClick(kToggleX, kToggleY); },
                        [] {
                          return g_DiplomacyPanel && !g_DiplomacyPanel->hidden && g_DiplomacyPanel->shownCountry &&
                                 g_DiplomacyPanel->shownCountry->id == kDiploSweden;
                        }))
      return;
    ++steps;  // 2: the panel shows Sweden
    panelShot = screendriver::FrameShot("diplomacy.png");

    if (!DiploGiveUntil([] { screendriver::PushClick(kDeclareWarX, kDeclareWarY); },
                        [] { return FindStackedDialogById(701) != nullptr; }))
      return;
    ++steps;  // 3: the war question
    if (!DiploGiveUntil([] { screendriver::PushClick(kYesX, kYesY); },
                        [] { return FindStackedDialogById(701) == nullptr; }))
      return;
    ++steps;  // 4: answered
    {
      cGameLockGuard lock;
      atWar = g_Game->relations.IsAtWar(kDiploGermany, kDiploSweden);
      auto* box = static_cast<cDialogTekstowy*>(FindStackedDialogById(8000));
      auto* body = box ? static_cast<CDXUTStatic*>(box->dialog.FindControlOfType(box->layoutIndex + 3, kControlStatic))
                       : nullptr;
      if (body) resultBody = body->GetLabel();
      const cCountry& germany = *g_Game->GetCountry(kDiploGermany);
      const cCountry& sweden = *g_Game->GetCountry(kDiploSweden);
      expectedBody = germany.name + L" declares war on " + sweden.name + L": every country of the " +
                     germany.GetAllianceText(false) + L" is now at war with " + sweden.name + L".";
    }
    if (!DiploGiveUntil([] { screendriver::PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN); },
                        [] { return FindStackedDialogById(8000) == nullptr; }))
      return;
    ++steps;  // 5: the result box closed

    // Played as Romania, a neutral pro-allied country: its own hex offers
    // the elections. The panel goes away while the map is clicked.
    {
      cGameLockGuard lock;
      cCountry* romania = g_Game->GetCountry(kDiploRomania);
      romania->humanControlled = true;
      g_Game->controller.SetCurrentCountry(romania);
    }
    if (!DiploGiveUntil([] { screendriver::PushClick(kToggleX, kToggleY); },
                        [] { return g_DiplomacyPanel->hidden; }))
      return;
    if (!DiploHexOf(kDiploRomania, sx, sy)) return;
    if (!DiploGiveUntil([&] { screendriver::CenterAndClickHex(sx, sy); }, [] { return DiploSelected(kDiploRomania); })) return;
    if (!DiploGiveUntil([] { screendriver::PushClick(kToggleX, kToggleY); },
                        [] { return !g_DiplomacyPanel->hidden; }))
      return;
    ++steps;  // 6: the panel shows Romania to itself
    if (!DiploGiveUntil([] { screendriver::PushClick(kElectionsX, kElectionsY); },
                        [] { return FindStackedDialogById(930) != nullptr; }))
      return;
    ++steps;  // 7: the elections dialog
    electionsShot = screendriver::FrameShot("elections.png");
    if (!DiploGiveUntil([] { screendriver::PushClick(kCancelX, kCancelY); },
                        [] { return FindStackedDialogById(930) == nullptr; }))
      return;
    ++steps;  // 8: cancelled
    {
      cGameLockGuard lock;
      const cCountry& romania = *g_Game->GetCountry(kDiploRomania);
      romaniaUnchanged = romania.orientation == 3 && !romania.diplomacyFlags[2] &&
                         g_DiplomacyPanel->pendingChoice == cDiplomacyPanel::kNoChoice;
    }
    screendriver::RemoveFrameShots();
  });

  EXPECT_EQ(code, 0);
  ASSERT_EQ(reached.load(), 5);
  ASSERT_EQ(steps.load(), 8) << "1 hex, 2 panel, 3 question, 4 yes, 5 result closed, 6 own panel, 7 elections, "
                                "8 cancelled";
  EXPECT_TRUE(panelShot);
  EXPECT_TRUE(electionsShot);
  EXPECT_TRUE(atWar);
  EXPECT_EQ(resultBody, expectedBody);
  EXPECT_EQ(log.Count(L"Germany declares war on Sweden (CASE 4)"), 1);
  EXPECT_TRUE(romaniaUnchanged);
}

}  // namespace
