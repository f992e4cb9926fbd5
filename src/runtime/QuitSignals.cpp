#include "runtime/QuitSignals.h"

#include <csignal>

namespace runtime::quitSignals {

namespace {
volatile std::sig_atomic_t noted = 0;
bool watching = false;

extern "C" void onQuitSignal(int signal) {
    noted = signal;
    // The next one is the system's again: a second Ctrl-C ends a program that does not answer.
    std::signal(signal, SIG_DFL);
}
}  // namespace

void watch() {
    if (watching) return;
    watching = true;
    std::signal(SIGTERM, onQuitSignal);
    std::signal(SIGINT, onQuitSignal);
}

int received() {
    return noted;
}

std::string name(int signal) {
    if (signal == SIGTERM) return "SIGTERM";
    if (signal == SIGINT) return "SIGINT";
    return "signal " + std::to_string(signal);
}

void clear() {
    noted = 0;
    watching = false;
    watch();
}

}  // namespace runtime::quitSignals
