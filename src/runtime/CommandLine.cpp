#include "runtime/CommandLine.h"

#include <delvora/Settings.h>

#include <charconv>
#include <functional>
#include <vector>

#include "runtime/AdNetworks.h"

namespace runtime {

namespace {
struct Flag {
    const char* name;
    const char* value;  // null for a flag without a value
    const char* help;
    // Stores the value; returns a message when the value is bad.
    std::function<std::optional<std::string>(CommandLine&, const std::string&)> apply;
};

bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

template <class T>
bool parseUnsigned(const std::string& s, T& out) {
    if (!allDigits(s)) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

std::optional<std::string> setString(std::string& field, const std::string& value) {
    field = value;
    return std::nullopt;
}

const std::vector<Flag>& flags() {
    static const std::vector<Flag> table = {
        {"--headless", nullptr, "run without a window, on virtual time",
         [](CommandLine& c, const std::string&) {
             c.headless = true;
             return std::optional<std::string>();
         }},
        {"--show-redraws", nullptr, "outline the parts of the picture each frame draws again (a debug aid)",
         [](CommandLine& c, const std::string&) {
             c.showRedraws = true;
             return std::optional<std::string>();
         }},
        {"--script", "FILE", "run the commands of FILE (- for standard input); needs --headless",
         [](CommandLine& c, const std::string& v) { return setString(c.script, v); }},
        {"--seed", "N", "seed the random source with N (0 to 2^64-1) for a reproducible run",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             std::uint64_t n = 0;
             if (!parseUnsigned(v, n))
                 return "'" + v + "' is not a whole number from 0 to 18446744073709551615";
             c.seed = n;
             return std::nullopt;
         }},
        {"--app-dir", "DIR", "folder holding data/, assets/ and sounds/ (default: found from the program)",
         [](CommandLine& c, const std::string& v) { return setString(c.appDir, v); }},
        {"--data-dir", "DIR", "folder for saves and caches (default: the per-user preference folder)",
         [](CommandLine& c, const std::string& v) { return setString(c.dataDir, v); }},
        {"--device-id", "ID", "device id to report (default: derived for this user and machine)",
         [](CommandLine& c, const std::string& v) { return setString(c.deviceId, v); }},
        {"--device", "desktop|android|ios", "device family to run as (default: desktop)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             if (!platform::parseDevice(v, c.device))
                 return "'" + v + "' is not a device (desktop, android or ios)";
             return std::nullopt;
         }},
        {"--screen", "WxH", "stage size in points, e.g. 1920x1080 (default: 960x600)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             std::size_t x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                 !parseUnsigned(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > CommandLine::MAX_SCREEN_SIDE ||
                 h > CommandLine::MAX_SCREEN_SIDE)
                 return "'" + v + "' is not a size WIDTHxHEIGHT, each from 1 to " +
                        std::to_string(CommandLine::MAX_SCREEN_SIDE);
             c.screenWidth = w;
             c.screenHeight = h;
             return std::nullopt;
         }},
        {"--font", "FILE", "font file for all text (default: the build setting, else the system's)",
         [](CommandLine& c, const std::string& v) { return setString(c.font, v); }},
        {"--ads", "KEY=VALUE,...",
         "stand-in ad networks: admob|chartboost|amazon=present|absent|failing, cache-delay=MS, video=MS, "
         "reward=N",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             ads::Settings probe;
             std::string why;
             if (!ads::parseSettings(v, probe, why)) return why;
             c.ads = v;
             return std::nullopt;
         }},
        {"--analytics-url", "URL",
         "analytics collector (http or https; default: the build setting, often none)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             std::string l = v.substr(0, 8);
             for (auto& ch : l) ch = char(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
             if (l.rfind("http://", 0) != 0 && l.rfind("https://", 0) != 0)
                 return "'" + v.substr(0, 60) + "' is not an http or https address";
             c.analyticsUrl = v;
             return std::nullopt;
         }},
        {"--rating", "supported|unsupported",
         "whether the device has an app-rating service (default: supported)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             if (v != "supported" && v != "unsupported") return "'" + v + "' is not supported or unsupported";
             c.ratingSupported = v == "supported";
             return std::nullopt;
         }},
        {"--demo", nullptr, "show the runtime's demo scene instead of the game",
         [](CommandLine& c, const std::string&) {
             c.demo = true;
             return std::optional<std::string>();
         }},
        {"--help", nullptr, "print this text and exit",
         [](CommandLine& c, const std::string&) {
             c.help = true;
             return std::optional<std::string>();
         }},
        {"--version", nullptr, "print the version and exit",
         [](CommandLine& c, const std::string&) {
             c.version = true;
             return std::optional<std::string>();
         }},
    };
    return table;
}
}  // namespace

std::optional<CommandLine> CommandLine::parse(std::span<const std::string> args, std::string& error) {
    CommandLine result;
    auto fail = [&error](const std::string& message) {
        error = message;
        return std::optional<CommandLine>();
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        std::string name = word;
        std::optional<std::string> value;
        if (std::size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (auto& f : flags())
            if (name == f.name) flag = &f;
        if (!flag) {
            if (word.rfind("-", 0) == 0) return fail("unknown flag '" + name + "'");
            return fail("unexpected argument '" + word + "'");
        }
        if (!flag->value) {
            if (value) return fail(name + " takes no value");
        } else if (!value) {
            // A following flag is not taken as the value: "--script --seed 3" lacks its file.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return fail(name + " needs a value " + flag->value);
            value = args[++i];
        }
        if (flag->value && value->empty()) return fail(name + " needs a value " + flag->value);
        if (auto bad = flag->apply(result, value.value_or(""))) return fail(name + ": " + *bad);
    }
    if (!result.script.empty() && !result.headless && !result.help && !result.version)
        return fail("--script needs --headless");
    return result;
}

std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args, error);
}

std::string CommandLine::usage() {
    std::string text = "Usage: delvora [FLAGS]\n       delvora --headless --script FILE [FLAGS]\n\nFlags:\n";
    for (auto& f : flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "  ";
        text += left + f.help + "\n";
    }
    text += "\nThe script language is described in docs/script.md.\n";
    return text;
}

std::string CommandLine::versionText() {
    return std::string("delvora ") + delvora::settings::VERSION;
}

platform::Options CommandLine::platformOptions() const {
    platform::Options options;
    options.appDir = appDir;
    options.dataDir = dataDir;
    options.deviceId = deviceId;
    options.device = device;
    return options;
}

}  // namespace runtime
