#include "shell/settings.h"

// Placeholder until the settings reader lands: the defaults apply.
const sDelaySetting g_DelaySettings[kDelayCount] = {};
float g_DelayValues[kDelayCount] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                    1000, 1000, 1000, 1000, 1000, 1000, 1000};
sSettings g_Settings;
void LoadSettings() {}
void SaveZoomSetting() {}
