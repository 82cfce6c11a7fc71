// The screens from the scenario list to a started game: the list built from
// the folders on disk, the loading screen's steps, and the scenario settings
// with the checks that guard the start.
#include <gtest/gtest.h>

#include "rules/worker_thread.h"
#include "shell/console_log.h"
#include "ui/load_entry.h"

#include <filesystem>
#include <string>
#include <vector>

#include "events/event_manager.h"
#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/gui_fixture.h"
#include "gui/gui_input.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/scroll_controls.h"
#include "platform/text.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "ui/loading_menu.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "worker_stop.h"

namespace {

using guitest::GuiTest;

template <class T>
T* Control(cMenu* menu, int id, int type) {
  return menu ? static_cast<T*>(menu->dialog.FindControlOfType(id, type)) : nullptr;
}

class Screens : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    const std::string file = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(file.begin(), file.end())));
    g_LastChosenScenarioName = L"xyz";
    // The screens show bare keys; another test may have loaded the texts.
    TextBase().Clear();
  }
  void TearDown() override {
    if (cMenu* m = g_CurrentMenu.exchange(nullptr)) delete m;
    CloseTopDialogs(-1);
    DeletePendingScreens();
    ReleaseAllTextureSlots();
    ResetGuiInput();
    GuiTest::TearDown();
  }
  void Folder(const std::string& rel, const std::string& info) {
    std::filesystem::create_directories(folder_ / rel);
    if (!info.empty()) folder_.Write(rel + "/Info.ini", info);
  }
  // A click as the player makes it: through the menu router, then the frame
  // loop's clean-up.
  void Click(int id, UINT event = GuiEventButtonClicked) {
    cMenu* menu = g_CurrentMenu;
    ASSERT_NE(menu, nullptr);
    RouteGuiEventToMenu(event, id, menu->dialog.FindControl(id));
    DeletePendingScreens();
  }
  std::vector<std::wstring> Rows(cMenu* menu, int id) {
    std::vector<std::wstring> out;
    auto* list = Control<CDXUTListBox>(menu, id, kControlListBox);
    for (int i = 0; list && i < list->GetRowCount(); ++i) out.push_back(list->RowAt(i)->texts[0]);
    return out;
  }
  std::wstring Edit(cMenu* menu, int id) {
    auto* e = Control<CDXUTEditBox>(menu, id, kControlEditBox);
    return e ? e->GetText() : L"?";
  }
  // The body of the information box on top, empty when there is none.
  std::wstring InfoBoxText() {
    cDialog* box = FindStackedDialogById(8000);
    auto* body = box ? static_cast<CDXUTStatic*>(box->dialog.FindControlOfType(687, kControlStatic)) : nullptr;
    return body ? body->GetLabel() : std::wstring();
  }
};

const char* const kAlpha =
    "[General_ENG]\r\nName = Alpha Land\r\nDescriptionLine1 = First line\r\nDescriptionLine2 = Second line\r\n"
    "ObjectivesLine1 = Hold on\r\n[Misc]\r\nAuthor = Someone\r\n[Duration]\r\nTurns = 12\r\nStartDate = 01.01.1940\r\n"
    "EndDate = 01.01.1941\r\n[Map]\r\nSizeX = 20\r\nSizeY = 10\r\n";

TEST_F(Screens, TheScenarioListShowsEveryFolderWithAnInfoIniExceptTutorials) {
  Folder("data/scenarios/Alpha", kAlpha);
  Folder("data/scenarios/Beta", "[General_ENG]\r\nName = Beta\r\n");
  Folder("data/scenarios/Tutorial", "[General_ENG]\r\nName = Learn\r\n");
  folder_.Write("data/scenarios/Tutorial/tutorial.csv", "");
  Folder("data/scenarios/NoInfo", "");
  Folder("data/scenarios/.hidden", "[General_ENG]\r\nName = Hidden\r\n");
  folder_.Write("data/scenarios/file.txt", "not a folder");

  CreateScenarioMenu();
  cMenu* menu = g_CurrentMenu;
  EXPECT_EQ(folder_.Count(L"----- SinglePlayer Menu -----"), 1);
  EXPECT_EQ(Rows(menu, 179), (std::vector<std::wstring>{L"Alpha Land", L"Beta"}));
  auto* list = Control<CDXUTListBox>(menu, 179, kControlListBox);
  EXPECT_EQ(list->RowAt(0)->texts, (std::vector<std::wstring>{L"Alpha Land", L"12", L"20x10"}));
  EXPECT_TRUE(menu->dialog.FindControl(200)->IsEnabled());
  // The first row is selected and its details shown at once.
  EXPECT_EQ(list->SelectedRow(), 0);
  EXPECT_EQ(Edit(menu, 182), L"Someone");
  EXPECT_EQ(Edit(menu, 184), L"1.0");
  EXPECT_EQ(Edit(menu, 198), L"20x10");
  EXPECT_EQ(Edit(menu, 186), L"scenario_duration_01.01.1940_to_01.01.1941_12_turns");
  EXPECT_EQ(std::wstring(Control<CDXUTMemo>(menu, 192, kControlMemo)->GetText()), L"First line\nSecond line\n");
  EXPECT_EQ(std::wstring(Control<CDXUTMemo>(menu, 194, kControlMemo)->GetText()), L"Hold on\n");
  EXPECT_EQ(g_LastChosenScenarioName, L"Alpha Land");

  // The saved-game tab lists data\save, which does not exist: an empty list.
  auto* tabs = Control<CDXUTTabFrame>(menu, 178, kControlTabFrame);
  tabs->SelectTab(1, true);
  DeletePendingScreens();
  EXPECT_TRUE(Rows(menu, 179).empty());
  EXPECT_FALSE(menu->dialog.FindControl(200)->IsEnabled());
}

TEST_F(Screens, AFolderNamedLikeAFormatStaysAPlainFolder) {
  Folder("data/save/50%s off%n", "[General_ENG]\r\nName = Alpha Land\r\n[Save]\r\nDate = 26.12.13 18:00\r\n");
  auto* menu = new cScenarioMenu();
  g_CurrentMenu = menu;
  menu->listKind = cScenarioMenu::kSavedGame;
  menu->FillList();
  ASSERT_EQ(Rows(menu, 179), std::vector<std::wstring>{L"50%s off%n"});
  EXPECT_EQ(menu->SelectedPathFormat(), L"data\\save\\50%%s off%%n\\%s");
  EXPECT_EQ(Edit(menu, 188), L"26.12.13 18:00");  // its Info.ini was found through the format
}

// A save has no picture of its own: the list shows its scenario's, and the
// log holds no failed load for the save's folder.
TEST_F(Screens, ASavedGameShowsItsScenariosPictureWithoutAFailedLoad) {
  Folder("data/scenarios/Alpha", kAlpha);
  const uint32_t px[16] = {};
  ASSERT_TRUE(gfx::WritePng(folder_ / "data/scenarios/Alpha/image.png", 4, 4, px, 16));
  Folder("data/save/Mine", "[General_ENG]\r\nName = Alpha Land\r\n[Save]\r\nScenarioName = Alpha\r\n");
  auto* menu = new cScenarioMenu();
  g_CurrentMenu = menu;
  menu->listKind = cScenarioMenu::kSavedGame;
  menu->FillList();
  ASSERT_EQ(Rows(menu, 179), std::vector<std::wstring>{L"Mine"});
  auto* preview = Control<CDXUTImage>(menu, 199, kControlImage);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->visible);
  EXPECT_NE(preview->texture, nullptr);
  EXPECT_EQ(folder_.Count(L"Loading file \"data\\save\\Mine\\image.png\" (1) [FAILED]"), 0);
}

// A loader that loads nothing and goes back to the list the player chose from.
void LoadNothing(const std::wstring& pathFormat, int mode) {
  LogF(L"-- not loaded: %s in mode %i", pathFormat, mode);
  auto* menu = new cScenarioMenu();
  g_CurrentMenu = menu;
  menu->FillList();
}

TEST_F(Screens, StartingLoadsBehindTheLoadingScreenAndComesBackToTheSameRow) {
  SetGameLoad(&LoadNothing);
  Folder("data/scenarios/Alpha", kAlpha);
  Folder("data/scenarios/Beta", "[General_ENG]\r\nName = Beta\r\n");
  Folder("data/save/Mine", "[General_ENG]\r\nName = Beta\r\n");
  CreateScenarioMenu();
  Control<CDXUTListBox>(g_CurrentMenu, 179, kControlListBox)->SelectRow(1, true);
  EXPECT_EQ(g_LastChosenScenarioName, L"Beta");

  // The start button and a double click, each handled inside its own menu's
  // handler; the menus they replace go after the message (clean under ASan).
  Click(200);
  EXPECT_EQ(folder_.Count(L"----- Loading -----"), 1);
  EXPECT_EQ(folder_.Count(L"-- not loaded: data\\scenarios\\Beta\\%s in mode 0"), 1);
  cMenu* back = g_CurrentMenu;
  ASSERT_NE(dynamic_cast<cScenarioMenu*>(back), nullptr);
  EXPECT_EQ(Control<CDXUTListBox>(back, 179, kControlListBox)->SelectedRow(), 1);

  Control<CDXUTTabFrame>(back, 178, kControlTabFrame)->SelectTab(1, true);
  DeletePendingScreens();
  Click(179, GuiEventListBoxActivated);
  EXPECT_EQ(folder_.Count(L"-- not loaded: data\\save\\Mine\\%s in mode 2"), 1);
  EXPECT_EQ(folder_.Count(L"sp45"), 1);

  // Esc goes back to the main menu.
  RouteKeyboardToMenu(VK_ESCAPE, true, false);
  DeletePendingScreens();
  EXPECT_EQ(folder_.Count(L"----- Main Menu -----"), 1);
  SetGameLoad(nullptr);
}

TEST_F(Screens, EachProgressStepLogsOneLineAndPresentsOneFrame) {
  static int frames = 0;
  frames = 0;
  cLoadingMenu::PresentFn old = cLoadingMenu::presentFrame;
  cLoadingMenu::presentFrame = [] { ++frames; };
  g_CurrentMenu = new cLoadingMenu(0);
  for (int p : {5, 5, 80, 100}) ReportLoadingProgress(p);
  cLoadingMenu::presentFrame = old;
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(folder_.Count(L" Progress = 5%"), 2);
  EXPECT_EQ(folder_.Count(L" Progress = 100%"), 1);
  auto* bar = Control<CDXUTProgressBar>(g_CurrentMenu, 263, kControlProgressBar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value, 100);
}

TEST_F(Screens, FinishingTheLoadStartsTheWorkerOnceAndOpensTheSettings) {
  worldtest::TestGame game({{2}, {1}});
  auto* loading = new cLoadingMenu(2);
  g_CurrentMenu = loading;
  {
    ScreenHandlerScope inTheLoader;  // the loader runs inside the scenario menu's handler
    loading->FinishLoading();
    loading->FinishLoading();
  }
  DeletePendingScreens();
  EXPECT_EQ(folder_.Count(L"Creating next menu"), 1);
  EXPECT_TRUE(WorkerRunFlag());
  EXPECT_TRUE(testutil::WorkerStops());
  auto* settings = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->loadMode, 2);
  EXPECT_EQ(folder_.Count(L"----- Scenario Settings Menu -----"), 1);
}

// The framed panel's emblem is icon 6 of the row-58 grid, drawn as that very
// cell whatever the mouse does, never the hover picture below it.
TEST_F(Screens, TheScenarioListsEmblemIsIconSixOfTheGrid) {
  g_GuiLayout[58] = {10, 20, 100, 90};
  g_GuiLayout[176] = {40, 50, 60, 55};
  CreateScenarioMenu();
  cMenu* menu = g_CurrentMenu;
  ASSERT_NE(menu, nullptr);
  rec_.Clear();
  menu->OnFrameRender(0.1f);
  const sGuiLayoutEntry& place = g_GuiLayout[176];
  std::vector<DrawRecord> emblem;
  for (const DrawRecord& r : rec_.OfKind(DrawRecord::kSprite)) {
    if (r.dstX == place.x && r.dstY == place.y && r.dstW == place.width && r.dstH == place.height) emblem.push_back(r);
  }
  ASSERT_EQ(emblem.size(), 1u);
  // Icon n lies in column n / 10 and row n % 10 of cells 120 pixels apart.
  EXPECT_EQ(std::vector<int>({emblem[0].src.left, emblem[0].src.top, emblem[0].src.right, emblem[0].src.bottom}),
            std::vector<int>({10, 20 + 6 * 120, 110, 20 + 6 * 120 + 90}));
}

class ScenarioSettings : public Screens {
protected:
  // Three countries taking part, one inactive and the dummy.
  void SetUp() override {
    Screens::SetUp();
    game_ = std::make_unique<worldtest::TestGame>(
        std::vector<worldtest::sCountrySpec>{{2}, {1}, {3}, {0}, {0, 0, false, 1, 1}});
    game_->country(1).name = L"Zeta";
    game_->country(2).name = L"Alpha";
    game_->country(3).name = L"Mu";
    game_->country(4).isActive = false;
    game_->game().savedGameVersion = 1.14f;
  }
  void TearDown() override {
    Screens::TearDown();
    game_.reset();
  }
  cScenarioSettingsMenu* Open(int mode = 0) {
    auto* m = new cScenarioSettingsMenu(mode);
    g_CurrentMenu = m;
    return m;
  }
  void Select(cMenu* m, int row) {
    Control<CDXUTListBox>(m, 216, kControlListBox)->SelectRow(row, true);
    DeletePendingScreens();
  }
  void Radio(cMenu* m, int id) {
    Control<CDXUTRadioButton>(m, id, kControlRadioButton)->ApplyCheckedInGroup(true, true, true, true);
    DeletePendingScreens();
  }
  // Typed as the player does, on the page of the box.
  void Type(cMenu* m, int id, const std::wstring& text) {
    Control<CDXUTTabFrame>(m, 208, kControlTabFrame)->SelectTab(1, true);
    DeletePendingScreens();
    auto* e = Control<CDXUTEditBox>(m, id, kControlEditBox);
    e->SetContents(L"");
    for (wchar_t c : text) e->HandleWindowMessage(WM_CHAR, c, 0);
  }
  void AddPlayer(cMenu* m, const std::wstring& name) {
    Control<CDXUTListBox>(m, 238, kControlListBox)->SelectRow(1000, true);  // the "new player" row
    DeletePendingScreens();
    Control<CDXUTEditBox>(m, 240, kControlEditBox)->SetContents(name.c_str());
    Click(243);
  }
  std::unique_ptr<worldtest::TestGame> game_;
};

TEST_F(ScenarioSettings, CountriesTakingPartAreListedByNameWithTheirControls) {
  game_->country(3).humanControlled = true;
  game_->country(3).difficulty = 0;
  cMenu* m = Open();
  auto* list = Control<CDXUTListBox>(m, 216, kControlListBox);
  ASSERT_EQ(list->GetRowCount(), 3);
  EXPECT_EQ(list->RowAt(0)->texts,
            (std::vector<std::wstring>{L" Alpha", L"scenario_settings_ai_controlled", L"scenario_settings_normal"}));
  EXPECT_EQ(list->RowAt(1)->texts,
            (std::vector<std::wstring>{L" Mu", L"scenario_settings_human_controlled", L"scenario_settings_very_hard"}));
  EXPECT_EQ(Control<CDXUTStatic>(m, 218, kControlStatic)->GetLabel(), L"Alpha");

  // Human control and a difficulty for the selected country, shown in its row.
  Radio(m, 225);
  Radio(m, 232);
  EXPECT_TRUE(game_->country(2).humanControlled);
  EXPECT_EQ(game_->country(2).difficulty, 3);
  EXPECT_EQ(list->RowAt(0)->texts[1], L"scenario_settings_human_controlled");
  EXPECT_EQ(list->RowAt(0)->texts[2], L"scenario_settings_easy");
}

// One row per type in the tables' order, with the units on the map and in
// the reserve pools; ships count like any other type.
TEST_F(ScenarioSettings, TheUnitsTabShowsEveryTypeWithItsOwnCounts) {
  cGame& game = game_->game();
  auto unit = [](auto owned, int type, int country) {
    owned->type = type;
    owned->country = country;
    return owned;
  };
  game.navalUnits.push_back(unit(std::make_unique<cJednostkaMorska>(), UNIT_BATTLESHIP, 2));
  game.navalUnits.push_back(unit(std::make_unique<cJednostkaMorska>(), UNIT_BATTLESHIP, 1));
  game.navalReservePool.push_back(unit(std::make_unique<cJednostkaMorska>(), UNIT_CARGO_SHIP, 2));
  game.landUnits.push_back(unit(std::make_unique<cJednostkaLadowa>(), UNIT_INFANTRY_CORPS, 2));
  game.reservePool.push_back(unit(std::make_unique<cJednostkaLadowa>(), UNIT_INFANTRY_CORPS, 2));
  game.landUnits.push_back(unit(std::make_unique<cJednostkaLadowa>(), UNIT_MULBERRY, 2));
  game.airUnits.push_back(unit(std::make_unique<cJednostkaLotnicza>(), UNIT_TACTICAL_BOMBER, 2));

  cMenu* m = Open();
  ASSERT_EQ(Control<CDXUTStatic>(m, 218, kControlStatic)->GetLabel(), L"Alpha");
  Control<CDXUTTabFrame>(m, 220, kControlTabFrame)->SelectTab(2, true);
  DeletePendingScreens();
  auto* stats = Control<CDXUTListBox>(m, 221, kControlListBox);
  ASSERT_NE(stats, nullptr);
  const int types[] = {0, 1, 2, 3, 4, 5, 6, 20, 21, 22, 40, 41, 42, 43, 44, 45};
  ASSERT_EQ(stats->GetRowCount(), 16);
  for (int i = 0; i < 16; ++i) {
    const int t = types[i];
    const std::wstring onMap = t == UNIT_BATTLESHIP || t == UNIT_INFANTRY_CORPS || t == UNIT_TACTICAL_BOMBER ? L"1" : L"0";
    const std::wstring pooled = t == UNIT_CARGO_SHIP || t == UNIT_INFANTRY_CORPS ? L"1" : L"0";
    EXPECT_EQ(stats->RowAt(i)->texts, (std::vector<std::wstring>{GetUnitTypeText(t), onMap, pooled})) << "type " << t;
  }
}

TEST_F(ScenarioSettings, TheStartChecksRefuseInOrder) {
  struct Case {
    const char* what;
    float version;
    bool human;
    int players;  // countries given distinct players in a new e-mail game; -1: not one
    const wchar_t* name;
    const wchar_t* refusal;
  };
  std::filesystem::create_directories(folder_ / "data/pbem/Taken");
  folder_.Write("data/pbem/Taken/Info.ini", "[Save]\r\n");  // a game's, not an empty leftover
  const Case cases[] = {
      {"old version first", 1.0f, false, -1, L"x", L"not_compatible_with_current_game_version"},
      {"nobody human", 1.14f, false, -1, L"x", L"one_country_must_be_controlled_by_human"},
      {"one e-mail player", 1.14f, true, 1, L"Game", L"settings_for_pbem_game_incorrect"},
      {"name that is no folder", 1.14f, true, 2, L"..", L"pbem_game_name_incorrect"},
      {"folder exists", 1.14f, true, 2, L"Taken", L"problems_with_creating_pbem_directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game_->game().savedGameVersion = c.version;
    game_->game().pbemPlayers.clear();
    for (int id = 1; id <= 3; ++id) {
      game_->country(id).humanControlled = false;
      game_->country(id).pbemPlayerId = 0;
    }
    cMenu* m = Open();
    if (c.players >= 0) {
      Control<CDXUTCheckBox>(m, 234, kControlCheckBox)->ApplyChecked(true, true, true);
      DeletePendingScreens();
      AddPlayer(m, L"Ann");
      AddPlayer(m, L"Bob");
      for (int id = 1; id <= 2; ++id) {
        game_->country(id).humanControlled = true;
        game_->country(id).pbemPlayerId = c.players == 1 ? 1 : id;
      }
      Type(m, 236, c.name);
    } else if (c.human) {
      game_->country(1).humanControlled = true;
    }
    Click(246);
    EXPECT_EQ(InfoBoxText(), c.refusal);
    EXPECT_EQ(g_CurrentMenu.load(), m) << "the menu stays";
    // Esc closes the message, not the menu behind it.
    RouteKeyboardToMenu(VK_ESCAPE, true, false);
    DeletePendingScreens();
    EXPECT_EQ(FindStackedDialogById(8000), nullptr);
    EXPECT_EQ(g_CurrentMenu.load(), m);
  }
}

TEST_F(ScenarioSettings, ANewEmailGameStartsWithTheDummyPlayedByHumansAndNoFolderYet) {
  cMenu* m = Open();
  Control<CDXUTCheckBox>(m, 234, kControlCheckBox)->ApplyChecked(true, true, true);
  DeletePendingScreens();
  AddPlayer(m, L"Ann");
  AddPlayer(m, L"Bob");
  Select(m, 0);  // Alpha
  Radio(m, 225);
  Select(m, 2);  // Zeta
  Radio(m, 225);
  Control<CDXUTComboBox>(m, 226, kControlComboBox)->SelectByData(2);
  Radio(m, 225);
  EXPECT_EQ(game_->country(2).pbemPlayerId, 1);
  EXPECT_EQ(game_->country(1).pbemPlayerId, 2);
  Type(m, 236, L"Spring Game");
  Click(246);
  EXPECT_EQ(InfoBoxText(), L"");
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  EXPECT_EQ(folder_.Count(L"============== Starting game =============="), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "data/pbem/Spring Game")) << "the first hand-over makes it";
  EXPECT_TRUE(game_->game().isPbemGame);
  EXPECT_EQ(game_->game().pbemGameName, L"Spring Game");
  EXPECT_TRUE(game_->country(5).humanControlled) << "the dummy country";
}

TEST_F(ScenarioSettings, TheGameNameKeepsOutSeparatorsAndPercentTypedOrPasted) {
  cMenu* m = Open();
  Type(m, 236, L"a/b\\c%d:e");
  EXPECT_EQ(Edit(m, 236), L"abcde");
  // The line under the e-mail settings names what was kept out last.
  auto* line = Control<CDXUTStatic>(m, 248, kControlStatic);
  EXPECT_TRUE(line->visible);
  EXPECT_EQ(line->GetLabel(), text::Format(TextBase().GetText("pbem_name_char_kept_out"), L":"));
  static std::wstring clip;
  clip = L"x/y%z\\..";
  GuiInput().getClipboard = [] { return clip; };
  auto* e = Control<CDXUTEditBox>(m, 236, kControlEditBox);
  e->SetContents(L"");
  e->HandleWindowMessage(WM_CHAR, 22, 0);  // Ctrl+V
  EXPECT_EQ(Edit(m, 236), L"xyz..");
  for (const wchar_t* bad : {L"..", L".", L"", L" lead", L"trail ", L"a%b", L"a/b", L"a\\b"})
    EXPECT_FALSE(IsValidPbemGameName(bad)) << bad;
  EXPECT_TRUE(IsValidPbemGameName(L"Spring 1940"));
  EXPECT_FALSE(IsValidPbemGameName(std::wstring(250, L'n')));
}

// Info.ini numbers the players 1..N as listed: a removal moves the later
// players down one, their countries with them.
TEST_F(ScenarioSettings, ARemovedPlayersCountriesGoBackToTheComputerAndTheLaterPlayersMoveDownWithTheirs) {
  cMenu* m = Open();
  Control<CDXUTCheckBox>(m, 234, kControlCheckBox)->ApplyChecked(true, true, true);
  DeletePendingScreens();
  // With no player yet, human control is refused: the country stays with the computer.
  Radio(m, 225);
  EXPECT_FALSE(game_->country(2).humanControlled);
  EXPECT_TRUE(Control<CDXUTRadioButton>(m, 224, kControlRadioButton)->GetChecked());

  AddPlayer(m, L"Ann");
  AddPlayer(m, L"Bob");
  AddPlayer(m, L"Cy");
  Select(m, 0);
  Control<CDXUTComboBox>(m, 226, kControlComboBox)->SelectByData(2);
  Radio(m, 225);
  ASSERT_EQ(game_->country(2).pbemPlayerId, 2);
  Select(m, 1);
  Control<CDXUTComboBox>(m, 226, kControlComboBox)->SelectByData(3);
  Radio(m, 225);
  ASSERT_EQ(game_->country(3).pbemPlayerId, 3);
  // Remove Bob: his country is the computer's again, Cy is player 2 with
  // his country; a new player is the highest id + 1.
  Control<CDXUTListBox>(m, 238, kControlListBox)->SelectRow(1, true);
  DeletePendingScreens();
  Click(244);
  EXPECT_EQ(game_->country(2).pbemPlayerId, 0);
  EXPECT_FALSE(game_->country(2).humanControlled);
  EXPECT_EQ(game_->country(3).pbemPlayerId, 2);
  EXPECT_TRUE(game_->country(3).humanControlled);
  AddPlayer(m, L"Dee");
  std::vector<std::pair<int, std::wstring>> players;
  for (const sPbemPlayer& p : game_->game().pbemPlayers) players.emplace_back(p.id, p.name);
  EXPECT_EQ(players, (std::vector<std::pair<int, std::wstring>>{{1, L"Ann"}, {2, L"Cy"}, {3, L"Dee"}}));

  // Ticking the box again puts every country back with the computer.
  game_->country(3).humanControlled = true;
  game_->country(3).pbemPlayerId = 3;
  Control<CDXUTCheckBox>(m, 234, kControlCheckBox)->ApplyChecked(false, true, true);
  DeletePendingScreens();
  EXPECT_FALSE(game_->country(3).humanControlled);
  EXPECT_EQ(game_->country(3).pbemPlayerId, 0);
}

// A loaded play-by-e-mail game cannot be started as an ordinary one, and
// its players and the events' box stay as saved.
TEST_F(ScenarioSettings, ALoadedEmailGameStaysOneWithItsPlayers) {
  game_->game().isPbemGame = true;
  game_->game().pbemGameName = L"Duel";
  game_->game().pbemPlayers = {{1, L"Ann", L"ann@example.org"}, {2, L"Bob", L"bob@example.org"}};
  cMenu* m = Open(2);
  auto* box = Control<CDXUTCheckBox>(m, 234, kControlCheckBox);
  EXPECT_FALSE(box->IsEnabled());
  box->ApplyChecked(false, true, true);
  DeletePendingScreens();
  EXPECT_TRUE(game_->game().isPbemGame);
  EXPECT_TRUE(box->GetChecked());

  for (int id : {224, 225, 226, 236, 240, 242, 243, 244, 245})
    EXPECT_FALSE(m->dialog.FindControl(id)->IsEnabled()) << id;
  AddPlayer(m, L"Cy");
  Control<CDXUTListBox>(m, 238, kControlListBox)->SelectRow(1, true);
  DeletePendingScreens();
  EXPECT_FALSE(m->dialog.FindControl(244)->IsEnabled()) << "Bob cannot be removed";
  Click(244);
  EXPECT_EQ(game_->game().pbemPlayers.size(), 2u);
  EXPECT_EQ(game_->game().pbemPlayers[1].name, L"Bob");
}

// A player is added once, however his name is typed.
TEST_F(ScenarioSettings, APlayerIsAddedOnce) {
  cMenu* m = Open();
  Control<CDXUTCheckBox>(m, 234, kControlCheckBox)->ApplyChecked(true, true, true);
  DeletePendingScreens();
  AddPlayer(m, L"Ann");
  AddPlayer(m, L"Bob");
  ASSERT_EQ(game_->game().pbemPlayers.size(), 2u);

  AddPlayer(m, L" ann ");
  EXPECT_EQ(InfoBoxText(), TextBase().GetText("pbem_player_twice"));
  EXPECT_EQ(game_->game().pbemPlayers.size(), 2u);
  CloseTopDialogs(1);
  DeletePendingScreens();
  // Renaming Bob to Ann is the same mistake; a new name is welcome.
  Control<CDXUTListBox>(m, 238, kControlListBox)->SelectRow(1, true);
  DeletePendingScreens();
  Control<CDXUTEditBox>(m, 240, kControlEditBox)->SetContents(L"ANN");
  Click(243);
  EXPECT_EQ(game_->game().pbemPlayers[1].name, L"Bob");
  CloseTopDialogs(1);
  DeletePendingScreens();
  AddPlayer(m, L"Cy");
  EXPECT_EQ(game_->game().pbemPlayers.size(), 3u);
}

TEST_F(ScenarioSettings, BackTearsTheGameDownAndReturnsToTheScenarioList) {
  cGame* mine = new cGame();  // the teardown deletes it
  g_Game = mine;
  Open();
  Click(247);
  EXPECT_EQ(g_Game, nullptr);
  EXPECT_NE(dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()), nullptr);
  EXPECT_EQ(folder_.Count(L"----- SinglePlayer Menu -----"), 1);
  g_Game = &game_->game();  // the fixture's own game goes with the fixture
}

// A scenario author's command that no control carries, raised by its id:
// each listed event file gets its description beside it.
TEST_F(ScenarioSettings, TheDescribeCommandWritesTheDescriptionOfEachEventFile) {
  const std::string xml =
      "<events>\n<event eventID=\"3\" countryID=\"2\" visibleByPlayer=\"1\" oneTimeChecking=\"0\">\n"
      "<options><option optionID=\"1\" chanceAI=\"5\"><effects>\n"
      "<effect method=\"Country.ChangeDiplomaticPoints\" param0=\"3\" param1=\"25\"/>\n"
      "</effects></option></options></event>\n</events>\n";
  folder_.Write("data/scenarios/Described/events/first.xml", xml);
  folder_.Write("data/scenarios/Described/events/second.xml", xml);
  folder_.Write("data/scenarios/Described/event_files.txt",
                "data\\scenarios\\Described\\events\\first.xml\r\ndata\\scenarios\\Described\\events\\second.xml\r\n");
  cEventManager& events = *game_->game().eventManager;
  events.LoadEventFiles("Described");
  ASSERT_EQ(events.documents.size(), 2u);
  Open();
  Click(7000);
  for (const char* name : {"first", "second"}) {
    SCOPED_TRACE(name);
    const std::string text = testutil::ReadBytes(folder_ / (std::string("data/scenarios/Described/events/") + name));
    EXPECT_NE(text.find("\r\nCountry: Alpha (ID = 2)\r\nVisible by player: Yes\r\nOne time checking only: No\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\nEffects:\r\nCountry.ChangeDiplomaticPoints(3, 25)  #line: 4\r\n"), std::string::npos);
  }
}

// The map makers' converter on the developer key: the game's folder gets an
// output_map.hxm with the weather files applied, and the game's own map
// stays as loaded.
TEST_F(ScenarioSettings, TheDeveloperKeyConvertsTheGameFoldersMapWithItsWeatherFiles) {
  cMap source;
  worldtest::BuildMap(source, {"...", "..."});
  const std::wstring folder = L"data\\scenarios\\Converted";
  std::filesystem::create_directories(folder_ / "data/scenarios/Converted");
  ASSERT_TRUE(source.SaveMapFile(&folder, nullptr));
  folder_.Write("data/scenarios/Converted/weather.csv", "2;1;1;0\n");
  folder_.Write("data/scenarios/Converted/winter_area.csv", "0;0;1;1;10;0;0;0;0;0;0;0;0;0;0;20\n");
  game_->game().folderName = folder + L"\\%s";
  const int liveWeather = game_->game().map->GetHex(2, 1)->weather;
  cScenarioSettingsMenu* m = Open();
  m->OnKeyboard(VK_F12, true, false);
  DeletePendingScreens();
  EXPECT_EQ(folder_.Count(L"Map converted: output_map.hxm written"), 1);
  cMap out(L"data\\scenarios\\Converted\\output_%s");
  ASSERT_EQ(out.GetWidth(), 3);
  EXPECT_EQ(out.GetHex(2, 1)->weather, 1);
  EXPECT_FALSE(out.GetHex(2, 1)->weatherChanges);
  EXPECT_EQ(out.GetHex(0, 0)->snowChance[0], 10);
  EXPECT_EQ(out.GetHex(1, 0)->snowChance[11], 20);
  EXPECT_EQ(out.GetHex(0, 1)->snowChance[0], 0);
  EXPECT_EQ(game_->game().map->GetHex(2, 1)->weather, liveWeather);
  // A folder without a map writes nothing and says so.
  game_->game().folderName = L"data\\scenarios\\Nothing\\%s";
  m->OnKeyboard(VK_F12, true, false);
  EXPECT_EQ(folder_.Count(L"ERROR: the map was not converted"), 1);
}

// The flag shows its hint when the mouse rests on it, as every control with
// a hint does.
TEST_F(ScenarioSettings, TheFlagShowsItsHintUnderTheMouse) {
  cScenarioSettingsMenu* m = Open();
  CDXUTControl* flag = m->dialog.FindControl(219);
  ASSERT_NE(flag, nullptr);
  EXPECT_TRUE(flag->IsEnabled());
  g_Cursor.SetTooltipFromControl(nullptr, false);
  const int x = m->dialog.x + flag->x + flag->width / 2, y = m->dialog.y + flag->y + flag->height / 2;
  Mouse(m->dialog, WM_MOUSEMOVE, x, y);
  EXPECT_EQ(g_Cursor.control, flag);
  EXPECT_EQ(g_Cursor.text, L"scenario_settings_flag_hint");
}

}  // namespace
