// The 28 sound effects of data/sound.
#pragma once

// Loads every effect; a missing file is logged and that effect stays silent.
// Ends the process when the sound device cannot be opened.
void LoadSoundEffects();
