/*
 * Builds the preferences dialog from the GUI layout, fills its controls from g_Settings and
 * Settings.ini, and writes each change the player makes at once to both. Control events arrive in
 * OnGuiEvent. It tries the table of plain display switches first, then the delay sliders, then a
 * switch over the remaining ids. The resolution list lives in the shared g_resolutions and is
 * rebuilt whenever the windowed box changes. OK stores the size the list shows, saves the zoom and
 * closes the dialog. It then either goes back to the main menu or, over a game, recomputes
 * visibility and resumes play.
 */
#include "ui/settings_dialog.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <new>
#include <system_error>

#include "gui/button_controls.h"
#include "gui/captioned_controls.h"
#include "gui/combo_box.h"
#include "gui/control.h"
#include "gui/frame_controls.h"
#include "gui/list_box.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/files.h"
#include "platform/text.h"
#include "rules/turn_order.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/game_lock.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/music_manager.h"
#include "shell/screen_fit.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/input_routing.h"
#include "ui/intro_screens.h"
#include "world/country.h"
#include "world/game.h"
#include "world/skins.h"

namespace {

// Ids of the dialog's own controls. The delay rows are missing here because their ids come from
// g_DelaySettings. The id pairs handed to AddTab in the constructor line up with these groups.
enum : int {
  kTabs = 83,
  kResolutionCaption = 84, kResolution = 85, kWindowed = 86, kFpsCaption = 87, kFps = 88,
  kUnitsSkinCaption = 90, kUnitsSkin = 91, kDynamicDisplay = 92, kShowUnitName = 95,
  kMapSkinCaption = 96, kMapSkin = 97, kShowGrid = 98, kShowWeather = 99, kShowCityNames = 100,
  kShowSeaZoneNames = 101, kShowApLeft = 102, kBorderCaption = 103, kBorder = 104, kFirstPreview = 105,
  kLastPreview = 110,
  kVisibilityCaption = 111, kVisibilityValue = 112, kVisibility = 113,
  kSeaBattleCaption = 144, kSeaBattleValue = 145, kSeaBattle = 146, kShowAlliesActions = 147,
  kSoundCaption = 148, kSoundValue = 149, kSound = 150, kMusicCaption = 151, kMusicValue = 152, kMusic = 153,
  kConfirmEndTurn = 154, kOk = 171
};

// Each volume and timing slider runs from its minimum to 20. For volume, one step is 5%: a stored
// 0.37 starts the slider at lround(7.4) = 7, but the label still shows 37% until the slider is
// moved.
constexpr int kSliderMax = 20;

// Looks the key up in the loaded text base and returns its translated text.
const wchar_t* Text(const char* key) { return TextBase().GetText(key); }

template <class T>
T* Find(CDXUTDialog& dialog, int id, int type) {
  // Null when the dialog has no control of that id and type, so every helper below checks before
  // use.
  return static_cast<T*>(dialog.FindControlOfType(id, type));
}

bool Checked(CDXUTDialog& dialog, int id) {
  auto* box = Find<CDXUTCheckBox>(dialog, id, kControlCheckBox);
  // A missing box reads as unchecked.
  return box && box->GetChecked();
}

int SliderValue(CDXUTDialog& dialog, int id) {
  auto* slider = Find<CDXUTSlider>(dialog, id, kControlSlider);
  // A missing slider reads as 0.
  return slider ? slider->GetValue() : 0;
}

void SetLabel(CDXUTDialog& dialog, int id, const std::wstring& text) {
  // Does nothing when no static control has this id.
  if (auto* label = Find<CDXUTStatic>(dialog, id, kControlStatic)) label->SetLabel(text.c_str());
}

// The text of the selected row of a list box; empty when none is selected.
std::wstring SelectedRowText(CDXUTDialog& dialog, int id) {
  auto* list = Find<CDXUTListBox>(dialog, id, kControlListBox);
  if (!list) return {};
  // The first column's text is the skin name that FillSkinList appended.
  sListBoxItem* row = list->RowAt(list->SelectedRow());
  return row && !row->texts.empty() ? row->texts[0] : std::wstring();
}

// The check boxes that only switch a display setting.
struct sSwitch {
  // Check box id, the sSettings member it drives, its Settings.ini key, its caption key, and its
  // hint key (null for no hint).
  int id;
  bool sSettings::*value;
  const char* key;
  const char* textKey;
  const char* hintKey;
};
// The constructor adds one check box per row, and OnGuiEvent copies the box's state into the
// member and the ini key. A row here therefore ties a box to its setting in both places.
const sSwitch kSwitches[] = {
    {kDynamicDisplay, &sSettings::dynamicAppearance, "UnitsDisplay/DynamicAppearance", "pref_units_dynamic_display",
     nullptr},
    {kShowUnitName, &sSettings::showUnitName, "UnitsDisplay/ShowName", "pref_show_unit_name", nullptr},
    {kShowGrid, &sSettings::showGrid, "MapDisplay/ShowGrid", "pref_show_grid", nullptr},
    {kShowWeather, &sSettings::showWeather, "MapDisplay/ShowWeather", "pref_show_weather", nullptr},
    {kShowCityNames, &sSettings::showCityName, "MapDisplay/ShowCityName", "pref_show_city_names", nullptr},
    {kShowSeaZoneNames, &sSettings::showSeaZoneName, "MapDisplay/ShowSeaZoneName", "pref_show_sea_zones_names",
     nullptr},
    {kShowApLeft, &sSettings::showAPLeft, "MapDisplay/ShowAPLeft", "pref_show_ap_left", nullptr},
    {kShowAlliesActions, &sSettings::showAlliesActions, "Gameplay/ShowAlliesActions",
     "pref_units_show_allies_actions", "pref_units_show_allies_actions_hint"},
};

const sSwitch* FindSwitch(int id) {
  // Linear search; the first row with the id wins.
  for (const sSwitch& s : kSwitches)
    if (s.id == id) return &s;
  return nullptr;
}

// The delay row whose slider has this id; -1 for none.
int DelayIndexOfSlider(int id) {
  // The row index returned here also indexes g_DelayValues.
  for (int i = 0; i < kDelayCount; ++i)
    if (g_DelaySettings[i].controlId == id) return i;
  return -1;
}

// Kept parallel to the keys below. 0 means no limit, and each rate is also the combo item's data.
const int kFrameRates[] = {0, 25, 30, 60};
const char* const kFrameRateKeys[] = {"fps_no_limit", "fps_25", "fps_30", "fps_60"};

// The list has no item for other limits: a limit of its own shows the nearest
// item (no limit for one below 1) and stays in force until the player picks one.
int FrameRateItemFor(int limit) {
  // Starting from the 25 item means any positive limit maps to a real rate. Because the test is
  // <=, a tie goes to the higher rate: 45 passes 30 (15 away) and then 60 (also 15 away), so it
  // shows 60. A limit of 10 stays on 25.
  if (limit <= 0) return 0;
  int best = 1;
  for (int i = 2; i < 4; ++i)
    if (std::abs(kFrameRates[i] - limit) <= std::abs(kFrameRates[best] - limit)) best = i;
  return best;
}

bool StartsWithNoCase(const std::wstring& s, std::wstring_view prefix) {
  // A name shorter than the prefix can never match.
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::towlower(s[i]) != std::towlower(prefix[i])) return false;
  return true;
}

// The names of the skin folders "data\gfx\<prefix><name>", in name order.
std::vector<std::wstring> ListSkins(std::wstring_view prefix) {
  namespace fs = std::filesystem;
  std::vector<std::wstring> names;
  std::error_code ec;
  // The folder is resolved through the platform path helper before it is listed.
  const fs::path gfx = files::ResolvePath(std::wstring_view(L"data\\gfx"));
  // The error_code overloads mean a missing or unreadable folder gives an empty list instead of
  // throwing. The loop stops at the first iteration error.
  for (fs::directory_iterator it(gfx, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    // Entries whose kind cannot be read are skipped along with plain files.
    if (!it->is_directory(kindError)) continue;
    const std::wstring name = text::Utf8ToWide(it->path().filename().string());
    // A folder named exactly the prefix is left out. The prefix is matched without case but cut
    // off by length, so "[UnitsSkin]Modern" lists as "Modern".
    if (name.size() > prefix.size() && StartsWithNoCase(name, prefix)) names.push_back(name.substr(prefix.size()));
  }
  // Sorts by raw character values, so case counts in the order.
  std::sort(names.begin(), names.end());
  return names;
}

void FillSkinList(CDXUTDialog& dialog, int id, std::wstring_view prefix, const std::wstring& current) {
  auto* list = Find<CDXUTListBox>(dialog, id, kControlListBox);
  if (!list) return;
  // When the current skin is absent, the first row stays selected.
  int selected = 0;
  for (const std::wstring& name : ListSkins(prefix)) {
    // The row count before appending is the new row's index.
    if (name == current) selected = list->GetRowCount();
    list->AppendRow(name.c_str(), list->GetRowCount());
  }
  // With no skin folders, nothing is selected, and the handlers then see an empty name and ignore
  // it.
  if (list->GetRowCount() > 0) list->SelectRow(selected, false);
}

// Rebuilt by FillResolutions. Each entry's index equals its position, so the combo's item data
// indexes straight back into it in StoreResolution.
std::vector<sResolution> g_resolutions;

}  // namespace

const std::vector<sBorderColour>& BorderColours() {
  // Built once, on the first call, and shared afterwards. The combo items' data is a position in
  // this vector, and OnGuiEvent uses it to index back.
  static const std::vector<sBorderColour> colours = [] {
    // The names keep the blank after them that the list shows.
    std::vector<sBorderColour> named = {
        {0xFFF0F8FF, L"AliceBlue "}, {0xFFFAEBD7, L"AntiqueWhite "}, {0xFF00FFFF, L"Aqua "},
        {0xFF7FFFD4, L"Aquamarine "}, {0xFFF0FFFF, L"Azure "}, {0xFFF5F5DC, L"Beige "},
        {0xFFFFE4C4, L"Bisque "}, {0xFF000000, L"Black "}, {0xFFFFEBCD, L"BlanchedAlmond "},
        {0xFF0000FF, L"Blue "}, {0xFF8A2BE2, L"BlueViolet "}, {0xFFA52A2A, L"Brown "},
        {0xFFDEB887, L"BurlyWood "}, {0xFF5F9EA0, L"CadetBlue "}, {0xFF7FFF00, L"Chartreuse "},
        {0xFFD2691E, L"Chocolate "}, {0xFFFF7F50, L"Coral "}, {0xFF6495ED, L"CornflowerBlue "},
        {0xFFFFF8DC, L"Cornsilk "}, {0xFFDC143C, L"Crimson "}, {0xFF00FFFF, L"Cyan "},
        {0xFF00008B, L"DarkBlue "}, {0xFF008B8B, L"DarkCyan "}, {0xFFB8860B, L"DarkGoldenRod "},
        {0xFFA9A9A9, L"DarkGray "}, {0xFFA9A9A9, L"DarkGrey "}, {0xFF006400, L"DarkGreen "},
        {0xFFBDB76B, L"DarkKhaki "}, {0xFF8B008B, L"DarkMagenta "}, {0xFF556B2F, L"DarkOliveGreen "},
        {0xFFFF8C00, L"Darkorange "}, {0xFF9932CC, L"DarkOrchid "}, {0xFF8B0000, L"DarkRed "},
        {0xFFE9967A, L"DarkSalmon "}, {0xFF8FBC8F, L"DarkSeaGreen "}, {0xFF483D8B, L"DarkSlateBlue "},
        {0xFF2F4F4F, L"DarkSlateGray "}, {0xFF2F4F4F, L"DarkSlateGrey "}, {0xFF00CED1, L"DarkTurquoise "},
        {0xFF9400D3, L"DarkViolet "}, {0xFFFF1493, L"DeepPink "}, {0xFF00BFFF, L"DeepSkyBlue "},
        {0xFF696969, L"DimGray "}, {0xFF696969, L"DimGrey "}, {0xFF1E90FF, L"DodgerBlue "},
        {0xFFB22222, L"FireBrick "}, {0xFFFFFAF0, L"FloralWhite "}, {0xFF228B22, L"ForestGreen "},
        {0xFFFF00FF, L"Fuchsia "}, {0xFFDCDCDC, L"Gainsboro "}, {0xFFF8F8FF, L"GhostWhite "},
        {0xFFFFD700, L"Gold "}, {0xFFDAA520, L"GoldenRod "}, {0xFF808080, L"Gray "},
        {0xFF808080, L"Grey "}, {0xFF008000, L"Green "}, {0xFFADFF2F, L"GreenYellow "},
        {0xFFF0FFF0, L"HoneyDew "}, {0xFFFF69B4, L"HotPink "}, {0xFFCD5C5C, L"IndianRed  "},
        {0xFF4B0082, L"Indigo  "}, {0xFFFFFFF0, L"Ivory "}, {0xFFF0E68C, L"Khaki "},
        {0xFFE6E6FA, L"Lavender "}, {0xFFFFF0F5, L"LavenderBlush "}, {0xFF7CFC00, L"LawnGreen "},
        {0xFFFFFACD, L"LemonChiffon "}, {0xFFADD8E6, L"LightBlue "}, {0xFFF08080, L"LightCoral "},
        {0xFFE0FFFF, L"LightCyan "}, {0xFFFAFAD2, L"LightGoldenRodYellow "}, {0xFFD3D3D3, L"LightGray "},
        {0xFFD3D3D3, L"LightGrey "}, {0xFF90EE90, L"LightGreen "}, {0xFFFFB6C1, L"LightPink "},
        {0xFFFFA07A, L"LightSalmon "}, {0xFF20B2AA, L"LightSeaGreen "}, {0xFF87CEFA, L"LightSkyBlue "},
        {0xFF778899, L"LightSlateGray "}, {0xFF778899, L"LightSlateGrey "}, {0xFFB0C4DE, L"LightSteelBlue "},
        {0xFFFFFFE0, L"LightYellow "}, {0xFF00FF00, L"Lime "}, {0xFF32CD32, L"LimeGreen "},
        {0xFFFAF0E6, L"Linen "}, {0xFFFF00FF, L"Magenta "}, {0xFF800000, L"Maroon "},
        {0xFF66CDAA, L"MediumAquaMarine "}, {0xFF0000CD, L"MediumBlue "}, {0xFFBA55D3, L"MediumOrchid "},
        {0xFF9370D8, L"MediumPurple "}, {0xFF3CB371, L"MediumSeaGreen "}, {0xFF7B68EE, L"MediumSlateBlue "},
        {0xFF00FA9A, L"MediumSpringGreen "}, {0xFF48D1CC, L"MediumTurquoise "},
        {0xFFC71585, L"MediumVioletRed "}, {0xFF191970, L"MidnightBlue "}, {0xFFF5FFFA, L"MintCream "},
        {0xFFFFE4E1, L"MistyRose "}, {0xFFFFE4B5, L"Moccasin "}, {0xFFFFDEAD, L"NavajoWhite "},
        {0xFF000080, L"Navy "}, {0xFFFDF5E6, L"OldLace "}, {0xFF808000, L"Olive "},
        {0xFF6B8E23, L"OliveDrab "}, {0xFFFFA500, L"Orange "}, {0xFFFF4500, L"OrangeRed "},
        {0xFFDA70D6, L"Orchid "}, {0xFFEEE8AA, L"PaleGoldenRod "}, {0xFF98FB98, L"PaleGreen "},
        {0xFFAFEEEE, L"PaleTurquoise "}, {0xFFD87093, L"PaleVioletRed "}, {0xFFFFEFD5, L"PapayaWhip "},
        {0xFFFFDAB9, L"PeachPuff "}, {0xFFCD853F, L"Peru "}, {0xFFFFC0CB, L"Pink "},
        {0xFFDDA0DD, L"Plum "}, {0xFFB0E0E6, L"PowderBlue "}, {0xFF800080, L"Purple "},
        {0xFFFF0000, L"Red "}, {0xFFBC8F8F, L"RosyBrown "}, {0xFF4169E1, L"RoyalBlue "},
        {0xFF8B4513, L"SaddleBrown "}, {0xFFFA8072, L"Salmon "}, {0xFFF4A460, L"SandyBrown "},
        {0xFF2E8B57, L"SeaGreen "}, {0xFFFFF5EE, L"SeaShell "}, {0xFFA0522D, L"Sienna "},
        {0xFFC0C0C0, L"Silver "}, {0xFF87CEEB, L"SkyBlue "}, {0xFF6A5ACD, L"SlateBlue "},
        {0xFF708090, L"SlateGray "}, {0xFF708090, L"SlateGrey "}, {0xFFFFFAFA, L"Snow "},
        {0xFF00FF7F, L"SpringGreen "}, {0xFF4682B4, L"SteelBlue "}, {0xFFD2B48C, L"Tan "},
        {0xFF008080, L"Teal "}, {0xFFD8BFD8, L"Thistle "}, {0xFFFF6347, L"Tomato "},
        {0xFF40E0D0, L"Turquoise "}, {0xFFEE82EE, L"Violet "}, {0xFFF5DEB3, L"Wheat "},
        {0xFFFFFFFF, L"White "}, {0xFFF5F5F5, L"WhiteSmoke "}, {0xFFFFFF00, L"Yellow "},
        {0xFF9ACD32, L"YellowGreen "},
    };
    // Ignoring case puts "Darkorange" among the other dark colours.
    auto lower = [](const wchar_t* s) {
      // Copies the name and lowers each character. It runs for both names at every comparison.
      std::wstring out(s);
      for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(c));
      return out;
    };
    std::stable_sort(named.begin(), named.end(),
                     [&](const sBorderColour& a, const sBorderColour& b) { return lower(a.name) < lower(b.name); });
    // Inserted after sorting, so "Default" always stays at position 0.
    named.insert(named.begin(), {0xFFF5A52C, L"Default"});
    return named;
  }();
  return colours;
}

void OpenPreferencesDialog() {
  // Only one preferences dialog is stacked at a time; a second request does nothing.
  if (FindStackedDialogById(cDialogUstawien::kId)) return;
  // The dialog stack takes the new dialog; CloseTopDialogs in OnOk is what frees it.
  PushDialog(new (std::nothrow) cDialogUstawien(), 0);
}

std::vector<sResolution> cDialogUstawien::DetectResolutions(const fw::DisplayFacts& display, bool windowed) {
  // Each entry's index is taken from out.size() before the push, so it equals the entry's
  // position.
  std::vector<sResolution> out;
  for (const sScreenSize& size : OpenableSizes(display, windowed))
    out.push_back({static_cast<int>(out.size()), size.width, size.height, 0});
  return out;
}

void cDialogUstawien::FillResolutions(bool windowed) {
  // g_resolutions is replaced even when the combo is missing.
  g_resolutions = DetectResolutions(display_, windowed);
  auto* combo = Find<CDXUTComboBox>(dialog, kResolution, kControlComboBox);
  if (!combo) return;
  combo->ClearItems();
  for (const sResolution& r : g_resolutions)
    combo->AppendItem(text::Format(L"%ix%i", r.width, r.height).c_str(), r.index);
  // The saved size may be one the list leaves out (another machine's, or a
  // pick made for full screen): it shows as what the start makes of it,
  // which the list offers, and Settings.ini keeps it until a pick or OK.
  cIniFile& ini = SettingsStore();
  // The ini value wins, with the running setting as the fallback.
  const sScreenSize saved{ini.GetInt("Main/ResolutionX", g_Settings.resolutionX),
                          ini.GetInt("Main/ResolutionY", g_Settings.resolutionY)};
  // OpenSize turns the saved size into the size a start would open at, which is a size the list
  // contains.
  const sScreenSize show = OpenSize(saved, display_, windowed, ListGuiLayoutSizes());
  for (const sResolution& r : g_resolutions)
    if (r.width == show.width && r.height == show.height) combo->SelectByIndex(r.index);
  // OnGuiEvent compares a later event's item data with this value to skip re-sent selections; -1
  // means nothing was shown.
  shownResolution_ = combo->selected >= 0 ? combo->SelectedItemData() : -1;
}

const std::vector<sResolution>& cDialogUstawien::Resolutions() { return g_resolutions; }

std::wstring cDialogUstawien::DelayLabel(int index, float ms) {
  // A negative delay means the game waits for a click.
  if (ms < 0.0f) return Text("pref_delay_wait_for_click");
  // A zero delay has its own wording only for rows 0 to 2. Any other row falls through and reads
  // as zero seconds.
  if (ms == 0.0f) {
    if (index == 0) return Text("pref_delay_immediately");
    if (index == 1 || index == 2) return Text("pref_delay_dont_show");
  }
  // The key is used as a printf format with seconds: 2500 ms becomes 2.5.
  return text::Format(Text("pref_delay_%.1f"), ms / 1000.0f);
}

std::wstring cDialogUstawien::VisibilityLabel(int range) {
  // A range below 1 means the fog feature is off.
  if (range < 1) return Text("pref_visibility_disabled");
  // The counted form chooses the wording for the number, which is also formatted into it.
  return FormatCountedTextOf("pref_visibility_%i_hexes", range, range);
}

cDialogUstawien::cDialogUstawien()
    : cDialog(kId, g_GuiLayout[kId].x, g_GuiLayout[kId].y, g_GuiLayout[kId].width, g_GuiLayout[kId].height, -1, 0,
              0, 0, 0) {
  sSettings& s = g_Settings;
  // Only the layout editor moves frames, and only over a game.
  if (!g_Game) {
    if (CDXUTControl* frame = dialog.FindControl(kId)) frame->movable = false;
  }
  LogLine(L"Detecting resolutions...");
  // Must run before FillResolutions, which reads display_.
  display_ = g_DisplayQuery();

  dialog.AddTabFrameFromLayout(kTabs);
  dialog.AddStaticFromLayout(kResolutionCaption, Text("pref_resolution"));
  dialog.AddComboBoxFromLayout(kResolution, Text("pref_resolution_hint"));
  // Both as the next start takes them, which may differ from this run's.
  const bool windowed = !SettingsStore().GetBool("Main/Fullscreen", !s.windowed);
  FillResolutions(windowed);
  dialog.AddCheckBoxFromLayout(kWindowed, Text("pref_windowed"), Text("pref_windowed_hint"), windowed);
  dialog.AddStaticFromLayout(kFpsCaption, Text("pref_fps_limit"));
  dialog.AddComboBoxFromLayout(kFps, Text("pref_fps_limit_hint"));
  if (auto* combo = Find<CDXUTComboBox>(dialog, kFps, kControlComboBox)) {
    for (int i = 0; i < 4; ++i) combo->AppendItem(Text(kFrameRateKeys[i]), kFrameRates[i]);
    // The selection is the item index from FrameRateItemFor, not the rate itself.
    combo->SelectByIndex(FrameRateItemFor(SettingsStore().GetInt("Main/FPSLimit", 0)));
  }

  // The value label starts empty; the Write*Label calls fill every label once all controls exist.
  auto addSliderRow = [&](int caption, int value, int slider, const wchar_t* captionText, int minimum, int start) {
    AddSliderWithCaptions(&dialog, slider, minimum, kSliderMax, start, caption, captionText, value, L"");
  };
  addSliderRow(kSoundCaption, kSoundValue, kSound, Text("pref_sound_volume"), 0,
               static_cast<int>(std::lround(s.sfxVolume * kSliderMax)));
  addSliderRow(kMusicCaption, kMusicValue, kMusic, Text("pref_music_volume"), 0,
               static_cast<int>(std::lround(s.musicVolume * kSliderMax)));
  // The sea-battle timeout is stored as whole seconds, the same unit as the slider.
  addSliderRow(kSeaBattleCaption, kSeaBattleValue, kSeaBattle, Text("pref_seabattle_delay"), 0, s.seaBattleTimeout);

  dialog.AddStaticFromLayout(kUnitsSkinCaption, Text("pref_units_skin"));
  dialog.AddListBoxFromLayout(kUnitsSkin, 0);
  FillSkinList(dialog, kUnitsSkin, L"[UnitsSkin]", s.unitsSkin);
  addSliderRow(kVisibilityCaption, kVisibilityValue, kVisibility, Text("pref_visibility_range"), 0, s.fogOfWar);
  for (int i = 0; i < kDelayCount; ++i) {
    const int p = g_DelaySettings[i].controlId;
    // The two combat-result rows go down to -1, which DelayLabel shows as waiting for a click.
    const int minimum = i == DELAY_AI_COMBAT_RESULT || i == DELAY_HUMAN_COMBAT_RESULT ? -1 : 0;
    // A row's caption and value label use the slider id minus 2 and minus 1. The slider works in
    // seconds from milliseconds truncated, so 2500 ms starts at 2.
    addSliderRow(p - 2, p - 1, p, Text(g_DelaySettings[i].textKey), minimum,
                 static_cast<int>(g_DelayValues[i] / 1000.0f));
  }
  dialog.AddCheckBoxFromLayout(kConfirmEndTurn, Text("pref_show_end_turn_confirm"), nullptr,
                               !s.skipEndTurnConfirmation);
  dialog.AddStaticFromLayout(kMapSkinCaption, Text("pref_map_skin"));
  dialog.AddListBoxFromLayout(kMapSkin, 0);
  FillSkinList(dialog, kMapSkin, L"[MapSkin]", s.mapSkin);
  for (const sSwitch& sw : kSwitches)
    dialog.AddCheckBoxFromLayout(sw.id, Text(sw.textKey), sw.hintKey ? Text(sw.hintKey) : nullptr, s.*sw.value);

  dialog.AddStaticFromLayout(kBorderCaption, Text("pref_border_color"));
  dialog.AddComboBoxFromLayout(kBorder, nullptr);
  if (auto* combo = Find<CDXUTComboBox>(dialog, kBorder, kControlComboBox)) {
    combo->dropHeight = 300;
    const std::vector<sBorderColour>& colours = BorderColours();
    int selected = -1;
    for (size_t i = 0; i < colours.size(); ++i) {
      combo->AppendItem(colours[i].name, static_cast<int>(i));
      // No break after a match, so colours sharing a value select the later name (Aqua and Cyan
      // select Cyan). A colour missing from the list leaves nothing selected.
      if (colours[i].argb == s.borderColor) selected = static_cast<int>(i);
    }
    if (selected >= 0) combo->SelectByIndex(selected);
  }
  const RECT sources[6] = {{1, 669, 167, 835},   {1, 669, 167, 835},   {167, 669, 333, 835},
                           {333, 669, 499, 835}, {333, 669, 499, 835}, {333, 669, 499, 835}};
  // Each preview id from kFirstPreview to kLastPreview takes the source rectangle at its offset;
  // some rectangles repeat.
  for (int id = kFirstPreview; id <= kLastPreview; ++id)
    dialog.AddImageFromLayout(id, nullptr, sources[id - kFirstPreview], nullptr, s.borderColor);
  // Sets the previews' texture from the map skin's sheet, which the constructor's image calls
  // leave unset.
  RefreshBorderPreviews();
  dialog.AddButtonFromLayout(kOk, Text("pref_ok"), Text("pref_ok_hint"));

  // Written here because SetLabel silently skips labels that do not exist yet.
  WriteDelayLabels();
  WriteVisibilityLabel();
  WriteVolumeLabels();
  WriteSeaBattleLabel();

  // Each tab gets its page number and a pair of control ids matching one of the id groups above.
  if (auto* tabs = Find<CDXUTTabFrame>(dialog, kTabs, kControlTabFrame)) {
    tabs->AddTab(Text("pref_tab_general"), 0, 84, 88);
    tabs->AddTab(Text("pref_tab_gameplay"), 1, 111, 147);
    tabs->AddTab(Text("pref_tab_units"), 2, 90, 95);
    tabs->AddTab(Text("pref_tab_map"), 3, 96, 110);
    tabs->AddTab(Text("pref_tab_interface"), 4, 154, 169);
    tabs->AddTab(Text("pref_tab_audio"), 5, 148, 153);
  }
  dialog.SetVisible(true);
}

void cDialogUstawien::WriteDelayLabels() {
  for (int i = 0; i < kDelayCount; ++i)
    SetLabel(dialog, g_DelaySettings[i].controlId - 1, DelayLabel(i, g_DelayValues[i]));
}

// Shows the current fog range from g_Settings.
void cDialogUstawien::WriteVisibilityLabel() { SetLabel(dialog, kVisibilityValue, VisibilityLabel(g_Settings.fogOfWar)); }

void cDialogUstawien::WriteVolumeLabels() {
  SetLabel(dialog, kSoundValue, text::Format(L"%.0f%%", g_Settings.sfxVolume * 100.0f));
  SetLabel(dialog, kMusicValue, text::Format(L"%.0f%%", g_Settings.musicVolume * 100.0f));
}

void cDialogUstawien::WriteSeaBattleLabel() {
  // The whole seconds are shown with one decimal, so 3 becomes "3.0 sec".
  SetLabel(dialog, kSeaBattleValue, text::Format(L"%.1f sec", static_cast<float>(g_Settings.seaBattleTimeout)));
}

void cDialogUstawien::RefreshBorderPreviews() {
  // Taken from the map skin's slot, so after OnMapSkinChosen loads a new skin the previews show
  // its sheet.
  Texture* others = g_TextureSlots[kMapSkinOthersSlot].texture();
  for (int id = kFirstPreview; id <= kLastPreview; ++id) {
    if (auto* image = Find<CDXUTImage>(dialog, id, kControlImage)) {
      image->texture = others;
      image->colour = g_Settings.borderColor;
    }
  }
}

void cDialogUstawien::OnUnitsSkinChosen() {
  const std::wstring name = SelectedRowText(dialog, kUnitsSkin);
  // No selection, or the skin already in use, changes nothing.
  if (name.empty() || name == g_Settings.unitsSkin) return;
  g_Settings.unitsSkin = name;
  LoadUnitsSkin(name);
  // Written only after the skin has been loaded.
  SettingsStore().SetString("UnitsDisplay/Skin", name);
}

void cDialogUstawien::OnMapSkinChosen() {
  // The frame draws the map with the skin's sheets.
  cGameLockGuard lock("dialog_ustawien", 339);
  // The lock covers the load and the preview refresh.
  const std::wstring name = SelectedRowText(dialog, kMapSkin);
  if (!name.empty() && name != g_Settings.mapSkin) {
    g_Settings.mapSkin = name;
    LoadMapSkin(name);
    SettingsStore().SetString("MapDisplay/Skin", name);
  }
  RefreshBorderPreviews();
}

void cDialogUstawien::OnDelayChanged(int index, int seconds) {
  // The slider works in seconds and the ini stores milliseconds: 3 becomes 3000.
  g_DelayValues[index] = static_cast<float>(seconds) * 1000.0f;
  SettingsStore().SetInt(g_DelaySettings[index].key, static_cast<int>(g_DelayValues[index]));
  // Re-applied on every row's change, not only the hint row.
  g_Cursor.SetHintDelay(static_cast<int>(g_DelayValues[DELAY_CONTROL_HINT]));
  // Every delay label is rewritten, not only the changed row's.
  WriteDelayLabels();
}

void cDialogUstawien::OnVolumeChanged() {
  sSettings& s = g_Settings;
  cIniFile& ini = SettingsStore();
  // Both volumes are re-read from both sliders whichever one moved. The ini stores whole percent
  // rounded up.
  s.sfxVolume = static_cast<float>(SliderValue(dialog, kSound)) / kSliderMax;
  ini.SetInt("Audio/SFXVolume", static_cast<int>(std::ceil(s.sfxVolume * 100.0f)));
  s.musicVolume = static_cast<float>(SliderValue(dialog, kMusic)) / kSliderMax;
  ini.SetInt("Audio/MusicVolume", static_cast<int>(std::ceil(s.musicVolume * 100.0f)));
  // Music takes effect only through the music manager, when one exists; the sound-effect volume is
  // only stored.
  if (g_MusicManager) g_MusicManager->SetVolume(s.musicVolume);
  WriteVolumeLabels();
}

bool cDialogUstawien::StoreResolution(int index) {
  // An index outside the list, such as -1 for no selection, writes nothing and returns false.
  if (index < 0 || index >= static_cast<int>(g_resolutions.size())) return false;
  cIniFile& ini = SettingsStore();
  ini.SetInt("Main/ResolutionX", g_resolutions[static_cast<size_t>(index)].width);
  ini.SetInt("Main/ResolutionY", g_resolutions[static_cast<size_t>(index)].height);
  return true;
}

void cDialogUstawien::OnOk() {
  // OK takes the size the list shows, picked or not: a saved one the list
  // stands in for (another machine's, or one for the other window switch)
  // would otherwise warn at every start.
  if (auto* combo = Find<CDXUTComboBox>(dialog, kResolution, kControlComboBox); combo && combo->selected >= 0)
    StoreResolution(combo->SelectedItemData());
  // The zoom is saved before the dialog closes.
  SaveZoomSetting();
  // Closing frees this dialog once the handler is done: nothing of it is
  // touched below.
  CloseTopDialogs(1);
  // Read from the global, since this object may no longer be used after the close.
  cGame* game = g_Game;
  if (!game) {
    // Without a game, OK returns to the main menu.
    CreateMainMenu();
    return;
  }
  {
    cGameLockGuard lock;
    // Recomputed under the game lock so a changed fog range shows at once. No view country means
    // nothing is recomputed.
    if (cCountry* view = ViewCountryFor(*game, game->controller.country)) view->RecalculateUnitsVisibility();
  }
  // The game goes back to play after the dialog closes.
  game->EnterPlayState();
}

void cDialogUstawien::OnKeyboard(UINT key, bool keyDown, bool) {
  // Keys go through the shared helper, with OK given for both of its button roles.
  ClickDialogButtonForKey(dialog, key, keyDown, kOk, kOk);
}

void cDialogUstawien::OnGuiEvent(UINT, int controlId, CDXUTControl*) {
  sSettings& s = g_Settings;
  cIniFile& ini = SettingsStore();
  // Switches are tried first, then delay sliders, since neither kind has a case below.
  if (const sSwitch* sw = FindSwitch(controlId)) {
    s.*sw->value = Checked(dialog, controlId);
    ini.SetBool(sw->key, s.*sw->value);
    return;
  }
  if (const int index = DelayIndexOfSlider(controlId); index >= 0) {
    // The slider value is in seconds.
    OnDelayChanged(index, SliderValue(dialog, controlId));
    return;
  }
  switch (controlId) {
    case kResolution:
      if (auto* combo = Find<CDXUTComboBox>(dialog, kResolution, kControlComboBox)) {
        const int i = combo->selected >= 0 ? combo->SelectedItemData() : -1;
        // A list opened and closed again without a pick tells of the
        // selection it kept: only a new one is written.
        if (i != shownResolution_ && StoreResolution(i)) shownResolution_ = i;
      }
      break;
    case kWindowed:
      // The switch acts at the next start, and the list offers what that
      // start opens at.
      ini.SetBool("Main/Fullscreen", !Checked(dialog, kWindowed));
      // Rebuilds the list for the new state, which also resets shownResolution_.
      FillResolutions(Checked(dialog, kWindowed));
      break;
    case kFps:
      if (auto* combo = Find<CDXUTComboBox>(dialog, kFps, kControlComboBox); combo && combo->selected >= 0) {
        const int limit = combo->SelectedItemData();
        // The interval is whole milliseconds: 60 gives 16, 30 gives 33, 25 gives 40, and 0 gives
        // no limit.
        s.frameIntervalMs = limit > 0 ? 1000u / static_cast<unsigned>(limit) : 0u;
        ini.SetInt("Main/FPSLimit", limit);
      }
      break;
    case kUnitsSkin: OnUnitsSkinChosen(); break;
    case kMapSkin: OnMapSkinChosen(); break;
    case kBorder:
      if (auto* combo = Find<CDXUTComboBox>(dialog, kBorder, kControlComboBox); combo && combo->selected >= 0) {
        const std::vector<sBorderColour>& colours = BorderColours();
        const int i = combo->SelectedItemData();
        // Item data outside the colour list is ignored.
        if (i < 0 || i >= static_cast<int>(colours.size())) break;
        s.borderColor = colours[static_cast<size_t>(i)].argb;
        // Stored as four channel numbers; Navy, 0xFF000080, writes A 255, R 0, G 0, B 128.
        ini.SetInt("Border/ColorA", static_cast<int>((s.borderColor >> 24) & 0xFFu));
        ini.SetInt("Border/ColorR", static_cast<int>((s.borderColor >> 16) & 0xFFu));
        ini.SetInt("Border/ColorG", static_cast<int>((s.borderColor >> 8) & 0xFFu));
        ini.SetInt("Border/ColorB", static_cast<int>(s.borderColor & 0xFFu));
        RefreshBorderPreviews();
      }
      break;
    case kVisibility:
      // The fog range in hexes, from 0 up to the slider maximum of 20.
      s.fogOfWar = SliderValue(dialog, kVisibility);
      WriteVisibilityLabel();
      ini.SetInt("Gameplay/FogOfWar", s.fogOfWar);
      break;
    case kSeaBattle:
      // Whole seconds, matching what WriteSeaBattleLabel shows.
      s.seaBattleTimeout = SliderValue(dialog, kSeaBattle);
      WriteSeaBattleLabel();
      ini.SetInt("InterfaceSettings/SeaBattleTimeout", s.seaBattleTimeout);
      break;
    case kSound:
    case kMusic: OnVolumeChanged(); break;
    case kConfirmEndTurn:
      // The box means confirm and the flag means skip, so the ini ends up storing the box's state.
      s.skipEndTurnConfirmation = !Checked(dialog, kConfirmEndTurn);
      ini.SetBool("InterfaceSettings/ConfirmEndTurn", !s.skipEndTurnConfirmation);
      break;
    case kOk: OnOk(); break;
    default: break;
  }
}
