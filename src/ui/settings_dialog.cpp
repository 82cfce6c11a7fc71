#include "ui/settings_dialog.h"

#include "shell/input_routing.h"

// Its controls come with the dialog itself.
cDialogUstawien::cDialogUstawien() : cDialog(kId) { dialog.SetCallback(&RouteGuiEventToTopDialog); }
