// The screens fit texts to their room with the platform's one fitting, which
// the map's counters use too.
#pragma once

#include "platform/text_fitting.h"
