/*
 * Builds the preferences screen. The constructor loads the wallpaper and, when no game is running,
 * the map skin's sheet. It then adds the styled title and pushes the settings dialog onto the
 * dialog stack. Each frame draws the wallpaper first and then the menu's own dialog over it.
 */
#include "ui/preferences_menu.h"

#include <new>
#include <string>

#include "gui/simple_controls.h"
#include "platform/files.h"
#include "shell/settings.h"
#include "shell/text_base.h"
#include "shell/texture_slot.h"
#include "ui/app_shell.h"
#include "ui/dialog_stack.h"
#include "ui/settings_dialog.h"
#include "world/skins.h"

namespace {
constexpr int kTitle = 80;
}

cSettingsMenu::cSettingsMenu() {
  LoadWallpaper(kPreferencesWallpaperSlot, L"data\\gfx\\wallpaper_preferences.png");
  // The border preview needs the map skin's sheet, which a game would hold already.
  if (!g_Game && files::IsSafeComponent(g_Settings.mapSkin)) {
    const std::wstring others = L"data\\gfx\\[MapSkin]" + g_Settings.mapSkin + L"\\others.png";
    // The slot is released before the new sheet is loaded into it.
    g_TextureSlots[kMapSkinOthersSlot].Release();
    g_TextureSlots[kMapSkinOthersSlot].Load(others.c_str(), 1, 1);
  }
  CDXUTStatic* title = nullptr;
  if (SUCCEEDED(dialog.AddStaticFromLayout(kTitle, TextBase().GetText("pref_title"), &title)) && title) {
    title->elementVariant = 2;
    title->labelFormat = 5;
  }
  PushDialog(new (std::nothrow) cDialogUstawien(), 0);
  dialog.SetVisible(true);
}

void cSettingsMenu::OnFrameRender(float elapsed) {
  DrawWallpaper(kPreferencesWallpaperSlot);
  dialog.Draw(elapsed);
}
