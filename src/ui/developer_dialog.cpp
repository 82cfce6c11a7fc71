#include "ui/developer_dialog.h"

#include "shell/input_routing.h"

// Its controls come with the dialog itself.
cDialogCheatow::cDialogCheatow() : cDialog(kId) { dialog.SetCallback(&RouteGuiEventToTopDialog); }
