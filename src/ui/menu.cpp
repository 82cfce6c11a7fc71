/*
 * The base of every full-screen menu. Its constructor disposes of the current menu, clears the
 * pointer and the cursor's tooltips, hides the dialog and points the frame-move, GUI, mouse and
 * keyboard callbacks at the routers that serve whichever menu is current. Render goes to the
 * shell's RenderFrame. The default handlers do nothing, so a menu overrides only what it uses.
 */
#include "ui/menu.h"

#include "platform/gfx_sprite.h"
#include "shell/console_log.h"
#include "shell/cursor.h"
#include "shell/draw_objects.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/game_dialog.h"
#include "ui/input_routing.h"

cMenu::cMenu() {
  if (cMenu* old = g_CurrentMenu.load()) {
    LogLine(L"-- Deleting old menu");
    // A menu replaced from its own handler goes once the handler is done.
    DeleteScreen(old);
  }
  // Cleared so that no router reaches the old menu while the new one is being built.
  g_CurrentMenu = nullptr;
  // A sea zone's box, too: the new screen covers the map it described.
  g_Cursor.SetTooltipText(nullptr);
  g_Cursor.SetTooltipFromSeaNode(nullptr);
  dialog.SetVisible(false);
  LogLine(L"-- Setting callbacks");
  SetFrameMoveCallback(&RouteFrameMoveToMenu);
  dialog.SetCallback(&RouteGuiEventToMenu);
  SetMouseCallback(&RouteMouseToMenu, true);
  SetKeyboardCallback(&RouteKeyboardToMenu);
  SetFrameRenderCallback(&RenderFrame);
}

cMenu::~cMenu() = default;

void cMenu::OnGuiEvent(UINT, int, CDXUTControl*) {}
void cMenu::OnKeyboard(UINT, bool, bool) {}
void cMenu::OnMouse(bool, bool, bool, bool, bool, int, int, int) {}
void cMenu::OnFrameMove(Device*, double, float) {}
void cMenu::OnFrameRender(float) {}

void cMenu::LoadWallpaper(int slot, const wchar_t* file) {
  g_TextureSlots[slot].Release();
  g_TextureSlots[slot].Load(file, 1, 1);
}

// Maps layout row 1 onto the whole screen. For example, a row of 0,0 to 800,600 at 1024x768 scales
// by 1.28 on each axis.
void cMenu::DrawWallpaper(int slot) {
  Texture* texture = g_TextureSlots[slot].texture();
  Sprite* sprite = draw::SharedSprite();
  const sGuiLayoutEntry& row = g_GuiLayout[1];  // left, top, right, bottom
  // An empty or inverted row would scale by infinity: the screen keeps its clear colour.
  if (!texture || !sprite || row.width <= row.x || row.height <= row.y) return;
  sprite->Begin(0);
  sprite->SetTransform(Matrix::Scaling(static_cast<float>(g_Settings.resolutionX) / static_cast<float>(row.width - row.x),
                                       static_cast<float>(g_Settings.resolutionY) / static_cast<float>(row.height - row.y)));
  RECT source{row.x, row.y, row.width, row.height};
  sprite->Draw(texture, &source, nullptr, nullptr, 0xFFFFFFFFu);
  // Identity again, so later sprite draws are not scaled.
  sprite->SetTransform(Matrix::Identity());
  sprite->End();
}

void cMenu::AddVersionLine(int id) {
  // 30 pixels in from the left, in a 30-pixel band at the bottom.
  dialog.AddStaticAt(id, ProductTitle().c_str(), 30, g_Settings.resolutionY - 30, 1024, 30);
}

// True when a visible top dialog took the key, so the caller stops; false when there is none or it
// is hidden.
bool cMenu::PassKeyToTopDialog(UINT key, bool keyDown, bool altDown) {
  cDialog* top = TopDialog;
  if (!top || !top->dialog.GetVisible()) return false;
  top->OnKeyboard(key, keyDown, altDown);
  return true;
}
