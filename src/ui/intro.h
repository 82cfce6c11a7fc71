// The intro: the three movies, then the two logo screens, then the main menu.
#pragma once

// Plays the intro movies (blocking) and installs the intro's callbacks.
void StartIntro();
