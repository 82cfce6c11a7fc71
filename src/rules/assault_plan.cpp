#include "rules/assault_plan.h"

#include "shell/console_log.h"
#include "units/unit.h"

void sAssaultPlan::RemoveAttacker(const cUnit* unit) {
  for (cUnit*& a : attackers) {
    if (a == unit) {
      a = nullptr;
      return;
    }
  }
}

bool sAssaultPlan::IsAttacker(const cUnit* unit) const {
  if (!unit) return false;
  for (const cUnit* a : attackers) {
    if (a == unit) return true;
  }
  return false;
}

int sAssaultPlan::CountAttackers() const {
  int n = 0;
  for (const cUnit* a : attackers) n += a ? 1 : 0;
  return n;
}

cCountry* sAssaultPlan::GetAttackerCountry() const {
  for (const cUnit* a : attackers) {
    if (a) return a->GetCountry();
  }
  return nullptr;
}

bool sAssaultPlan::ResolveBattle(sCombatResult* /*result*/) {
  if (!defender || CountAttackers() == 0) return false;
  // The battle itself comes with land combat; the plan is left as it is.
  LogLine(L"WARNING: land battle is not available yet");
  return true;
}
