#include "ui/scenario_settings_menu.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include <boost/algorithm/string.hpp>

#include "events/event_manager.h"
#include "files/info_ini.h"
#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/control.h"
#include "gui/edit_box.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/simple_controls.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rules/pbem_handovers.h"
#include "rules/pbem_registry.h"
#include "shell/console_log.h"
#include "shell/gui_layout.h"
#include "shell/product.h"
#include "shell/table_io.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/country_statistics.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/load_entry.h"
#include "ui/scenario_menu.h"
#include "ui/text_fit.h"
#include "units/air_unit.h"
#include "units/land_unit.h"
#include "units/naval_unit.h"
#include "world/country.h"
#include "world/game.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

enum : int {
  kLastName = 205, kFrame = 207, kTabs = 208, kOk = 246, kBack = 247, kCountries = 216, kCountryName = 218,
  kFlag = 219, kStatTabs = 220, kStats = 221, kControlledBy = 222, kAi = 224, kHuman = 225, kPlayerCombo = 226,
  kDifficulty = 227, kVeryHard = 229, kVeryEasy = 233, kPbemGame = 234, kPbemNameCaption = 235, kPbemName = 236,
  kPlayersCaption = 237, kPlayers = 238, kPlayerNameCaption = 239, kPlayerName = 240, kPlayerMailCaption = 241,
  kPlayerMail = 242, kPlayerSave = 243, kPlayerRemove = 244, kEventsByAi = 245, kPbemNameFault = 248,
  kVersionLine = 7010,
  // A scenario author's command; no control of the menu carries it.
  kDescribeEvents = 7000,
  // The map makers' converter; the developer key F12 raises it.
  kConvertMap = 7001,
  kInfoBox = 684, kInfoBoxSecondRow = 680
};

const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

const char* const kDifficultyKeys[5] = {"scenario_settings_very_hard", "scenario_settings_hard",
                                        "scenario_settings_normal", "scenario_settings_easy",
                                        "scenario_settings_very_easy"};

const wchar_t* DifficultyText(int difficulty) {
  return difficulty >= 0 && difficulty < 5 ? Text(kDifficultyKeys[difficulty]) : L"";
}

template <class T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

bool Checked(CDXUTDialog& dialog, int id) {
  CDXUTControl* c = dialog.FindControl(id);
  if (!c || (c->GetType() != kControlCheckBox && c->GetType() != kControlRadioButton)) return false;
  return static_cast<CDXUTCheckBox*>(c)->GetChecked();
}

void Show(CDXUTDialog& dialog, int id, bool on) {
  if (CDXUTControl* c = dialog.FindControl(id)) c->Show(on);
}

void SetEdit(CDXUTDialog& dialog, int id, const std::wstring& text) {
  if (auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) edit->SetContents(text.c_str());
}

std::wstring EditText(CDXUTDialog& dialog, int id) {
  auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox);
  return edit ? std::wstring(edit->GetText()) : std::wstring();
}

bool TakesPart(const cCountry* c) { return c && c->isActive && c->politicalStrength != -1 && !c->IsDummy(); }

// The folder a loaded game came from, from the path format the list gave.
std::wstring LoadedFolderName(std::wstring_view format) {
  if (format.ends_with(L"\\%s")) format.remove_suffix(3);
  if (const size_t cut = format.find_last_of(L'\\'); cut != std::wstring_view::npos) format.remove_prefix(cut + 1);
  std::wstring name;
  for (size_t i = 0; i < format.size(); ++i) {
    name += format[i];
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') ++i;
  }
  return name;
}

// The game's e-mail player of this number; null when its list holds none.
const sPbemPlayer* FindPbemPlayer(const cGame& game, int id) {
  for (const sPbemPlayer& p : game.pbemPlayers)
    if (p.id == id && id > 0) return &p;
  return nullptr;
}

// The saver writes the game into a hidden working folder, "." + name +
// ".saving", first: with it the name must stay within a file name's 255 bytes.
constexpr size_t kLongestPbemNameBytes = 255 - 8;

}  // namespace

std::wstring PbemOwnFileFault(std::wstring_view name) {
  // The game's folder stands beside this machine's own files, and every open
  // matches names without regard to case: a folder of such a name stops the
  // file from being written, or is taken for it. The files are written
  // through a temporary file of the same name and ".tmp".
  std::wstring_view bare = name;
  while (!bare.empty() && bare.back() == L'.') bare.remove_suffix(1);  // as the other systems drop them
  for (std::wstring_view own :
       {cPbemRepository::kFileName, cPbemRepository::kStampsFileName, cPbemHandOvers::kFileName}) {
    for (const std::wstring& file : {std::wstring(own), std::wstring(own) + L".tmp"}) {
      if (boost::algorithm::iequals(bare, file)) return text::Format(Text("pbem_name_fault_own_file"), file);
    }
  }
  return {};
}

std::wstring PbemGameNameFault(std::wstring_view name) {
  if (name.empty()) return Text("pbem_name_fault_empty");
  // Before the folder check: "." and ".." begin with a dot too.
  if (name.front() == L'.') return Text("pbem_name_fault_dot");
  if (const size_t bad = name.find_first_of(kPbemNameExcluded); bad != std::wstring_view::npos)
    return text::Format(Text("pbem_name_fault_kept_out"), std::wstring(1, name[bad]));
  if (!files::IsSafeComponent(name)) return Text("pbem_name_fault_control");
  if (name.front() == L' ' || name.back() == L' ') return Text("pbem_name_fault_blank");
  // Info.ini keeps the name in UTF-8: it must come back as the same name.
  if (!text::IsWhollyEncodable(name)) return Text("pbem_name_fault_unwritable");
  if (text::WideToUtf8(name).size() > kLongestPbemNameBytes)
    return text::Format(Text("pbem_name_fault_long"), static_cast<int>(kLongestPbemNameBytes));
  return PbemOwnFileFault(name);
}

bool IsValidPbemGameName(std::wstring_view name) { return PbemGameNameFault(name).empty(); }

cScenarioSettingsMenu::cScenarioSettingsMenu(int loadMode_) : loadMode(loadMode_) {
  cGame* game = g_Game;
  LogLine(L"----- Scenario Settings Menu -----");
  LoadWallpaper(kScenarioSettingsWallpaperSlot, L"data\\gfx\\wallpaper_scenariosettings.png");
  dialog.SetVisible(false);

  CDXUTStatic* s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kLastName, g_LastChosenScenarioName.c_str(), &s)) && s) {
    s->elementVariant = 2;
    s->labelFormat = 5;
  }
  const sGuiLayoutEntry& f = g_GuiLayout[kFrame];
  dialog.AddFrameAt(kFrame, f.x, f.y, f.width, f.height, 0);
  dialog.AddTabFrameFromLayout(kTabs);
  dialog.AddButtonFromLayout(kOk, Text("scenario_settings_ok"), Text("scenario_settings_ok_hint"));
  dialog.AddButtonFromLayout(kBack, Text("scenario_settings_back"), Text("scenario_settings_back_hint"));

  dialog.AddListBoxFromLayout(kCountries, 0);
  const wchar_t* columns = Text("scenario_settings_countries_columns");
  LogLine(columns);
  // A country's e-mail player may bear a name of kMaxPbemTextLength
  // characters, with no blank to break it: each cell is cut to its column.
  if (auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox)) {
    list->SetColumns(3, columns, {40, 30, 30});
    list->fitCells = &FitTextToWidth;
  }
  s = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kCountryName, L"", &s)) && s) {
    s->elementVariant = 2;
    s->labelFormat = 20;
  }
  cTextureSlot* flag = game && !game->countries.empty() && game->countries[0] ? game->countries[0]->GetFlagTexture()
                                                                              : nullptr;
  dialog.AddImageFromLayout(kFlag, flag ? flag->texture() : nullptr, RECT{0, 0, 128, 85},
                            Text("scenario_settings_flag_hint"), 0xFFFFFFFFu);
  // A disabled image is never under the mouse, and its hint would never show.
  if (CDXUTControl* image = dialog.FindControl(kFlag)) image->Enable(true);
  dialog.AddTabFrameFromLayout(kStatTabs);
  dialog.AddListBoxFromLayout(kStats, 0);
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kStatTabs, kControlTabFrame)) {
    tabs->AddTab(Text("scenario_settings_tab_stats_general"), 0, 0, -1);
    tabs->AddTab(Text("scenario_settings_tab_stats_resources"), 1, 0, -1);
    tabs->AddTab(Text("scenario_settings_tab_stats_units"), 2, 0, -1);
    tabs->AddTab(Text("scenario_settings_tab_stats_technology"), 3, 0, -1);
  }
  dialog.AddStaticFromLayout(kControlledBy, Text("scenario_settings_controlled_by"));
  dialog.AddRadioButtonFromLayout(kAi, 1, Text("scenario_settings_ai_controlled"),
                                  Text("scenario_settings_ai_controlled_hint"), true);
  dialog.AddRadioButtonFromLayout(kHuman, 1, Text("scenario_settings_human_controlled"),
                                  Text("scenario_settings_human_controlled_hint"), false);
  dialog.AddComboBoxFromLayout(kPlayerCombo, Text("scenario_settings_pbem_player_hint"));
  if (auto* combo = Find<CDXUTComboBox>(dialog, kPlayerCombo, kControlComboBox)) combo->fitItems = &FitTextToWidth;
  dialog.AddStaticFromLayout(kDifficulty, Text("scenario_settings_difficulty"));
  const char* const radioKeys[5] = {"scenario_settings_vary_hard", "scenario_settings_hard",
                                    "scenario_settings_normal", "scenario_settings_easy",
                                    "scenario_settings_very_easy"};
  for (int i = 0; i < 5; ++i) {
    const std::string hint = std::string(radioKeys[i]) + "_hint";
    dialog.AddRadioButtonFromLayout(kVeryHard + i, 2, Text(radioKeys[i]), Text(hint.c_str()), i == 2);
  }
  // A loaded play-by-e-mail game stays one: unticked, the other player's
  // turn would start here as an ordinary game.
  const bool loadedPbem = loadMode != 0 && game && game->isPbemGame;
  dialog.AddCheckBoxFromLayout(kPbemGame, Text("scenario_settings_pbem_game"),
                               Text(loadedPbem ? "scenario_settings_pbem_game_loaded_hint"
                                               : "scenario_settings_pbem_game_hint"),
                               game && game->isPbemGame);
  if (CDXUTControl* box = dialog.FindControl(kPbemGame)) box->Enable(!loadedPbem);
  dialog.AddStaticFromLayout(kPbemNameCaption, Text("scenario_settings_pbem_game_name"));
  const std::wstring pbemName = loadMode != 0 && game ? game->pbemGameName : L"New pbem";
  dialog.AddEditBoxFromLayout(kPbemName, pbemName.c_str(), Text("scenario_settings_pbem_game_name_hint"));
  if (auto* edit = Find<CDXUTEditBox>(dialog, kPbemName, kControlEditBox)) {
    edit->SetExcludedCharacters(kPbemNameExcluded);
    edit->Enable(loadMode == 0);
    // A loaded game's name is greyed whole in its box, cut to it; Start
    // reads the game's own.
    edit->fitWhenDisabled = &FitTextToWidth;
  }
  dialog.AddStaticFromLayout(kPlayersCaption, Text("scenario_settings_pbem_players"));
  dialog.AddListBoxFromLayout(kPlayers, 0);
  if (auto* list = Find<CDXUTListBox>(dialog, kPlayers, kControlListBox)) {
    list->SetColumns(2, Text("scenario_settings_pbem_players_columns"), {40, 60});
    list->fitCells = &FitTextToWidth;
  }
  // Player names and addresses go into the saved tables: no column separators.
  dialog.AddStaticFromLayout(kPlayerNameCaption, Text("scenario_settings_pbem_player_name"));
  dialog.AddEditBoxFromLayout(kPlayerName, L"", Text("scenario_settings_pbem_player_name_hint"));
  dialog.AddStaticFromLayout(kPlayerMailCaption, Text("scenario_settings_pbem_player_mail"));
  dialog.AddEditBoxFromLayout(kPlayerMail, L"", Text("scenario_settings_pbem_player_mail_hint"));
  // Greyed in a received game, they show a picked player's name and address
  // cut to them.
  for (int id : {kPlayerName, kPlayerMail}) {
    if (auto* edit = Find<CDXUTEditBox>(dialog, id, kControlEditBox)) {
      edit->SetExcludedCharacters(L";|");
      // Info.ini gives back no more than this: what is typed is what is kept.
      edit->maxLength = static_cast<int>(kMaxPbemTextLength);
      edit->fitWhenDisabled = &FitTextToWidth;
    }
  }
  dialog.AddButtonFromLayout(kPlayerSave, Text("scenario_settings_pbem_player_save"),
                             Text("scenario_settings_pbem_player_save_hint"));
  dialog.AddButtonFromLayout(kPlayerRemove, Text("scenario_settings_pbem_player_remove"),
                             Text("scenario_settings_pbem_player_remove_hint"));
  dialog.AddCheckBoxFromLayout(kEventsByAi, Text("scenario_settings_pbem_events_by_ai"),
                               Text("scenario_settings_pbem_events_by_ai_hint"), game && game->pbemEventsByAI);
  // Says, under the e-mail settings, which rule the name typed breaks.
  const sGuiLayoutEntry& below = g_GuiLayout[kEventsByAi];
  CDXUTStatic* fault = nullptr;
  if (SUCCEEDED(dialog.AddStaticAt(kPbemNameFault, L"", below.x, below.y + below.height * 3 / 2, below.width,
                                   below.height * 2, false, &fault)) &&
      fault) {
    fault->labelFormat = 0x10;  // wrapped
    fault->Show(false);
  }
  if (loadedPbem) {
    savedEmailGame = true;
    for (const cCountry* c : game->countries)
      if (c) savedSeats.push_back(sSeat{c->id, c->humanControlled, c->pbemPlayerId});
    for (int id : {kAi, kHuman, kPlayerCombo, kPlayerName, kPlayerMail, kPlayerSave, kPlayerRemove, kEventsByAi})
      if (CDXUTControl* c = dialog.FindControl(id)) c->Enable(false);
  }
  RefreshPbemPlayers();

  if (game) {
    std::wstring minimap;
    if (loadMode == 2) {
      minimap = L"data\\scenarios\\" + game->scenarioName + L"\\minimap.png";
      LoadSavedGameMapDecorations(game->scenarioName);
    } else {
      minimap = tables::TablePath(game->scenarioFolderFormat, L"minimap.png");
    }
    // The scenario name comes from a save's Info.ini: it must stay one folder.
    if (loadMode != 2 || files::IsSafeComponent(game->scenarioName)) LoadGameMinimap(minimap);
    LogLine(L"Minimap loaded");
  }

  AddVersionLine(kVersionLine);
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame)) {
    tabs->AddTab(Text("scenario_settings_tab_countries"), 0, 209, 233);
    tabs->AddTab(Text("scenario_settings_tab_pbem"), 1, 234, 245);
  }
  LogLine(L"Tabs added");
  FillCountries();
  LogLine(L"Countries updated");
  auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
  if (list && list->GetRowCount() > 0) list->SelectRow(0, false);
  LogLine(L"Country selected");
  const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
  selectedCountry = row && game ? game->GetCountry(row->data) : nullptr;
  ShowCountryStatistics();
  UpdateCountryControls();
  dialog.SetVisible(true);
  LogLine(L"Menu created");
}

void cScenarioSettingsMenu::OnFrameRender(float elapsed) {
  DrawWallpaper(kScenarioSettingsWallpaperSlot);
  dialog.Draw(elapsed);
}

bool cScenarioSettingsMenu::IsPlayerTaken(const std::wstring& name, int exceptId) {
  const cGame* game = g_Game;
  if (!game) return false;
  std::wstring wanted = name;
  boost::algorithm::trim(wanted);
  for (const sPbemPlayer& p : game->pbemPlayers) {
    std::wstring other = p.name;
    boost::algorithm::trim(other);
    if (p.id != exceptId && boost::algorithm::iequals(other, wanted)) return true;
  }
  return false;
}

sPbemPlayer* cScenarioSettingsMenu::FindPlayer(int id) {
  cGame* game = g_Game;
  if (!game || id <= 0) return nullptr;
  for (sPbemPlayer& p : game->pbemPlayers)
    if (p.id == id) return &p;
  return nullptr;
}

std::wstring cScenarioSettingsMenu::ControlText(const cCountry& country) {
  if (!country.humanControlled) return Text("scenario_settings_ai_controlled");
  const cGame* game = g_Game;
  if (game && game->isPbemGame) {
    if (const sPbemPlayer* p = FindPlayer(country.pbemPlayerId)) return p->name;
  }
  return Text("scenario_settings_human_controlled");
}

void cScenarioSettingsMenu::FillCountries() {
  auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
  cGame* game = g_Game;
  if (!list) return;
  list->ClearRows();
  std::vector<cCountry*> shown;
  if (game) {
    for (cCountry* c : game->countries)
      if (TakesPart(c)) shown.push_back(c);
  }
  std::stable_sort(shown.begin(), shown.end(), [](const cCountry* a, const cCountry* b) { return a->name < b->name; });
  for (cCountry* c : shown) {
    const std::wstring row = text::Format(L" %s;%s;%s", c->name, ControlText(*c), DifficultyText(c->difficulty));
    list->AppendRow(row.c_str(), c->id);
  }
  if (!shown.empty()) {
    selectedCountry = shown.front();
    list->SelectRow(0, true);
  } else {
    selectedCountry = nullptr;
  }
}

void cScenarioSettingsMenu::ShowCountryStatistics() {
  cCountry* c = selectedCountry;
  cGame* game = g_Game;
  if (!c || !game) return;
  if (auto* name = Find<CDXUTStatic>(dialog, kCountryName, kControlStatic)) name->SetLabel(c->name.c_str());
  if (auto* flag = Find<CDXUTImage>(dialog, kFlag, kControlImage)) {
    cTextureSlot* slot = c->GetFlagTexture();
    flag->texture = slot ? slot->texture() : nullptr;
  }
  auto* stats = Find<CDXUTListBox>(dialog, kStats, kControlListBox);
  if (!stats) return;
  stats->ClearRows();
  auto* tabs = Find<CDXUTTabFrame>(dialog, kStatTabs, kControlTabFrame);
  const int page = tabs ? tabs->GetActiveTab() : 0;
  FillCountryStatistics(*stats, *c, page);
}

void cScenarioSettingsMenu::UpdateCountryControls() {
  auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame);
  const int radios[] = {kAi, kHuman, kVeryHard, kVeryHard + 1, kVeryHard + 2, kVeryHard + 3, kVeryEasy, kPlayerCombo};
  if (!selectedCountry || (tabs && tabs->GetActiveTab() != 0)) {
    for (int id : radios) Show(dialog, id, false);
    return;
  }
  for (int id : radios) Show(dialog, id, true);
  const cCountry& c = *selectedCountry;
  const bool pbem = g_Game && g_Game->isPbemGame;
  if (auto* human = Find<CDXUTRadioButton>(dialog, c.humanControlled ? kHuman : kAi, kControlRadioButton))
    human->ApplyCheckedInGroup(true, true, false, false);
  Show(dialog, kPlayerCombo, c.humanControlled && pbem);
  if (c.difficulty >= 0 && c.difficulty <= 4) {
    if (auto* r = Find<CDXUTRadioButton>(dialog, kVeryHard + c.difficulty, kControlRadioButton))
      r->ApplyCheckedInGroup(true, true, false, false);
  }
  if (c.pbemPlayerId > 0) {
    if (auto* combo = Find<CDXUTComboBox>(dialog, kPlayerCombo, kControlComboBox)) combo->SelectByData(c.pbemPlayerId);
  }
}

void cScenarioSettingsMenu::ApplyCountryControls() {
  cCountry* c = selectedCountry;
  cGame* game = g_Game;
  if (!c || !game) return;
  std::wstring control;
  if (savedEmailGame) {
    control = ControlText(*c);
  } else if (Checked(dialog, kHuman)) {
    if (game->isPbemGame) {
      auto* combo = Find<CDXUTComboBox>(dialog, kPlayerCombo, kControlComboBox);
      const sPbemPlayer* p = combo ? FindPlayer(combo->SelectedItemData()) : nullptr;
      if (!p) {
        // Nobody to give the country to: it stays with the computer.
        if (auto* ai = Find<CDXUTRadioButton>(dialog, kAi, kControlRadioButton)) ai->ApplyCheckedInGroup(true, true, false, false);
        Show(dialog, kPlayerCombo, false);
        c->humanControlled = false;
        c->pbemPlayerId = 0;
        control = Text("scenario_settings_ai_controlled");
      } else {
        Show(dialog, kPlayerCombo, true);
        c->humanControlled = true;
        c->pbemPlayerId = p->id;
        control = p->name;
      }
    } else {
      c->humanControlled = true;
      control = Text("scenario_settings_human_controlled");
      Show(dialog, kPlayerCombo, false);
    }
  } else if (Checked(dialog, kAi)) {
    Show(dialog, kPlayerCombo, false);
    control = Text("scenario_settings_ai_controlled");
    c->humanControlled = false;
  }
  int difficulty = 4;
  for (int i = 0; i < 4; ++i) {
    if (Checked(dialog, kVeryHard + i)) {
      difficulty = i;
      break;
    }
  }
  c->difficulty = difficulty;
  auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
  if (sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr) {
    row->texts = {L" " + c->name, control, DifficultyText(difficulty)};
  }
}

void cScenarioSettingsMenu::RefreshPbemPlayers() {
  auto* list = Find<CDXUTListBox>(dialog, kPlayers, kControlListBox);
  auto* combo = Find<CDXUTComboBox>(dialog, kPlayerCombo, kControlComboBox);
  if (list) list->ClearRows();
  if (combo) combo->ClearItems();
  cGame* game = g_Game;
  if (game) {
    for (const sPbemPlayer& p : game->pbemPlayers) {
      if (list) list->AppendRow(text::Format(L"%s;%s", p.name, p.email).c_str(), p.id);
      if (combo) combo->AppendItem(p.name.c_str(), p.id);
    }
  }
  if (list) list->AppendRow(Text("scenario_settings_pbem_player_new"), 0);
  selectedPlayerId = 0;
  const bool full = game && game->pbemPlayers.size() >= kMaxPbemPlayers;
  if (CDXUTControl* save = dialog.FindControl(kPlayerSave)) {
    save->Enable(!full && !savedEmailGame);
    save->SetHint(Text(full ? "scenario_settings_pbem_player_save_full_hint" : "scenario_settings_pbem_player_save_hint"));
  }
  if (CDXUTControl* remove = dialog.FindControl(kPlayerRemove)) remove->Enable(false);
}

void cScenarioSettingsMenu::ResetCountriesForPbem() {
  if (cGame* game = g_Game) {
    for (cCountry* c : game->countries) {
      c->humanControlled = false;
      c->pbemPlayerId = 0;
    }
  }
  FillCountries();
}

void cScenarioSettingsMenu::Refuse(const char* bodyKey, const char* titleKey) {
  Refuse(std::wstring(Text(bodyKey)), titleKey);
}

void cScenarioSettingsMenu::Refuse(const std::wstring& body, const char* titleKey) {
  // The log says why the game did not start, whichever check refused it.
  LogLine(body);
  const sGuiLayoutEntry& second = g_GuiLayout[kInfoBoxSecondRow];
  PushDialog(new cDialogTekstowy(body.c_str(), Text(titleKey), kInfoBox, second.x, second.y, second.width,
                                 second.height, 12));
}

void cScenarioSettingsMenu::ShowPbemNameFault(CDXUTControl* refusedIn) {
  auto* line = Find<CDXUTStatic>(dialog, kPbemNameFault, kControlStatic);
  if (!line) return;
  auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame);
  auto* box = Find<CDXUTEditBox>(dialog, kPbemName, kControlEditBox);
  if (box && refusedIn == box && box->lastRefused) {
    keptOutNote = text::Format(Text("pbem_name_char_kept_out"), std::wstring(1, box->lastRefused));
    box->lastRefused = 0;
  }
  // The player's boxes say on the same line what they kept out.
  for (int id : {kPlayerName, kPlayerMail}) {
    auto* player = Find<CDXUTEditBox>(dialog, id, kControlEditBox);
    if (!player || refusedIn != player || (!player->lastRefused && !player->refusedFull)) continue;
    keptOutNote = player->refusedFull
                      ? text::Format(Text("name_full_%i"), static_cast<int>(kMaxPbemTextLength))
                      : text::Format(Text("pbem_player_char_kept_out"), std::wstring(1, player->lastRefused));
    player->lastRefused = 0;
    player->refusedFull = false;
  }
  // The name's own fault first; else what was kept out of it, which the
  // player typing on would not see if it went with his next key.
  std::wstring said = keptOutNote;
  if (box && box->IsEnabled()) {
    if (const std::wstring fault = PbemGameNameFault(box->GetText()); !fault.empty())
      said = text::Format(Text("pbem_game_name_fault_line"), fault);
    if (box->GetText()[0] == 0) keptOutNote.clear();
  }
  line->SetLabel(said.c_str());
  line->Show(!said.empty() && tabs && tabs->GetActiveTab() == 1);
}

bool cScenarioSettingsMenu::TryStartGame() {
  cGame* game = g_Game;
  if (!game) return false;
  if (kProductVersion > game->savedGameVersion) {
    Refuse("not_compatible_with_current_game_version", "incompatible_version");
    return false;
  }
  // What the start records for this machine; written only once every check passed.
  std::optional<int32_t> recordLocal;
  if (game->isPbemGame && loadMode == 2) {
    // A received Info.ini names the game: its folder and records must stay
    // this game's own.
    if (const std::wstring fault = PbemGameNameFault(game->pbemGameName); !fault.empty()) {
      LogF(L"WARNING: the e-mail game '%s' cannot be played: %s", game->pbemGameName, fault);
      // The name box is greyed: no other name can be chosen here.
      Refuse(text::Format(Text("pbem_received_name_incorrect"), fault), "pbem_game_settings");
      return false;
    }
    // Its folder stands in data\pbem too, under a name of its own.
    const std::wstring folder = LoadedFolderName(game->folderName);
    if (const std::wstring fault = PbemOwnFileFault(folder); !fault.empty()) {
      LogF(L"WARNING: the e-mail game in the folder '%s' cannot be played: %s", folder, fault);
      // Only the folder's name is at fault, and the player can change it.
      Refuse(text::Format(Text("pbem_received_folder_incorrect"), folder, fault), "pbem_game_settings");
      return false;
    }
    // Whose turn comes is read from the seats as the folder brought them.
    for (const sSeat& seat : savedSeats) {
      if (cCountry* c = game->GetCountry(seat.country)) {
        c->humanControlled = seat.human;
        c->pbemPlayerId = seat.player;
      }
    }
    const cCountry* acting = game->controller.country;
    // The player recorded here holds only for the game of the stamp it was
    // recorded with, and only when he is one of its players: a game with no
    // such record (not recorded yet, or a new game under the name of one
    // this machine knew in any way) takes this machine's player from the
    // seat the copy stands at, the other machine having perhaps numbered the
    // players the other way. Only an e-mail player's own country tells.
    const cCountry* seat = cPbemRepository::SeatToPlay(*game);
    // A seat of a player the list does not hold (an edited Info.ini, a game
    // saved before the players were numbered anew) is nobody's: recorded, it
    // would never hold again.
    if (seat && !FindPbemPlayer(*game, seat->pbemPlayerId)) {
      Refuse(text::Format(Text("pbem_seat_of_no_listed_player"), seat->name, static_cast<int>(seat->pbemPlayerId)),
             "pbem_saved_game");
      return false;
    }
    const std::optional<int32_t> recorded = cPbemRepository::FindLocalPlayer(*game);
    int local = recorded.value_or(0);
    if (!recorded && seat) {
      local = seat->pbemPlayerId;
      recordLocal = local;
    }
    // A copy is played only at the machine of the player whose seat it
    // stands at, whoever acts in it: one stopped in the dummy's turn stands
    // at the player who ended the turn before it. A copy at nobody's seat is
    // no recorded player's, but for a dummy's turn before any e-mail
    // player's in its impulse: it ran where the impulse before was closed,
    // which the copy does not tell.
    const bool seatsPlayer = seat ? local == seat->pbemPlayerId : local == 0 || (acting && acting->IsDummy());
    if (!seatsPlayer) {
      // Said as it is: a turn this machine sent on, or a copy at another
      // player's turn that this machine never played.
      const sPbemPlayer* here = FindPbemPlayer(*game, local);
      const std::wstring hereName = here ? here->name : std::wstring();
      if (cPbemHandOvers::AlreadyHandedOver(*game)) {
        Refuse("already_played_pbem_game", "pbem_saved_game");
      } else if (const sPbemPlayer* theirs = seat ? FindPbemPlayer(*game, seat->pbemPlayerId) : nullptr) {
        Refuse(text::Format(Text("pbem_copy_at_another_players_turn"), game->pbemGameName, theirs->name, seat->name,
                            hereName),
               "pbem_saved_game");
      } else {
        Refuse(text::Format(Text("pbem_copy_at_no_players_turn"), game->pbemGameName, hereName), "pbem_saved_game");
      }
      return false;
    }
    // A copy of a turn this machine has already sent on is not played again,
    // whoever's country comes next in it.
    if (const auto sent = cPbemHandOvers::AlreadyHandedOver(*game)) {
      Refuse(text::Format(Text("pbem_turn_already_handed_over"), game->pbemGameName, sent->turn, sent->impulse,
                          game->GetCountryName(sent->countryId)),
             "pbem_saved_game");
      return false;
    }
    game->localPbemPlayerId = local;
  }
  if (!game->HasActiveHumanCountry()) {
    Refuse("one_country_must_be_controlled_by_human", "game_settings");
    return false;
  }
  const bool newPbem = loadMode == 0 && Checked(dialog, kPbemGame);
  const std::wstring pbemName = EditText(dialog, kPbemName);
  if (newPbem) {
    std::set<int> players;
    for (const cCountry* c : game->countries)
      if (c->pbemPlayerId > 0) players.insert(c->pbemPlayerId);
    if (players.size() < 2) {
      Refuse("settings_for_pbem_game_incorrect", "pbem_game_settings");
      return false;
    }
    // The name becomes the game's folder: one new folder under data\pbem.
    if (const std::wstring fault = PbemGameNameFault(pbemName); !fault.empty()) {
      LogF(L"WARNING: '%s' cannot name a play-by-e-mail game: %s", pbemName, fault);
      Refuse(text::Format(Text("pbem_game_name_incorrect"), fault), "pbem_game_settings");
      return false;
    }
    // The folder is only tried here, and the first hand-over makes it: a game
    // left before then leaves nothing that blocks its name. An empty folder
    // (so left by earlier versions) held no game.
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = files::ResolvePath(std::wstring_view(L"data\\pbem"));
    const fs::path folder = root / text::WideToUtf8(pbemName);
    fs::create_directories(root, ec);
    if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) fs::remove(folder, ec);
    if (!fs::create_directory(folder, ec) || !fs::remove(folder, ec)) {
      Refuse("problems_with_creating_pbem_directory", "pbem_game_settings");
      return false;
    }
    game->isPbemGame = true;
    game->pbemEventsByAI = Checked(dialog, kEventsByAi);
    game->pbemGameName = pbemName;
    game->pbemGameStamp = cPbemHandOvers::NewGameStamp();
    for (cCountry* c : game->countries)
      if (c->IsDummy()) c->humanControlled = true;
    // This machine plays the first human country; the others are sent on.
    const cCountry* first = game->controller.GetNextHumanCountry(game->countries);
    game->localPbemPlayerId = first && !first->IsDummy() ? first->pbemPlayerId : 0;
  }
  // The start is decided: this machine's player is recorded for this game,
  // its stamp with it. A failed write was logged; the player is taken from
  // the copy again at its next start.
  if (recordLocal) cPbemRepository::SetLocalPlayer(game->pbemGameName, game->pbemGameStamp, *recordLocal);
  g_TextureSlots[kScenarioSettingsWallpaperSlot].Release();
  // The game's start closes this menu; it goes once the click is handled.
  if (g_CurrentMenu.load() == this) g_CurrentMenu = nullptr;
  DeleteScreen(this);
  game->StartGame();
  return true;
}

void cScenarioSettingsMenu::ReturnToScenarioMenu() {
  TearDownGame();
  CreateScenarioMenu();
  g_TextureSlots[kScenarioSettingsWallpaperSlot].Release();
}

void cScenarioSettingsMenu::OnKeyboard(UINT key, bool keyDown, bool altDown) {
  if (PassKeyToTopDialog(key, keyDown, altDown)) return;
  if (key == VK_ESCAPE && keyDown) ReturnToScenarioMenu();
  if (key == VK_F12 && keyDown) OnGuiEvent(GuiEventButtonClicked, kConvertMap, nullptr);
}

void cScenarioSettingsMenu::OnGuiEvent(UINT event, int controlId, CDXUTControl* control) {
  cGame* game = g_Game;
  switch (controlId) {
    case kCountries:
    case kStatTabs: {
      auto* list = Find<CDXUTListBox>(dialog, kCountries, kControlListBox);
      const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
      selectedCountry = row && game ? game->GetCountry(row->data) : nullptr;
      ShowCountryStatistics();
      UpdateCountryControls();
      break;
    }
    case kTabs:
      // The tab shows every control of its page; the control radios follow the selection.
      UpdateCountryControls();
      ShowPbemNameFault(nullptr);
      break;
    case kPbemName:
      if (event == GuiEventEditBoxRefused || event == GuiEventEditBoxChanged) ShowPbemNameFault(control);
      break;
    case kPlayerName:
    case kPlayerMail:
      if (event == GuiEventEditBoxRefused) ShowPbemNameFault(control);
      break;
    case kAi:
    case kHuman:
    case kPlayerCombo:
      if (savedEmailGame) {
        // Whatever reached the locked controls, they show the seat as saved.
        UpdateCountryControls();
        break;
      }
      ApplyCountryControls();
      break;
    case kVeryHard:
    case kVeryHard + 1:
    case kVeryHard + 2:
    case kVeryHard + 3:
    case kVeryEasy:
      ApplyCountryControls();
      break;
    case kPbemGame:
      if (!game) break;
      if (loadMode != 0 && game->isPbemGame) {
        // Whatever reached the locked box, the game stays played by e-mail.
        if (auto* box = Find<CDXUTCheckBox>(dialog, kPbemGame, kControlCheckBox)) box->ApplyChecked(true, false, false);
        break;
      }
      game->isPbemGame = Checked(dialog, kPbemGame);
      Show(dialog, kPlayerCombo, game->isPbemGame);
      ResetCountriesForPbem();
      UpdateCountryControls();
      break;
    case kPlayers: {
      auto* list = Find<CDXUTListBox>(dialog, kPlayers, kControlListBox);
      const sListBoxItem* row = list ? list->RowAt(list->SelectedRow()) : nullptr;
      const sPbemPlayer* p = FindPlayer(row ? row->data : 0);
      selectedPlayerId = p ? p->id : 0;
      // A new player starts with empty boxes: the captions say what goes in them.
      SetEdit(dialog, kPlayerName, p ? p->name : L"");
      SetEdit(dialog, kPlayerMail, p ? p->email : L"");
      if (CDXUTControl* remove = dialog.FindControl(kPlayerRemove)) remove->Enable(p != nullptr && !savedEmailGame);
      const bool full = game && game->pbemPlayers.size() >= kMaxPbemPlayers;
      if (CDXUTControl* save = dialog.FindControl(kPlayerSave))
        save->Enable((p != nullptr || !full) && !savedEmailGame);
      break;
    }
    case kPlayerSave: {
      if (!game || savedEmailGame) break;
      // Info.ini gives its values back without blanks at their ends: the game
      // keeps what the other machine will read, and the boxes show it.
      auto kept = [this](int id) {
        const std::wstring typed = EditText(dialog, id);
        std::wstring text = typed.substr(0, kMaxPbemTextLength);
        boost::algorithm::trim_if(text, boost::algorithm::is_any_of(L" \t\r\n\v\f"));
        if (text != typed) SetEdit(dialog, id, text);
        return text;
      };
      const std::wstring name = kept(kPlayerName);
      const std::wstring mail = kept(kPlayerMail);
      // Every line that names a player (the lists, the hand-over) needs a name.
      if (name.empty()) {
        Refuse("pbem_player_name_empty", "pbem_game_settings");
        break;
      }
      if (IsPlayerTaken(name, selectedPlayerId)) {
        Refuse("pbem_player_twice", "pbem_game_settings");
        break;
      }
      if (sPbemPlayer* p = FindPlayer(selectedPlayerId)) {
        p->name = name;
        p->email = mail;
      } else if (game->pbemPlayers.size() < kMaxPbemPlayers) {
        int id = 0;
        for (const sPbemPlayer& q : game->pbemPlayers) id = std::max(id, static_cast<int>(q.id));
        game->pbemPlayers.push_back(sPbemPlayer{id + 1, name, mail});
      }
      RefreshPbemPlayers();
      FillCountries();
      break;
    }
    case kPlayerRemove: {
      if (!game || savedEmailGame) break;
      const int id = selectedPlayerId;
      auto& players = game->pbemPlayers;
      const auto it = std::find_if(players.begin(), players.end(), [id](const sPbemPlayer& p) { return p.id == id; });
      if (id <= 0 || it == players.end()) break;
      players.erase(it);
      // Its countries go back to the computer rather than to another player.
      // Info.ini numbers the players 1..N as listed: the later ones move down
      // one, and their countries with them, or they would lose them at load.
      for (sPbemPlayer& p : players)
        if (p.id > id) --p.id;
      for (cCountry* c : game->countries) {
        if (c->pbemPlayerId == id) {
          c->pbemPlayerId = 0;
          c->humanControlled = false;
        } else if (c->pbemPlayerId > id) {
          --c->pbemPlayerId;
        }
      }
      RefreshPbemPlayers();
      FillCountries();
      break;
    }
    case kEventsByAi:
      if (!game) break;
      if (savedEmailGame) {
        if (auto* box = Find<CDXUTCheckBox>(dialog, kEventsByAi, kControlCheckBox))
          box->ApplyChecked(game->pbemEventsByAI, false, false);
        break;
      }
      game->pbemEventsByAI = Checked(dialog, kEventsByAi);
      break;
    case kOk:
      TryStartGame();  // nothing of this menu may be touched after a start
      break;
    case kBack:
      ReturnToScenarioMenu();
      break;
    case kDescribeEvents:
      if (game && game->eventManager) game->eventManager->DescribeAllEvents();
      break;
    case kConvertMap:
      // The game's own map stays as loaded: the converter writes a new file.
      if (game) {
        const bool written = cMap::ConvertMapWithWeatherFiles(game->folderName);
        LogLine(written ? L"Map converted: output_map.hxm written" : L"ERROR: the map was not converted");
      }
      break;
    default:
      break;
  }
}
