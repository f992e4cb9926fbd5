#pragma once

#include <string>

// A request to quit from outside the program (SIGTERM from the system, SIGINT from a terminal's Ctrl-C).
// The handler only notes the signal; the runtime's loops look at the note between steps and end the game
// as closing its window does: the game saves, the pending analytics hits get their time, and the program
// exits 0. A second signal while that runs ends the program at once, as the system would.
namespace runtime::quitSignals {

// From now on SIGTERM and SIGINT are noted instead of ending the program. Calling it again does nothing.
void watch();
// The signal that asked to quit, or 0 when none came.
int received();
// "SIGTERM", "SIGINT", or the number.
std::string name(int signal);
// Forgets a signal that came and watches again (tests).
void clear();

}  // namespace runtime::quitSignals
