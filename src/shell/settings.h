// The settings: Settings.ini in the working folder, read once at start-up
// into the settings store and into plain values that their users read.
#pragma once

#include <string>

class cIniFile;

// One row of the delay table: the Settings.ini key, the text key of its
// caption and the control id of its field in the settings dialog.
struct sDelaySetting {
  const char* key;
  const char* textKey;
  int controlId;
};

constexpr int kDelayCount = 15;
enum eDelay {
  DELAY_CONTROL_HINT = 0,
  DELAY_AI_COMBAT_RESULT,
  DELAY_HUMAN_COMBAT_RESULT,
  DELAY_HUMAN_DEPLOY_AFTER,
  DELAY_HUMAN_RECON_AFTER,
  DELAY_AI_MOVE_BEFORE,
  DELAY_AI_MOVE_BETWEEN,
  DELAY_AI_MOVE_AFTER,
  DELAY_AI_COMBAT_BEFORE,
  DELAY_AI_COMBAT_AFTER,
  DELAY_AI_DEPLOY_BEFORE,
  DELAY_AI_DEPLOY_AFTER,
  DELAY_AI_REPLACEMENT_BEFORE,
  DELAY_AI_REPLACEMENT_AFTER,
  DELAY_HUMAN_MOVE_BETWEEN,
};

extern const sDelaySetting g_DelaySettings[kDelayCount];
// Milliseconds, in the order of the table.
extern float g_DelayValues[kDelayCount];

// The values read from Settings.ini (the defaults until LoadSettings runs).
struct sSettings {
  int resolutionX = 1024;
  int resolutionY = 768;
  bool windowed = true;
  unsigned frameIntervalMs = 0;  // 1000 / Main/FPSLimit, 0 for no limit
  bool showUnit = true;
  bool showUnitName = true;
  std::wstring unitsSkin = L"Counters";
  bool dynamicAppearance = true;
  std::wstring mapSkin = L"Normal";
  float mapZoom = 1.0f;  // as loaded; the map's zoom now is g_MapTargetScale
  bool showGrid = true;
  bool showCityName = true;
  bool showAPLeft = true;
  bool showWeather = true;
  bool showSeaZoneName = true;
  int ownershipMode = 0;
  int mapDisplayMode = 0;
  int borderMode = 0;
  bool showSeaZonesBorders = true;
  unsigned borderColor = 0xFFFFFFFFu;  // ARGB
  int fogOfWar = 0;
  bool showAlliesActions = true;
  int minimapOwnershipMode = 0;
  bool skipEndTurnConfirmation = false;  // the inverse of ConfirmEndTurn
  int seaBattleTimeout = 2;
  float musicVolume = 1.0f;  // 0..1
  float sfxVolume = 1.0f;    // 0..1
};

extern sSettings g_Settings;

// The process-wide settings store (Settings.ini).
cIniFile& SettingsStore();

// Reads Settings.ini into the store and the values above.
void LoadSettings();
// Stores the map's zoom now in the settings store and writes Settings.ini.
void SaveZoomSetting();

// The map view's zoom, one for the run: the scale drawn now, the scale it
// eases toward (the zoom the player chose, which the settings keep), and the
// zoom fraction (0 shows the map at scale 1, 1 fits the whole map width on
// the screen). The map's view owns them; they live here so the settings can
// store the zoom whenever they are written.
extern float g_MapScale;
extern float g_MapTargetScale;
extern float g_MapZoomFraction;
