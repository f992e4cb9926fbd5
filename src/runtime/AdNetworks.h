#pragma once

#include <string>

namespace runtime::ads {

// How a stand-in ad network behaves on this run. Absent: the network's extension is not on the device, so
// its client cannot be had. Failing: the client is there but every load fails with an error text.
enum class Availability { Present, Absent, Failing };

// The stand-in networks' behaviour for the run; the build settings give the defaults, --ads overrides.
struct Settings {
    Availability admob = Availability::Present;
    Availability chartboost = Availability::Present;
    Availability amazon = Availability::Present;
    // How long a network takes to cache an interstitial or a rewarded video.
    double cacheDelayMs = 2500;
    // The reward amount Chartboost reports when a rewarded video was watched to its end.
    int reward = 10;
    // How long the rewarded video plays before its close control appears.
    double videoMs = 5000;
};

// The current settings (the build's until configure() or a flag changes them).
Settings& settings();
void configure(const Settings& s);
// The build's own settings.
Settings buildSettings();

// Reads the --ads text: comma-separated KEY=VALUE pairs, keys admob, chartboost and amazon (present,
// absent, failing), cache-delay and video (milliseconds) and reward (a whole number). Unnamed keys keep
// their value in `into`. False with one line in `error` for anything else.
bool parseSettings(const std::string& text, Settings& into, std::string& error);

const char* availabilityName(Availability a);

}  // namespace runtime::ads
