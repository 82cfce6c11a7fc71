// The unit panel, the fleets dialog and the reports window in a hot-seat
// game of Germany and the United Kingdom, played through the real entry and
// frame loop. A long name typed into the rename box ends in an ellipsis and
// its hint gives it whole, and it is cut the same way on the map's counter
// and in the units dialog; the rename box takes only what the units table's
// code page holds and says which character it kept out; the supply-source icon leaves no move order
// behind; the fleets dialog and the unit panel each keep their own picture
// and nothing is loaded from disk while they are drawn; the reports window
// opens on the player's own country, its Events tab shows no table before a
// type is picked, and an empty type is no warning.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/button_controls.h"
#include "gui/simple_controls.h"
#include "platform/device.h"
#include "platform/gfx_font.h"
#include "platform/gfx_record.h"
#include "platform/sdl_framework.h"
#include "platform/text.h"
#include "rules/player_controller.h"
#include "screen_driver.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/text_base.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/fleets_dialog.h"
#include "ui/generic_dialogs.h"
#include "ui/panels.h"
#include "ui/statistics_dialog.h"
#include "ui/units_dialog.h"
#include "units/land_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/hex.h"
#include "world/map.h"
#include "world/sea_graph.h"
#include "units/fleet.h"

namespace {

constexpr int kPnGermany = 1, kPnUnitedKingdom = 3;
constexpr int kPnName = 354, kPnRename = 355, kPnSupplyIcon = 367, kPnPicture = 352;
constexpr int kPnReportsButton = 340;
constexpr int kPnMainTabs = 813, kPnTypes = 815, kPnCountries = 817, kPnTable = 821, kPnCheatingType = 30;

std::wstring PnLine() {
  cGameLockGuard lock;
  auto* s = g_InfoPanel ? static_cast<CDXUTStatic*>(g_InfoPanel->dialog.FindControlOfType(293, kControlStatic)) : nullptr;
  return s ? std::wstring(s->GetLabel()) : std::wstring();
}

std::wstring PnHint(const char* key) { return TextBase().GetText(key); }

// The line settles on what the frames show; the last seen when it does not.
std::wstring PnSettledLine(const std::wstring& wanted) {
  std::wstring line;
  screendriver::WaitFrames(
      [&] {
        line = PnLine();
        return line == wanted;
      },
      screendriver::kSecondOfFrames);
  return line;
}

bool PnSelectByClick(const cJednostka* unit, int x, int y) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    screendriver::CenterAndClickHex(x, y);
    if (screendriver::WaitUnderGameLock([&] { return g_Game->controller.selectedUnit == unit; }, 30)) return true;
  }
  return false;
}

bool PnShowUnitPanel() {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (screendriver::WaitUnderGameLock([] { return g_UnitPanel && !g_UnitPanel->hidden; }, 5)) return true;
    screendriver::PushClick(324, 728);
  }
  return false;
}

// The window pixel of the middle of a control of a dialog; read under the game lock.
std::pair<int, int> PnMiddleOf(CDXUTDialog& d, int id) {
  const CDXUTControl* c = d.FindControl(id);
  if (!c) return {-1, -1};
  return {d.x + c->x + c->width / 2, d.y + c->y + c->height / 2};
}

template <typename F>
bool PnClickPanelIcon(int id, F done) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::pair<int, int> at;
    {
      cGameLockGuard lock;
      CDXUTControl* icon = g_UnitPanel->dialog.FindControl(id);
      if (!icon || !icon->IsEnabled()) return false;
      at = PnMiddleOf(g_UnitPanel->dialog, id);
    }
    screendriver::PushClick(at.first, at.second);
    if (screendriver::WaitUnderGameLock(done, 30)) return true;
  }
  return false;
}

bool PnBannerFor(int country) {
  const cDialog* top = TopDialog.load();
  return top && top->id == 730 && g_Game->controller.country && g_Game->controller.country->id == country &&
         g_Game->GetGameState() == kStateHumanTurn;
}

// The reports window when it is the shown top dialog.
cDialogStatystyk* PnReports() { return screendriver::ShownTopDialog<cDialogStatystyk>(); }

// The window pixel of the middle of a list row whose data is `data`; read
// under the game lock.
std::pair<int, int> PnListRowOf(CDXUTDialog& d, int listId, int data) {
  auto* list = static_cast<CDXUTListBox*>(d.FindControlOfType(listId, kControlListBox));
  if (!list) return {-1, -1};
  for (int i = 0; i < list->GetRowCount(); ++i) {
    if (list->RowAt(i)->data != data) continue;
    const int row = i - list->scrollBar.GetTrackPos();
    return {d.x + list->rowsRect.left + 20, d.y + list->rowsRect.top + row * list->rowHeight + list->rowHeight / 2};
  }
  return {-1, -1};
}

// The middle of the second tab of a tab frame; read under the game lock.
std::pair<int, int> PnSecondTab(CDXUTDialog& d, int id) {
  auto* tabs = static_cast<CDXUTTabFrame*>(d.FindControlOfType(id, kControlTabFrame));
  if (!tabs || tabs->GetTabCount() < 2) return {-1, -1};
  const int left = tabs->stripRect.left + tabs->GetTab(0)->captionWidth + 20;
  return {d.x + left + (tabs->GetTab(1)->captionWidth + 20) / 2, d.y + (tabs->stripRect.top + tabs->stripRect.bottom) / 2};
}

constexpr int kPnUnitsButton = 337, kPnUnitsList = 501, kPnRenameEdit = 698, kPnRenameNote = 8001;

bool PnUnitsDialogShown() { return screendriver::ShownTopDialog<cDialogJednostek>() != nullptr; }

// The rename box's text and the line under it, when it shows; under the game lock.
std::wstring PnRenameBoxText() {
  cDialog* top = TopDialog.load();
  auto* box = top ? dynamic_cast<CDXUTEditBox*>(top->dialog.FindControl(kPnRenameEdit)) : nullptr;
  return box ? std::wstring(box->GetText()) : L"?";
}
std::wstring PnRenameNote() {
  cDialog* top = TopDialog.load();
  auto* note = top ? dynamic_cast<CDXUTStatic*>(top->dialog.FindControl(kPnRenameNote)) : nullptr;
  return note && note->visible ? std::wstring(note->GetLabel()) : std::wstring();
}

// Every text that two frames draw as the name, whole or cut with an
// ellipsis, that `where` takes.
template <typename F>
std::vector<std::wstring> PnNamesDrawn(const std::wstring& name, F where) {
  DrawRecorder rec;
  if (!screendriver::RunOnMainThread([&] { fw::GetDevice()->SetRecorder(&rec); })) return {L"no frame"};
  screendriver::LetFramesPass(2);
  screendriver::RunOnMainThread([] { fw::GetDevice()->SetRecorder(nullptr); });
  std::vector<std::wstring> out;
  for (const DrawRecord& r : rec.OfKind(DrawRecord::kText)) {
    const bool cut = r.text.ends_with(L"\u2026") && name.starts_with(r.text.substr(0, r.text.size() - 1));
    if ((r.text == name || cut) && where(r)) out.push_back(r.text);
  }
  return out;
}

struct sPnSeen {
  // The long name as the map and the units dialog draw it; the Cyrillic one.
  std::vector<std::wstring> mapNames, unitsDialogNames;
  std::wstring renameBox, renameNote, cyrillicName;
  int steps = 0;
  // The long name.
  std::wstring typedName, shownName, hoverHint;
  bool nameFits = false;
  // The supply-source icon.
  std::wstring lineBeforeSupply, lineAfterSupply;
  int modeAfterSupply = -1;
  bool sourceSelected = false;
  // The fleets dialog beside the unit panel.
  bool panelShowsUnit = false, panelPictureShown = false, fleetsPictureShown = false, picturesApart = false;
  int loadsWhileShown = -1;
  // The reports window.
  int reportsCountry = 0;
  std::wstring reportsCountryRow;
  bool eventsTabShowsTable = true;
  int emptyRangeWarnings = 0;
};

}  // namespace

TEST(PanelsOnScreen, UnitPanelFleetsPictureAndReportsWindowAsAPlayerMeetsThem) {
  testutil::LogCapture log;
  ASSERT_NO_FATAL_FAILURE(screendriver::CopyGameFolder(log));
  // The fleets dialog comes back after a map order after a while, in which
  // the player clicks on the map.
  screendriver::AddSettings(log, "[Delay]\r\nHumanReconAfter=4000\r\n");

  sPnSeen seen;
  std::atomic<int> steps{0};
  screendriver::Player player;
  const int code = player.Run([&](screendriver::Player& p) {
    using screendriver::PushClick;
    if (!p.StartHotSeatWithTheUnitedKingdom()) return;
    if (!screendriver::WaitForTheMapInAHumanTurn())
      return;
    steps = 1;

    // A German division with a city for its supply source.
    cJednostka* division = nullptr;
    int dx = 0, dy = 0;
    {
      cGameLockGuard lock;
      for (const auto& u : g_Game->landUnits) {
        if (u->country != kPnGermany || u->x < 0 || u->actionPoints <= 0) continue;
        if (g_Game->seaGraph.FindNodeAtMainHex(u->x, u->y) > 0) continue;
        const sHex* source = g_Game->map->IsInside(u->supplySourceX, u->supplySourceY)
                                 ? g_Game->map->GetHex(u->supplySourceX, u->supplySourceY)
                                 : nullptr;
        if (!source || !source->city || (u->supplySourceX == u->x && u->supplySourceY == u->y)) continue;
        division = u.get();
        dx = u->x;
        dy = u->y;
        break;
      }
    }
    if (!division || !PnSelectByClick(division, dx, dy) || !PnShowUnitPanel()) return;
    steps = 2;

    // Renamed by its icon and typing: the name grows past its field.
    if (!PnClickPanelIcon(kPnRename, [] { return TopDialog.load() && TopDialog.load()->id == 694; })) return;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    SDL_strlcpy(typed.text.text, " of the Second Fallschirmjaeger", sizeof typed.text.text);
    SDL_PushEvent(&typed);
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    if (!screendriver::ClickTopDialogControl(699, [] { return TopDialog.load() == nullptr; })) return;
    {
      cGameLockGuard lock;
      seen.typedName = division->name;
    }
    if (seen.typedName.find(L"Second Fallschirmjaeger") == std::wstring::npos) return;
    screendriver::WaitUnderGameLock(
        [] {
          auto* e = static_cast<CDXUTEditBox*>(g_UnitPanel->dialog.FindControlOfType(kPnName, kControlEditBox));
          return e && std::wstring(e->GetText()).ends_with(L"\u2026");
        },
        20);
    std::pair<int, int> nameAt;
    {
      cGameLockGuard lock;
      auto* e = static_cast<CDXUTEditBox*>(g_UnitPanel->dialog.FindControlOfType(kPnName, kControlEditBox));
      if (!e) return;
      seen.shownName = e->GetText();
      Font* font = e->GetElement(0) ? g_UnitPanel->dialog.FontOfSlot(e->GetElement(0)->fontSlot) : nullptr;
      if (!font) return;
      RECT r{0, 0, 0, 0};
      font->DrawText(nullptr, seen.shownName.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT, 0);
      seen.nameFits = r.right - r.left <= e->textRect.right - e->textRect.left;
      nameAt = PnMiddleOf(g_UnitPanel->dialog, kPnName);
    }
    // The pointer rests on the name: its hint is the tooltip's text.
    screendriver::PushMotion(nameAt.first, nameAt.second);
    const std::wstring whole = seen.typedName;
    screendriver::WaitUnderGameLock([&] { return g_Cursor.text.find(whole) != std::wstring::npos; }, 30);
    {
      cGameLockGuard lock;
      seen.hoverHint = g_Cursor.text;
    }
    steps = 3;

    // The long name on the map and in the units dialog: cut to its place
    // with an ellipsis, never drawn whole over its neighbours or clipped
    // through a letter. The pointer leaves the name's field and its hint.
    screendriver::PushMotion(512, 300);
    // The map's labels are drawn unclipped, centred on their place.
    seen.mapNames = PnNamesDrawn(whole, [](const DrawRecord& r) { return (r.flags & DT_NOCLIP) != 0; });
    std::pair<int, int> unitsAt;
    {
      cGameLockGuard lock;
      unitsAt = PnMiddleOf(g_InfoPanel->dialog, kPnUnitsButton);
    }
    for (int attempt = 0; attempt < 4 && !screendriver::WaitUnderGameLock(PnUnitsDialogShown, 30); ++attempt)
      PushClick(unitsAt.first, unitsAt.second);
    if (!screendriver::WaitUnderGameLock(PnUnitsDialogShown, 10)) return;
    RECT listRect{};
    {
      cGameLockGuard lock;
      cDialogJednostek* units = screendriver::ShownTopDialog<cDialogJednostek>();
      const CDXUTControl* list = units ? units->dialog.FindControl(kPnUnitsList) : nullptr;
      if (!list) return;
      listRect = {units->dialog.x + list->x, units->dialog.y + list->y, units->dialog.x + list->x + list->width,
                  units->dialog.y + list->y + list->height};
    }
    seen.unitsDialogNames = PnNamesDrawn(whole, [&](const DrawRecord& r) {
      return r.dstX >= listRect.left && r.dstX < listRect.right && r.dstY >= listRect.top && r.dstY < listRect.bottom;
    });
    if (!screendriver::PressUntil(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, [] { return ModalDialogStack.empty(); })) return;

    // Renamed in letters the units table cannot hold: the box keeps them
    // out and says so, and takes the rest.
    if (!PnClickPanelIcon(kPnRename, [] { return TopDialog.load() && TopDialog.load()->id == 694; })) return;
    screendriver::LetFramesPass(2);
    screendriver::PushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    SDL_Event cyrillic{};
    cyrillic.type = SDL_TEXTINPUT;
    SDL_strlcpy(cyrillic.text.text, "\xD0\x93\xD0\xB2\xD0\xB0\xD1\x80\xD0\xB4\xD0\xB8\xD1\x8F d\xC5\xBA",
                sizeof cyrillic.text.text);
    SDL_PushEvent(&cyrillic);
    screendriver::WaitUnderGameLock([] { return PnRenameBoxText().ends_with(L"d\u017A"); }, 30);
    {
      cGameLockGuard lock;
      seen.renameBox = PnRenameBoxText();
      seen.renameNote = PnRenameNote();
    }
    if (!screendriver::ClickTopDialogControl(699, [] { return TopDialog.load() == nullptr; })) return;
    {
      cGameLockGuard lock;
      seen.cyrillicName = division->name;
    }
    // The rest of the test reads the panel from the top again.
    screendriver::PushMotion(512, 300);

    // The supply-source icon takes the view to the source city and ends the
    // division's move order.
    seen.lineBeforeSupply = PnSettledLine(PnHint("statusbar_hint_move_destination_hex"));
    int sx = -1, sy = -1;
    {
      cGameLockGuard lock;
      sx = division->supplySourceX;
      sy = division->supplySourceY;
    }
    const auto atSource = [&] {
      const sHex* h = g_Game->controller.selectedHex;
      return h && h->x == sx && h->y == sy;
    };
    if (!PnClickPanelIcon(kPnSupplyIcon, atSource)) return;
    seen.sourceSelected = true;
    seen.lineAfterSupply = PnSettledLine(PnHint("statusbar_hint_no_action"));
    {
      cGameLockGuard lock;
      seen.modeAfterSupply = g_Game->controller.orderMode;
    }
    steps = 4;

    // The High Seas Fleet's port opens its dialog.
    int px = -1, py = -1;
    {
      cGameLockGuard lock;
      for (const auto& f : g_Game->fleets) {
        if (f->name != L"High Seas Fleet") continue;
        if (const sWezelGrafuMorz* port = g_Game->seaGraph.GetNode(f->seaNode)) {
          px = port->mainHexX;
          py = port->mainHexY;
        }
      }
    }
    if (px < 0) return;
    for (int attempt = 0;
         attempt < 4 && !screendriver::WaitUnderGameLock(screendriver::ShownTopDialog<cDialogFlot>, 30); ++attempt)
      screendriver::CenterAndClickHex(px, py);
    if (!screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogFlot>() != nullptr; }, 10))
      return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 2);
    const int loadsBefore = screendriver::CountInLog(L"Loading file");
    // Sent to sea, the dialog hides for the pick; a click on the renamed
    // division ends the order, and while the dialog waits to come back the
    // player selects the division again: the dialog comes back beside it.
    const auto picking = [] {
      return g_Game->controller.orderMode == ORDER_FLEET_MOVE && !screendriver::ShownTopDialog<cDialogFlot>();
    };
    if (!screendriver::ClickTopDialogControl(557, picking)) return;
    screendriver::CenterAndClickHex(dx, dy);
    if (!screendriver::WaitUnderGameLock([] { return g_Game->controller.orderMode != ORDER_FLEET_MOVE; }, 30)) return;
    for (int attempt = 0; attempt < 3; ++attempt) {
      screendriver::ClickHex(dx, dy);
      if (screendriver::WaitUnderGameLock([&] { return g_UnitPanel->selectedUnit == division; }, 5)) break;
    }
    if (!screendriver::WaitUnderGameLock([] { return screendriver::ShownTopDialog<cDialogFlot>() != nullptr; }, 100))
      return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames);
    {
      cGameLockGuard lock;
      cDialogFlot* fleets = screendriver::ShownTopDialog<cDialogFlot>();
      auto* panelPicture = static_cast<CDXUTImage*>(g_UnitPanel->dialog.FindControlOfType(kPnPicture, kControlImage));
      auto* fleetsPicture =
          fleets ? static_cast<CDXUTImage*>(fleets->dialog.FindControlOfType(552, kControlImage)) : nullptr;
      seen.panelShowsUnit = g_UnitPanel->selectedUnit == division;
      seen.panelPictureShown = panelPicture && panelPicture->visible && panelPicture->texture;
      seen.fleetsPictureShown = fleetsPicture && fleetsPicture->visible && fleetsPicture->texture;
      seen.picturesApart = seen.panelPictureShown && seen.fleetsPictureShown &&
                           panelPicture->texture != fleetsPicture->texture;
    }
    seen.loadsWhileShown = screendriver::CountInLog(L"Loading file") - loadsBefore;
    screendriver::PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    if (!screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 50)) return;
    seen.emptyRangeWarnings += screendriver::CountInLog(L"has an empty range");
    steps = 5;

    // The United Kingdom's turn: the reports window.
    if (!screendriver::EndTurnOf(kPnGermany)) return;
    if (!screendriver::WaitUnderGameLock([] { return PnBannerFor(kPnUnitedKingdom); }, 1200)) return;
    bool closed = false;
    for (int attempt = 0; attempt < 20 && !closed; ++attempt) {
      PushClick(512, 400);
      closed = screendriver::WaitUnderGameLock([] { return ModalDialogStack.empty(); }, 10);
    }
    if (!closed) return;
    for (int attempt = 0; attempt < 4 && !screendriver::WaitUnderGameLock([] { return PnReports() != nullptr; }, 30);
         ++attempt) {
      std::pair<int, int> at;
      {
        cGameLockGuard lock;
        at = PnMiddleOf(g_InfoPanel->dialog, kPnReportsButton);
      }
      PushClick(at.first, at.second);
    }
    {
      cGameLockGuard lock;
      cDialogStatystyk* reports = PnReports();
      if (!reports) return;
      seen.reportsCountry = reports->selectedCountry ? reports->selectedCountry->id : 0;
      auto* list = static_cast<CDXUTListBox*>(reports->dialog.FindControlOfType(kPnCountries, kControlListBox));
      const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
      if (row && !row->texts.empty()) seen.reportsCountryRow = row->texts.front();
    }
    steps = 6;

    // The general summary's table, then the Events tab.
    const auto onSummary = [] { return PnReports() && PnReports()->reportType == cDialogStatystyk::kStatisticsType; };
    for (int attempt = 0; attempt < 4 && !screendriver::WaitUnderGameLock(onSummary, 20); ++attempt) {
      std::pair<int, int> at;
      {
        cGameLockGuard lock;
        if (!PnReports()) return;
        at = PnListRowOf(PnReports()->dialog, kPnTypes, cDialogStatystyk::kStatisticsType);
      }
      PushClick(at.first, at.second);
    }
    if (!screendriver::WaitUnderGameLock(onSummary, 10)) return;
    const auto onEvents = [] {
      auto* tabs = PnReports() ? static_cast<CDXUTTabFrame*>(PnReports()->dialog.FindControlOfType(kPnMainTabs, kControlTabFrame))
                               : nullptr;
      return tabs && tabs->GetActiveTab() == 1;
    };
    for (int attempt = 0; attempt < 4 && !screendriver::WaitUnderGameLock(onEvents, 20); ++attempt) {
      std::pair<int, int> at;
      {
        cGameLockGuard lock;
        if (!PnReports()) return;
        at = PnSecondTab(PnReports()->dialog, kPnMainTabs);
      }
      PushClick(at.first, at.second);
    }
    if (!screendriver::WaitUnderGameLock(onEvents, 10)) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 5);
    {
      cGameLockGuard lock;
      CDXUTControl* table = PnReports() ? PnReports()->dialog.FindControl(kPnTable) : nullptr;
      seen.eventsTabShowsTable = table && table->visible;
    }
    const auto onCheating = [] { return PnReports() && PnReports()->reportType == kPnCheatingType; };
    for (int attempt = 0; attempt < 4 && !screendriver::WaitUnderGameLock(onCheating, 20); ++attempt) {
      std::pair<int, int> at;
      {
        cGameLockGuard lock;
        if (!PnReports()) return;
        at = PnListRowOf(PnReports()->dialog, kPnTypes, kPnCheatingType);
      }
      PushClick(at.first, at.second);
    }
    if (!screendriver::WaitUnderGameLock(onCheating, 10)) return;
    screendriver::LetFramesPass(screendriver::kSecondOfFrames / 3);
    seen.emptyRangeWarnings += screendriver::CountInLog(L"has an empty range");
    steps = 7;
  });

  EXPECT_EQ(code, 0);
  if (steps.load() != 7) screendriver::PrintLogTail(log);
  ASSERT_GE(steps.load(), 3) << "1 started, 2 division selected, 3 renamed";
  EXPECT_TRUE(seen.shownName.ends_with(L"\u2026")) << text::WideToUtf8(seen.shownName);
  EXPECT_TRUE(seen.nameFits) << text::WideToUtf8(seen.shownName);
  EXPECT_TRUE(seen.typedName.starts_with(seen.shownName.substr(0, seen.shownName.size() - 1)));
  // Cut where it is drawn, the same way everywhere.
  const auto cut = [&](const std::vector<std::wstring>& drawn, const char* where) {
    EXPECT_FALSE(drawn.empty()) << where << ": the name is drawn";
    for (const std::wstring& t : drawn) {
      EXPECT_NE(t, seen.typedName) << where << ": drawn whole past its place";
    }
  };
  cut(seen.mapNames, "the map");
  cut(seen.unitsDialogNames, "the units dialog");
  // A name box takes only what the units table can give back, and says
  // which character it kept out.
  EXPECT_EQ(seen.renameBox, L" d\u017A");
  EXPECT_EQ(seen.renameNote, text::Format(TextBase().GetText("name_char_not_in_table"), std::wstring(L"\u044F")));
  EXPECT_EQ(seen.cyrillicName, seen.renameBox);
  EXPECT_EQ(text::Cp1250ToWide(text::WideToCp1250(seen.cyrillicName)), seen.cyrillicName) << "the table keeps it";
  EXPECT_NE(seen.hoverHint.find(seen.typedName), std::wstring::npos) << text::WideToUtf8(seen.hoverHint);

  ASSERT_GE(steps.load(), 4) << "4 supply source";
  EXPECT_EQ(seen.lineBeforeSupply, PnHint("statusbar_hint_move_destination_hex"));
  EXPECT_EQ(seen.modeAfterSupply, ORDER_NONE);
  EXPECT_EQ(seen.lineAfterSupply, PnHint("statusbar_hint_no_action"));

  ASSERT_GE(steps.load(), 5) << "5 fleets dialog beside the unit panel";
  EXPECT_TRUE(seen.panelShowsUnit);
  EXPECT_TRUE(seen.panelPictureShown) << "the unit panel's picture went blank";
  EXPECT_TRUE(seen.fleetsPictureShown);
  EXPECT_TRUE(seen.picturesApart);
  EXPECT_EQ(seen.loadsWhileShown, 0) << "pictures loaded from disk while drawn";

  ASSERT_EQ(steps.load(), 7) << "6 reports opened, 7 events tab and an empty type";
  EXPECT_EQ(seen.reportsCountry, kPnUnitedKingdom);
  EXPECT_EQ(seen.reportsCountryRow, L"United Kingdom");
  EXPECT_FALSE(seen.eventsTabShowsTable) << "the Events tab kept the statistics table";
  EXPECT_EQ(seen.emptyRangeWarnings, 0);
}
