#include "shell/settings.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "shell/console_log.h"
#include "shell/ini_file.h"
#include "shell/screen_fit.h"
#include "shell/text_base.h"

namespace {
constexpr wchar_t kSettingsFile[] = L"Settings.ini";
}

const sDelaySetting g_DelaySettings[kDelayCount] = {
    {"Delay/ControlHint", "delay_control_hint", 157},
    {"Delay/AICombatResult", "delay_ai_combat_result", 160},
    {"Delay/HumanCombatResult", "delay_human_combat_result", 163},
    {"Delay/HumanDeployAfter", "delay_human_deploy_after", 166},
    {"Delay/HumanReconAfter", "delay_human_recon_after", 169},
    {"Delay/AIMoveBefore", "delay_ai_move_before", 116},
    {"Delay/AIMoveBetween", "delay_ai_move_between", 119},
    {"Delay/AIMoveAfter", "delay_ai_move_after", 122},
    {"Delay/AICombatBefore", "delay_ai_combat_before", 125},
    {"Delay/AICombatAfter", "delay_ai_combat_after", 128},
    {"Delay/AIDeployBefore", "delay_ai_deploy_before", 131},
    {"Delay/AIDeployAfter", "delay_ai_deploy_after", 134},
    {"Delay/AIReplacementBefore", "delay_ai_replacement_before", 137},
    {"Delay/AIReplacementAfter", "delay_ai_replacement_after", 140},
    {"Delay/HumanMoveBetween", "delay_human_move_between", 143},
};

float g_DelayValues[kDelayCount] = {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000,
                                    1000, 1000, 1000, 1000, 1000, 1000, 1000};
sSettings g_Settings;
float g_MapScale = 1.0f;
float g_MapTargetScale = 1.0f;
float g_MapZoomFraction = 0.0f;

cIniFile& SettingsStore() {
  static cIniFile store;
  return store;
}

void LoadSettings() {
  LogLine(L"Loading settings...");
  cIniFile& ini = SettingsStore();
  bool present = false;
  files::ResolvePath("Settings.ini", &present);
  if (!ini.Load(kSettingsFile) && !present) {
    // A first run: play on the defaults and let the first save create the file.
    // A file that is there but unreadable, or a folder of its name, is never
    // written over.
    ini.Create(kSettingsFile);
  }
  sSettings& s = g_Settings;

  s.resolutionX = ini.GetInt("Main/ResolutionX", kDefaultScreenSize.width);
  s.resolutionY = ini.GetInt("Main/ResolutionY", kDefaultScreenSize.height);
  s.windowed = !ini.GetBool("Main/Fullscreen", false);
  TextBase().SetLanguageCode(L"ENG");
  // Divided as an unsigned number: a negative limit gives no sleep at all.
  unsigned fps = static_cast<unsigned>(ini.GetInt("Main/FPSLimit", 0));
  s.frameIntervalMs = fps == 0 ? 0 : 1000u / fps;

  s.showUnit = ini.GetBool("UnitsDisplay/ShowUnit", true);
  s.showUnitName = ini.GetBool("UnitsDisplay/ShowName", true);
  s.unitsSkin = ini.GetString("UnitsDisplay/Skin", L"Counters");
  s.dynamicAppearance = ini.GetBool("UnitsDisplay/DynamicAppearance", true);

  s.mapSkin = ini.GetString("MapDisplay/Skin", L"Normal");
  s.mapZoom = static_cast<float>(ini.GetInt("MapDisplay/Zoom", 100)) / 100.0f;
  s.showGrid = ini.GetBool("MapDisplay/ShowGrid", true);
  s.showCityName = ini.GetBool("MapDisplay/ShowCityName", true);
  s.showAPLeft = ini.GetBool("MapDisplay/ShowAPLeft", true);
  s.showWeather = ini.GetBool("MapDisplay/ShowWeather", true);
  s.showSeaZoneName = ini.GetBool("MapDisplay/ShowSeaZoneName", true);
  s.ownershipMode = ini.GetInt("MapDisplay/OwnershipMode", 0);
  s.mapDisplayMode = std::clamp(ini.GetInt("MapDisplay/Mode", 0), 0, 2);

  s.borderMode = ini.GetInt("Border/Mode", 0);
  s.showSeaZonesBorders = ini.GetBool("Border/ShowSeaZonesBorders", true);
  // Not clamped: a value above 255 spills into the next byte.
  unsigned a = static_cast<unsigned>(ini.GetInt("Border/ColorA", 255));
  unsigned r = static_cast<unsigned>(ini.GetInt("Border/ColorR", 255));
  unsigned g = static_cast<unsigned>(ini.GetInt("Border/ColorG", 255));
  unsigned b = static_cast<unsigned>(ini.GetInt("Border/ColorB", 255));
  s.borderColor = (a << 24) + (r << 16) + (g << 8) + b;

  s.fogOfWar = ini.GetInt("Gameplay/FogOfWar", 0);
  s.showAlliesActions = ini.GetBool("Gameplay/ShowAlliesActions", true);
  s.minimapOwnershipMode = ini.GetInt("MinimapDisplay/OwnershipMode", 0);
  s.skipEndTurnConfirmation = !ini.GetBool("InterfaceSettings/ConfirmEndTurn", true);
  s.seaBattleTimeout = ini.GetInt("InterfaceSettings/SeaBattleTimeout", 2);
  s.musicVolume = static_cast<float>(ini.GetInt("Audio/MusicVolume", 100)) / 100.0f;
  s.sfxVolume = static_cast<float>(ini.GetInt("Audio/SFXVolume", 100)) / 100.0f;

  for (int i = 0; i < kDelayCount; ++i)
    g_DelayValues[i] = static_cast<float>(ini.GetInt(g_DelaySettings[i].key, 1000));
}

void SaveZoomSetting() {
  cIniFile& ini = SettingsStore();
  // The zoom the view rests at or is easing to: right after a load the view
  // shows the whole map for a moment, which is no zoom the player chose.
  // Rounded to nearest: rounding up would turn 0.3 x 100 = 30.0000019 into 31.
  ini.SetInt("MapDisplay/Zoom", static_cast<int>(std::lround(g_MapTargetScale * 100.0f)));
  ini.Save();
}
