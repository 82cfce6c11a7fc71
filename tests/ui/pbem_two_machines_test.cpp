// A play-by-e-mail game of the demo between two game folders, as two
// machines play it: the hand-over folder is copied from one to the other,
// loaded, played and handed over again. Anna plays Germany and France, Ben
// the United Kingdom; the dummy's events check runs at Anna's machine after
// France, so Ben's event there waits for him.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_whole_game_fixture.h"
#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/gui_resources.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "ui/generic_dialogs.h"
#include "rules/player_controller.h"
#include "ui/app_shell.h"
#include "ui/convoy_results_dialog.h"
#include "ui/dialog_stack.h"
#include "ui/event_dialog.h"
#include "ui/pbem_dialogs.h"
#include "ui/panels.h"
#include "ui/input_routing.h"
#include "ui/scenario_menu.h"
#include "ui/scenario_settings_menu.h"
#include "ui/sea_battle_menu.h"
#include "events/event_manager.h"
#include "shell/ini_file.h"
#include "shell/text_base.h"
#include "test_limits.h"
#include "units/air_unit.h"
#include "units/fleet.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/city.h"
#include "world/country.h"
#include "world/map.h"
#include "world/report_manager.h"
#include "world/scripted_events.h"
#include "worker_stop.h"

namespace pbemtwo {

namespace fs = std::filesystem;

constexpr int kGermany = 1, kUnitedKingdom = 3, kFrance = 4;
constexpr int kAnna = 1, kBen = 2;
constexpr int kMobilisation = 1001, kExpeditionaryForce = 1006, kSaar = 1007;

// What one machine's session showed its player.
struct sSession {
  std::vector<int> eventsAsked;     // ids, in order
  std::vector<std::wstring> barAtEvents;  // the bar's country as each was asked
  std::vector<int> convoyResultsOf;  // country ids
  std::vector<std::wstring> barAtConvoys;  // the bar's country under each
  std::wstring handOverBody;        // empty: no hand-over happened
  std::wstring barAtHandOver;       // the bar's country under the hand-over box
  std::wstring ppAtHandOver;        // and its production points
  float viewAtHandOverX = 0, viewAtHandOverY = 0;  // where the map goes
};

// What the information bar shows: the country's name, or its points.
inline std::wstring BarLabel(int id) {
  auto* label = g_InfoPanel ? dynamic_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControl(id)) : nullptr;
  return label ? label->GetLabel() : L"?";
}

// A game given again plays on: its worker must not outlive the fonts.
struct sWorkerAndFontsGo {
  ~sWorkerAndFontsGo() {
    StopWorkerThread();
    DestroyGuiResourceManager();
  }
};

class PbemTwoMachines : public aiwhole::AllComputerGame {
public:
  // Ben's machine holds the scenario too, and the screens have their fonts:
  // rows, tabs and dropped lists are laid out by them.
  void ReadyBothMachinesAndTheFonts() {
    fs::create_directories(B() / "data/scenarios");
    fs::copy(Scenario(), B() / "data/scenarios/Europe1939", fs::copy_options::recursive);
    ASSERT_NO_FATAL_FAILURE(UseRealScreens());
    DestroyGuiResourceManager();
    ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(&device_), S_OK);
  }

  fs::path A() const { return log_.dir().path(); }
  fs::path B() const { return machineB_.path(); }

  // Serves the main thread's frames as the player would, until `done` or a
  // hand-over: event dialogs are answered with their first option, the
  // other boxes closed, and the human turn ended once it is his.
  bool Serve(sSession& s, const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(240)) {
    const auto end = std::chrono::steady_clock::now() + limit * testutil::TimeScale();
    while (std::chrono::steady_clock::now() < end) {
      now_ += 0.02;
      OnGameFrameMove(nullptr, now_, 0.02f);
      rec_.Clear();
      RenderFrame(&device_, now_, 0.02f);
      // Two human fleets that meet fight on the battle screen: the player
      // lets it run to its end (E) and closes it (C) once it may.
      if (auto* battle = dynamic_cast<cSeaBattleMenu*>(g_CurrentMenu.load())) {
        battle->OnFrameMove(nullptr, now_, 0.02f);
        CDXUTControl* close = battle->dialog.FindControl(cSeaBattleMenu::kClose);
        battle->OnKeyboard(close && close->IsEnabled() ? 'C' : 'E', true, false);
      }
      {
        cGameLockGuard lock;
        cDialog* top = TopDialog.load();
        if (auto* handOver = dynamic_cast<cDialogPbemHandOver*>(top)) {
          if (auto* body = dynamic_cast<CDXUTStatic*>(handOver->dialog.FindControl(687)))
            s.handOverBody = body->GetLabel();
          s.barAtHandOver = BarLabel(332);
          s.ppAtHandOver = BarLabel(294);
          if (cMap* map = g_Game->map) {
            s.viewAtHandOverX = map->targetX;
            s.viewAtHandOverY = map->targetY;
          }
          return true;
        }
        if (auto* event = dynamic_cast<cDialogEventu*>(top)) {
          s.eventsAsked.push_back(event->Event().eventID);
          s.barAtEvents.push_back(BarLabel(332));
          event->OnGuiEvent(GuiEventButtonClicked, cDialogEventu::kFirstOption, nullptr);
        } else if (auto* convoys = dynamic_cast<cDialogWynikuKonwojow*>(top)) {
          s.convoyResultsOf.push_back(convoys->countryId);
          s.barAtConvoys.push_back(BarLabel(332));
          CloseTopDialogs(1);
        } else if (top) {
          CloseTopDialogs(1);
        }
      }
      DeletePendingScreens();
      if (done && done()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }

  // The human turn of `countryId` has come and nothing waits for the worker.
  static bool TurnOf(int countryId) {
    cGame* g = g_Game;
    return g && WorkerIdle() && g->GetGameState() == kStateHumanTurn && g->controller.country &&
           g->controller.country->id == countryId && ModalDialogStack.empty();
  }

  // The settings menu's start, as the loading screen leads to it.
  // A new game's seats: each human country and its e-mail player (0 in a
  // hot-seat game, which has no players).
  using tSeats = std::vector<std::pair<int, int>>;
  static tSeats DuelSeats() { return {{kGermany, kAnna}, {kFrance, kAnna}, {kUnitedKingdom, kBen}}; }
  // `benFirst`: the players as the machine that lists Ben first numbers them.
  void StartFromSettings(int loadMode, const tSeats& seats = DuelSeats(), bool benFirst = false) {
    ASSERT_EQ(StartWorkerThread(), 0);
    auto* menu = new cScenarioSettingsMenu(loadMode);
    g_CurrentMenu = menu;
    if (loadMode == 0) {
      cGame& game = *g_Game;
      const bool byEmail = seats.front().second > 0;
      if (byEmail && benFirst) game.pbemPlayers = {{1, L"Ben", L"ben@example.org"}, {2, L"Anna", L"anna@example.org"}};
      else if (byEmail) game.pbemPlayers = {{kAnna, L"Anna", L"anna@example.org"}, {kBen, L"Ben", L"ben@example.org"}};
      for (cCountry* c : game.countries) {
        c->humanControlled = false;
        c->pbemPlayerId = 0;
      }
      for (auto [country, player] : seats) {
        game.GetCountry(country)->humanControlled = true;
        game.GetCountry(country)->pbemPlayerId = player;
      }
      if (byEmail) {
        static_cast<CDXUTCheckBox*>(menu->dialog.FindControl(234))->ApplyChecked(true, false, false);
        static_cast<CDXUTEditBox*>(menu->dialog.FindControl(236))->SetContents(L"Duel");
      }
    }
    {
      cGameLockGuard lock;
      menu->OnGuiEvent(GuiEventButtonClicked, 246, menu->dialog.FindControl(246));
    }
    DeletePendingScreens();
    ASSERT_EQ(g_CurrentMenu.load(), nullptr) << "the game started";
  }

  // Loads the received folder at this machine, checks it came whole and
  // starts it. The check comes before the start: once started, the worker
  // plays the computer's countries and changes what is compared.
  struct sKept;
  void LoadHere(const fs::path& machine, const sKept& sent) {
    cwd_.reset();
    cwd_ = std::make_unique<testutil::ScopedCwd>(machine);
    ConsoleLog().Restart();
    ASSERT_EQ(Load(eGameFolder::Pbem, L"Duel"), -1);
    ExpectKept(sent);
    ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
    ASSERT_NO_FATAL_FAILURE(StartFromSettings(2));
  }

  // Where the map goes when it is centred on the country's view as the
  // worker gives a turn: its stored view, else its most productive city.
  static std::pair<float, float> ViewOf(cCountry& country) {
    cMap& map = *g_Game->map;
    float x = 0, y = 0, zoom = 0;
    country.GetSavedMapView(x, y, zoom);
    if (zoom >= 0) return {x, y};
    const float keptX = map.targetX, keptY = map.targetY;
    const cCity* city = country.FindMostProductiveCity();
    if (city) map.CenterAtHex(city->x, city->y);
    const std::pair<float, float> centre{map.targetX, map.targetY};
    map.JumpTo(keptX, keptY);
    return centre;
  }
  // Each event asked showed its own country on the bar.
  static void ExpectBarShowedAskedCountries(const sSession& s) {
    ASSERT_EQ(s.barAtEvents.size(), s.eventsAsked.size());
    for (size_t i = 0; i < s.eventsAsked.size(); ++i)
      EXPECT_EQ(s.barAtEvents[i], g_Game->GetCountryName(EventCountry(s.eventsAsked[i]))) << s.eventsAsked[i];
  }

  // The player leaves by the hand-over box's way to the menus, by its
  // button or by Enter; the box offers a way out of the program too. The
  // folder goes to the other machine.
  void HandOverTo(const fs::path& from, const fs::path& to, bool byEnter = false) {
    {
      cGameLockGuard lock;
      cDialog* top = TopDialog.load();
      ASSERT_NE(dynamic_cast<cDialogPbemHandOver*>(top), nullptr);
      auto* quit = dynamic_cast<CDXUTButton*>(top->dialog.FindControl(cDialogPbemHandOver::kQuit));
      ASSERT_NE(quit, nullptr) << "a way out of the program";
      EXPECT_TRUE(quit->IsEnabled() && quit->visible);
      EXPECT_EQ(quit->GetLabel(), TextBase().GetText("pbem_turn_end_quit"));
      if (!byEnter) top->OnGuiEvent(GuiEventButtonClicked, 688, top->dialog.FindControl(688));
    }
    if (byEnter) OnGameKeyboard(VK_RETURN, true, false);
    DeletePendingScreens();
    EXPECT_EQ(g_Game, nullptr) << "the game was left for the menus";
    EXPECT_NE(g_CurrentMenu.load(), nullptr) << "the menus took the screen";
    fs::remove_all(to / "data/pbem/Duel");
    fs::create_directories(to / "data/pbem");
    fs::copy(from / "data/pbem/Duel", to / "data/pbem/Duel", fs::copy_options::recursive);
  }

  // What must come through a hand-over whole: the date, each country's
  // forces and points, the events' marks and waiting events, the reports.
  struct sSide {
    double productionPoints = 0.0;
    int32_t diplomaticPoints = 0;
    int land = 0, air = 0, ships = 0, fleets = 0;
    long landStrength = 0, airStrength = 0, hitPoints = 0;
    bool operator==(const sSide&) const = default;
  };
  struct sKept {
    sGameDate date;
    size_t landUnits = 0;
    std::vector<int32_t> flags, waiting;
    std::vector<sSide> sides;  // by country id - 1
    int reports = 0;
  };
  static sKept Kept() {
    cGameLockGuard lock;
    cGame& g = *g_Game;
    sKept k{g.date, g.landUnits.size(), g.flags, g.pbemWaitingEvents, {}, 0};
    k.sides.resize(g.countries.size());
    for (size_t i = 0; i < g.countries.size(); ++i) {
      k.sides[i].productionPoints = g.countries[i]->productionPoints;
      k.sides[i].diplomaticPoints = g.countries[i]->diplomaticPoints;
    }
    auto side = [&](int country) -> sSide* {
      return country >= 1 && country <= static_cast<int>(k.sides.size()) ? &k.sides[country - 1] : nullptr;
    };
    for (const auto* units : {&g.landUnits, &g.landUnitsOnTransports, &g.landUnitsOnAmphibious})
      for (const auto& u : *units)
        if (sSide* s = side(u->country)) ++s->land, s->landStrength += u->strength;
    for (const auto& u : g.airUnits)
      if (sSide* s = side(u->country)) ++s->air, s->airStrength += u->strength;
    for (const auto& u : g.navalUnits)
      if (sSide* s = side(u->country)) ++s->ships, s->hitPoints += u->hitPoints;
    for (const auto& f : g.fleets)
      if (sSide* s = side(f->country)) ++s->fleets;
    k.reports = g.reportManager ? g.reportManager->GetCount() : -1;
    return k;
  }
  static void ExpectKept(const sKept& before) {
    const sKept now = Kept();
    EXPECT_EQ(now.date.impulse, before.date.impulse);
    EXPECT_EQ(now.date.month, before.date.month);
    EXPECT_EQ(now.landUnits, before.landUnits);
    EXPECT_EQ(now.flags, before.flags);
    EXPECT_EQ(now.waiting, before.waiting);
    EXPECT_EQ(now.reports, before.reports);
    ASSERT_EQ(now.sides.size(), before.sides.size());
    for (size_t i = 0; i < now.sides.size(); ++i) {
      const sSide &a = now.sides[i], &b = before.sides[i];
      EXPECT_TRUE(a == b) << "country " << i + 1 << ": PP " << b.productionPoints << " -> " << a.productionPoints
                          << ", DP " << b.diplomaticPoints << " -> " << a.diplomaticPoints << ", land " << b.land
                          << "/" << b.landStrength << " -> " << a.land << "/" << a.landStrength << ", air " << b.air
                          << "/" << b.airStrength << " -> " << a.air << "/" << a.airStrength << ", ships " << b.ships
                          << "/" << b.hitPoints << " -> " << a.ships << "/" << a.hitPoints << ", fleets " << b.fleets
                          << " -> " << a.fleets;
    }
  }

  static int EventCountry(int id) {
    for (const cEvent& e : g_Game->eventManager->events)
      if (e.eventID == id) return e.countryID;
    return 0;
  }

  // The player's click at a window point, as the window hands it on: the
  // top dialog or the current screen takes it.
  static void ClickAt(int x, int y) {
    {
      cGameLockGuard lock;
      for (UINT msg : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        RouteWindowMessage(msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakeLParam(x, y), nullptr);
    }
    DeletePendingScreens();
  }
  // The middle of a control of the current screen; false when it has none.
  static bool ClickControl(int id) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      if (CDXUTControl* c = menu ? menu->dialog.FindControl(id) : nullptr) {
        x = menu->dialog.x + c->x + c->width / 2;
        y = menu->dialog.y + c->y + c->height / 2;
      }
    }
    if (x < 0) return false;
    ClickAt(x, y);
    return true;
  }
  // A tab of a tab frame of the current screen, by its caption.
  static bool ClickTab(int frameId, int tab) {
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* tabs = menu ? dynamic_cast<CDXUTTabFrame*>(menu->dialog.FindControl(frameId)) : nullptr;
      if (tabs && tab < tabs->GetTabCount()) {
        int left = tabs->stripRect.left;
        for (int i = 0; i < tab; ++i) left += tabs->GetTab(i)->captionWidth + 20;
        x = menu->dialog.x + left + (tabs->GetTab(tab)->captionWidth + 20) / 2;
        y = menu->dialog.y + (tabs->stripRect.top + tabs->stripRect.bottom) / 2;
      }
    }
    if (x < 0) return false;
    ClickAt(x, y);
    return true;
  }
  // The list row whose data is `data`, scrolled into sight by the list's
  // wheel first; false when the list has no such row.
  bool ClickRow(int listId, int data) {
    for (int wheel = 0; wheel < 40; ++wheel) {
      int x = -1, y = -1, notches = 0;
      {
        cGameLockGuard lock;
        cMenu* menu = g_CurrentMenu;
        auto* list = menu ? dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(listId)) : nullptr;
        if (!list) return false;
        int row = -1;
        for (int i = 0; i < list->GetRowCount(); ++i)
          if (list->RowAt(i)->data == data) row = i;
        if (row < 0) return false;
        const int shown = row - list->scrollBar.GetTrackPos();
        const int top = list->rowsRect.top + shown * list->rowHeight;
        x = menu->dialog.x + list->x + 30;
        y = menu->dialog.y + top + list->rowHeight / 2;
        if (shown < 0) notches = 1;
        else if (top + list->rowHeight > list->rowsRect.bottom) notches = -1;
      }
      if (notches == 0) {
        ClickAt(x, y);
        return true;
      }
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* list = dynamic_cast<CDXUTListBox*>(menu->dialog.FindControl(listId));
      RouteWindowMessage(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<uint16_t>(notches * WHEEL_DELTA)) << 16,
                         MakeLParam(x, menu->dialog.y + list->rowsRect.top + list->rowHeight / 2), nullptr);
    }
    return false;
  }
  // Opens the combo box by its click and clicks the item whose data is
  // `data` in the list it drops; false when the box has no such item.
  bool PickInCombo(int id, int data) {
    if (!ClickControl(id)) return false;
    RenderFrame(&device_, now_, 0.02f);  // the dropped list is laid out as it is drawn
    int x = -1, y = -1;
    {
      cGameLockGuard lock;
      cMenu* menu = g_CurrentMenu;
      auto* combo = menu ? dynamic_cast<CDXUTComboBox*>(menu->dialog.FindControl(id)) : nullptr;
      for (int i = 0; combo && i < combo->GetItemCount(); ++i) {
        const sComboBoxItem* item = combo->GetItem(i);
        if (item->data != data || !item->itemVisible) continue;
        x = menu->dialog.x + (item->activeRect.left + item->activeRect.right) / 2;
        y = menu->dialog.y + (item->activeRect.top + item->activeRect.bottom) / 2;
      }
    }
    if (x < 0) return false;
    ClickAt(x, y);
    return true;
  }

  // At this machine's scenario list the player puts back a folder he
  // received earlier and loads it from the e-mail games' tab: Start refuses
  // it with the line that says why, which the log holds too, and he leaves.
  void ExpectCopyRefused(const fs::path& machine, const fs::path& copy, const std::wstring& why) {
    fs::remove_all(machine / "data/pbem/Duel");
    fs::copy(copy, machine / "data/pbem/Duel", fs::copy_options::recursive);
    ASSERT_NE(dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()), nullptr);
    ASSERT_TRUE(ClickTab(178, 2));
    ASSERT_TRUE(ClickControl(200));
    auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
    ASSERT_NE(menu, nullptr) << "the game loaded";
    ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
    RenderFrame(&device_, now_, 0.02f);
    ASSERT_TRUE(ClickControl(246));
    ASSERT_EQ(g_CurrentMenu.load(), menu) << "the turn was given again";
    {
      cGameLockGuard lock;
      auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
      ASSERT_NE(box, nullptr);
      auto* body = dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687));
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->GetLabel(), why);
    }
    (void)ConsoleLog().IsOpen();
    std::string log = testutil::ReadBytes((machine / "ConsoleOut.txt").string());
    log.erase(0, std::min<size_t>(2, log.size()));
    const std::wstring lines = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(log.data()), log.size() / 2);
    EXPECT_NE(lines.find(L"\r\n" + why + L"\r\n"), std::wstring::npos) << "the log says why";
    // He closes the box by Enter and leaves the settings by Esc.
    RouteKeyboardToMenu(VK_RETURN, true, false);
    DeletePendingScreens();
    EXPECT_EQ(TopDialog.load(), nullptr) << "the box closed";
    RouteKeyboardToMenu(VK_ESCAPE, true, false);
    DeletePendingScreens();
    EXPECT_EQ(g_Game, nullptr) << "back at the scenario list";
  }
  // The line of a copy not later than the hand-over to `country` at this
  // turn and impulse.
  static std::wstring NotLaterLine(int turn, int impulse, int country) {
    return text::Format(TextBase().GetText("pbem_turn_already_handed_over"), std::wstring(L"Duel"), turn, impulse,
                        g_Game->GetCountryName(country));
  }

  testutil::TempDir machineB_;
  std::unique_ptr<testutil::ScopedCwd> cwd_;
};

TEST_F(PbemTwoMachines, ThreeHandOversAskEachPlayerOnlyHisOwnEventsAndNeverSendTheGameToHimself) {
  fs::create_directories(B() / "data/scenarios");
  fs::copy(Scenario(), B() / "data/scenarios/Europe1939", fs::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(UseRealScreens());

  // Anna's machine starts the game and plays Germany.
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0));
  sSession anna1;
  ASSERT_TRUE(Serve(anna1, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna1, nullptr));
  const std::wstring folderA = fs::absolute(A() / "data/pbem/Duel").lexically_normal().wstring();
  EXPECT_NE(anna1.handOverBody.find(L"Ben (ben@example.org), who plays United Kingdom next"), std::wstring::npos)
      << text::WideToUtf8(anna1.handOverBody);
  EXPECT_NE(anna1.handOverBody.find(folderA), std::wstring::npos) << "where the folder is";
  sKept sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));

  // Ben's machine: the United Kingdom's turn, handed back for France.
  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  sSession ben1;
  ASSERT_TRUE(Serve(ben1, [] { return TurnOf(kUnitedKingdom); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(ben1, nullptr));
  EXPECT_NE(ben1.handOverBody.find(L"Anna (anna@example.org), who plays France next"), std::wstring::npos);
  EXPECT_NE(ben1.handOverBody.find(fs::absolute(B() / "data/pbem/Duel").lexically_normal().wstring()),
            std::wstring::npos);
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(B(), A(), /*byEnter=*/true));

  // Anna's machine: France, the dummy's events check and the impulse's end,
  // then Germany again at the same machine, handed over for the Kingdom.
  ASSERT_NO_FATAL_FAILURE(LoadHere(A(), sent));
  sSession anna2;
  ASSERT_TRUE(Serve(anna2, [] { return TurnOf(kFrance); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna2, [] { return TurnOf(kGermany); })) << "Anna plays on: no hand-over to herself";
  EXPECT_EQ(anna2.handOverBody, L"");
  EXPECT_EQ(g_Game->pbemWaitingEvents, std::vector<int32_t>{kExpeditionaryForce}) << "Ben's event waits for him";
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna2, nullptr));
  EXPECT_NE(anna2.handOverBody.find(L"Ben (ben@example.org), who plays United Kingdom next"), std::wstring::npos);
  EXPECT_NE(anna2.handOverBody.find(folderA), std::wstring::npos);
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));

  // Ben's machine: his waiting event is asked at his turn.
  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  sSession ben2;
  ASSERT_TRUE(Serve(ben2, [] { return TurnOf(kUnitedKingdom); }));
  EXPECT_TRUE(g_Game->pbemWaitingEvents.empty());

  // Each player was asked his own countries' events, and only those.
  const std::set<int> annaAsked(anna2.eventsAsked.begin(), anna2.eventsAsked.end());
  EXPECT_TRUE(annaAsked.count(kMobilisation) && annaAsked.count(kSaar));
  for (int id : annaAsked) {
    const int country = EventCountry(id);
    EXPECT_TRUE(country == kGermany || country == kFrance) << id;
  }
  EXPECT_TRUE(anna1.eventsAsked.empty());
  EXPECT_TRUE(ben1.eventsAsked.empty());
  EXPECT_EQ(ben2.eventsAsked, std::vector<int>{kExpeditionaryForce});
  ExpectBarShowedAskedCountries(anna2);
  ExpectBarShowedAskedCountries(ben2);
  // The impulse's end at Anna's machine showed only her countries' convoys.
  for (int country : anna2.convoyResultsOf) EXPECT_TRUE(country == kGermany || country == kFrance) << country;
  EXPECT_NE(std::find(anna2.convoyResultsOf.begin(), anna2.convoyResultsOf.end(), kGermany),
            anna2.convoyResultsOf.end())
      << "Germany's convoy sailed";
  for (const std::string& f : OccupancyFaults(*g_Game)) ADD_FAILURE() << f;
  EXPECT_TRUE(testutil::WorkerStops());
}

// Anna plays Germany, Ben the Kingdom alone: the Kingdom's turn is the last
// human one of the impulse, so its end, run at Ben's machine after the dummy's
// events check, leads to Germany, Anna's. Ben's machine hands the game over
// before Germany is made current there: his bar still shows his Kingdom, the
// map does not go to Germany's view and his fog stays his own.
TEST_F(PbemTwoMachines, TheImpulseEndHandsOverBeforeTheOtherPlayersCountryTakesTheScreen) {
  fs::create_directories(B() / "data/scenarios");
  fs::copy(Scenario(), B() / "data/scenarios/Europe1939", fs::copy_options::recursive);
  ASSERT_NO_FATAL_FAILURE(UseRealScreens());
  const tSeats seats{{kGermany, kAnna}, {kUnitedKingdom, kBen}};
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, seats));
  sSession anna1;
  ASSERT_TRUE(Serve(anna1, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna1, nullptr));
  ASSERT_FALSE(anna1.handOverBody.empty());
  sKept sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));

  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  sSession ben;
  ASSERT_TRUE(Serve(ben, [] { return TurnOf(kUnitedKingdom); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(ben, nullptr));
  EXPECT_NE(ben.handOverBody.find(L"Anna (anna@example.org), who plays Germany next"), std::wstring::npos)
      << text::WideToUtf8(ben.handOverBody);
  cGame& game = *g_Game;
  cCountry& germany = *game.GetCountry(kGermany);
  cCountry& kingdom = *game.GetCountry(kUnitedKingdom);
  EXPECT_EQ(ben.barAtHandOver, kingdom.name) << "the bar under the hand-over box";
  EXPECT_EQ(ben.ppAtHandOver, text::Format(L"%.0f", kingdom.productionPoints));
  EXPECT_NE(game.controller.country, &germany) << "Germany is made current at Anna's machine";
  EXPECT_NE(game.humanViewCountry, &germany) << "Ben's fog stays his";
  const auto [germanX, germanY] = ViewOf(germany);
  EXPECT_FALSE(ben.viewAtHandOverX == germanX && ben.viewAtHandOverY == germanY) << "the map went to Germany";
  EXPECT_EQ(ben.eventsAsked, std::vector<int>{kExpeditionaryForce}) << "the dummy's check at Ben's machine";
  ExpectBarShowedAskedCountries(ben);
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(B(), A()));

  // Anna's machine makes Germany current, with its own bar and her events.
  ASSERT_NO_FATAL_FAILURE(LoadHere(A(), sent));
  sSession anna2;
  ASSERT_TRUE(Serve(anna2, [] { return TurnOf(kGermany); }));
  EXPECT_EQ(BarLabel(332), g_Game->GetCountryName(kGermany));
  EXPECT_FALSE(anna2.eventsAsked.empty()) << "Germany's events waited for Anna";
  ExpectBarShowedAskedCountries(anna2);
  EXPECT_TRUE(testutil::WorkerStops());
}

// Hot seat, Germany and the Kingdom at one machine: the impulse's end makes
// Germany current before its events check, yet the Kingdom's event is asked
// under the Kingdom's bar, and Germany's under Germany's.
TEST_F(PbemTwoMachines, HotSeatEventsAreAskedUnderTheAskedCountrysBar) {
  ASSERT_NO_FATAL_FAILURE(UseRealScreens());
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, {{kGermany, 0}, {kUnitedKingdom, 0}}));
  ASSERT_FALSE(g_Game->isPbemGame);
  sSession s;
  ASSERT_TRUE(Serve(s, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(s, [] { return TurnOf(kUnitedKingdom); }));
  EXPECT_EQ(BarLabel(332), g_Game->GetCountryName(kUnitedKingdom));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(s, [] { return TurnOf(kGermany); }));
  EXPECT_EQ(BarLabel(332), g_Game->GetCountryName(kGermany)) << "the bar follows the turn again";
  const std::set<int> asked(s.eventsAsked.begin(), s.eventsAsked.end());
  EXPECT_TRUE(asked.count(kExpeditionaryForce) && asked.count(kMobilisation));
  ExpectBarShowedAskedCountries(s);
  // Each country's convoy results too are read beside its own points.
  ASSERT_EQ(s.barAtConvoys.size(), s.convoyResultsOf.size());
  EXPECT_EQ(std::set<int>(s.convoyResultsOf.begin(), s.convoyResultsOf.end()),
            (std::set<int>{kGermany, kUnitedKingdom}));
  for (size_t i = 0; i < s.convoyResultsOf.size(); ++i)
    EXPECT_EQ(s.barAtConvoys[i], g_Game->GetCountryName(s.convoyResultsOf[i])) << s.convoyResultsOf[i];
  EXPECT_TRUE(testutil::WorkerStops());
}

// At Anna's machine, after she sent Germany's turn, the game loaded again
// from the e-mail games: the Kingdom is Ben's whatever she clicks, and the
// start refuses to give her his turn.
TEST_F(PbemTwoMachines, TheFirstPlayerCannotTakeTheOtherPlayersCountryAfterTheHandOver) {
  ASSERT_NO_FATAL_FAILURE(UseRealScreens());
  // The screens' fonts: rows, tabs and dropped lists are laid out by them.
  DestroyGuiResourceManager();
  ASSERT_EQ(GetGuiResourceManager()->CreateDeviceObjects(&device_), S_OK);
  struct sFontsGo {
    ~sFontsGo() { DestroyGuiResourceManager(); }
  } fontsGo;
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0));
  sSession anna;
  ASSERT_TRUE(Serve(anna, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna, nullptr));
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));

  // The e-mail games' tab of the scenario list, the game, Start.
  ASSERT_NE(dynamic_cast<cScenarioMenu*>(g_CurrentMenu.load()), nullptr);
  ASSERT_TRUE(ClickTab(178, 2));
  ASSERT_TRUE(ClickControl(200));
  auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
  ASSERT_NE(menu, nullptr) << "the game loaded";
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  RenderFrame(&device_, now_, 0.02f);
  cGame& game = *g_Game;
  ASSERT_TRUE(game.isPbemGame);
  const std::vector<sPbemPlayer> players = game.pbemPlayers;
  const bool eventsByAI = game.pbemEventsByAI;
  auto seat = [&](int id) {
    const cCountry& c = *game.GetCountry(id);
    return std::pair{c.humanControlled, c.pbemPlayerId};
  };
  const auto kingdom = std::pair{true, kBen};
  ASSERT_EQ(seat(kUnitedKingdom), kingdom);

  // Greyed, as the e-mail box is: who plays what, the players, the events' box.
  for (int id : {224, 225, 226, 243, 244, 245}) EXPECT_FALSE(menu->dialog.FindControl(id)->IsEnabled()) << id;

  // The Countries tab: the Kingdom to the computer, back, and to Anna.
  ASSERT_TRUE(ClickRow(216, kUnitedKingdom));
  ASSERT_EQ(menu->selectedCountry, game.GetCountry(kUnitedKingdom));
  ClickControl(224);
  EXPECT_EQ(seat(kUnitedKingdom), kingdom) << "the computer took Ben's country";
  ClickControl(225);
  PickInCombo(226, kAnna);
  EXPECT_EQ(seat(kUnitedKingdom), kingdom) << "Anna took Ben's country";
  ASSERT_TRUE(ClickRow(216, kGermany));
  ClickControl(224);
  EXPECT_EQ(seat(kGermany), (std::pair{true, kAnna}));
  // The e-mail tab: the events' box, a new player, Ben removed.
  ASSERT_TRUE(ClickTab(208, 1));
  ClickControl(245);
  ClickRow(238, 0);
  ClickControl(243);
  ClickRow(238, kBen);
  ClickControl(244);
  EXPECT_EQ(game.pbemEventsByAI, eventsByAI);
  ASSERT_EQ(game.pbemPlayers.size(), players.size());
  for (size_t i = 0; i < players.size(); ++i) {
    EXPECT_EQ(game.pbemPlayers[i].id, players[i].id);
    EXPECT_EQ(game.pbemPlayers[i].name, players[i].name);
  }
  EXPECT_EQ(seat(kUnitedKingdom), kingdom);

  // Start: the Kingdom's turn is Ben's, not to be played here.
  ASSERT_TRUE(ClickControl(246));
  ASSERT_EQ(g_CurrentMenu.load(), menu) << "the game started at Anna's machine";
  auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
  ASSERT_NE(box, nullptr);
  auto* body = dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetLabel(), TextBase().GetText("already_played_pbem_game"));
  EXPECT_EQ(seat(kUnitedKingdom), kingdom);
  EXPECT_TRUE(testutil::WorkerStops());
}

// Anna plays Germany, Ben the Kingdom. Each may put back the folder he
// received after he has sent his turn on, but the game never gives him that
// turn again; what comes back from the other player still starts, and so
// does a new game under the old name at a machine that played the old one
// further.
TEST_F(PbemTwoMachines, AReceivedTurnIsPlayedOnceAtEitherMachine) {
  ASSERT_NO_FATAL_FAILURE(ReadyBothMachinesAndTheFonts());
  sWorkerAndFontsGo fontsGo;
  const tSeats seats{{kGermany, kAnna}, {kUnitedKingdom, kBen}};
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, seats));
  sSession anna1;
  ASSERT_TRUE(Serve(anna1, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna1, nullptr));
  sKept sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));
  fs::copy(B() / "data/pbem/Duel", B() / "received", fs::copy_options::recursive);

  // Ben's first load of the game starts; he plays and sends his turn.
  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  sSession ben;
  ASSERT_TRUE(Serve(ben, [] { return TurnOf(kUnitedKingdom); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(ben, nullptr));
  ASSERT_FALSE(ben.handOverBody.empty());
  const std::wstring benSent = NotLaterLine(g_Game->turnCounter, g_Game->date.impulse, kGermany);
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(B(), A()));
  ASSERT_NO_FATAL_FAILURE(ExpectCopyRefused(B(), B() / "received", benSent));

  // What Ben sent starts at Anna's; she plays and sends hers, and cannot
  // play his again either.
  ASSERT_NO_FATAL_FAILURE(LoadHere(A(), sent));
  fs::copy(A() / "data/pbem/Duel", A() / "received", fs::copy_options::recursive);
  sSession anna2;
  ASSERT_TRUE(Serve(anna2, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna2, nullptr));
  ASSERT_FALSE(anna2.handOverBody.empty());
  const std::wstring annaSent = NotLaterLine(g_Game->turnCounter, g_Game->date.impulse, kUnitedKingdom);
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));
  ASSERT_NO_FATAL_FAILURE(ExpectCopyRefused(A(), A() / "received", annaSent));
  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  EXPECT_TRUE(testutil::WorkerStops());
  DeleteTheGame();

  // Anna begins a new "Duel"; its first turn is earlier than all Ben sent of
  // the old one, and starts at his machine.
  cwd_.reset();
  cwd_ = std::make_unique<testutil::ScopedCwd>(A());
  fs::remove_all(A() / "data/pbem/Duel");
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, seats));
  sSession anna3;
  ASSERT_TRUE(Serve(anna3, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna3, nullptr));
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));
  ASSERT_NO_FATAL_FAILURE(LoadHere(B(), sent));
  EXPECT_EQ(g_Game->turnCounter, 1);
  EXPECT_TRUE(testutil::WorkerStops());
  DeleteTheGame();

  // Ben begins yet another "Duel", listing himself first, so Anna is
  // player 2 where his machine had her as 1; it starts at hers all the same.
  cwd_.reset();
  cwd_ = std::make_unique<testutil::ScopedCwd>(B());
  fs::remove_all(B() / "data/pbem/Duel");
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, {{kGermany, 1}, {kUnitedKingdom, 2}}, true));
  sSession ben3;
  ASSERT_TRUE(Serve(ben3, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(ben3, nullptr));
  sent = Kept();
  ASSERT_NO_FATAL_FAILURE(HandOverTo(B(), A()));
  ASSERT_NO_FATAL_FAILURE(LoadHere(A(), sent));
  EXPECT_EQ(g_Game->localPbemPlayerId, 2);
  EXPECT_TRUE(testutil::WorkerStops());
}

// A copy whose game is named as one of the machine's own files in data\pbem
// (its folder standing where that file is, or would be, written) is refused
// at its first load as a typed name is, and records nothing.
TEST_F(PbemTwoMachines, ALoadedCopyNamedAsTheMachinesOwnFileIsRefused) {
  ASSERT_NO_FATAL_FAILURE(ReadyBothMachinesAndTheFonts());
  sWorkerAndFontsGo fontsGo;
  ASSERT_EQ(Load(), -1);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  ASSERT_NO_FATAL_FAILURE(StartFromSettings(0, {{kGermany, kAnna}, {kUnitedKingdom, kBen}}));
  sSession anna;
  ASSERT_TRUE(Serve(anna, [] { return TurnOf(kGermany); }));
  EndPlayerTurn();
  ASSERT_TRUE(Serve(anna, nullptr));
  ASSERT_NO_FATAL_FAILURE(HandOverTo(A(), B()));

  // At Ben's machine the game comes renamed, its folder with it.
  cwd_.reset();
  cwd_ = std::make_unique<testutil::ScopedCwd>(B());
  ConsoleLog().Restart();
  const fs::path copy = B() / "data/pbem/Repo.Dat.TMP";
  fs::rename(B() / "data/pbem/Duel", copy);
  {
    cIniFile info;
    ASSERT_TRUE(info.Load((copy / "Info.ini").wstring()));
    info.SetString("Save/PBEMGameName", L"Repo.Dat.TMP");
    info.Save();
  }
  ASSERT_TRUE(ClickTab(178, 2));
  ASSERT_TRUE(ClickControl(200));
  auto* menu = dynamic_cast<cScenarioSettingsMenu*>(g_CurrentMenu.load());
  ASSERT_NE(menu, nullptr) << "the game loaded";
  ASSERT_EQ(g_Game->pbemGameName, L"Repo.Dat.TMP");
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  RenderFrame(&device_, now_, 0.02f);
  ASSERT_TRUE(ClickControl(246));
  ASSERT_EQ(g_CurrentMenu.load(), menu) << "the game started";
  {
    cGameLockGuard lock;
    auto* box = dynamic_cast<cDialogTekstowy*>(TopDialog.load());
    ASSERT_NE(box, nullptr);
    auto* body = dynamic_cast<CDXUTStatic*>(box->dialog.FindControl(687));
    ASSERT_NE(body, nullptr);
    // A received game's name box is greyed: no other name can be chosen.
    EXPECT_EQ(body->GetLabel(), text::Format(TextBase().GetText("pbem_received_name_incorrect"),
                                             L"data/pbem holds this computer's own file repo.dat.tmp"));
  }
  (void)ConsoleLog().IsOpen();
  std::string log = testutil::ReadBytes((B() / "ConsoleOut.txt").string());
  log.erase(0, std::min<size_t>(2, log.size()));
  const std::wstring lines = text::Utf16LEToWide(reinterpret_cast<const unsigned char*>(log.data()), log.size() / 2);
  EXPECT_NE(lines.find(L"\r\nWARNING: the e-mail game 'Repo.Dat.TMP' cannot be played: data/pbem holds this "
                       L"computer's own file repo.dat.tmp\r\n"),
            std::wstring::npos)
      << "the log says why";
  EXPECT_FALSE(fs::exists(B() / "data/pbem/repo.dat")) << "nothing recorded for it";
}

// The names the machine's own files in data\pbem have, or take while they
// are written, in any case, name no e-mail game; names near them do.
TEST(PbemGameNames, TheMachinesOwnFilesNamesAreRefusedInAnyCase) {
  const struct {
    const wchar_t* name;
    bool valid;
  } cases[] = {
      {L"repo.dat", false},          {L"REPO.DAT", false},          {L"repo.dat.tmp", false},
      {L"Repo.Dat.Tmp", false},      {L"handovers.txt", false},     {L"HandOvers.TXT", false},
      {L"handovers.txt.tmp", false}, {L"HANDOVERS.TXT.TMP", false}, {L"repo.dat.", false},
      {L"handovers.txt..", false},   {L"repo", true},               {L"repo.dat2", true},
      {L"handovers", true},          {L"my handovers.txt", true},   {L"repo.dat.tmp.old", true},
      {L"Duel", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidPbemGameName(c.name), c.valid) << text::WideToUtf8(c.name);
}

}  // namespace pbemtwo
