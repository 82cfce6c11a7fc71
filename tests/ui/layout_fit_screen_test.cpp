// Every screen of the game at 1024 x 768 and at 1920 x 1080, through the real
// entry and frame loop: the menus on the way into the demo game, the map's
// panels and each dialog the player meets, every tab of them. Each text a
// screen draws is measured with the font that draws it; the test lists every
// label, button, check box, list header or cell and tab strip whose text
// needs more room than its control gives it, every two labels of a
// screen whose texts cover each other, and every control of a framed dialog
// that leaves its frame. The lists of the countries show the demo's
// countries without scrolling, and the developer dialog, opened by F12,
// closes on Esc and lets no bar button open a panel beneath it. Each screen
// is written to <build>/screenshots/layout_<width>x<height>_<screen>.png.
// An e-mail player of the longest name, added and seated on the scenario
// settings by the player's clicks and keys, is cut to every box there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/info_ini.h"
#include "gui/combo_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "label_fit.h"
#include "screen_driver.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/command_handler.h"
#include "ui/commanders_dialog.h"
#include "ui/convoy_results_dialog.h"
#include "ui/developer_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/elections_dialog.h"
#include "ui/fleets_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/menu.h"
#include "ui/new_turn_dialog.h"
#include "ui/panels.h"
#include "ui/replacement_dialog.h"
#include "ui/save_game_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/statistics_dialog.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_screens.h"
#include "world/sea_graph.h"

namespace {

constexpr int kFitGermany = 1;

// The middle of a layout row, on the screen.
std::pair<int, int> RowMiddle(int id) {
  const sGuiLayoutEntry& r = g_GuiLayout[id];
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void ClickRow(int id) {
  const auto [x, y] = RowMiddle(id);
  screendriver::PushClick(x, y);
}

class cFitRun {
public:
  cFitRun(int width, int height) : prefix_("layout_" + std::to_string(width) + "x" + std::to_string(height) + "_") {}

  labelfit::cChecker checker;
  std::vector<std::string> seen, unshot;

  // The current menu, the panels and every stacked dialog, each tab of each
  // tab frame of the top screen selected in turn.
  void CheckScreen(const std::string& name) {
    {
      cGameLockGuard lock;
      seen.push_back(name);
      CDXUTDialog* top = TopDialog.load() ? &TopDialog.load()->dialog
                                          : g_CurrentMenu.load() ? &g_CurrentMenu.load()->dialog : nullptr;
      CheckAll(name, top);
      if (top) WalkTabs(*top, name, 0);
    }
    screendriver::InstallFrameShots();
    if (!screendriver::FrameShot(prefix_ + name + ".png")) {
      // A big frame under the sanitizers may take longer than the shot waits.
      const std::string path = std::string(CORVANEL_BINARY_DIR) + "/screenshots/" + prefix_ + name + ".png";
      bool late = false;
      for (int i = 0; i < 100 * testutil::TimeScale() && !late; ++i, sys::SleepMs(100))
        late = std::filesystem::exists(path);
      if (!late) unshot.push_back(name);
    }
  }

private:
  void CheckAll(const std::string& name, CDXUTDialog* top) {
    // A menu shown over the map (the pause menu) draws beside the panels'
    // texts, with no frame between them; a stacked dialog's frame covers them.
    std::vector<labelfit::sInk> menuInks, panelInks;
    if (cMenu* menu = g_CurrentMenu.load()) checker.Check(menu->dialog, name, &menuInks);
    // States 0, 1 and 5 show no map (the menus before the game, the sea-battle screen).
    const int state = g_Game ? g_Game->gameState.load() : 0;
    if (g_Game && g_Game->map && state != 0 && state != 1 && state != 5) {
      for (cPanel* p : std::initializer_list<cPanel*>{g_InfoPanel, g_UnitPanel, g_AttackPanel, g_DiplomacyPanel,
                                                      g_HexPanel})
        if (p && !p->hidden) checker.Check(p->dialog, name + "/panel " + std::to_string(p->id), &panelInks);
    }
    checker.CrossOverlaps(name, menuInks, panelInks);
    for (cDialog* d : ModalDialogStack) {
      if (&d->dialog != top) checker.Check(d->dialog, name + "/dialog " + std::to_string(d->id));
      if (d->id > 0) checker.Inside(d->dialog, d->id, name + "/dialog " + std::to_string(d->id));
    }
    if (TopDialog.load() && top == &TopDialog.load()->dialog) checker.Check(*top, name);
  }

  // Tab frames nested in the order of the dialog's list; a tab may rebuild
  // the tabs after it, so each is found again.
  void WalkTabs(CDXUTDialog& d, const std::string& name, size_t depth) {
    std::vector<int> frames;
    for (auto& c : d.controls)
      if (c->type == kControlTabFrame && c->visible) frames.push_back(c->id);
    if (depth >= frames.size()) return;
    auto* tabs = static_cast<CDXUTTabFrame*>(d.FindControlOfType(frames[depth], kControlTabFrame));
    const int count = tabs ? tabs->GetTabCount() : 0;
    const int was = tabs ? tabs->GetActiveTab() : 0;
    for (int t = 0; t < count; ++t) {
      tabs = static_cast<CDXUTTabFrame*>(d.FindControlOfType(frames[depth], kControlTabFrame));
      if (!tabs) return;
      tabs->SelectTab(t, true);
      const std::string here = name + " tab " + std::to_string(frames[depth]) + "." + std::to_string(t);
      if (t > 0) checker.Check(d, here);
      WalkTabs(d, here, depth + 1);
    }
    if (tabs && was >= 0 && was < tabs->GetTabCount()) tabs->SelectTab(was, true);
  }

  std::string prefix_;
};

// Opens a dialog as the game does, under the game lock, checks it and closes
// every dialog again.
bool CheckDialog(cFitRun& run, const std::string& name, const std::function<void()>& open) {
  {
    cGameLockGuard lock;
    open();
  }
  if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() != nullptr; }, 50)) return false;
  screendriver::LetFramesPass(screendriver::kSecondOfFrames / 5);
  run.CheckScreen(name);
  cGameLockGuard lock;
  CloseTopDialogs(-1);
  return true;
}

// Every row of the reports' type list, in both main tabs, with the sub-tabs
// of each.
void CheckReports(cFitRun& run) {
  {
    cGameLockGuard lock;
    HandleGameCommand(GuiEventButtonClicked, 340, nullptr);
  }
  if (!screendriver::WaitUnderGameLock([] { return TopDialog.load() && TopDialog.load()->id == cDialogStatystyk::kId; }, 50))
    return;
  for (int main = 0; main < 2; ++main) {
    int rows = 0;
    {
      cGameLockGuard lock;
      CDXUTDialog& d = TopDialog.load()->dialog;
      static_cast<CDXUTTabFrame*>(d.FindControlOfType(813, kControlTabFrame))->SelectTab(main, true);
      rows = static_cast<CDXUTListBox*>(d.FindControlOfType(815, kControlListBox))->GetRowCount();
    }
    for (int r = 0; r < rows; ++r) {
      {
        cGameLockGuard lock;
        static_cast<CDXUTListBox*>(TopDialog.load()->dialog.FindControlOfType(815, kControlListBox))->SelectRow(r, true);
      }
      run.CheckScreen("reports_" + std::to_string(main) + "_" + std::to_string(r));
    }
  }
  cGameLockGuard lock;
  CloseTopDialogs(-1);
}

bool Stacked(int id) {
  cGameLockGuard lock;
  return FindStackedDialogById(id) != nullptr;
}

// Gives the key until `done` holds; false when it never does.
bool PressUntil(SDL_Keycode key, SDL_Scancode code, const std::function<bool()>& done) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    screendriver::PushKey(key, code);
    if (screendriver::WaitFrames(done, 2 * screendriver::kSecondOfFrames)) return true;
  }
  return false;
}

// The developer dialog as the player meets it: F12 opens it over a hidden
// unit panel; the bar's toggle of that panel, clicked beside the dialog,
// opens nothing beneath it; Esc closes it.
void CheckDeveloperDialog(cFitRun& run) {
  auto unitPanelHidden = [] { return !g_UnitPanel || g_UnitPanel->hidden; };
  for (int attempt = 0; attempt < 5 && !screendriver::WaitUnderGameLock(unitPanelHidden, 1); ++attempt) {
    ClickRow(350);
    screendriver::WaitUnderGameLock(unitPanelHidden, 20);
  }
  if (!PressUntil(SDLK_F12, SDL_SCANCODE_F12, [] { return Stacked(cDialogCheatow::kId); })) {
    run.checker.faults.push_back("developer: F12 opened no developer dialog");
    return;
  }
  screendriver::LetFramesPass(screendriver::kSecondOfFrames / 5);
  run.CheckScreen("developer");
  ClickRow(350);
  if (!PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return !Stacked(cDialogCheatow::kId); })) {
    run.checker.faults.push_back("developer: Esc left the developer dialog open");
    cGameLockGuard lock;
    CloseTopDialogs(-1);
  }
  // The click came before the Esc that closed the dialog.
  cGameLockGuard lock;
  if (!g_UnitPanel || !g_UnitPanel->hidden)
    run.checker.faults.push_back("developer: the bar's toggle opened the unit panel beneath the dialog");
  else
    HandleGameCommand(GuiEventButtonClicked, 350, nullptr);
}

std::vector<std::string> RunAt(int width, int height, std::vector<std::string>& seen, std::vector<std::string>& unshot,
                               int& code) {
  testutil::LogCapture log;
  screendriver::CopyGameFolder(log);
  screendriver::AddSettings(log, "[Main]\r\nResolutionX=" + std::to_string(width) + "\r\nResolutionY=" +
                                     std::to_string(height) + "\r\n");
  // A save of the longest name the game gives one, in wide letters: the
  // save dialog's list cuts it to its column.
  testutil::WriteBytes((log.dir().path() / "data/save" / std::string(54, 'W') / "Info.ini").string(),
                       "[General_ENG]\r\nName = Europe 1939\r\n[Save]\r\nTurn = 1\r\nDate = 17.12.26 12:00\r\n");
  cFitRun run(width, height);
  // Puts each text in turn into a static of the dialog and checks it there:
  // texts the screens show only for some countries or units.
  auto checkWithTexts = [&run](CDXUTDialog& d, int id, const std::vector<std::wstring>& texts, const std::string& where) {
    auto* s = static_cast<CDXUTStatic*>(d.FindControlOfType(id, kControlStatic));
    if (!s) {
      run.checker.faults.push_back(where + ": no static " + std::to_string(id));
      return;
    }
    const std::wstring was = s->label;
    for (const std::wstring& t : texts) {
      s->SetLabel(t.c_str());
      run.checker.Check(d, where);
    }
    s->SetLabel(was.c_str());
  };
  screendriver::Player player;
  code = player.Run([&](screendriver::Player& p) {
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10)) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    run.CheckScreen("main_menu");
    if (!p.Until(L"----- SinglePlayer Menu -----", [] { ClickRow(71); })) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    run.CheckScreen("scenario_menu");
    if (!p.Until(L"----- Scenario Settings Menu -----", [] { ClickRow(200); })) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    {
      // Every country of the demo shows without scrolling, where the panel
      // has the room below the list; checked before the tabs are walked. A
      // slow machine may log the menu before its list is filled.
      auto countries = [] {
        cMenu* menu = g_CurrentMenu.load();
        auto* list = menu ? static_cast<CDXUTListBox*>(menu->dialog.FindControlOfType(216, kControlListBox)) : nullptr;
        return list && list->GetRowCount() > 0 ? list : nullptr;
      };
      screendriver::WaitUnderGameLock([&] { return countries() != nullptr; }, 100);
      cGameLockGuard lock;
      CDXUTListBox* list = countries();
      if (!list)
        run.checker.faults.push_back("scenario_settings: no list of the countries");
      else if (list->scrollBar.GetPageSize() < list->GetRowCount())
        run.checker.faults.push_back("scenario_settings: the list of the countries shows " +
                                     std::to_string(list->scrollBar.GetPageSize()) + " of its " +
                                     std::to_string(list->GetRowCount()) + " rows");
    }
    run.CheckScreen("scenario_settings");
    if (!p.Until(L"============== Enjoy your game :)", [] { ClickRow(246); })) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    run.CheckScreen("map");
    {
      // The information bar names the acting country: any of them.
      cGameLockGuard lock;
      std::vector<std::wstring> names;
      for (cCountry* c : g_Game->countries) names.push_back(c->name);
      if (g_InfoPanel) checkWithTexts(g_InfoPanel->dialog, 332, names, "map/info bar country");
    }

    // The German land unit of the longest name selected, with every panel
    // shown.
    cJednostkaLadowa* unit = nullptr;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits)
        if (u->country == kFitGermany && u->IsOnMap() && (!unit || u->name.size() > unit->name.size()))
          unit = u.get();
      if (unit) {
        g_Game->map->CenterAtHex(unit->x, unit->y);
        g_Game->controller.SelectHex(unit->x, unit->y);
      }
      for (int id : {350, 400, 450, 600}) HandleGameCommand(GuiEventButtonClicked, id, nullptr);
    }
    screendriver::WaitForViewAtRest();
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    run.CheckScreen("panels");
    {
      // The countries at war with Germany, three in the demo's first turn,
      // show without scrolling at either resolution.
      cGameLockGuard lock;
      auto* list = g_DiplomacyPanel ? static_cast<CDXUTListBox*>(
                                          g_DiplomacyPanel->dialog.FindControlOfType(627, kControlListBox))
                                    : nullptr;
      if (!list)
        run.checker.faults.push_back("panels: no list of the countries at war");
      else if (list->GetRowCount() < 3 || list->scrollBar.GetPageSize() < list->GetRowCount())
        run.checker.faults.push_back("panels: the list of the countries at war shows " +
                                     std::to_string(list->scrollBar.GetPageSize()) + " of its " +
                                     std::to_string(list->GetRowCount()) + " rows");
    }

    // The pause menu, left by its resume button. The dialogs that belong to
    // it (preferences, save) come later: opened from here they leave the
    // game in the menus' state.
    if (p.Until(L"----- Pause Menu -----", [] { screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE); }, 20)) {
      screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
      run.CheckScreen("pause_menu");
      ClickRow(272);
      if (!screendriver::WaitUnderGameLock([] { return g_Game->GetGameState() == kStateHumanTurn; })) return;
      screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    }
    const std::pair<const char*, int> bar[] = {{"purchase", 336}, {"units", 337},   {"research", 339},
                                                {"convoys", 341},  {"hotkeys", 344}, {"end_turn", 343}};
    for (const auto& [name, id] : bar)
      CheckDialog(run, name, [id = id] { HandleGameCommand(GuiEventButtonClicked, id, nullptr); });
    CheckReports(run);
    CheckDeveloperDialog(run);
    CheckDialog(run, "preferences", [] { OpenPreferencesDialog(); });
    // The dialog's own OK gives the game back its state, on the main thread;
    // closed from here, the test does it there.
    screendriver::RunOnMainThread([] { g_Game->EnterPlayState(); });
    CheckDialog(run, "save", [] { PushDialog(new cDialogZapisuGry(), 0); });
    CheckDialog(run, "new_turn", [] { PushDialog(new cDialogNowejTury(kFitGermany), 0); });
    // The hand-over box names the next player and his address as long as
    // the game lets them be, neither of them broken by a blank.
    CheckDialog(run, "pbem_hand_over", [] {
      const std::wstring name(kMaxPbemTextLength, L'W'), mail = std::wstring(87, L'W') + L"@example.org";
      GameScreens().ShowPbemHandOver(TextBase().GetText("pbem_turn_end_title"),
                                     text::Format(TextBase().GetText("pbem_turn_end_message"), L"Duel", name, mail,
                                                  g_Game->GetCountryName(kFitGermany)));
    });
    CheckDialog(run, "convoy_results", [] { PushDialog(new cDialogWynikuKonwojow(kFitGermany), 0); });
    CheckDialog(run, "elections", [] { PushDialog(new cDialogWyborow(g_Game->countries[0], true), 0); });
    CheckDialog(run, "orientation", [] { PushDialog(new cDialogWyborow(g_Game->countries[0], false), 0); });
    if (unit) {
      CheckDialog(run, "disband", [unit] {
        PushDialog(new cDialogPotwierdzenia(TextBase().GetText("disband_title"),
                                            text::Format(TextBase().GetText("disband_question_%s"), unit->name).c_str(),
                                            TextBase().GetText("disband_yes"), TextBase().GetText("disband_yes_hint"),
                                            TextBase().GetText("disband_no"), TextBase().GetText("disband_no_hint")),
                   0);
      });
      CheckDialog(run, "rename", [unit] {
        PushDialog(new cDialogPobraniaTekstu(TextBase().GetText("rename_title"),
                                             text::Format(TextBase().GetText("rename_label_%s"), unit->name).c_str(),
                                             unit->name.c_str()),
                   0);
      });
      CheckDialog(run, "commanders", [unit] { PushDialog(cDialogDowodcow::Create(unit), 0); });
      CheckDialog(run, "replacements", [unit] { PushDialog(cDialogUzupelnien::Create(unit), 0); });
    }
    // The German fleet in its home port.
    int node = -1;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets)
        if (node < 0 && f->country == kFitGermany && !f->ships.empty()) node = f->seaNode;
    }
    if (node >= 0) {
      CheckDialog(run, "fleets", [&, node] {
        cDialogFlot* d = cDialogFlot::Create(node);
        PushDialog(d, 0);
        // What a loaded transport shows of its cargo.
        if (d && unit)
          checkWithTexts(d->dialog, 577,
                         {text::Format(L"%s (strength: %.2f, level %d, commander: %s)", L"1st Mountain Infantry Division",
                                       10.0, 3, L"von Rundstedt")},
                         "fleets aboard");
      });
    }

    screendriver::RemoveFrameShots();
  });
  seen = run.seen;
  unshot = run.unshot;
  return run.checker.faults;
}

void ExpectEveryTextFits(int width, int height) {
  std::vector<std::string> seen, unshot;
  int code = -1;
  const std::vector<std::string> faults = RunAt(width, height, seen, unshot, code);
  EXPECT_EQ(code, 0);
  std::string list;
  for (const auto& s : seen) list += s + " ";
  // The menus, the map with its panels, each dialog and each reports view.
  EXPECT_GE(seen.size(), 30u) << "screens checked: " << list;
  EXPECT_NE(std::find(seen.begin(), seen.end(), "pause_menu"), seen.end()) << "screens checked: " << list;
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults of the layout:\n" << all;
  // A frame shot is only for the eye: on a busy machine a shot may miss its
  // screen, which says nothing of the texts checked.
  if (!unshot.empty()) std::printf("%zu screens without a screenshot\n", unshot.size());
}

TEST(LayoutFitScreens, EveryTextFitsAt1024x768) { ExpectEveryTextFits(1024, 768); }

using screendriver::MenuControl;
using screendriver::MenuEditText;

bool CutWithEllipsis(const std::wstring& shown, const std::wstring& whole) {
  return shown.size() > 1 && shown.size() < whole.size() && shown.back() == L'\u2026' &&
         whole.starts_with(shown.substr(0, shown.size() - 1));
}

// Long names are cut to their boxes where they are shown: an e-mail player
// of the longest name and address the game keeps, with no blank to break
// them at, is added on the e-mail tab and given a country on the other, all
// by the player's clicks and keys; the players' list, the countries' "Played
// by" column and the player box, its selection and its open drop-down, show
// them cut with an ellipsis, while the game and the controls keep them whole.
TEST(LayoutFitScreens, APlayersLongNameIsCutToEveryBoxOfTheSettingsAndKeptWhole) {
  static constexpr int kTabs = 208, kCountries = 216, kHuman = 225, kCombo = 226, kPbemGame = 234, kPlayers = 238,
                kPlayerName = 240, kPlayerMail = 242, kPlayerSave = 243;
  const std::wstring name(kMaxPbemTextLength, L'W');
  const std::wstring mail = std::wstring(kMaxPbemTextLength - 12, L'W') + L"@example.org";
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  cFitRun run(1024, 768);
  std::atomic<int> steps{0};
  std::vector<std::wstring> kept, shown;
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    screendriver::RunAtExit restore{[] { screendriver::RemoveFrameShots(); }};
    using screendriver::ClickMenu;
    if (!p.Until(L"----- Main Menu -----", [] { screendriver::PushKey(SDLK_SPACE, SDL_SCANCODE_SPACE); }, 10) ||
        !p.Until(L"----- SinglePlayer Menu -----", [] { ClickRow(71); }) ||
        !p.Until(L"----- Scenario Settings Menu -----", [] { ClickRow(200); }))
      return;
    // The e-mail tab: an e-mail game, and its player typed and saved.
    if (!ClickMenu(kTabs, 1, [] { return MenuControl<CDXUTControl>(kPbemGame) && MenuControl<CDXUTControl>(kPbemGame)->visible; }) ||
        !ClickMenu(kPbemGame, -1, [] { return g_Game && g_Game->isPbemGame; }) ||
        !ClickMenu(kPlayerName, -1, [] { return true; }))
      return;
    screendriver::TypeText(text::WideToUtf8(name));
    if (!screendriver::WaitUnderGameLock([&] { return MenuEditText(kPlayerName) == name; }, 100) ||
        !ClickMenu(kPlayerMail, -1, [] { return true; }))
      return;
    screendriver::TypeText(text::WideToUtf8(mail));
    if (!screendriver::WaitUnderGameLock([&] { return MenuEditText(kPlayerMail) == mail; }, 100) ||
        !ClickMenu(kPlayerSave, -1, [] { return g_Game->pbemPlayers.size() == 1; }))
      return;
    steps = 1;
    // The countries' tab: the selected country to a human, whom the player
    // box names, and the box opened.
    const auto seated = [] {
      auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
      return menu && menu->selectedCountry && menu->selectedCountry->pbemPlayerId == 1;
    };
    if (!ClickMenu(kTabs, 0, [] { return MenuControl<CDXUTControl>(kHuman) && MenuControl<CDXUTControl>(kHuman)->visible; }) ||
        !ClickMenu(kHuman, -1, seated) ||
        !ClickMenu(kCombo, -1, [] { return MenuControl<CDXUTComboBox>(kCombo) && MenuControl<CDXUTComboBox>(kCombo)->opened; }))
      return;
    steps = 2;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    run.CheckScreen("pbem_players");
    cGameLockGuard lock;
    auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
    auto* players = MenuControl<CDXUTListBox>(kPlayers);
    auto* countries = MenuControl<CDXUTListBox>(kCountries);
    auto* combo = MenuControl<CDXUTComboBox>(kCombo);
    if (!menu || !players || !countries || !combo || players->GetRowCount() < 1 || combo->GetItemCount() != 1) return;
    const int row = countries->SelectedRow();
    if (!countries->RowAt(row)) return;
    const sPbemPlayer& kept0 = g_Game->pbemPlayers.front();
    kept = {kept0.name, kept0.email, players->RowAt(0)->texts.at(0), players->RowAt(0)->texts.at(1),
            countries->RowAt(row)->texts.at(1), combo->GetItem(0)->text};
    shown = {players->CellShown(0, 0), players->CellShown(0, 1), countries->CellShown(row, 1),
             combo->SelectionShown(), combo->ItemShown(0)};
    steps = 3;
  });
  EXPECT_EQ(code, 0);
  ASSERT_GE(steps.load(), 1) << "the player typed and saved on the e-mail tab";
  ASSERT_GE(steps.load(), 2) << "his country given to him, the player box opened";
  ASSERT_EQ(steps.load(), 3) << "the controls read";
  std::string all;
  for (const auto& f : run.checker.faults) all += f + "\n";
  EXPECT_TRUE(run.checker.faults.empty()) << run.checker.faults.size() << " faults of the layout:\n" << all;
  EXPECT_EQ(kept, (std::vector<std::wstring>{name, mail, name, mail, name, name}))
      << "the game, the lists' rows and the box's item keep him whole";
  const std::wstring whole[] = {name, mail, name, name, name};
  for (size_t i = 0; i < shown.size(); ++i)
    EXPECT_TRUE(CutWithEllipsis(shown[i], whole[i])) << i << ": " << text::WideToUtf8(shown[i]);
  if (!run.unshot.empty()) std::printf("the settings without a screenshot\n");
}

TEST(LayoutFitScreens, EveryTextFitsAt1920x1080) { ExpectEveryTextFits(1920, 1080); }

}  // namespace
