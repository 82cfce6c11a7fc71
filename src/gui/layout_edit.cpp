/*
 * Records controls' rectangles in g_GuiLayout as position and size. Four ids are first checked
 * against the screen resolution and handed to an installed mover; other stored ids that head a
 * group move the group's members by the same offset.
 */
#include "gui/layout_edit.h"

#include <atomic>
#include <cstdint>

#include "gui/control.h"
#include "gui/dxut_dialog.h"
#include "shell/gui_layout.h"
#include "shell/settings.h"
#include "shell/table_io.h"

namespace {

std::atomic<PanelLayoutMover> g_panelMover{nullptr};

struct sLayoutGroup {
  int id, first, last;
};
constexpr sLayoutGroup kLayoutGroups[] = {
    {82, 83, 171},   {252, 253, 258}, {480, 481, 505}, {550, 551, 578}, {630, 631, 640},
    {667, 668, 673}, {675, 676, 677}, {678, 679, 680}, {681, 682, 683}, {684, 685, 688},
    {689, 690, 693}, {694, 695, 700}, {930, 931, 938}, {960, 961, 968}, {701, 702, 707},
    {708, 709, 714}, {715, 716, 721}, {722, 723, 728}, {730, 731, 733}, {740, 741, 757},
    {790, 791, 800}, {810, 811, 826}, {840, 841, 852}, {860, 861, 871}, {880, 881, 894},
    {900, 901, 919}, {940, 941, 956}, {1010, 1011, 1025},
};

void StoreRect(int id, int left, int top, int right, int bottom) {
  // Size is computed in 64 bits and clamped, so spans beyond int range cannot overflow.
  g_GuiLayout[id] = {left, top, tables::ClampToInt(int64_t{right} - left), tables::ClampToInt(int64_t{bottom} - top)};
}

}  // namespace

void SetPanelLayoutMover(PanelLayoutMover mover) { g_panelMover.store(mover); }

bool SetGuiLayoutRect(CDXUTDialog* dialog, int id, int left, int top, int right, int bottom, int dx, int dy) {
  if (id == 350 || id == 400 || id == 450 || id == 600) {
    // Refusal makes MoveBy put the control back.
    if (left < 0 || top < 0 || right > g_Settings.resolutionX || bottom > g_Settings.resolutionY) return false;
    StoreRect(id, left, top, right, bottom);
    if (PanelLayoutMover mover = g_panelMover.load()) mover(id, dx, dy);
    return true;
  }
  // Ids outside the table, and 780, are accepted without being stored.
  if (id < 1 || id >= kGuiLayoutCount || id == 780) return true;
  StoreRect(id, left, top, right, bottom);
  if (!dialog) return true;
  for (const sLayoutGroup& g : kLayoutGroups) {
    if (g.id != id) continue;
    // Each member's MoveBy stores its own rectangle; a member that refuses stays where it was.
    for (int member = g.first; member <= g.last; ++member) {
      if (CDXUTControl* c = dialog->FindControl(member)) c->MoveBy(dx, dy);
    }
    break;
  }
  return true;
}
