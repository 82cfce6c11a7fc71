// The commander's bonus by distance from his unit.
#include "world/commander.h"

#include "world/country.h"
#include "world/game.h"
#include "world/rules_constants.h"

float cCommander::GetBonus(int d) const {
  static const sRulesConstants kEmpty{};
  const cCountry* owner = g_Game ? g_Game->GetCountry(country) : nullptr;
  const sRulesConstants& c = owner ? owner->rules : (g_Game ? g_Game->rules : kEmpty);
  const float a = static_cast<float>(static_cast<double>(c.Int(84)) * skill / 100.0);
  const float b = static_cast<float>(static_cast<double>(c.Int(130, 2)) * experience / 100.0);
  const float sum = a + b;
  if (d == 0) return sum + 1.0f;
  // Beyond the range the sum stands undiminished: callers only meet it when
  // a unit moved away after its commander in range was chosen.
  if (d > c.Int(127, 1)) return sum;
  return static_cast<float>(c.Int(127, 2) * 0.01 / d * sum);
}
