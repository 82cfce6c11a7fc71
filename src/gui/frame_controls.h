// The frame (a nine-piece border and background in one of three styles) and
// the tab frame (a row of tabs over a framed area, each tab showing its own
// range of control ids).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/control.h"

class CDXUTFrame : public CDXUTControl {
public:
  explicit CDXUTFrame(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  void RecalculateRects() override;

  // Centre, top-left, top, top-right, left, right, bottom-left, bottom, bottom-right.
  RECT renderRects[9]{};
};

struct sTabPage {
  std::wstring caption;  // at most 255 characters
  int captionWidth = 0;  // pixels, measured once
  int value = 0;         // the owner's
  int firstId = 0, lastId = 0;  // inclusive range of the ids the tab shows
};

class CDXUTTabFrame : public CDXUTControl {
public:
  explicit CDXUTTabFrame(CDXUTDialog* owner);
  void Draw(Device* device, float elapsedSeconds) override;
  bool HandleMouseMessage(UINT msg, int px, int py, WPARAM wParam, LPARAM lParam) override;
  void RecalculateRects() override;

  // The new tab's controls are hidden and tab 0's shown.
  HRESULT AddTab(const wchar_t* caption, int value, int firstId, int lastId);
  // The tab event goes to the callback whatever the program-event flag.
  void SelectTab(int index, bool notify);
  int GetActiveTab() const { return activeTab; }
  void RemoveAllTabs();
  int GetTabCount() const { return static_cast<int>(tabs.size()); }
  sTabPage* GetTab(int i) { return i >= 0 && i < GetTabCount() ? tabs[static_cast<size_t>(i)].get() : nullptr; }

  RECT stripRect{};
  int captionPadding = 5;
  int activeTab = -1;
  bool tabPressed = false;
  std::vector<std::unique_ptr<sTabPage>> tabs;

private:
  void ShowTabControls(int tab, bool show);
};
