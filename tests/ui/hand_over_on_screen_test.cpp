// What the player sees when the turn leaves his hands, played through the real
// entry and frame loop: the e-mail hand-over after the computer closed the
// impulse shows his own country, his own view and no busy bar; the boxes an
// asked event's answer leaves (a doctrine rise) stand under the asked
// country's bar, as the question did.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/text.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "ui/pbem_dialogs.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"

namespace handoverscreen {

namespace fs = std::filesystem;
using screendriver::ClickMenu;
using screendriver::PushClick;
using screendriver::EndTurnOf;
using screendriver::MenuControl;
using screendriver::MenuEditText;
using screendriver::PushKey;
using screendriver::WaitUnderGameLock;

constexpr int kGermany = 1, kUnitedKingdom = 3;
constexpr int kAnna = 1, kBen = 2;
constexpr int kBannerId = 730;
constexpr int kHandOverToMenus = 688;  // the box's OK: back to the menus

// A label of the information bar, read under the game lock.
std::wstring BarLabel(int id) {
  auto* label = g_InfoPanel ? dynamic_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControl(id)) : nullptr;
  return label ? label->GetLabel() : L"?";
}

bool BusyShown() {
  const CDXUTControl* busy = g_InfoPanel ? g_InfoPanel->dialog.FindControl(cInfoPanel::kBusyPicture) : nullptr;
  return busy && busy->visible;
}

bool HumanTurnOf(int country) {
  return g_Game && g_Game->GetGameState() == kStateHumanTurn && g_Game->controller.country &&
         g_Game->controller.country->id == country;
}

// The new-turn banner of the country is up, or its turn stands bare.
bool TurnGivenTo(int country) {
  const cDialog* top = TopDialog.load();
  return HumanTurnOf(country) && (ModalDialogStack.empty() || (top && top->id == kBannerId));
}

// The country's turn, greeted by its new-turn banner.
bool BannerOf(int country) {
  const auto* banner = dynamic_cast<const cDialogNowejTury*>(TopDialog.load());
  return HumanTurnOf(country) && banner && banner->countryId == country;
}

// A click closes the banner, given again while it stands.
bool CloseBanner() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 5)) return true;
    PushClick(512, 400);
  }
  return false;
}

// The impulse's questions answered as the driver's answerer does, and any
// other box the computer's turn leaves for the player closed by Enter.
// Called under the game lock on each poll.
class cAnswerer {
public:
  void operator()() {
    if (answer_()) return;
    auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
    if (!box || dynamic_cast<cDialogPbemHandOver*>(box)) return;
    if (box->Serial() != last_ || ++polls_ % 20 == 0) {
      last_ = box->Serial();
      PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
    }
  }

private:
  screendriver::cImpulseDialogAnswerer answer_;
  uint64_t last_ = 0;
  int polls_ = 0;
};

// What stood on the screen while the hand-over box was up.
struct sAtHandOver {
  bool seen = false;
  std::wstring bar, statusLine;
  bool busy = true;
  float targetX = 0, targetY = 0;  // where the map goes
  float viewX = 0, viewY = 0;      // where it came to rest
  float savedX = 0, savedY = 0, savedZoom = -1;  // the Kingdom's own view
};

// Answers the impulse's questions until the hand-over box stands, then reads
// the screen under it.
bool WaitForHandOver(sAtHandOver& seen) {
  cAnswerer answer;
  for (screendriver::cGameWait wait(3000); !seen.seen;) {
    {
      cGameLockGuard lock;
      if (screendriver::ShownTopDialog<cDialogPbemHandOver>()) {
        seen.seen = true;
        seen.bar = BarLabel(332);
        seen.statusLine = BarLabel(293);
        seen.busy = BusyShown();
        seen.targetX = g_Game->map->targetX;
        seen.targetY = g_Game->map->targetY;
        g_Game->GetCountry(kUnitedKingdom)->GetSavedMapView(seen.savedX, seen.savedY, seen.savedZoom);
      } else {
        answer();
      }
    }
    if (!seen.seen && !wait.Next()) break;
  }
  if (!seen.seen || !screendriver::WaitForViewAtRest()) return false;
  cGameLockGuard lock;
  seen.viewX = g_Game->map->viewX;
  seen.viewY = g_Game->map->viewY;
  return screendriver::ShownTopDialog<cDialogPbemHandOver>() != nullptr;
}

// The game leaves for the menus by the hand-over box's own button.
bool LeaveByHandOverBox() {
  return screendriver::ClickTopDialogControl(
      kHandOverToMenus, [] { return g_Game == nullptr && dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()) != nullptr; });
}

// The e-mail games' tab, the game in it and its Start, at a machine whose
// own files are gone: it has never seen the game.
bool StartTheEmailGameAfresh(const fs::path& pbem) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(pbem, ec))
    if (e.is_regular_file()) fs::remove(e.path(), ec);
  if (!ClickMenu(178, 2, [] {
        auto* list = dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load());
        return list && list->listKind == cScenarioMenu::kPbemGame;
      }))
    return false;
  if (!ClickMenu(200, -1, [] { return dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load()) != nullptr; }))
    return false;
  return ClickMenu(246, -1, [] { return g_CurrentMenu.load() == nullptr && g_Game; });
}

// Anna plays Germany, Ben the Kingdom, at one game folder: after each
// hand-over the folder forgets which player it belongs to, as the other
// machine has never seen the game. The Kingdom's turn is the impulse's last
// human one; the computer plays on and closes the impulse, and Germany,
// Anna's, comes next: Ben's machine hands over with his bar, his view and no
// busy picture, however the computer moved the map and whatever its last
// step. A human turn that a load begins is greeted by its banner as one the
// computer's turns lead to: Ben's after Anna's hand-over, and Germany's,
// which begins the impulse, at Anna's machine.
TEST(HandOverOnScreen, TheImpulseEndHandsOverOnThePlayersOwnViewAndEveryTurnALoadBeginsHasItsBanner) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // Nobody reads the computer's battles here: they show no result.
  screendriver::AddSettings(log, "[Delay]\r\nAICombatResult=0\r\n");
  const fs::path pbem = fs::path(log.dir().path()) / "data" / "pbem";

  std::atomic<int> steps{0};
  sAtHandOver seen;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!screendriver::SeatAnEmailDuel(p, L"Duel")) return;
    if (!p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); })) return;
    steps = 1;

    // Anna's Germany: its end goes to Ben at once.
    if (!WaitUnderGameLock([] { return TurnGivenTo(kGermany); }, 1200) || !CloseBanner() || !EndTurnOf(kGermany))
      return;
    if (!WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogPbemHandOver>() != nullptr; }, 600))
      return;
    if (!LeaveByHandOverBox()) return;
    steps = 2;

    // Ben's machine: the received game from the e-mail games' tab.
    if (!StartTheEmailGameAfresh(pbem)) return;
    if (!WaitUnderGameLock([] { return BannerOf(kUnitedKingdom); }, 1800) || !CloseBanner()) return;
    steps = 3;

    // The Kingdom's end: the dummy's events, the computer and the impulse's end.
    if (!EndTurnOf(kUnitedKingdom) || !WaitForHandOver(seen)) return;
    steps = 4;
    if (!LeaveByHandOverBox()) return;
    steps = 5;

    // Anna's machine: the game loads into Germany's turn, the impulse's first,
    // and asks her the events that fired at Ben's for her on the way.
    if (!StartTheEmailGameAfresh(pbem)) return;
    if (!WaitUnderGameLock([] { return HumanTurnOf(kGermany); }, 600)) return;
    steps = 6;
    cAnswerer answer;
    if (!WaitUnderGameLock([&] { return BannerOf(kGermany) || (answer(), false); }, 600)) return;
    steps = 7;
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 7) screendriver::PrintLogTail(log);
  ASSERT_GE(steps.load(), 4) << "1 started, 2 Anna handed over, 3 Ben's turn and its banner, 4 Ben's hand-over";
  EXPECT_EQ(steps.load(), 7) << "5 Ben's machine left, 6 Germany's turn loaded at Anna's, 7 its banner";
  EXPECT_EQ(seen.bar, L"United Kingdom");
  EXPECT_EQ(seen.statusLine, L"") << "no step of the computer's (its sea battles) stays on the bar";
  EXPECT_FALSE(seen.busy) << "the computer is done: no busy picture under the box";
  ASSERT_GE(seen.savedZoom, 0.0f) << "the Kingdom's turn end kept its view";
  EXPECT_NEAR(seen.targetX, seen.savedX, 0.5f);
  EXPECT_NEAR(seen.targetY, seen.savedY, 0.5f);
  EXPECT_NEAR(seen.viewX, seen.savedX, 0.5f);
  EXPECT_NEAR(seen.viewY, seen.savedY, 0.5f);
}

// The Kingdom's event, answered at the impulse's end of a hot-seat game when
// Germany is already the acting country, raises the Kingdom's doctrine: the
// rise's box is read beside the Kingdom's points, as the question was.
TEST(HandOverOnScreen, AnEventAnswersBoxesStandUnderTheAskedCountrysBar) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[Delay]\r\nAICombatResult=0\r\n");
  // Both answers of the Expeditionary Force take 13 months off the Kingdom's
  // way to its next doctrine level (14 away at the start): one rise.
  const fs::path events =
      fs::path(log.dir().path()) / "data" / "scenarios" / "Europe1939" / "events" / "europe1939_events.xml";
  std::string xml = testutil::ReadBytes(events.string());
  const std::string rise =
      "\n          <effect method=\"Country.ChangeMonthsToReachWarfareDoctrineLevel\" param0=\"3\" param1=\"-13\"/>";
  for (const char* answer : {"param0=\"105\" param1=\"1\"/>", "param0=\"105\" param1=\"2\"/>"}) {
    const size_t at = xml.find(answer);
    ASSERT_NE(at, std::string::npos) << answer;
    xml.insert(at + std::string(answer).size(), rise);
  }
  testutil::WriteBytes(events.string(), xml);

  std::atomic<int> steps{0};
  std::vector<std::wstring> barAtRises;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!p.StartHotSeatWithTheUnitedKingdom()) return;
    if (!WaitUnderGameLock([] { return TurnGivenTo(kGermany); }, 1200) || !CloseBanner() || !EndTurnOf(kGermany))
      return;
    if (!WaitUnderGameLock([] { return TurnGivenTo(kUnitedKingdom); }, 1800) || !CloseBanner() ||
        !EndTurnOf(kUnitedKingdom))
      return;
    steps = 1;

    // The impulse's end: events answered, each doctrine box read and closed
    // by Enter, until Germany's next turn.
    const std::wstring riseTitle = TextBase().GetText("new_doctrine_level!");
    cAnswerer answer;
    uint64_t lastRise = 0;
    bool germanyAgain = false;
    int riseTenths = 0;
    for (screendriver::cGameWait wait(3000); !germanyAgain;) {
      {
        cGameLockGuard lock;
        germanyAgain = TurnGivenTo(kGermany);
        auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
        auto* title = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(box->layoutIndex + 1)) : nullptr;
        if (title && title->GetLabel() == riseTitle) {
          if (box->Serial() != lastRise) {
            lastRise = box->Serial();
            barAtRises.push_back(BarLabel(332));
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
          } else if (++riseTenths % 20 == 0) {
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
          }
        } else if (!germanyAgain) {
          answer();
        }
      }
      if (!germanyAgain && !wait.Next()) break;
    }
    if (germanyAgain) steps = 2;
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 2) screendriver::PrintLogTail(log);
  ASSERT_EQ(steps.load(), 2) << "1 both turns ended, 2 Germany's next turn";
  ASSERT_EQ(barAtRises.size(), 1u) << "the Kingdom's one doctrine rise";
  EXPECT_EQ(barAtRises[0], L"United Kingdom") << "not Germany's, who acts";
}

// The settings' boxes that name a player, typed as a player types them.
constexpr int kTabs = 208, kPbemGame = 234, kPlayers = 238, kPlayerName = 240, kPlayerMail = 242, kPlayerSave = 243;

// The box's text selected by Ctrl+A and typed over, a piece at a time as
// the window system hands it over.
bool TypeOver(int id, const std::string& utf8) {
  if (!ClickMenu(id, -1, [] { return true; })) return false;
  PushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
  screendriver::TypeText(utf8);
  const std::wstring wanted = text::Utf8ToWide(utf8);
  return WaitUnderGameLock([&] { return MenuEditText(id) == wanted; }, 50);
}

// "Save player" refuses a name that is empty once its blanks are trimmed,
// with a line that says why, and the players' list gets no empty row. The
// hand-over box names the next player and his address whole, a long one
// broken over the box's lines and never cut, and the log holds the line
// whole as well.
TEST(HandOverOnScreen, APlayerNeedsANameAndTheHandOverNamesHimAndHisAddressWhole) {
  const std::string mail = "ben.plays.the.united.kingdom.and.reads.his.mail.late@a-rather-long-domain.example.org";
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  screendriver::AddSettings(log, "[Delay]\r\nAICombatResult=0\r\n");

  std::atomic<int> steps{0};
  std::wstring refusal, handOverShown;
  std::vector<std::wstring> playerRows;
  size_t playersAfterRefusal = 99;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10) ||
        !p.Until(L"----- SinglePlayer Menu -----", [] { PushClick(512, 275); }) ||
        !p.Until(L"----- Loading -----", [] { PushClick(870, 692); }) ||
        !p.Until(L"----- Scenario Settings Menu -----", [] {}))
      return;
    if (!ClickMenu(kTabs, 1, [] { return MenuControl<CDXUTControl>(kPbemGame) && MenuControl<CDXUTControl>(kPbemGame)->visible; }) ||
        !ClickMenu(kPbemGame, -1, [] { return g_Game->isPbemGame; }))
      return;
    // Blanks alone are no name.
    if (!TypeOver(kPlayerName, "   ") ||
        !ClickMenu(kPlayerSave, -1, [] { return screendriver::ShownTopDialog<cDialogTekstowy>() != nullptr; }))
      return;
    {
      cGameLockGuard lock;
      auto* box = screendriver::ShownTopDialog<cDialogTekstowy>();
      auto* body = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(box->layoutIndex + 3)) : nullptr;
      refusal = body ? body->GetLabel() : L"?";
      playersAfterRefusal = g_Game->pbemPlayers.size();
    }
    if (!screendriver::PressUntil(SDLK_RETURN, SDL_SCANCODE_RETURN, [] { return TopDialog.load() == nullptr; }))
      return;
    steps = 1;
    if (!TypeOver(kPlayerName, "Anna") || !TypeOver(kPlayerMail, "anna@example.org") ||
        !ClickMenu(kPlayerSave, -1, [n = playersAfterRefusal] { return g_Game->pbemPlayers.size() == n + 1; }) ||
        !TypeOver(kPlayerName, "Ben") || !TypeOver(kPlayerMail, mail) ||
        !ClickMenu(kPlayerSave, -1, [n = playersAfterRefusal] { return g_Game->pbemPlayers.size() == n + 2; }))
      return;
    {
      cGameLockGuard lock;
      auto* list = MenuControl<CDXUTListBox>(kPlayers);
      for (int row = 0; list && row < list->GetRowCount(); ++row) {
        const auto& texts = list->RowAt(row)->texts;
        playerRows.push_back(texts.empty() ? std::wstring() : texts.front());
      }
      // The seats are not what this test is about: Germany Anna's, the
      // Kingdom Ben's, as the settings would set them.
      int anna = 0, ben = 0;
      for (const sPbemPlayer& q : g_Game->pbemPlayers) {
        if (q.name == L"Anna") anna = q.id;
        if (q.name == L"Ben") ben = q.id;
      }
      for (cCountry* c : g_Game->countries) {
        c->humanControlled = c->id == kGermany || c->id == kUnitedKingdom;
        c->pbemPlayerId = c->id == kGermany ? anna : c->id == kUnitedKingdom ? ben : 0;
      }
    }
    steps = 2;
    if (!p.Until(L"============== Enjoy your game :)", [] { PushClick(880, 684); })) return;
    if (!WaitUnderGameLock([] { return TurnGivenTo(kGermany); }, 1200) || !CloseBanner() || !EndTurnOf(kGermany))
      return;
    if (!WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogPbemHandOver>() != nullptr; }, 600))
      return;
    {
      cGameLockGuard lock;
      auto* box = screendriver::ShownTopDialog<cDialogPbemHandOver>();
      auto* body = box ? dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(box->layoutIndex + 3)) : nullptr;
      handOverShown = body ? body->GetLabel() : L"?";
    }
    steps = 3;
    LeaveByHandOverBox();
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 3) screendriver::PrintLogTail(log);
  EXPECT_EQ(refusal, TextBase().GetText("pbem_player_name_empty"));
  EXPECT_EQ(playersAfterRefusal, 0u);
  ASSERT_EQ(steps.load(), 3) << "1 blank name refused, 2 players typed, 3 handed over";
  EXPECT_EQ(playerRows, (std::vector<std::wstring>{L"Anna", L"Ben", TextBase().GetText("scenario_settings_pbem_player_new")}));
  const std::wstring line = text::Format(TextBase().GetText("pbem_turn_end_message"), L"New pbem", L"Ben",
                                         text::Utf8ToWide(mail), L"United Kingdom");
  std::wstring unbroken = handOverShown;
  std::erase(unbroken, L'\n');
  EXPECT_TRUE(unbroken.starts_with(line)) << "shown whole: " << text::WideToUtf8(handOverShown);
  EXPECT_EQ(handOverShown.find(L'\u2026'), std::wstring::npos) << "nothing cut";
  EXPECT_EQ(log.Count(line), 1) << "the log holds the line whole";
}

}  // namespace handoverscreen
