// The preferences dialog and the preferences screen: what they offer, that
// every change reaches the settings store at once while Settings.ini waits
// for OK, and where OK leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/combo_box.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/scroll_controls.h"
#include "gui/simple_controls.h"
#include "platform/gfx_texture.h"
#include "shell/cursor.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "test_util.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/main_menu.h"
#include "ui/preferences_menu.h"
#include "ui/settings_dialog.h"
#include "world/game.h"
#include "world/game_fixture.h"
#include "world/skins.h"

namespace {

// Display modes that the test display reports; SetUp fills in three, and a test may replace them
// before it opens the dialog.
std::vector<fw::DisplayMode> g_prefsModes;
// Installed as g_DisplayQuery in SetUp, so the dialog sees the test's modes and an empty usable
// area rather than the real display's.
fw::DisplayFacts PrefsTestDisplay() { return {g_prefsModes, {}}; }

// Writes an opaque white square PNG, creating its folder first; the side length tells the tests
// which skin's image was loaded, 8 for Normal and 16 for Winter.
void WritePrefsPng(const std::string& path, int size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // One 32-bit pixel for each of size*size places, so the stride is size*4 bytes: for size 8 that
  // is 64 pixels and 32 bytes a row.
  std::vector<uint32_t> px(static_cast<size_t>(size * size), 0xFFFFFFFFu);
  gfx::WritePng(path, size, size, px.data(), size * 4);
}

class Preferences : public guitest::GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The 1024x768 layout is loaded from the source tree before any dialog is built, because the
    // dialogs take their control positions from it.
    const std::string layout = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(layout.begin(), layout.end())));
    // Only sizes that have a layout file here can be offered, so 800x600 never is, even where the
    // display lists it.
    for (const char* size : {"1024x768", "1920x1080"})
      folder_.Write(std::string("data/GUI_") + size + ".csv", "layout\r\n");
    // The bracketed prefix marks each folder's kind; the skin lists show only the part after it.
    for (const char* skin : {"[MapSkin]Normal", "[MapSkin]Winter", "[UnitsSkin]Counters", "[UnitsSkin]Flat"})
      std::filesystem::create_directories(folder_ / (std::string("data/gfx/") + skin));
    WritePrefsPng(folder_ / "data/gfx/[MapSkin]Normal/others.png", 8);
    WritePrefsPng(folder_ / "data/gfx/[MapSkin]Winter/others.png", 16);
    // LoadSettings reads this file right after g_Settings is reset, so the running resolution is
    // 1024x768 and nothing is left over from an earlier test.
    folder_.Write("Settings.ini", "[Main]\r\nResolutionX = 1024\r\nResolutionY = 768\r\n");
    g_Settings = sSettings{};
    LoadSettings();
    g_prefsModes = {{1024, 768}, {1920, 1080}, {800, 600}};
    // Kept so that TearDown can restore the query this fixture replaces.
    oldDisplay_ = g_DisplayQuery;
    g_DisplayQuery = &PrefsTestDisplay;
  }
  void TearDown() override {
    // Dialogs are closed before the menu and the pending screens are deleted, and the display
    // query and texture slots are put back, so the next test starts empty.
    CloseTopDialogs(-1);
    // exchange takes the menu out of the global before deleting it, so the global never holds a
    // deleted pointer.
    if (cMenu* m = g_CurrentMenu.exchange(nullptr)) delete m;
    DeletePendingScreens();
    g_DisplayQuery = oldDisplay_;
    // The skin loads and the settings menu fill these slots; releasing them keeps one test's
    // textures out of the next.
    g_TextureSlots[kMapSkinOthersSlot].Release();
    g_TextureSlots[cMenu::kPreferencesWallpaperSlot].Release();
    g_Settings = sSettings{};
    GuiTest::TearDown();
  }
  // Pushes a fresh dialog onto the dialog stack and returns a raw pointer to it; TearDown closes
  // whatever is still open.
  cDialogUstawien* Open() {
    auto* d = new cDialogUstawien();
    PushDialog(d, 0);
    return d;
  }
  template <class T>
  T* Control(cDialogUstawien* d, int id, int type) {
    // The lookup matches both id and type, so the static_cast only sees a control of the asked
    // type; a miss fails the test with the id and returns null for the caller to check.
    auto* c = static_cast<T*>(d->dialog.FindControlOfType(id, type));
    EXPECT_NE(c, nullptr) << id;
    return c;
  }
  std::wstring Label(cDialogUstawien* d, int id) {
    auto* s = Control<CDXUTStatic>(d, id, kControlStatic);
    return s ? s->GetLabel() : L"<none>";
  }
  std::string Stored(const char* key) {
    EXPECT_TRUE(SettingsStore().HasKey(key)) << key;
    return SettingsStore().GetNarrowString(key, "<none>");
  }

  DisplayQueryFn oldDisplay_ = nullptr;
};

TEST_F(Preferences, OnlyModesWithALayoutFileAreOfferedSortedWithTheCurrentOneSelected) {
  // The duplicate 1920x1080 and the sizes without layout files drop out, leaving two sizes sorted
  // by width, each with its index in that order.
  g_prefsModes = {{1920, 1080}, {800, 600}, {1024, 768}, {1920, 1080}, {1280, 1024}};
  const std::vector<sResolution> found = cDialogUstawien::DetectResolutions({g_prefsModes, {}}, false);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].index, 0);
  EXPECT_EQ(found[0].width, 1024);
  EXPECT_EQ(found[1].index, 1);
  EXPECT_EQ(found[1].height, 1080);
  // Every size with a layout that the game opens at: full screen within a
  // mode, whether the display lists that very mode or not; in a window
  // within the desktop's usable area, where the system tells one.
  folder_.Write("data/GUI_800x600.txt", "not a layout\r\n");
  // Neither a name without a width nor one with a leading zero counts as the 800x600 layout, as
  // the 800x600-only case below shows.
  folder_.Write("data/GUI_x600.csv", "not a layout\r\n");
  folder_.Write("data/GUI_0800x600.csv", "not a layout the game opens\r\n");
  struct sCase {
    fw::DisplayFacts display;
    bool windowed;
    std::vector<std::pair<int, int>> offered;
  };
  // Traced: with modes 1280x1024 and 800x600, 1024x768 fits inside 1280x1024 but 1920x1080 fits
  // neither; a 1920x1200 mode holds 1920x1080 though it is not listed; in a window the usable
  // height of 1040 is below 1080; with no modes at all, both sizes are offered.
  const sCase cases[] = {
      {{{{1280, 1024}, {800, 600}}, {}}, false, {{1024, 768}}},
      {{{{1920, 1080}}, {}}, false, {{1024, 768}, {1920, 1080}}},
      {{{{1920, 1200}}, {}}, false, {{1024, 768}, {1920, 1080}}},
      {{{{1920, 1080}}, {1920, 1040}}, true, {{1024, 768}}},  // a panel on the desktop
      {{{{1920, 1080}}, {1920, 1040}}, false, {{1024, 768}, {1920, 1080}}},
      {{{{1920, 1080}}, {}}, true, {{1024, 768}, {1920, 1080}}},  // no usable area told: the modes
      {{{{800, 600}}, {}}, false, {{1024, 768}}},  // none fits: the smallest, as the start takes it
      {{{}, {}}, false, {{1024, 768}, {1920, 1080}}},
  };
  for (const sCase& c : cases) {
    std::vector<std::pair<int, int>> offered;
    for (const sResolution& r : cDialogUstawien::DetectResolutions(c.display, c.windowed))
      offered.emplace_back(r.width, r.height);
    // The message names the case by its mode count, usable area and window flag, since the cases
    // carry no names.
    EXPECT_EQ(offered, c.offered) << c.display.modes.size() << " modes, usable " << c.display.usable.width << " x "
                                  << c.display.usable.height << (c.windowed ? ", in a window" : ", full screen");
  }

  // The size saved for the next start is the one shown.
  SettingsStore().SetInt("Main/ResolutionX", 1920);
  // The stored size differs from the running 1024x768, so the selection below shows that the combo
  // follows the store.
  SettingsStore().SetInt("Main/ResolutionY", 1080);
  cDialogUstawien* d = Open();
  auto* combo = Control<CDXUTComboBox>(d, 85, kControlComboBox);
  ASSERT_NE(combo, nullptr);
  // Both sizes that have layouts appear, 1024x768 first.
  ASSERT_EQ(combo->GetItemCount(), 2);
  EXPECT_EQ(combo->GetItem(0)->text, L"1024x768");
  EXPECT_EQ(combo->SelectedItem()->text, L"1920x1080");
  // The skin lists name the folders without their prefixes, the current one selected.
  auto* maps = Control<CDXUTListBox>(d, 97, kControlListBox);
  ASSERT_NE(maps, nullptr);
  // Two map skins, Winter in the second row and the current skin in the first.
  ASSERT_EQ(maps->GetRowCount(), 2);
  EXPECT_EQ(maps->RowAt(1)->texts[0], L"Winter");
  EXPECT_EQ(maps->SelectedRow(), 0);
  auto* units = Control<CDXUTListBox>(d, 91, kControlListBox);
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->GetRowCount(), 2);
  // Without a game the layout editor cannot move the frame.
  EXPECT_FALSE(d->dialog.FindControl(82)->movable);
}

// On a screen of 1920 x 1080 the game running at 1024 x 768 shows that as
// the current value; the list opened and closed without a pick writes no
// resolution, a pick does.
TEST_F(Preferences, TheRunningResolutionIsShownAndOnlyAPickIsWritten) {
  // The only mode is 1920x1080, yet 1024x768 is still offered because it fits inside it.
  g_prefsModes = {{1920, 1080}};
  cDialogUstawien* d = Open();
  auto* combo = Control<CDXUTComboBox>(d, 85, kControlComboBox);
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetItemCount(), 2);
  ASSERT_NE(combo->SelectedItem(), nullptr);
  EXPECT_EQ(combo->SelectedItem()->text, L"1024x768");
  // Opened by a click and closed by a click beside it: the kept selection is told.
  Click(d->dialog, d->dialog.x + combo->x + combo->width / 2, d->dialog.y + combo->y + combo->height / 2);
  // The click lands on the combo's centre in screen coordinates: dialog origin plus control offset
  // plus half its size.
  EXPECT_TRUE(combo->opened);
  Click(d->dialog, 1, 1);
  EXPECT_FALSE(combo->opened);
  // Closing without a pick leaves the store at the running 1024x768.
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), 1024);
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), 768);
  // The pick is made by index and then reported through OnGuiEvent, as the dialog's event handler
  // is what writes the store.
  combo->SelectByIndex(combo->FindItemByText(L"1920x1080"));
  d->OnGuiEvent(GuiEventComboSelectionChanged, 85, combo);
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionX", 0), 1920);
  EXPECT_EQ(SettingsStore().GetInt("Main/ResolutionY", 0), 1080);
}

TEST_F(Preferences, EveryControlWritesItsKeyAtOnceAndSettingsIniWaitsForOk) {
  // A snapshot of the file, compared after every change to show that none reaches the disk before
  // OK.
  const std::string before = testutil::ReadBytes("Settings.ini");
  cDialogUstawien* d = Open();
  // Each helper sets the control and then delivers its event by hand; a missing control has
  // already failed the test through Control.
  auto check = [&](int id, bool on) {
    auto* box = Control<CDXUTCheckBox>(d, id, kControlCheckBox);
    if (box) box->ApplyChecked(on, false, false);
    d->OnGuiEvent(GuiEventCheckBoxChanged, id, box);
  };
  auto slide = [&](int id, int value) {
    auto* slider = Control<CDXUTSlider>(d, id, kControlSlider);
    if (slider) slider->ApplyValue(value, false, false);
    d->OnGuiEvent(GuiEventSliderChanged, id, slider);
  };
  // The ASSERTs here leave only the lambda, so a failed pick still lets the loop go on to the next
  // case.
  auto pick = [&](int id, const wchar_t* item) {
    auto* combo = Control<CDXUTComboBox>(d, id, kControlComboBox);
    ASSERT_NE(combo, nullptr);
    const int at = combo->FindItemByText(item);
    ASSERT_GE(at, 0) << text::WideToUtf8(item);
    combo->SelectByIndex(at);
    d->OnGuiEvent(GuiEventComboSelectionChanged, id, combo);
  };
  // keys pairs each store key with the exact text expected there; inEffect checks whether the
  // running values changed too.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::pair<const char*, const char*>> keys;
    std::function<bool()> inEffect;
  };
  // Read after each act, so every case sees the live settings.
  const sSettings& s = g_Settings;
  // The slider scales show in the cases: the computer-move step of 5 is stored as 5000 ms, the
  // sound step of 10 as 50 and 0.5, the music step of 5 as 25; an fps_30 pick becomes a 33 ms
  // interval; and the resolution is stored while the running one stays 1024.
  const Case cases[] = {
      {"resolution", [&] { pick(85, L"1920x1080"); },
       {{"Main/ResolutionX", "1920"}, {"Main/ResolutionY", "1080"}}, [&] { return s.resolutionX == 1024; }},
      {"full screen", [&] { check(86, false); }, {{"Main/Fullscreen", "true"}}, [&] { return s.windowed; }},
      {"frame rate", [&] { pick(88, L"fps_30"); }, {{"Main/FPSLimit", "30"}},
       [&] { return s.frameIntervalMs == 33; }},
      {"dynamic display", [&] { check(92, false); }, {{"UnitsDisplay/DynamicAppearance", "false"}},
       [&] { return !s.dynamicAppearance; }},
      {"unit names", [&] { check(95, false); }, {{"UnitsDisplay/ShowName", "false"}},
       [&] { return !s.showUnitName; }},
      {"grid", [&] { check(98, false); }, {{"MapDisplay/ShowGrid", "false"}}, [&] { return !s.showGrid; }},
      {"weather", [&] { check(99, false); }, {{"MapDisplay/ShowWeather", "false"}}, [&] { return !s.showWeather; }},
      {"city names", [&] { check(100, false); }, {{"MapDisplay/ShowCityName", "false"}},
       [&] { return !s.showCityName; }},
      {"sea zones", [&] { check(101, false); }, {{"MapDisplay/ShowSeaZoneName", "false"}},
       [&] { return !s.showSeaZoneName; }},
      {"action points", [&] { check(102, false); }, {{"MapDisplay/ShowAPLeft", "false"}},
       [&] { return !s.showAPLeft; }},
      {"allies", [&] { check(147, false); }, {{"Gameplay/ShowAlliesActions", "false"}},
       [&] { return !s.showAlliesActions; }},
      {"border", [&] { pick(104, L"Red "); },
       {{"Border/ColorA", "255"}, {"Border/ColorR", "255"}, {"Border/ColorG", "0"}, {"Border/ColorB", "0"}},
       [&] { return s.borderColor == 0xFFFF0000u; }},
      {"fog of war", [&] { slide(113, 3); }, {{"Gameplay/FogOfWar", "3"}}, [&] { return s.fogOfWar == 3; }},
      {"computer move", [&] { slide(116, 5); }, {{"Delay/AIMoveBefore", "5000"}},
       [&] { return g_DelayValues[DELAY_AI_MOVE_BEFORE] == 5000.0f; }},
      {"hint delay", [&] { slide(157, 2); }, {{"Delay/ControlHint", "2000"}},
       [&] { return g_Cursor.hintDelay == 2000; }},
      {"combat result", [&] { slide(163, -1); }, {{"Delay/HumanCombatResult", "-1000"}},
       [&] { return g_DelayValues[DELAY_HUMAN_COMBAT_RESULT] == -1000.0f; }},
      {"sea battle", [&] { slide(146, 7); }, {{"InterfaceSettings/SeaBattleTimeout", "7"}},
       [&] { return s.seaBattleTimeout == 7 && Label(d, 145) == L"7.0 sec"; }},
      {"sound", [&] { slide(150, 10); }, {{"Audio/SFXVolume", "50"}},
       [&] { return s.sfxVolume == 0.5f && Label(d, 149) == L"50%"; }},
      {"music", [&] { slide(153, 5); }, {{"Audio/MusicVolume", "25"}}, [&] { return s.musicVolume == 0.25f; }},
      {"end-turn question", [&] { check(154, false); }, {{"InterfaceSettings/ConfirmEndTurn", "false"}},
       [&] { return s.skipEndTurnConfirmation; }},
  };
  // The cases run one after another on the same dialog, so the earlier changes are still in place
  // when Settings.ini is checked after each case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    for (const auto& [key, value] : c.keys) EXPECT_EQ(Stored(key), value) << key;
    EXPECT_TRUE(c.inEffect());
    EXPECT_EQ(testutil::ReadBytes("Settings.ini"), before);
  }

  // Control 171 is the OK button; the pending screens are deleted so that closing finishes before
  // the file is read.
  d->OnGuiEvent(GuiEventButtonClicked, 171, d->dialog.FindControl(171));
  DeletePendingScreens();
  const std::string after = testutil::ReadBytes("Settings.ini");
  // Zoom = 100 is written although no case touched the zoom.
  for (const char* line : {"ResolutionX = 1920", "FPSLimit = 30", "ColorG = 0", "HumanCombatResult = -1000",
                           "MusicVolume = 25", "Zoom = 100"})
    EXPECT_NE(after.find(line), std::string::npos) << line;
}

// OK writes the zoom the map is at now, whatever Settings.ini held at start.
TEST_F(Preferences, OkWritesTheZoomOfTheMapNow) {
  const float oldTarget = g_MapTargetScale;
  // A target scale of 0.45 is written to the file as 45.
  g_MapTargetScale = 0.45f;
  cDialogUstawien* d = Open();
  d->OnGuiEvent(GuiEventButtonClicked, 171, d->dialog.FindControl(171));
  DeletePendingScreens();
  // OK without a game leaves a main menu in g_CurrentMenu, as the last test shows; it is removed
  // here.
  delete g_CurrentMenu.exchange(nullptr);
  g_MapTargetScale = oldTarget;
  // The file is read back through the INI parser, so only the key's value matters and not the
  // line's layout.
  cIniFile written;
  ASSERT_TRUE(written.Load(L"Settings.ini"));
  EXPECT_EQ(written.GetInt("MapDisplay/Zoom", -1), 45);
}

// Every slider row: its caption, the slider and its value on the right.
TEST_F(Preferences, SliderValuesStandRightAligned) {
  cDialogUstawien* d = Open();
  std::vector<int> values = {112, 145, 149, 152};
  // Each delay row's value label has the id just below its slider, so slider 157 has its label at
  // 156.
  for (const sDelaySetting& row : g_DelaySettings) values.push_back(row.controlId - 1);
  for (int id : values) {
    auto* label = Control<CDXUTStatic>(d, id, kControlStatic);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->labelFormat, static_cast<uint32_t>(DT_RIGHT | DT_VCENTER)) << id;
  }
}

// Every label is a text key; the cases trace DelayLabel through each branch by row index and
// milliseconds.
TEST_F(Preferences, DelayLabelsSayWaitDontShowAtOnceOrTheSeconds) {
  struct Case {
    int index;
    float ms;
    const wchar_t* label;
  };
  // At -1000 ms rows 1 and 2 wait for a click; at 0 ms row 0 acts at once, rows 1 and 2 show
  // nothing and row 3 shows 0.0; 2500 ms gives the seconds as 2.5.
  const Case cases[] = {
      {1, -1000.0f, L"pref_delay_wait_for_click"}, {2, -1000.0f, L"pref_delay_wait_for_click"},
      {0, 0.0f, L"pref_delay_immediately"},        {1, 0.0f, L"pref_delay_dont_show"},
      {2, 0.0f, L"pref_delay_dont_show"},          {3, 0.0f, L"pref_delay_0.0"},
      {5, 2500.0f, L"pref_delay_2.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(cDialogUstawien::DelayLabel(c.index, c.ms), c.label) << c.index << " " << c.ms;
  EXPECT_EQ(cDialogUstawien::VisibilityLabel(0), L"pref_visibility_disabled");
  // Zero hexes means disabled; any other count is named in the key.
  EXPECT_EQ(cDialogUstawien::VisibilityLabel(4), L"pref_visibility_4_hexes");

  // Only the two combat-result rows go down to "wait for a click".
  g_DelayValues[DELAY_AI_COMBAT_RESULT] = 0.0f;
  cDialogUstawien* d = Open();
  // Sliders 160 and 163 go down to -1, the wait-for-click step; slider 157 stops at 0.
  EXPECT_EQ(Control<CDXUTSlider>(d, 160, kControlSlider)->minimum, -1);
  EXPECT_EQ(Control<CDXUTSlider>(d, 163, kControlSlider)->minimum, -1);
  EXPECT_EQ(Control<CDXUTSlider>(d, 157, kControlSlider)->minimum, 0);
  EXPECT_EQ(Label(d, 159), L"pref_delay_dont_show");
  EXPECT_EQ(Label(d, 162), L"pref_delay_1.0");
}

TEST_F(Preferences, TheBorderColoursRunInOrderAndTheLastMatchIsSelected) {
  const std::vector<sBorderColour>& colours = BorderColours();
  // 148 entries with Default first, which is exempt from the order below.
  ASSERT_EQ(colours.size(), 148u);
  EXPECT_EQ(colours[0].argb, 0xFFF5A52Cu);
  EXPECT_STREQ(colours[0].name, L"Default");
  auto lower = [](std::wstring s) {
    for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
    return s;
  };
  // The loop starts at 2, so the order is checked from entry 1 onward, ignoring case.
  for (size_t i = 2; i < colours.size(); ++i)
    EXPECT_LT(lower(colours[i - 1].name), lower(colours[i].name)) << text::WideToUtf8(colours[i].name);
  // Returns the entry's index, or -1 when no name matches; names match with their trailing spaces.
  auto find = [&](const wchar_t* name) {
    auto it = std::find_if(colours.begin(), colours.end(),
                           [&](const sBorderColour& c) { return std::wstring(c.name) == name; });
    return it == colours.end() ? -1 : static_cast<int>(it - colours.begin());
  };
  // Ignoring case, "darkol…" sorts just before "darkor…", so the two are neighbours.
  EXPECT_EQ(find(L"Darkorange ") - find(L"DarkOliveGreen "), 1);
  EXPECT_EQ(colours[static_cast<size_t>(find(L"MediumPurple "))].argb, 0xFF9370D8u);
  EXPECT_EQ(colours[static_cast<size_t>(find(L"PaleVioletRed "))].argb, 0xFFD87093u);
  // Some names end in two spaces and must still be found exactly.
  EXPECT_GT(find(L"IndianRed  "), 0);
  EXPECT_GT(find(L"Indigo  "), 0);

  struct Case {
    uint32_t colour;
    const wchar_t* selected;
  };
  // Each colour is matched by more than one entry; the expected name is the last entry with that
  // colour.
  for (const Case& c : {Case{0xFFFFFFFFu, L"White "}, Case{0xFF00FFFFu, L"Cyan "}, Case{0xFF808080u, L"Grey "}}) {
    g_Settings.borderColor = c.colour;
    cDialogUstawien* d = Open();
    auto* combo = Control<CDXUTComboBox>(d, 104, kControlComboBox);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->SelectedItem()->text, c.selected);
    EXPECT_EQ(combo->dropHeight, 300);
    // Image 107 shows the current border colour.
    EXPECT_EQ(Control<CDXUTImage>(d, 107, kControlImage)->colour, c.colour);
    // The dialog is closed and deleted before the next iteration opens another.
    CloseTopDialogs(1);
    DeletePendingScreens();
  }
}

TEST_F(Preferences, AMapSkinChangeReloadsTheSkinAndThePreviews) {
  // Loading Normal first gives the preview the 8-pixel texture.
  LoadMapSkin(L"Normal");
  cDialogUstawien* d = Open();
  auto* preview = Control<CDXUTImage>(d, 105, kControlImage);
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->texture, nullptr);
  EXPECT_EQ(preview->texture->Width(), 8);

  auto* list = Control<CDXUTListBox>(d, 97, kControlListBox);
  ASSERT_NE(list, nullptr);
  // The row is selected quietly and the event is then sent by hand, as a click would.
  list->SelectRow(1, false);
  d->OnGuiEvent(GuiEventListBoxSelection, 97, list);
  EXPECT_EQ(g_Settings.mapSkin, L"Winter");
  EXPECT_EQ(Stored("MapDisplay/Skin"), "Winter");
  // Every preview from 105 to 110 uses the one texture in the skin slot after the reload.
  for (int id = 105; id <= 110; ++id) {
    auto* image = Control<CDXUTImage>(d, id, kControlImage);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->texture, g_TextureSlots[kMapSkinOthersSlot].texture());
  }
  ASSERT_NE(preview->texture, nullptr);
  // A width of 16 shows that Winter's image replaced Normal's.
  EXPECT_EQ(preview->texture->Width(), 16);
}

TEST_F(Preferences, OkWithoutAGameGivesTheMainMenuWithAGameThePlayStateItInterrupted) {
  // Building the settings menu puts the preferences dialog on top and loads the skin texture.
  g_CurrentMenu = new cSettingsMenu();
  ASSERT_NE(dynamic_cast<cDialogUstawien*>(TopDialog.load()), nullptr);
  EXPECT_NE(g_TextureSlots[kMapSkinOthersSlot].texture(), nullptr);
  auto* title = static_cast<CDXUTStatic*>(g_CurrentMenu.load()->dialog.FindControlOfType(80, kControlStatic));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->labelFormat, 5);
  // OK is reported without a control, so the handler does not need the button pointer.
  TopDialog.load()->OnGuiEvent(GuiEventButtonClicked, 171, nullptr);
  DeletePendingScreens();
  EXPECT_EQ(TopDialog.load(), nullptr);
  EXPECT_NE(dynamic_cast<cMainMenu*>(g_CurrentMenu.load()), nullptr);
  // The main menu's log line appears exactly once, so it was built only once.
  EXPECT_EQ(folder_.Count(L"----- Main Menu -----"), 1);
  delete g_CurrentMenu.exchange(nullptr);

  struct Case {
    int state;
    int before;
    int after;
  };
  // Each case gives the state, the state before the menu and the state expected after OK: state 2
  // gives back the stored 8, while 8 and 7 stay as they are.
  for (const Case& c : {Case{8, 7, 8}, Case{7, 7, 7}, Case{2, 8, 8}}) {
    worldtest::TestGame game({{1, 0, true}, {2, 0}});
    // The first country is the one played, so the dialog sees a running game.
    game.game().controller.country = &game.country(1);
    game.game().stateBeforeMenu = c.before;
    game.game().gameState = c.state;
    cDialogUstawien* d = Open();
    // With a game present, the layout editor can move frame 82.
    EXPECT_TRUE(d->dialog.FindControl(82)->movable);
    d->OnGuiEvent(GuiEventButtonClicked, 171, nullptr);
    DeletePendingScreens();
    EXPECT_EQ(TopDialog.load(), nullptr);
    EXPECT_EQ(game.game().GetGameState(), c.after) << c.state;
    // With a game, OK brings up no menu.
    EXPECT_EQ(g_CurrentMenu.load(), nullptr);
  }
}

}  // namespace
