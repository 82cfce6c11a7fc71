/*
 * Shows the single-player menu: a list of new scenarios, saved games or PBEM games chosen by tab,
 * the details and preview of the selected row, and a way to start loading it. CreateScenarioMenu
 * builds the menu and calls FillList. Switching tabs sets listKind and fills the list again. Each
 * list row's data is an index into rowFormats_, which holds that row's path format, so FillList,
 * AppendListRow and the readers of a row must keep the two aligned. Selecting a row calls
 * ShowDetails, which reads the row's Info.ini. Activating a row, or pressing Start, calls
 * StartLoading, which swaps this menu for the loading menu. g_LastChosenScenarioName outlives the
 * menu, so the next visit selects the last row shown.
 */
#include "ui/scenario_menu.h"

#include <algorithm>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/memo.h"
#include "gui/simple_controls.h"
#include "files/save_list.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/helpers.h"
#include "shell/ini_file.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/load_entry.h"
#include "ui/loading_menu.h"
#include "ui/main_menu.h"
#include "ui/text_fit.h"

// ShowDetails sets this from the shown row's Info.ini name. FillList compares it with the name
// each added row returns and selects the match, so the last choice is selected again after leaving
// the menu and coming back.
std::wstring g_LastChosenScenarioName = L"xyz";

namespace {

// Layout-table rows of the menu's controls, which also serve as control ids. kIconGridRow is only
// the layout row of the icon grid; no control has that id.
enum : int {
  kTitle = 175, kIcon = 176, kPanel = 177, kTabs = 178, kList = 179,
  kAuthorCaption = 181, kAuthor = 182, kVersionCaption = 183, kVersion = 184,
  kDurationCaption = 185, kDuration = 186, kSaveDateCaption = 187, kSaveDate = 188,
  kSaveTurnCaption = 189, kSaveTurn = 190, kDescriptionCaption = 191, kDescription = 192,
  kGoalsCaption = 193, kGoals = 194, kMapSizeCaption = 197, kMapSize = 198, kPreview = 199,
  kStart = 200, kBack = 201, kVersionLine = 7001,
  kIconGridRow = 58
};

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

// Any kind other than the two save kinds, kNewGame included, reads the scenarios folder.
const wchar_t* FolderOfKind(int kind) {
  switch (kind) {
    case cScenarioMenu::kSavedGame: return L"data\\save";
    case cScenarioMenu::kPbemGame: return L"data\\pbem";
    default: return L"data\\scenarios";
  }
}

// The language section's key, e.g. "General_ENG/Name".
std::string LanguageKey(const char* key) { return "General_" + TextBase().GetLanguageCode() + "/" + key; }

// Tutorial folders are started from elsewhere, never from these lists.
bool IsTutorialFolder(const std::wstring& format) {
  // Starts false, so a folder that ResolvePath does not flag counts as not a tutorial.
  bool tutorial = false;
  files::ResolvePath(std::wstring_view(tables::TablePath(format, L"tutorial.csv")), &tutorial);
  return tutorial;
}

template <class T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

// A missing edit box is skipped, so a control that failed to build only leaves its detail blank.
void SetEdit(CDXUTDialog& dialog, int id, const std::wstring& text) {
  if (auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) edit->SetContents(text.c_str());
}

// A description or objectives memo: numbered lines, or one text of the text
// base named by the "from the base" key.
std::wstring ReadLines(cIniFile& ini, const char* lineKey, const char* baseKey) {
  std::wstring out;
  const std::string fromBase = LanguageKey(baseKey);
  for (int i = 1; i <= 99; ++i) {
    // The ini does not change inside the loop, so this test succeeds on the first pass or never;
    // when it succeeds, no numbered line is read.
    if (ini.HasKey(fromBase)) {
      out = TextBase().GetText(text::WideToUtf8(ini.GetString(fromBase, L"\n")));
      break;
    }
    const std::string line = LanguageKey(lineKey) + std::to_string(i);
    if (!ini.HasKey(line)) break;
    out += ini.GetString(line, L"");
    out += L'\n';
  }
  return out;
}

}  // namespace

void ReturnToMainMenu() {
  // The scenario wallpaper slot is released before the main menu takes over, since only this menu
  // draws it.
  g_TextureSlots[cMenu::kScenarioWallpaperSlot].Release();
  g_CurrentMenu = new cMainMenu();
}

void CreateScenarioMenu() {
  auto* menu = new cScenarioMenu();
  g_CurrentMenu = menu;
  // The constructor leaves the list empty; it is filled here, after this menu has become the
  // current one.
  menu->FillList();
}

cScenarioMenu::cScenarioMenu() {
  LogLine(L"----- SinglePlayer Menu -----");
  LoadWallpaper(kScenarioWallpaperSlot, L"data\\gfx\\wallpaper_scenario.png");

  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, Text("scenario_title"), &title)) && title) {
    title->elementVariant = 2;
    title->labelFormat = 5;
  }
  dialog.AddTabFrameFromLayout(kTabs);
  LogLine(L"----- Adding listbox");
  dialog.AddListBoxFromLayout(kList, 0);
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  // A game's or a save's name may be longer than its column: it ends in an
  // ellipsis there, and the row keeps it whole for the load.
  if (list) list->fitCells = &FitTextToWidth;
  LogLine(L"----- Setting columns");
  if (list) list->SetColumns(3, Text("scenarios_list_new_game_columns"), {60, 20, 20});
  LogLine(L"----- Setting columns sort type");
  if (list) list->SetColumnSortTypes(3, {kSortText, kSortInteger, kSortNone});
  LogLine(L"----- Adding other GUI components");
  AddEditBoxWithCaption(&dialog, kAuthor, L"-", nullptr, kAuthorCaption, Text("scenario_author"));
  AddEditBoxWithCaption(&dialog, kVersion, L"", nullptr, kVersionCaption, Text("scenario_version"));
  AddEditBoxWithCaption(&dialog, kDuration, L"", nullptr, kDurationCaption, Text("scenario_duration"));
  AddMemoWithCaption(&dialog, kDescription, L"", kDescriptionCaption, Text("scenario_description"));
  AddMemoWithCaption(&dialog, kGoals, L"", kGoalsCaption, Text("scenario_goals"));
  AddEditBoxWithCaption(&dialog, kMapSize, L"", nullptr, kMapSizeCaption, Text("scenario_map_size"));
  // The preview is square, centred in its row.
  const sGuiLayoutEntry& p = g_GuiLayout[kPreview];
  // The square fits the smaller side and is centred. A row 300 wide and 200 high gives side 200,
  // offset 50 across and 0 down.
  const int side = std::min(p.width, p.height);
  CDXUTImage* preview = nullptr;
  const RECT whole{0, 0, 512, 512};
  if (SUCCEEDED(dialog.AddImageAt(kPreview, nullptr, whole, p.x + (p.width - side) / 2, p.y + (p.height - side) / 2,
                                  side, side, 0, false, &preview)) && preview) {
    // Hidden until ShowPreview loads a picture, so an empty frame is never drawn.
    preview->Show(false);
  }
  AddEditBoxWithCaption(&dialog, kSaveDate, L"", nullptr, kSaveDateCaption, Text("scenario_save_date"));
  AddEditBoxWithCaption(&dialog, kSaveTurn, L"", nullptr, kSaveTurnCaption, Text("scenario_save_turn"));
  dialog.AddButtonFromLayout(kStart, Text("scenario_new_game_start"), Text("scenario_new_game_start_hint"));
  dialog.AddButtonFromLayout(kBack, Text("scenario_back"), Text("scenario_back_hint"));
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame)) {
    tabs->AddTab(Text("scenario_tab_new_game"), kNewGame, 0, -1);
    // Both load tabs receive the id range from the save date caption to the save turn field; the
    // new-game tab receives the empty range 0 to -1.
    tabs->AddTab(Text("scenario_tab_load_game"), kSavedGame, kSaveDateCaption, kSaveTurn);
    tabs->AddTab(Text("scenario_tab_load_pbem_game"), kPbemGame, kSaveDateCaption, kSaveTurn);
  }
  // Matches the first tab, so the first FillList lists new scenarios.
  listKind = kNewGame;
  AddVersionLine(kVersionLine);

  // The framed panel under the controls, with the menu's emblem.
  const sGuiLayoutEntry& f = g_GuiLayout[kPanel];
  panel_.AddFrameAt(kPanel, f.x, f.y, f.width, f.height, 0);
  const sGuiLayoutEntry& grid = g_GuiLayout[kIconGridRow];
  const int icon = 6;
  // Grid cells are 120 pixels apart: index / 10 gives the column and index % 10 the row. Index 6
  // gives column 0, row 6, so sx = grid.x and sy = grid.y + 720.
  const int sx = grid.x + (icon / 10) * 120, sy = grid.y + (icon % 10) * 120;
  const sGuiLayoutEntry& i = g_GuiLayout[kIcon];
  CDXUTIcon* emblem = nullptr;
  const RECT cell{sx, sy, sx + grid.width, sy + grid.height};
  panel_.AddIconAt(kIcon, cell, i.x, i.y, i.width, i.height, 0, false, &emblem);
  // A picture, not a button: every state shows the cell itself, never the
  // hover and pressed pictures an icon keeps below it.
  if (emblem) {
    for (RECT& r : emblem->sourceRects) r = cell;
  }

  dialog.SetVisible(true);
  LogLine(L"----- End");
}

cScenarioMenu::~cScenarioMenu() = default;

void cScenarioMenu::OnFrameRender(float elapsed) {
  // The wallpaper is drawn first, then the panel, then the controls, so the framed panel lies
  // under the controls.
  DrawWallpaper(kScenarioWallpaperSlot);
  panel_.Draw(elapsed);
  dialog.Draw(elapsed);
}

void cScenarioMenu::FillList() {
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  if (!list) return;
  // The memos are emptied here because a fill may leave no row to select, and then nothing would
  // replace the previous row's text.
  if (auto* memo = Find<CDXUTMemo>(dialog, kDescription, kControlMemo)) memo->EmptyText();
  if (auto* memo = Find<CDXUTMemo>(dialog, kGoals, kControlMemo)) memo->EmptyText();
  list->ClearRows();
  // The rows and their path formats are cleared together, so a row's data index always points into
  // the current rowFormats_.
  rowFormats_.clear();

  if (listKind == kNewGame) {
    LogLine(L"----- Setting columns");
    list->SetColumns(3, Text("scenarios_list_new_game_columns"), {70, 15, 15});
    LogLine(L"----- Setting columns sort types");
    list->SetColumnSortTypes(3, {kSortText, kSortInteger, kSortSize});
    LogLine(L"----- done");
  } else {
    list->SetColumns(3, Text(listKind == kSavedGame ? "scenarios_list_saved_game_columns"
                                                     : "scenarios_list_saved_pbem_columns"),
                     {40, 40, 20});
    list->SetColumnSortTypes(3, {kSortText, kSortText, kSortInteger});
  }

  // AddEntry and AddSavedEntry return a name only for a row they appended, so that row is the last
  // one and its index is the row count minus 1. If several rows match, the last match wins.
  int reselect = -1;
  auto remember = [&](const std::wstring& name) {
    if (!name.empty() && name == g_LastChosenScenarioName) reselect = list->GetRowCount() - 1;
  };
  if (listKind == kNewGame) {
    for (const std::wstring& folder : ListSubFolders(FolderOfKind(listKind))) remember(AddEntry(folder));
  } else {
    for (const sSavedGameEntry& entry : ReadSavedGameList(FolderOfKind(listKind))) remember(AddSavedEntry(entry));
  }
  // A received game's folder saved under a name with a dot before it would
  // be missing from the list without a word.
  if (listKind == kPbemGame) {
    for (const std::wstring& folder : ListHiddenSubFolders(FolderOfKind(listKind)))
      LogF(L"The folder '%s' in %s is not listed: a folder whose name begins with a dot is hidden, as this "
           L"computer's half-written saves are",
           folder, std::wstring(FolderOfKind(listKind)));
  }
  // Falls back to the first row when no row matches the remembered name.
  if (list->GetRowCount() > 0) list->SelectRow(reselect >= 0 ? reselect : 0, true);
  // Start is enabled only when there is at least one row to load.
  if (CDXUTControl* start = dialog.FindControl(kStart)) start->Enable(list->GetRowCount() > 0);
}

std::wstring cScenarioMenu::AddEntry(const std::wstring& folderName) {
  LogF(L"----- Adding scenario: %s", folderName);
  // The name becomes part of every path the loader opens.
  if (!files::IsSafeComponent(folderName)) {
    LogF(L"WARNING: the folder name '%s' is not a single folder name; it is not listed", folderName);
    return {};
  }
  const std::wstring format = SaveFolderPathFormat(FolderOfKind(listKind), folderName);
  cIniFile ini;
  // A folder without a readable Info.ini is left out of the list.
  if (!ini.Load(tables::TablePath(format, L"Info.ini"))) return {};
  const std::wstring scenarioName = ini.GetString(LanguageKey("Name"), L"Unknown name");
  const std::wstring row = text::Format(L"%s;%i;%ix%i", scenarioName, ini.GetInt("Duration/Turns", 0),
                                        ini.GetInt("Map/SizeX", 0), ini.GetInt("Map/SizeY", 0));
  // The tutorial check comes after the row text is built, and a tutorial folder's row is dropped.
  if (IsTutorialFolder(format)) return {};
  return AppendListRow(row, format) ? scenarioName : std::wstring();
}

// Saves return their folder, not the scenario name, as the name FillList compares with the
// remembered one.
std::wstring cScenarioMenu::AddSavedEntry(const sSavedGameEntry& entry) {
  LogF(L"----- Adding scenario: %s", entry.folder);
  if (IsTutorialFolder(entry.pathFormat)) return {};
  const std::wstring row = text::Format(L"%s;%s;%s", entry.folder, entry.scenarioName, entry.date);
  return AppendListRow(row, entry.pathFormat) ? entry.folder : std::wstring();
}

// The semicolons in `row` split it into the list's column cells.
bool cScenarioMenu::AppendListRow(const std::wstring& row, const std::wstring& format) {
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  if (!list) return false;
  LogLine(L"-------- Adding");
  // The new row's data is the index its path format will have. The format is stored only after the
  // append succeeds, so the indexes stay aligned.
  if (FAILED(list->AppendRow(row.c_str(), static_cast<int>(rowFormats_.size())))) return false;
  rowFormats_.push_back(format);
  LogLine(L"-------- done");
  return true;
}

std::wstring cScenarioMenu::SelectedPathFormat() {
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  const sListBoxItem* item = list ? list->RowAt(list->SelectedRow()) : nullptr;
  // An empty result means no row is selected or the row's data is out of range.
  if (!item || item->data < 0 || item->data >= static_cast<int>(rowFormats_.size())) return {};
  return rowFormats_[static_cast<size_t>(item->data)];
}

void cScenarioMenu::ShowDetails(int row) {
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  const sListBoxItem* item = list ? list->RowAt(row) : nullptr;
  // The row is looked up through its data index, not its position, so the lookup still holds after
  // the list is sorted by a column.
  if (!item || item->data < 0 || item->data >= static_cast<int>(rowFormats_.size())) return;
  const std::wstring format = rowFormats_[static_cast<size_t>(item->data)];
  LogLine(L"sp12");
  cIniFile ini;
  ini.Load(tables::TablePath(format, L"Info.ini"));
  // This is the name FillList selects again the next time the list is filled.
  g_LastChosenScenarioName = ini.GetString(LanguageKey("Name"), L"Unknown name");
  SetEdit(dialog, kAuthor, ini.GetString("Misc/Author", L"unknown"));
  SetEdit(dialog, kVersion, ini.GetString("Misc/Version", L"1.0"));
  SetEdit(dialog, kDuration,
          FormatCountedTextOf("scenario_duration_%s_to_%s_%i_turns", ini.GetInt("Duration/Turns", 0),
                              ini.GetString("Duration/StartDate", L"--.--.-- --:--"),
                              ini.GetString("Duration/EndDate", L"--.--.-- --:--"), ini.GetInt("Duration/Turns", 0)));
  SetEdit(dialog, kMapSize, text::Format(L"%ix%i", ini.GetInt("Map/SizeX", 0), ini.GetInt("Map/SizeY", 0)));
  // The save date and turn apply only on the two load tabs.
  if (listKind != kNewGame) {
    // A save without these keys must not show the previous row's.
    SetEdit(dialog, kSaveDate, L"");
    SetEdit(dialog, kSaveTurn, L"");
    if (ini.HasKey("Save/Date")) SetEdit(dialog, kSaveDate, ini.GetString("Save/Date", L""));
    if (ini.HasKey("Save/Turn")) {
      SetEdit(dialog, kSaveTurn,
              text::Format(Text("%02d.%02d.%02d_turn_%i"), ini.GetInt("Save/GameYearDisplayed", 0),
                           ini.GetInt("Save/GameMonthDisplayed", 0), ini.GetInt("Save/GameDayDisplayed", 0),
                           ini.GetInt("Save/Turn", 0)));
    }
  }
  if (auto* memo = Find<CDXUTMemo>(dialog, kDescription, kControlMemo))
    memo->SetContents(ReadLines(ini, "DescriptionLine", "LoadDescFromDb").c_str());
  if (auto* memo = Find<CDXUTMemo>(dialog, kGoals, kControlMemo))
    memo->SetContents(ReadLines(ini, "ObjectivesLine", "LoadObjFromDb").c_str());
  // The scenario name is passed only when the save records one; an empty name tells ShowPreview
  // not to fall back to a scenario's picture.
  ShowPreview(format, ini.HasKey("Save/ScenarioName") ? ini.GetString("Save/ScenarioName", L"unknown scenario")
                                                      : std::wstring());
  LogLine(L"sp23");
}

void cScenarioMenu::ShowPreview(const std::wstring& pathFormat, const std::wstring& scenarioName) {
  auto* preview = Find<CDXUTImage>(dialog, kPreview, kControlImage);
  if (!preview) return;
  // The preview is hidden and its slot released first, so a row without a picture never shows the
  // previous row's picture.
  preview->Show(false);
  preview->texture = nullptr;
  cTextureSlot& slot = g_TextureSlots[kScenarioPreviewSlot];
  slot.Release();
  // A save has no picture of its own: trying its folder would log a failed
  // load for every row clicked.
  const std::wstring own = tables::TablePath(pathFormat, L"image.png");
  // An existing picture in the row's own folder is tried first; a missing one goes straight to the
  // fallback.
  HRESULT hr = FileExists(own) ? slot.Load(own.c_str(), 1, 1) : E_FAIL;
  // A save shows the picture of its scenario; the name must stay one folder.
  if (FAILED(hr) && !scenarioName.empty() && files::IsSafeComponent(scenarioName)) {
    hr = slot.Load((L"data\\scenarios\\" + scenarioName + L"\\image.png").c_str(), 1, 1);
  }
  if (FAILED(hr) || !slot.texture()) return;
  preview->texture = slot.texture();
  // The whole 512 by 512 picture is shown, matching the source rectangle the image was created
  // with.
  preview->sourceRect = RECT{0, 0, 512, 512};
  preview->Show(true);
}

void cScenarioMenu::StartLoading(int row) {
  auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox);
  const sListBoxItem* item = list ? list->RowAt(row) : nullptr;
  if (!item || item->data < 0 || item->data >= static_cast<int>(rowFormats_.size())) return;
  // Copied: the loading screen replaces this menu.
  const std::wstring format = rowFormats_[static_cast<size_t>(item->data)];
  // Both save kinds load in mode 2 and new scenarios in mode 0; the same mode goes to the loading
  // menu and to StartLoadingGame.
  const int mode = listKind != kNewGame ? 2 : 0;
  g_TextureSlots[kScenarioWallpaperSlot].Release();
  // The wallpaper is released and the loading menu installed before loading starts, so loading
  // runs with the loading menu current.
  g_CurrentMenu = new cLoadingMenu(mode);
  StartLoadingGame(format, mode);
}

void cScenarioMenu::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  switch (controlId) {
    case kTabs: {
      // Tab positions map to kinds in the order the tabs were added; an index out of range falls
      // back to new game.
      static const int kinds[3] = {kNewGame, kSavedGame, kPbemGame};
      const int tab = control ? static_cast<CDXUTTabFrame*>(control)->GetActiveTab() : 0;
      listKind = tab >= 0 && tab < 3 ? kinds[tab] : kNewGame;
      FillList();
      break;
    }
    case kList: {
      auto* list = static_cast<CDXUTListBox*>(control);
      if (!list) break;
      if (event == GuiEventListBoxSelection) {
        ShowDetails(list->SelectedRow());
      } else if (event == GuiEventListBoxActivated) {
        LogLine(L"sp34");
        // The log reads the selected row's path format, the same row StartLoading is given next.
        LogF(Text("loading_scenario_from_%s"), SelectedPathFormat());
        StartLoading(list->SelectedRow());
        LogLine(L"sp45");
      }
      break;
    }
    case kStart:
      // A Start press with no valid selection does nothing, because StartLoading returns early.
      if (auto* list = Find<CDXUTListBox>(dialog, kList, kControlListBox)) StartLoading(list->SelectedRow());
      break;
    case kBack:
      ReturnToMainMenu();
      break;
    default:
      break;
  }
}

void cScenarioMenu::OnKeyboard(UINT key, bool keyDown, bool altDown) {
  // An open dialog above the menu gets the key first; Escape leaves for the main menu only on key
  // down and only when no dialog used the key.
  if (PassKeyToTopDialog(key, keyDown, altDown)) return;
  if (key == VK_ESCAPE && keyDown) ReturnToMainMenu();
}
