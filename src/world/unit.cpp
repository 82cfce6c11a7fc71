/*
 * Out-of-line destructor, and a default interception that never stops the attack.
 */
#include "world/unit.h"

cUnit::~cUnit() = default;

bool cUnit::ResolveInterception(cUnit* /*interceptor*/, sCombatResult* /*result*/) { return false; }
