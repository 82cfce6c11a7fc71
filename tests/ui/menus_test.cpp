/*
 * Tests the menu base and the generic dialogs against the GUI fixture with the 1024x768 layout
 * from the source tree. They cover replacing the current menu, scaling the wallpaper in drawing
 * records, building the main menu from the layout, and the question, information, text input, pick
 * list and end-of-turn boxes. Each dialog test pushes a dialog, sends it a key through OnKeyboard,
 * then deletes pending screens so a closed dialog is gone before the checks. Answers are read from
 * the g_Dialog globals and from the control ids the Owner records. TearDown clears the current
 * menu, closes every stacked dialog and releases the wallpaper slot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/button_controls.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "platform/gfx_font.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/ini_file.h"
#include "shell/log_capture.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/generic_dialogs.h"
#include "ui/main_menu.h"
#include "ui/menu.h"

namespace {

using guitest::GuiTest;

// Sets the flag it is given when destroyed, so a test can see when the menu is deleted; its frame
// draws only the main wallpaper.
class Probe : public cMenu {
public:
  explicit Probe(bool* gone) : gone_(gone) {}
  // The flag pointer must outlive the Probe, or the destructor writes through a dangling pointer.
  ~Probe() override { *gone_ = true; }
  void OnFrameRender(float) override { DrawWallpaper(kMainWallpaperSlot); }

private:
  bool* gone_;
};

class Menus : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    const std::string file = std::string(CORVANEL_SOURCE_DIR) + "/data/GUI_1024x768.csv";
    ASSERT_TRUE(LoadGuiLayoutFile(std::wstring(file.begin(), file.end())));
  }
  void TearDown() override {
    // The exchange clears the global before the delete, so nothing else deletes the same menu.
    if (cMenu* m = g_CurrentMenu.exchange(nullptr)) delete m;
    CloseTopDialogs(-1);
    DeletePendingScreens();
    g_TextureSlots[cMenu::kMainWallpaperSlot].Release();
    GuiTest::TearDown();
  }
};

TEST_F(Menus, ANewMenuDeletesTheCurrentOneFirst) {
  testutil::LogCapture log;
  bool firstGone = false, secondGone = false;
  g_CurrentMenu = new Probe(&firstGone);
  EXPECT_EQ(log.Count(L"-- Deleting old menu"), 0);
  EXPECT_EQ(log.Count(L"-- Setting callbacks"), 1);
  // Constructing a second menu deletes the current one and leaves the global empty; the new menu
  // is current only once it is assigned.
  cMenu* second = new Probe(&secondGone);
  EXPECT_TRUE(firstGone);
  EXPECT_EQ(g_CurrentMenu.load(), nullptr);  // the creator makes it current
  g_CurrentMenu = second;
  // The deletion message is counted once, after the whole sequence.
  EXPECT_EQ(log.Count(L"-- Deleting old menu"), 1);
  EXPECT_FALSE(secondGone);
}

TEST_F(Menus, TheWallpaperRowFillsTheScreenExactlyWhateverItsSize) {
  bool gone = false;
  Probe menu(&gone);
  ASSERT_EQ(draw::ResetFontsAndCreateSpriteAndLine(&device_), S_OK);
  // A single-colour 64 by 48 picture is written into the fixture's folder and loaded as the
  // wallpaper.
  const std::string png = folder_ / "wall.png";
  std::vector<uint32_t> px(64 * 48, 0xFF336699u);
  gfx::WritePng(png, 64, 48, px.data(), 64 * 4);
  g_TextureSlots[cMenu::kMainWallpaperSlot].Load(std::wstring(png.begin(), png.end()).c_str(), 1, 1);
  struct Case {
    sGuiLayoutEntry row;  // left, top, right, bottom
  };
  // Each layout row must give one sprite stretched over the whole 1024 by 768 screen, with its
  // source taken from the row. For example, {8, 4, 40, 28} gives src.left 8 and src.bottom 28.
  for (const Case& c : {Case{{0, 0, 64, 48}}, Case{{8, 4, 40, 28}}}) {
    g_GuiLayout[1] = c.row;
    rec_.Clear();
    menu.OnFrameRender(0.0f);
    const auto quads = rec_.OfKind(DrawRecord::kSprite);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_FLOAT_EQ(quads[0].dstX, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].dstY, 0.0f);
    EXPECT_FLOAT_EQ(quads[0].dstW, 1024.0f);
    EXPECT_FLOAT_EQ(quads[0].dstH, 768.0f);
    EXPECT_EQ(quads[0].src.left, c.row.x);
    EXPECT_EQ(quads[0].src.bottom, c.row.height);
  }
  // An empty row draws nothing rather than scaling by infinity.
  g_GuiLayout[1] = {0, 0, 0, 0};
  rec_.Clear();
  menu.OnFrameRender(0.0f);
  EXPECT_TRUE(rec_.OfKind(DrawRecord::kSprite).empty());
  draw::LoseFontsAndReleaseSpriteAndLine();
}

TEST_F(Menus, TheMainMenuHasItsButtonsFromTheLayoutAndTheVersionLine) {
  testutil::LogCapture log;
  g_CurrentMenu = new cMainMenu();
  cMenu* menu = g_CurrentMenu;
  EXPECT_EQ(log.Count(L"----- Main Menu -----"), 1);
  for (int id : {71, 72, 73, 74}) {
    CDXUTControl* b = menu->dialog.FindControlOfType(id, kControlButton);
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(b->x, g_GuiLayout[id].x);
    EXPECT_EQ(b->width, g_GuiLayout[id].width);
    EXPECT_NE(b->Hint(), nullptr);
  }
  auto* version = static_cast<CDXUTStatic*>(menu->dialog.FindControlOfType(7001, kControlStatic));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->GetLabel(), L"Corvanel v1.14");
  EXPECT_EQ(version->y, 768 - 30);
  EXPECT_TRUE(menu->dialog.IsShown());
  // Start opens the scenario list in place of this menu.
  menu->dialog.RaiseEvent(GuiEventButtonClicked, true, menu->dialog.FindControl(71), false);
  DeletePendingScreens();
  EXPECT_NE(g_CurrentMenu.load(), menu);
  EXPECT_EQ(log.Count(L"----- SinglePlayer Menu -----"), 1);
}

class Owner : public cDialog {
public:
  Owner() : cDialog(-5) {}
  // Every control id the dialog sends to its owner is recorded in order, so a test can check
  // exactly one answer arrived.
  void OnGuiEvent(UINT, int controlId, CDXUTControl*) override { answers.push_back(controlId); }
  std::vector<int> answers;
};

TEST_F(Menus, TheQuestionAnswersItsOwnerAndClosesOnEnterOrEsc) {
  struct Case {
    UINT key;
    bool answer;
    int id;
  };
  for (const Case& c : {Case{VK_RETURN, true, 705}, Case{VK_ESCAPE, false, 706}}) {
    Owner owner;
    auto* q = new cDialogPotwierdzenia(L"Title", L"Sure?", L"Yes", L"yes", L"No", L"no");
    q->owner = &owner;
    // The global starts at the opposite answer, so the check proves the key wrote it. Enter must
    // give true and id 705 to the owner; Esc must give false and id 706.
    g_DialogAnswer = !c.answer;
    PushDialog(q);
    q->OnKeyboard(c.key, true, false);
    DeletePendingScreens();
    EXPECT_EQ(g_DialogAnswer, c.answer);
    EXPECT_EQ(owner.answers, std::vector<int>{c.id});
    // Dialog 701 must no longer be on the stack once the key has closed the box.
    EXPECT_EQ(FindStackedDialogById(701), nullptr);
  }
  // Without an owner the answer is still kept.
  auto* q = new cDialogPotwierdzenia(L"Title", L"Sure?", L"Yes", L"yes", L"No", L"no");
  PushDialog(q);
  q->OnKeyboard(VK_RETURN, true, false);
  DeletePendingScreens();
  EXPECT_TRUE(g_DialogAnswer);
}

TEST_F(Menus, TheInformationBoxWidensForItsTitleAndGrowsDownForItsBody) {
  g_GuiFonts[1].font = Font::Create(&device_, L"DejaVu Sans", 14, 400, 0);
  ASSERT_NE(g_GuiFonts[1].font, nullptr);
  // The layout entries are set by hand so the expected frame follows from these numbers and the
  // font alone.
  g_GuiLayout[684] = {312, 250, 400, 0};
  g_GuiLayout[685] = {10, 10, 10, 30};
  g_GuiLayout[687] = {20, 10, 20, 15};
  g_GuiLayout[688] = {452, 10, 120, 36};

  cDialogTekstowy small(L"One line.", L"Note", 684, 0, 0, 0, 0, -1);
  EXPECT_EQ(small.frameRect.x, 312);
  EXPECT_EQ(small.frameRect.width, 400);
  const int oneLine = small.bodyRect.height;
  EXPECT_GT(oneLine, 0);
  // The height is the measured one-line body plus the fixed numbers set above; a 17-pixel line
  // would give 36 + 10 + 17 + 15 + 10 + 10 + 30 = 128.
  EXPECT_EQ(small.frameRect.height, 36 + 10 + oneLine + 15 + 10 + 10 + 30);

  const std::wstring longTitle(80, L'W');
  std::wstring longBody;
  for (int i = 0; i < 60; ++i) longBody += L"word ";
  cDialogTekstowy wide(longBody.c_str(), longTitle.c_str(), 684, 0, 0, 0, 0, -1);
  // Grown equally to both sides around the same centre.
  EXPECT_GT(wide.frameRect.width, 400);
  // The centre stays at 312 + 200 = 512, half of the 400 width from entry 684.
  EXPECT_EQ(wide.frameRect.x + wide.frameRect.width / 2, 312 + 200);
  EXPECT_EQ(wide.bodyRect.width, wide.frameRect.width - 40);
  // The body wraps: taller, never wider than its frame.
  EXPECT_GT(wide.bodyRect.height, oneLine);
  auto* ok = wide.dialog.FindControlOfType(688, kControlButton);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->x, 452);
  // The OK button keeps x 452 from entry 688 and sits 15 below the wrapped body's bottom.
  EXPECT_EQ(ok->y, wide.bodyRect.y + wide.bodyRect.height + 15);
  // The font is reset so no later test draws with it.
  g_GuiFonts[1].font.reset();
}

TEST_F(Menus, TheTextInputHandsItsOwnerAtMost99CharactersAndCancelKeepsTheOldText) {
  Owner owner;
  auto* input = new cDialogPobraniaTekstu(L"Rename", L"New name:", L"old");
  input->owner = &owner;
  // Creating the input already puts its initial text into the shared entered-text global.
  EXPECT_EQ(g_DialogEnteredText, L"old");
  PushDialog(input);
  auto* edit = static_cast<CDXUTEditBox*>(input->dialog.FindControlOfType(698, kControlEditBox));
  ASSERT_NE(edit, nullptr);
  edit->SetContents(std::wstring(150, L'x').c_str());
  // 150 typed characters must reach the owner as 99, with Enter reporting 699.
  input->OnKeyboard(VK_RETURN, true, false);
  DeletePendingScreens();
  EXPECT_EQ(g_DialogEnteredText, std::wstring(99, L'x'));
  EXPECT_EQ(owner.answers, std::vector<int>{699});

  auto* again = new cDialogPobraniaTekstu(L"Rename", L"New name:", L"kept");
  again->owner = &owner;
  PushDialog(again);
  static_cast<CDXUTEditBox*>(again->dialog.FindControlOfType(698, kControlEditBox))->SetContents(L"typed");
  // Esc must put back "kept" rather than "typed" and report 700 to the owner.
  again->OnKeyboard(VK_ESCAPE, true, false);
  DeletePendingScreens();
  EXPECT_EQ(g_DialogEnteredText, L"kept");
  EXPECT_EQ(owner.answers, (std::vector<int>{699, 700}));
  EXPECT_EQ(FindStackedDialogById(694), nullptr);
}

TEST_F(Menus, ThePickListDeliversTheSelectedUnitsOnlyOnOk) {
  // Three distinct pointer values let the delivered list be compared by identity and order.
  auto* a = reinterpret_cast<cJednostkaLadowa*>(0x1000);
  auto* b = reinterpret_cast<cJednostkaLadowa*>(0x2000);
  auto* c = reinterpret_cast<cJednostkaLadowa*>(0x3000);
  struct Case {
    bool multi;
    std::vector<int> select;
    UINT key;
    std::vector<cJednostkaLadowa*> picked;
  };
  const Case cases[] = {
      {false, {1}, VK_RETURN, {b}},
      {false, {}, VK_RETURN, {}},       // nothing selected: nothing picked
      {false, {1}, VK_ESCAPE, {}},      // cancel empties the pick
      {true, {0, 2}, VK_RETURN, {a, c}},  // row order
  };
  for (const Case& k : cases) {
    Owner owner;
    auto* pick = new cDialogPobraniaListy(L"Units", L"Pick:");
    pick->owner = &owner;
    pick->AddUnitRow(L"First", a);
    pick->AddUnitRow(L"Second", b);
    pick->AddUnitRow(L"Third", c);
    auto* list = static_cast<CDXUTListBox*>(pick->dialog.FindControlOfType(726, kControlListBox));
    ASSERT_NE(list, nullptr);
    // Multi-selection rows are marked directly on the list; single selection goes through
    // SelectRow.
    if (k.multi) list->style |= CDXUTListBox::kStyleMultiSelection;
    for (int row : k.select) {
      if (k.multi) list->RowAt(row)->rowSelected = true;
      else list->SelectRow(row, false);
    }
    // The global starts holding a, so the empty results prove it was cleared.
    g_DialogPickedUnits = {a};
    PushDialog(pick);
    pick->OnKeyboard(k.key, true, false);
    DeletePendingScreens();
    EXPECT_EQ(g_DialogPickedUnits, k.picked);
    // Enter reports 727 and Esc reports 728, whatever was picked.
    EXPECT_EQ(owner.answers, std::vector<int>{k.key == VK_RETURN ? 727 : 728});
  }
  g_DialogPickedUnits.clear();
}

// Settings.ini gets the zoom the map is at now, not the one read at start-up.
TEST_F(Menus, ConfirmingTheEndOfTurnSavesDontAskAndEndsTheTurn) {
  // The settings store must exist so the confirmation can write Settings.ini.
  SettingsStore().Create(L"Settings.ini");
  g_Settings.skipEndTurnConfirmation = false;
  const float oldTarget = g_MapTargetScale;
  g_Settings.mapZoom = 1.0f;
  // The start-up zoom is 1.0 but the target scale is 0.55, so a written 55 proves the current
  // scale times 100 was saved.
  g_MapTargetScale = 0.55f;
  auto* no = new cDialogPotwKoncaTury();
  PushDialog(no);
  // Esc closes the box without setting the don't-ask flag.
  no->OnKeyboard(VK_ESCAPE, true, false);
  DeletePendingScreens();
  EXPECT_EQ(FindStackedDialogById(701), nullptr);

  auto* yes = new cDialogPotwKoncaTury();
  PushDialog(yes);
  auto* dontAsk = static_cast<CDXUTCheckBox*>(yes->dialog.FindControlOfType(707, kControlCheckBox));
  ASSERT_NE(dontAsk, nullptr);
  EXPECT_FALSE(dontAsk->GetChecked());
  // The box starts unchecked; ticking it and pressing Enter must set the flag and write
  // ConfirmEndTurn as false.
  dontAsk->ApplyChecked(true, false, false);
  yes->OnKeyboard(VK_RETURN, true, false);
  DeletePendingScreens();
  EXPECT_TRUE(g_Settings.skipEndTurnConfirmation);
  EXPECT_EQ(FindStackedDialogById(701), nullptr);
  cIniFile written;
  ASSERT_TRUE(written.Load(L"Settings.ini"));
  EXPECT_FALSE(written.GetBool("InterfaceSettings/ConfirmEndTurn", true));
  EXPECT_EQ(written.GetInt("MapDisplay/Zoom", -1), 55);
  // The global flag and scale are put back for later tests.
  g_Settings.skipEndTurnConfirmation = false;
  g_MapTargetScale = oldTarget;
}

}  // namespace
