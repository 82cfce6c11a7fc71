// The sea battles of the end of an impulse: fleets at war that meet in a sea
// zone fight, on the sea-battle screen when a human country takes part.
#pragma once

// The phase, on the worker thread, once the end of the impulse has set state 4.
void RunSeaBattles();
