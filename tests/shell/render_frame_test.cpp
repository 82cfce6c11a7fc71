/*
 * Checks RenderFrame's drawing order and its use of the game lock, using screens and panels whose
 * render calls append a name to g_drawn. Each name is tagged when the lock is not held, so one
 * vector shows what was drawn, in what order, and whether it was drawn under the lock. Frames go
 * to a software renderer over an in-memory surface. The last test routes GUI events to screens
 * that replace or close themselves inside the handler, and checks that their deletion waits for
 * DeletePendingScreens. TearDown frees every global the tests set, then deletes the game lock that
 * SetUp created.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device.h"
#include "shell/game_lock.h"
#include "shell/log_capture.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "ui/input_routing.h"
#include "ui/menu.h"
#include "ui/panels.h"
#include "world/game.h"

namespace {

// One entry per render call, in call order; cleared in SetUp and between cases.
std::vector<std::string> g_drawn;

// The " (unlocked)" suffix appears only when the caller lacks the game lock, so expected lists
// without it also prove that everything drew under the lock.
void Record(const std::string& what) { g_drawn.push_back(what + (GameLockHeldByCaller() ? "" : " (unlocked)")); }

// What a RecMenu does to g_CurrentMenu after drawing itself once.
enum class MenuAction { Stay, Replace, Clear };

class RecMenu : public cMenu {
public:
  RecMenu(std::string name, MenuAction action) : name_(std::move(name)), action_(action) {}
  void OnFrameRender(float) override {
    Record("menu " + name_);
    switch (action_) {
      case MenuAction::Stay: break;
      case MenuAction::Replace:
        // The new menu's constructor deletes this one.
        g_CurrentMenu = new RecMenu("B", MenuAction::Stay);
        break;
      // The global is cleared before the self-delete, so a second read of the pointer finds null
      // and draws nothing more.
      case MenuAction::Clear:
        g_CurrentMenu = nullptr;
        delete this;
        break;
    }
  }

private:
  std::string name_;
  MenuAction action_;
};

class DrawnDialog : public cDialog {
public:
  // Hidden dialogs must be skipped by RenderFrame.
  DrawnDialog(int id, std::string name, bool visible = true) : cDialog(id), name_(std::move(name)) {
    dialog.SetVisible(visible);
  }
  void Render(float) override { Record("dialog " + name_); }

private:
  std::string name_;
};

// A template over the panel type, so one recorder serves all six panel globals.
template <typename Panel>
class RecPanel : public Panel {
public:
  explicit RecPanel(std::string name) : name_(std::move(name)) {}
  void Render(float) override { Record("panel " + name_); }

private:
  std::string name_;
};

// A device drawing into memory: no window needed.
class MemoryDevice {
public:
  MemoryDevice() {
    // A 64 x 48 ARGB surface is the software renderer's target, matching the size given to Device.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    device_ = std::make_unique<Device>(nullptr, renderer_, 64, 48);
  }
  // The Device built over the renderer goes first, then the renderer, and last the surface it
  // draws into.
  ~MemoryDevice() {
    device_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Device* get() { return device_.get(); }

private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<Device> device_;
};

class RenderFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    // RenderFrame and the lock checks need the lock to exist; TearDown deletes it last.
    CreateGameLock();
    g_drawn.clear();
  }
  void TearDown() override {
    // exchange takes the menu out of the global before the delete, so the global never holds a
    // freed pointer.
    delete g_CurrentMenu.exchange(nullptr);
    TearDownGame();
    delete g_MinimapPanel;
    delete g_HexPanel;
    delete g_UnitPanel;
    delete g_AttackPanel;
    delete g_DiplomacyPanel;
    delete g_InfoPanel;
    g_MinimapPanel = nullptr;
    g_HexPanel = nullptr;
    g_UnitPanel = nullptr;
    g_AttackPanel = nullptr;
    g_DiplomacyPanel = nullptr;
    g_InfoPanel = nullptr;
    // Closed dialogs, like replaced menus, are left pending until DeletePendingScreens frees them.
    CloseTopDialogs(-1);
    DeletePendingScreens();
    DeleteGameLock();
  }
  void Frame() {
    // Each frame must give the lock back, neither held by this thread nor counted.
    RenderFrame(device_.get(), 0.0, 0.016f);
    EXPECT_FALSE(GameLockHeldByCaller());
    EXPECT_EQ(TheGameLock().holdCount, 0);
  }
  testutil::LogCapture log_;
  MemoryDevice device_;
};

TEST_F(RenderFrameTest, MenuIsDrawnTwiceReadingThePointerAgain) {
  struct Case {
    MenuAction action;
    std::vector<std::string> drawn;
  };
  // RenderFrame draws the menu twice and reads g_CurrentMenu anew each time. Stay draws A twice,
  // Replace draws A and then the new B, and Clear draws A once because the pointer is null by the
  // second read.
  const Case cases[] = {
      {MenuAction::Stay, {"menu A", "menu A"}},
      {MenuAction::Replace, {"menu A", "menu B"}},
      {MenuAction::Clear, {"menu A"}},
  };
  for (const Case& c : cases) {
    g_drawn.clear();
    // Frees whatever the previous case left, e.g. B after Replace.
    delete g_CurrentMenu.exchange(nullptr);
    g_CurrentMenu = new RecMenu("A", c.action);
    Frame();
    EXPECT_EQ(g_drawn, c.drawn);
  }
}

TEST_F(RenderFrameTest, GameThenMenuThenVisibleDialogsBottomToTopUnderTheLock) {
  g_MinimapPanel = new RecPanel<cMinimapPanel>("minimap");
  g_HexPanel = new RecPanel<cHexPanel>("hex");
  g_UnitPanel = new RecPanel<cUnitPanel>("unit");
  g_AttackPanel = new RecPanel<cAttackPanel>("attack");
  g_DiplomacyPanel = new RecPanel<cDiplomacyPanel>("diplomacy");
  g_InfoPanel = new RecPanel<cInfoPanel>("info");
  g_Game = new cGame();
  // 7 is one of the states in which the map panels are drawn, as the next test shows.
  g_Game->gameState = 7;
  g_CurrentMenu = new RecMenu("A", MenuAction::Stay);
  // Only first and zero appear in the expected list: the hidden dialog is skipped, and so is the
  // one with a negative id.
  PushDialog(new DrawnDialog(5, "first"));
  PushDialog(new DrawnDialog(-3, "negative"));
  PushDialog(new DrawnDialog(7, "hidden", false));
  PushDialog(new DrawnDialog(0, "zero"));
  Frame();
  // Panels come first in a fixed order, then the menu twice, then the visible dialogs from bottom
  // to top, all without the unlocked tag.
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"panel minimap", "panel hex", "panel unit", "panel attack",
                                               "panel diplomacy", "panel info", "menu A", "menu A",
                                               "dialog first", "dialog zero"}));
}

TEST_F(RenderFrameTest, NoMapBeforeStartAndDuringTheSeaBattleScreen) {
  g_MinimapPanel = new RecPanel<cMinimapPanel>("minimap");
  g_Game = new cGame();
  g_CurrentMenu = new RecMenu("A", MenuAction::Stay);
  PushDialog(new DrawnDialog(1, "d"));
  for (int state = 0; state <= 12; ++state) {
    g_drawn.clear();
    g_Game->gameState = state;
    Frame();
    // States 0, 1 and 5 draw no panel; every other state from 2 to 12 draws the minimap before the
    // menu.
    const bool shown = state != 0 && state != 1 && state != 5;
    std::vector<std::string> expected = {"menu A", "menu A", "dialog d"};
    if (shown) expected.insert(expected.begin(), "panel minimap");
    EXPECT_EQ(g_drawn, expected) << "state " << state;
  }
}

TEST_F(RenderFrameTest, FailedBeginSceneDrawsNothingAndStillReleasesTheLock) {
  // A device with no renderer makes the scene fail to begin.
  Device broken(nullptr, nullptr, 0, 0);
  g_CurrentMenu = new RecMenu("A", MenuAction::Stay);
  RenderFrame(&broken, 0.0, 0.016f);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_FALSE(GameLockHeldByCaller());
  // The failure is logged once with its code, no screen is drawn, and the lock is still released.
  EXPECT_EQ(log_.Count(L"-- Begin scene problem (-2147467259)"), 1);
}

// Screens that go away inside their own handlers and then still use their
// own members, as a button handler naturally does.
int g_screensDeleted = 0;

class SelfReplacingMenu : public cMenu {
public:
  explicit SelfReplacingMenu(std::string name) : name_(std::move(name)) {}
  // Counts deletions so the test sees when a replaced screen is really freed.
  ~SelfReplacingMenu() override { ++g_screensDeleted; }
  void OnGuiEvent(UINT, int, CDXUTControl*) override {
    // name_ is read after g_CurrentMenu is replaced, so inside a handler the old menu must still
    // exist at that point.
    g_CurrentMenu = new SelfReplacingMenu(name_ + "'");  // deletes this one
    g_drawn.push_back("clicked " + name_);
  }

private:
  std::string name_;
};

class SelfClosingDialog : public cDialog {
public:
  explicit SelfClosingDialog(std::string name) : cDialog(3), name_(std::move(name)) {}
  ~SelfClosingDialog() override { ++g_screensDeleted; }
  void OnGuiEvent(UINT, int, CDXUTControl*) override {
    // As with the menu, name_ is read after the close, so the dialog must outlive this call.
    CloseTopDialogs(1);  // closes this one
    g_drawn.push_back("closed " + name_);
  }

private:
  std::string name_;
};

TEST_F(RenderFrameTest, ScreensReplacedOrClosedInTheirOwnHandlersGoAfterTheMessage) {
  g_screensDeleted = 0;
  g_CurrentMenu = new SelfReplacingMenu("main");
  RouteGuiEventToMenu(0x0101, 1, nullptr);
  EXPECT_EQ(g_screensDeleted, 0) << "still inside the message";
  DeletePendingScreens();
  EXPECT_EQ(g_screensDeleted, 1);

  cDialog* dialog = new SelfClosingDialog("options");
  PushDialog(dialog);
  dialog->dialog.SetVisible(true);
  RouteGuiEventToTopDialog(0x0101, 1, nullptr);
  // Closing takes the dialog off the stack at once even though its deletion waits.
  EXPECT_EQ(TopDialog.load(), nullptr);
  DeletePendingScreens();
  EXPECT_EQ(g_screensDeleted, 2);
  EXPECT_EQ(g_drawn, (std::vector<std::string>{"clicked main", "closed options"}));

  // Outside any handler a replaced menu goes at once.
  g_CurrentMenu = new SelfReplacingMenu("next");
  // The third deletion is main', replaced here outside any handler.
  EXPECT_EQ(g_screensDeleted, 3);
}

}  // namespace
