// The screens of the player's orders: the panels, the dialog stack and the
// input state.
#pragma once

// Puts the screens in force; the game screens' hooks do it at start-up.
void InstallControllerScreens();
