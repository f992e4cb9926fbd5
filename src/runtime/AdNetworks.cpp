/*
 * Holds the one set of ad-network settings for the run and turns a comma-separated text into such
 * a set. The first call to settings() fills the shared object from the build's values, and
 * configure() overwrites it in place, so references taken earlier see the new values.
 * parseSettings() works only on the object it is given, so a parsed result reaches the ad clients
 * once it is stored in the shared object.
 */
#include "runtime/AdNetworks.h"

#include <delvora/Settings.h>

#include <charconv>

namespace runtime::ads {

namespace {
// Writes out only on a match, so after an unknown word the caller still has its earlier value. The
// match is exact: "Present" is refused.
bool parseAvailability(const std::string& text, Availability& out) {
    if (text == "present")
        out = Availability::Present;
    else if (text == "absent")
        out = Availability::Absent;
    else if (text == "failing")
        out = Availability::Failing;
    else
        return false;
    return true;
}

// The digit check comes first because from_chars would accept a minus sign. It also refuses "+5"
// and " 5". A number too large for long long fails through ec. On false, out may still have been
// written, so use it only after true.
bool parseWhole(const std::string& text, long long max, long long& out) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out <= max;
}
}  // namespace

const char* availabilityName(Availability a) {
    switch (a) {
        case Availability::Present:
            return "present";
        case Availability::Absent:
            return "absent";
        case Availability::Failing:
            return "failing";
    }
    return "present";
}

Settings buildSettings() {
    Settings s;
    // The result is ignored on purpose of the defaults: a build value that is none of the three
    // words leaves the network Present.
    parseAvailability(delvora::settings::ADS_ADMOB, s.admob);
    parseAvailability(delvora::settings::ADS_CHARTBOOST, s.chartboost);
    parseAvailability(delvora::settings::ADS_AMAZON, s.amazon);
    s.cacheDelayMs = delvora::settings::ADS_CACHE_DELAY_MS;
    s.reward = delvora::settings::ADS_REWARD;
    s.videoMs = delvora::settings::ADS_VIDEO_MS;
    return s;
}

Settings& settings() {
    static Settings s = buildSettings();
    return s;
}

void configure(const Settings& s) {
    settings() = s;
}

bool parseSettings(const std::string& text, Settings& into, std::string& error) {
    // Pairs are applied to a copy, so an error in a later pair leaves the caller's settings whole:
    // "reward=5,video=x" changes nothing.
    Settings result = into;
    std::size_t start = 0;
    // The comparison includes the end of the text, so an empty text or a trailing comma gives one
    // empty pair, which is refused below. After the last pair, start becomes size + 1 and ends the
    // loop.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string pair = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        std::size_t eq = pair.find('=');
        if (eq == std::string::npos) {
            error = "'" + pair + "' is not KEY=VALUE";
            return false;
        }
        // Only the first equals sign splits, so "admob=a=b" has the value "a=b". When a key is
        // repeated, the last pair wins.
        std::string key = pair.substr(0, eq), value = pair.substr(eq + 1);
        Availability* network = key == "admob"        ? &result.admob
                                : key == "chartboost" ? &result.chartboost
                                : key == "amazon"     ? &result.amazon
                                                      : nullptr;
        long long n = 0;
        if (network) {
            if (!parseAvailability(value, *network)) {
                error = key + ": '" + value + "' is not present, absent or failing";
                return false;
            }
        } else if (key == "cache-delay" || key == "video") {
            // A day is far past any sensible ad; more is a typing mistake.
            if (!parseWhole(value, 86400000, n)) {
                error = key + ": '" + value + "' is not a time in milliseconds (0 to 86400000)";
                return false;
            }
            (key == "video" ? result.videoMs : result.cacheDelayMs) = double(n);
        } else if (key == "reward") {
            if (!parseWhole(value, 1000000, n)) {
                error = "reward: '" + value + "' is not a whole number from 0 to 1000000";
                return false;
            }
            result.reward = int(n);
        } else {
            error = "unknown key '" + key + "' (admob, chartboost, amazon, cache-delay, video, reward)";
            return false;
        }
    }
    into = result;
    return true;
}

}  // namespace runtime::ads
