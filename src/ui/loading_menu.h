// The loading screen: a progress bar over its wallpaper while the loader
// builds the game on the main thread, one frame drawn per progress step.
#pragma once

#include "ui/menu.h"

class cLoadingMenu : public cMenu {
public:
  explicit cLoadingMenu(int loadMode);
  // Sets the bar, logs the value and presents one frame at once.
  void SetProgress(int percent);
  // The game is loaded (state 1): starts the worker once and moves on to the
  // scenario settings. Called under the game lock.
  void FinishLoading();
  void OnFrameRender(float elapsed) override;

  int loadMode;

  // How one frame is presented while the loop is blocked; tests count them.
  using PresentFn = void (*)();
  static PresentFn presentFrame;

private:
  bool finished_ = false;
};

// The loader's reports, for whichever loading screen is current; nothing
// happens when none is.
void ReportLoadingProgress(int percent);
void ReportLoadingFinished();
