// The event dialog: one button per option in file order, the play-by-e-mail
// save-and-exit button after them, the layout with and without a picture, a
// close button for an event without options, keys that do nothing, and the
// option the player clicks reported and run on the main thread while the
// worker's events check waits (ThreadSanitizer runs this too).
#include "ui/event_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "events/event_check.h"
#include "events/event_manager.h"
#include "gui/button_controls.h"
#include "gui/gui_fixture.h"
#include "gui/simple_controls.h"
#include "platform/sys.h"
#include "platform/text.h"
#include "platform/win32_codes.h"
#include "real_screens.h"
#include "rules/turn_order.h"
#include "shell/dialog_waits.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "shell/log_capture.h"
#include "ui/app_shell.h"
#include "ui/pbem_dialogs.h"
#include "ui/dialog_stack.h"
#include "ui/game_frame.h"
#include "ui/input_routing.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/game_saving.h"
#include "world/game_screens.h"
#include "world/report_manager.h"

namespace {

// Option k (from 1) sets flag 20 + k to k.
cEvent DialogEvent(int options, const std::wstring& image = L"") {
  cEvent e;
  e.eventID = 77;
  e.countryID = 1;
  e.visibleByPlayer = 1;
  e.oneTimeChecking = 1;
  e.title = L"Title";
  e.description = L"What now?";
  e.image = image;
  for (int k = 1; k <= options; ++k) {
    sEventOption o;
    o.optionID = 90 - k;
    o.chanceAI = 10;
    o.description = L"Option " + std::to_wstring(k);
    o.tooltip = L"Hint " + std::to_wstring(k);
    sEventEffect set;
    set.line = 4;
    set.method = L"Flag.SetValue";
    set.param[0] = 20 + k;
    set.param[1] = k;
    o.effects.push_back(set);
    e.options.push_back(o);
  }
  return e;
}

// A saver that only counts, failing when told to.
class DialogSaving : public cGameSaving {
public:
  bool SavePbemGame(const std::wstring& name) override {
    names.push_back(name);
    return succeed;
  }
  std::vector<std::wstring> names;
  bool succeed = true;
};

class EventDialog : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    game_.game().SetGameState(kStateHumanTurn);
    game_.game().pbemGameName = L"Duel";
    ResetGameFrameClock();
    g_EventSaveAndExitRequested.store(false);
  }
  void TearDown() override {
    CloseTopDialogs(-1);
    DeletePendingScreens();
    SetGameSaving(nullptr);
    g_EventSaveAndExitRequested.store(false);
    DeleteGameLock();
    GuiTest::TearDown();
  }
  cDialogEventu* Show(const cEvent& e) {
    cGameLockGuard lock;
    if (GameScreens().PushEventDialog(e) == 0) return nullptr;
    return dynamic_cast<cDialogEventu*>(TopDialog.load());
  }
  std::vector<int> ButtonIds(cDialog& d) {
    std::vector<int> out;
    for (const auto& c : d.dialog.controls) {
      if (c->type == kControlButton) out.push_back(c->id);
    }
    return out;
  }
  void ClickOn(cDialog& d, int id) {
    CDXUTControl* c = d.dialog.FindControl(id);
    ASSERT_NE(c, nullptr) << id;
    Click(d.dialog, c->x + c->width / 2, c->y + c->height / 2);
    DeletePendingScreens();
  }
  static void Key(UINT key) {
    OnGameKeyboard(key, true, false);
    OnGameKeyboard(key, false, false);
  }

  worldtest::TestGame game_{{{1, 0, true}, {2}, {0}}, {"...", "..."}};
  double now_ = 10.0;
};

TEST_F(EventDialog, EachOptionHasItsButtonAndAClickReportsAndRunsThatOption) {
  cDialogEventu* d = Show(DialogEvent(3));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->id, 780);
  EXPECT_EQ(ButtonIds(*d), (std::vector<int>{4001, 4002, 4003}));
  auto* second = static_cast<CDXUTButton*>(d->dialog.FindControlOfType(4002, kControlButton));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetLabel(), L"Option 2");
  ASSERT_NE(second->Hint(), nullptr);
  EXPECT_STREQ(second->Hint(), L"Hint 2");
  auto* title = static_cast<CDXUTStatic*>(d->dialog.FindControlOfType(781, kControlStatic));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(std::wstring(title->GetLabel()), L"Title");
  EXPECT_NE(d->dialog.FindControl(782), nullptr) << "the country's flag";
  EXPECT_EQ(d->dialog.FindControl(784), nullptr) << "no picture";

  ClickOn(*d, 4002);
  EXPECT_TRUE(ModalDialogStack.empty());
  cGame& g = game_.game();
  EXPECT_EQ(g.flags[22], 2) << "the second option in file order";
  EXPECT_EQ(g.flags[21] + g.flags[23], 0);
  ASSERT_EQ(g.reportManager->GetCount(), 1);
  const sReport& r = g.reportManager->Reports()[0];
  EXPECT_EQ(r.type, 25);
  EXPECT_EQ(r.country, 1);
  EXPECT_EQ(r.text, L"Event for country C1: Title\n\nWhat now?\n\nChosen option: Option 2 (Hint 2)");
}

TEST_F(EventDialog, APlayByEmailGameAddsSaveAndExitAfterTheOptionsWithoutAGap) {
  game_.game().isPbemGame = true;
  cDialogEventu* d = Show(DialogEvent(3));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ButtonIds(*d), (std::vector<int>{4001, 4002, 4003, 4005}));
  CDXUTControl* third = d->dialog.FindControl(4003);
  CDXUTControl* save = d->dialog.FindControl(4005);
  EXPECT_EQ(save->y - third->y, g_GuiLayout[786].height) << "the next row";

  // A failed save tells the player and keeps the dialog; a good one asks to leave.
  DialogSaving saving;
  SetGameSaving(&saving);
  saving.succeed = false;
  ClickOn(*d, 4005);
  EXPECT_FALSE(g_EventSaveAndExitRequested.load());
  ASSERT_NE(FindStackedDialogById(780), nullptr);
  EXPECT_NE(TopDialog.load(), d) << "the message on top of it";
  CloseTopDialogs(1);
  DeletePendingScreens();
  ASSERT_EQ(TopDialog.load(), d);
  saving.succeed = true;
  ClickOn(*d, 4005);
  EXPECT_TRUE(g_EventSaveAndExitRequested.load());
  EXPECT_EQ(saving.names, (std::vector<std::wstring>{L"Duel", L"Duel"}));
  EXPECT_EQ(game_.game().reportManager->GetCount(), 0) << "no option was chosen";
  // The event has gone; a box says where the game is, and its OK leaves.
  ASSERT_EQ(ModalDialogStack.size(), 1u);
  auto* saved = dynamic_cast<cDialogPbemSavedToLeave*>(TopDialog.load());
  ASSERT_NE(saved, nullptr);
  auto* body = dynamic_cast<CDXUTStatic*>(saved->dialog.FindControl(687));
  ASSERT_NE(body, nullptr);
  EXPECT_NE(body->GetLabel().find(PbemFolderShown(L"Duel")), std::wstring::npos) << text::WideToUtf8(body->GetLabel());
  EXPECT_FALSE(TakeEventSaveExitRequest()) << "not before the player has read it";
  ClickOn(*saved, 688);
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_TRUE(TakeEventSaveExitRequest()) << "the frame closes the program";
  EXPECT_FALSE(TakeEventSaveExitRequest());
}

TEST_F(EventDialog, TheContentIsCentredAndAMissingPictureLaysOutAsNone) {
  testutil::LogCapture log;
  const sGuiLayoutEntry& frame = g_GuiLayout[780];
  for (int options : {1, 3}) {
    cDialogEventu* plain = Show(DialogEvent(options));
    ASSERT_NE(plain, nullptr);
    CDXUTControl* f = plain->dialog.FindControl(780);
    const int top = f->y, height = f->height;
    EXPECT_EQ(f->x, frame.x);
    CloseTopDialogs(1);
    DeletePendingScreens();
    // The lowest of text and buttons, with the title's margin above it.
    const int text = g_GuiLayout[783].y + g_GuiLayout[783].height;
    const int buttons = options * g_GuiLayout[786].height + g_GuiLayout[785].y;
    const int h = g_GuiLayout[781].y + std::max(text, buttons);
    EXPECT_EQ(height, h) << options;
    EXPECT_EQ(top, (frame.y + frame.height) / 2 - h / 2) << options;

    cDialogEventu* missing = Show(DialogEvent(options, L"no_such_picture.png"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->dialog.FindControl(784), nullptr);
    EXPECT_EQ(missing->dialog.FindControl(780)->y, top);
    EXPECT_EQ(missing->dialog.FindControl(780)->height, height);
    EXPECT_EQ(missing->dialog.FindControl(781)->y, g_GuiLayout[781].y + top);
    CloseTopDialogs(1);
    DeletePendingScreens();
  }
  EXPECT_EQ(log.Count(L"WARNING: the event picture data\\events\\no_such_picture.png could not be loaded; no "
                      L"picture is shown"),
            2);
  ASSERT_NE(Show(DialogEvent(1, L"../secret.png")), nullptr);
  EXPECT_EQ(log.Count(L"WARNING: the event picture \"../secret.png\" is not a file name in data/events; no picture "
                      L"is shown"),
            1);
}

TEST_F(EventDialog, WithoutOptionsOneCloseButtonRunsNothingAndOnlyEnterClosesIt) {
  cDialogEventu* d = Show(DialogEvent(0));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ButtonIds(*d), (std::vector<int>{cDialogEventu::kCloseWithoutOption}));
  for (UINT key : {VK_ESCAPE, VK_SPACE, static_cast<UINT>('1')}) {
    Key(key);
    DeletePendingScreens();
    ASSERT_EQ(TopDialog.load(), d) << key;
  }
  Key(VK_RETURN);
  DeletePendingScreens();
  EXPECT_TRUE(ModalDialogStack.empty());
  EXPECT_EQ(game_.game().reportManager->GetCount(), 0);
}

// Enter gives the one button there is; where there is a choice (two options,
// or one beside save-and-exit) no key makes it for the player.
TEST_F(EventDialog, EnterAnswersOnlyADialogOfOneButton) {
  struct sCase {
    int options;
    bool pbem;
    bool closes;
  };
  for (const sCase c : {sCase{1, false, true}, sCase{2, false, false}, sCase{1, true, false}}) {
    game_.game().isPbemGame = c.pbem;
    game_.game().flags[21] = 0;
    cDialogEventu* d = Show(DialogEvent(c.options));
    ASSERT_NE(d, nullptr);
    Key(VK_ESCAPE);
    DeletePendingScreens();
    ASSERT_EQ(TopDialog.load(), d) << c.options << " options";
    Key(VK_RETURN);
    DeletePendingScreens();
    EXPECT_EQ(ModalDialogStack.empty(), c.closes) << c.options << " options, pbem " << c.pbem;
    EXPECT_EQ(game_.game().flags[21], c.closes ? 1 : 0) << "the one option ran";
    CloseTopDialogs(-1);
    DeletePendingScreens();
  }
  EXPECT_FALSE(g_EventSaveAndExitRequested.load());
}

// The real events check on a second thread: it pushes the dialog and waits,
// the frames draw it, the player's click runs the option here, and the texts
// the option left are shown next and closed with Enter.
TEST_F(EventDialog, TheWorkerWaitsWhileThePlayersOptionRunsOnTheMainThread) {
  cGame& g = game_.game();
  g.scriptedEvents = MakeScriptedEvents(g);
  sEventExpression once;
  once.left.line = once.right.line = once.operatorLine = 2;
  once.left.method = L"Flag.GetValue";
  once.left.param[0] = 22;
  once.right.constValue = 0;
  once.operatorText = L"equals";
  cEvent e = DialogEvent(2);
  e.oneTimeChecking = 0;  // only the flag its option sets keeps it from firing again
  e.condition.expressions.push_back(once);
  g.eventManager->events = {e};

  std::atomic<bool> done{false};
  std::thread worker([&] {
    g.CheckEvents();
    done = true;
  });
  int clicked = 0, boxes = 0;
  for (int frames = 0; !done && frames < 5000; ++frames) {
    RenderFrame(&device_, now_, 0.01f);
    rec_.Clear();
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      if (auto* d = dynamic_cast<cDialogEventu*>(top)) {
        ClickOn(*d, 4002);
        // What the option's effects would queue for the player.
        g.eventManager->queuedTexts.push_back(L"A text for the player");
        ++clicked;
      } else if (top) {
        Key(VK_RETURN);
        ++boxes;
      }
    }
    now_ += 0.01;
    OnGameFrameMove(nullptr, now_, 0.01f);
    DeletePendingScreens();
    sys::SleepMs(2);
  }
  SetDialogWaitsCancelled(true);
  worker.join();
  SetDialogWaitsCancelled(false);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(g.flags[22], 2);
  EXPECT_TRUE(ModalDialogStack.empty());
}

// An option the player picks that raises his doctrine level runs under the
// game lock on the main thread: its news must not wait there for a box, but
// come as a box of its own once the dialog has closed.
TEST_F(EventDialog, ADoctrineLevelRaisedByThePlayersOptionShowsAfterTheDialogCloses) {
  cGame& g = game_.game();
  g.scriptedEvents = MakeScriptedEvents(g);
  cCountry& player = game_.country(1);
  player.techLevel[cCountry::kDoctrine] = 0;
  const int32_t months[5] = {0, 3, 5, 0, 8};
  std::copy(months, months + 5, player.doctrineLevelMonths);
  cEvent e = DialogEvent(2);
  sEventEffect doctrine;
  doctrine.line = 9;
  doctrine.method = L"Country.ChangeMonthsToReachWarfareDoctrineLevel";
  doctrine.param[0] = 1;
  doctrine.param[1] = 2;
  e.options[1].effects.push_back(doctrine);
  g.eventManager->events = {e};

  std::atomic<bool> done{false};
  std::thread worker([&] {
    g.CheckEvents();
    done = true;
  });
  int clicked = 0;
  std::vector<std::vector<sQueuedText>> boxes;
  bool titleShown = false;
  for (int frames = 0; !done && frames < 5000; ++frames) {
    RenderFrame(&device_, now_, 0.01f);
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      if (auto* d = dynamic_cast<cDialogEventu*>(top)) {
        ClickOn(*d, 4002);
        ++clicked;
      } else if (top) {
        boxes.push_back(g.eventManager->queuedTexts);
        // The box that was just drawn carries the monthly rise's own title.
        for (const DrawRecord& r : rec_.OfKind(DrawRecord::kText))
          titleShown = titleShown || r.text == TextBase().GetText("new_doctrine_level!");
        Key(VK_RETURN);
      }
    }
    rec_.Clear();
    now_ += 0.01;
    OnGameFrameMove(nullptr, now_, 0.01f);
    DeletePendingScreens();
    sys::SleepMs(2);
  }
  SetDialogWaitsCancelled(true);
  worker.join();
  SetDialogWaitsCancelled(false);
  EXPECT_TRUE(done);
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(player.techLevel[cCountry::kDoctrine], 1);
  ASSERT_EQ(boxes.size(), 1u) << "one box, after the event dialog";
  ASSERT_EQ(boxes[0].size(), 1u);
  EXPECT_NE(boxes[0][0].body.find(L"C1"), std::wstring::npos) << text::WideToUtf8(boxes[0][0].body);
  EXPECT_TRUE(titleShown) << "titled as the monthly rise, not as a plain information";
  EXPECT_TRUE(ModalDialogStack.empty());
}

}  // namespace
