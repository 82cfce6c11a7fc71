#include "ai/country_ai.h"

void cCountryAI::PlayTurn() {}
