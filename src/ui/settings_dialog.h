// The preferences dialog: the one place where the player changes what
// Settings.ini keeps. Every change acts at once and goes into the settings
// store; OK writes the file and leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl_framework.h"
#include "ui/game_dialog.h"

// One screen size the dialog offers: a size with a layout file that the game
// opens at on this display.
struct sResolution {
  int index = 0;
  int width = 0;
  int height = 0;
  int unused = 0;
};

struct sBorderColour {
  uint32_t argb;
  const wchar_t* name;
};

// "Default" first, then the named colours in alphabetical order, ignoring case.
const std::vector<sBorderColour>& BorderColours();

// F1 in the player's turn: the dialog on top of the stack, unless it is open already.
void OpenPreferencesDialog();

class cDialogUstawien : public cDialog {
public:
  static constexpr int kId = 82;

  cDialogUstawien();
  void OnGuiEvent(UINT event, int controlId, CDXUTControl* control) override;
  // Enter and Esc leave as OK does: every change has taken effect already.
  void OnKeyboard(UINT key, bool keyDown, bool altDown) override;

  // The sizes with a layout file "data\GUI_<w>x<h>.csv" that the game opens
  // at on this display in a window or full screen (the start's own rule),
  // ascending by width and then height, numbered from 0.
  static std::vector<sResolution> DetectResolutions(const fw::DisplayFacts& display, bool windowed);
  // The resolutions the last dialog built offers.
  static const std::vector<sResolution>& Resolutions();
  // The value label of delay row `index` for `ms` milliseconds.
  static std::wstring DelayLabel(int index, float ms);
  // The fog-of-war value label.
  static std::wstring VisibilityLabel(int range);

private:
  void WriteDelayLabels();
  void WriteVisibilityLabel();
  void WriteVolumeLabels();
  void WriteSeaBattleLabel();
  // The border previews show the map skin's "others" sheet in the border colour.
  void RefreshBorderPreviews();
  void OnUnitsSkinChosen();
  void OnMapSkinChosen();
  void OnDelayChanged(int index, int seconds);
  void OnVolumeChanged();
  void OnOk();
  // The list's item `index` into the settings store; false for no item.
  bool StoreResolution(int index);
  // Fills the resolution list for a window or full screen, showing the size
  // the next start opens at for the saved one.
  void FillResolutions(bool windowed);

  // The resolution the list shows without the player's pick (its index).
  int shownResolution_ = -1;
  // The display as the dialog opened: the list is judged against it.
  fw::DisplayFacts display_;
};
