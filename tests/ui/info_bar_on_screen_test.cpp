// The information bar as the player reads it while the computer plays,
// through the real entry and frame loop: he starts the demo as Germany and
// ends his turn, and while the other countries play the bar's flag, name
// and points are all one country's, his own.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/panels.h"
#include "world/country.h"
#include "world/game.h"

namespace {

// What the bar shows, and whose it is, read at one moment under the game lock.
struct sIbReading {
  std::wstring acting;  // the country that plays then
  bool actingIsComputer = false;
  std::wstring name;
  const void* flag = nullptr;
  std::wstring productionPoints, diplomaticPoints;
};

std::wstring IbLabel(int id) {
  auto* s = g_InfoPanel ? static_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControlOfType(id, kControlStatic)) : nullptr;
  return s ? s->label : L"<none>";
}

sIbReading IbRead() {
  sIbReading r;
  const cCountry* acting = g_Game->controller.country;
  r.acting = acting ? acting->name : L"<none>";
  r.actingIsComputer = acting && !acting->humanControlled;
  r.name = IbLabel(332);
  if (auto* flag = static_cast<CDXUTImage*>(g_InfoPanel->dialog.FindControlOfType(331, kControlImage)))
    r.flag = flag->texture;
  r.productionPoints = IbLabel(294);
  r.diplomaticPoints = IbLabel(296);
  return r;
}

// The same for a country, as the bar would show it.
sIbReading IbOf(const cCountry& c) {
  sIbReading r;
  r.name = c.name;
  const cTextureSlot* slot = c.GetFlagTexture();
  r.flag = slot ? slot->texture() : nullptr;
  r.productionPoints = text::Format(L"%.0f", c.productionPoints);
  r.diplomaticPoints = text::Format(L"%i", c.diplomaticPoints);
  return r;
}

TEST(InfoBarOnScreen, WhileTheComputerPlaysTheBarShowsThePlayersOwnCountrysFlagNameAndPointsTogether) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  constexpr int kGermany = 1;
  std::atomic<int> steps{0};
  sIbReading shown, own;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (p.StartDemoGame() != 5 || !screendriver::WaitForTheMapInAHumanTurn()) return;
    steps = 1;
    if (!screendriver::EndTurnByKeys()) return;
    steps = 2;
    // A moment of a computer country's turn, once the bar has been drawn
    // for it; the impulse's dialogs are answered on the way.
    screendriver::cImpulseDialogAnswerer answer;
    if (!screendriver::WaitUnderGameLock(
            [&] {
              if (answer()) return false;
              if (g_Game->GetGameState() != kStateComputerPhase) return false;
              const sIbReading now = IbRead();
              if (!now.actingIsComputer || now.name == L"-") return false;
              shown = now;
              own = IbOf(*g_Game->GetCountry(kGermany));
              return true;
            },
            1200))
      return;
    steps = 3;
    screendriver::CloseEveryDialog();
  });
  screendriver::KeepWhatAStartLeaves();

  EXPECT_EQ(code, 0);
  ASSERT_EQ(steps.load(), 3) << "1 game started, 2 turn ended, 3 the computer played";
  SCOPED_TRACE(text::WideToUtf8(L"while " + shown.acting + L" played"));
  EXPECT_NE(shown.acting, own.name);
  EXPECT_EQ(shown.name, own.name);
  EXPECT_EQ(shown.flag, own.flag);
  EXPECT_EQ(shown.productionPoints, own.productionPoints);
  EXPECT_EQ(shown.diplomaticPoints, own.diplomaticPoints);
}

}  // namespace
