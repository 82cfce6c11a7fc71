// The layout editor's write-back into the layout table: a moved control
// stores its new rectangle, and a group's head carries its members along.
#pragma once

class CDXUTDialog;

// False refuses the move, which the caller then undoes.
bool SetGuiLayoutRect(CDXUTDialog* dialog, int id, int left, int top, int right, int bottom, int dx, int dy);

// The side panels' toggles (350, 400, 450, 600) carry their whole panel; the
// screens that own the panels move them. Without a mover only the row moves.
using PanelLayoutMover = void (*)(int toggleId, int dx, int dy);
void SetPanelLayoutMover(PanelLayoutMover mover);
