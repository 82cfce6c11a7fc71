#include "ui/intro.h"

// The movies, the logo screens and the main menu that follows them come with
// the intro screens themselves.
void StartIntro() {}
