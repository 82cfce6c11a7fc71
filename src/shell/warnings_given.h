// The warnings said once a process, and their forgetting: the tests play
// many games in one process, and each test meets every warning afresh.
#pragma once

#include <string>

// Logs "WARNING: <text>" the first time a text is seen, so a bad table value
// met every impulse fills no log.
void WarnOnce(const std::wstring& text);
// Logs "WARNING: <text>" the first time `cause` is met, whatever the text
// says then (the first control with an empty range is named, not each one).
void WarnOnceFor(const std::string& cause, const std::wstring& text);
// Every warning above may be said once more.
void ForgetWarningsGiven();
