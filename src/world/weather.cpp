#include "shell/helpers.h"
#include "world/map.h"

// The draw order (column by column, one or two draws per rolled hex) makes
// the same generator state give the same weather map.
void cMap::RollWeather(int month) {
  if (month < 0 || month > 11) return;
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      sHex& hex = hexes[x + y * width];
      if (!hex.IsLand() || !hex.weatherChanges) continue;
      if (RandomInt(1, 100) <= hex.snowChance[month]) {
        hex.weather = WEATHER_SNOW;
      } else {
        hex.weather = RandomInt(1, 100) <= hex.mudChance[month] ? WEATHER_MUD : WEATHER_GOOD;
      }
    }
  }
}
