// The intro's logo screens, driven by the frame loop after the movies.
#pragma once

#include <cstdint>

// One frame of the logo sequence at `now` (milliseconds).
void IntroLogoStep(uint32_t now);
// A key or the left button: cuts the current logo short.
void IntroSkip(uint32_t now);
// 0 not started, 1 first logo, 2 second logo, 3 finished.
int IntroLogoState();
// The ARGB colour the logo is drawn with.
uint32_t IntroLogoColor();

// The first menu after the intro.
void CreateMainMenu();
// The main menu's Start button, whose layout row a press at the logos' end is read against.
constexpr int kMainMenuStartId = 71;
