// The warnings said once a process (WarnOnce) forgotten, so that each may be
// said once more: the tests play many games in one process.
#pragma once

void ForgetWarningsGiven();
