/*
 * Turns the program's arguments into a CommandLine and writes the same flags out as help text and
 * as a manual page. One table serves all three: a row holds a flag's name, value placeholder, help
 * and a function that checks and stores the value. parse first looks for the two long flags that
 * answer at once, then walks the words from left to right, finds the row for each, settles where
 * its value comes from and calls the row's function. The first fault ends the parse with a message
 * and no result. The rule that ties two flags together is checked after the walk, so their order
 * does not matter.
 */
#include "runtime/CommandLine.h"

#include <delvora/Settings.h>

#include <charconv>
#include <functional>
#include <vector>

#include "runtime/AdNetworks.h"
#include "runtime/HitSender.h"
#include "runtime/Utf8.h"

namespace runtime {

namespace {
// The value pointer is a switch as well as a text: null makes parse refuse a value, anything else
// makes it demand one and is quoted in the "needs a value" message, the help and the manual page.
// The function of a flag without a value is called with an empty string.
struct Flag {
    const char* name;
    const char* value;  // null for a flag without a value
    const char* help;
    // Stores the value; returns a message when the value is bad.
    std::function<std::optional<std::string>(CommandLine&, const std::string&)> apply;
};

// Signs, spaces and the empty string fail here. std::from_chars alone would accept "-5" for a
// signed type such as the int of --screen.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The digit test comes first, then from_chars catches overflow: 18446744073709551616 is all digits
// but one too large for 64 bits, so it comes back as an error code and the result is false.
template <class T>
bool parseUnsigned(const std::string& s, T& out) {
    if (!allDigits(s)) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Lets a row store its text and report success in one expression. It accepts any text; parse has
// already turned away an empty value.
std::optional<std::string> setString(std::string& field, const std::string& value) {
    field = value;
    return std::nullopt;
}

// Built on the first call and kept until the program ends, so parse may hold a pointer to a row.
// The order of the rows is the order in the help and the manual page.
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
             // Zero is a seed like any other: the field is optional, so "--seed 0" differs from no
             // seed at all.
             std::uint64_t n = 0;
             if (!parseUnsigned(v, n))
                 return "'" + utf8::excerpt(v) + "' is not a whole number from 0 to 18446744073709551615";
             c.seed = n;
             return std::nullopt;
         }},
        {"--app-dir", "DIR", "folder holding data/, assets/ and sounds/ (default: found from the program)",
         [](CommandLine& c, const std::string& v) { return setString(c.appDir, v); }},
        {"--data-dir", "DIR", "folder for saves and the cache (default: the per-user data and cache folders)",
         [](CommandLine& c, const std::string& v) { return setString(c.dataDir, v); }},
        {"--device-id", "ID", "device id to report (default: derived for this user and machine)",
         [](CommandLine& c, const std::string& v) { return setString(c.deviceId, v); }},
        {"--device", "desktop|android|ios", "device family to run as (default: desktop)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             // Writes straight into the result. A refused word ends the parse, so whatever the
             // field then holds is not returned.
             if (!platform::parseDevice(v, c.device))
                 return "'" + utf8::excerpt(v) + "' is not a device (desktop, android or ios)";
             return std::nullopt;
         }},
        {"--screen", "WxH", "stage size in points, e.g. 1920x1080 (default: 960x600)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             // Splits at the first small 'x': "1920x1080" gives 1920 and 1080, while "1x2x3"
             // leaves "2x3", which fails the digit test. The npos test has to come first, because
             // npos + 1 wraps to 0 and a plain "800" would otherwise be read as 800 by 800.
             std::size_t x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !parseUnsigned(v.substr(0, x), w) ||
                 !parseUnsigned(v.substr(x + 1), h) || w <= 0 || h <= 0 || w > CommandLine::MAX_SCREEN_SIDE ||
                 h > CommandLine::MAX_SCREEN_SIDE)
                 return "'" + utf8::excerpt(v) + "' is not a size WIDTHxHEIGHT, each from 1 to " +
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
             // The settings are parsed only to check them and then dropped; the result keeps the
             // text itself. A bad entry is thus reported with the other command-line faults, in
             // the parser's own words.
             ads::Settings probe;
             std::string why;
             if (!ads::parseSettings(v, probe, why)) return why;
             c.ads = v;
             return std::nullopt;
         }},
        {"--analytics-url", "URL",
         "analytics collector (http or https; default: the build setting, often none)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             // The address may carry a secret: the message names what is wrong, not the address.
             if (std::string fault = HitSender::collectorFault(v); !fault.empty())
                 return "the address is " + fault;
             c.analyticsUrl = v;
             return std::nullopt;
         }},
        {"--rating", "supported|unsupported",
         "whether the device has an app-rating service (default: supported)",
         [](CommandLine& c, const std::string& v) -> std::optional<std::string> {
             if (v != "supported" && v != "unsupported")
                 return "'" + utf8::excerpt(v) + "' is not supported or unsupported";
             // Only two words get past the check above, so a false here means "unsupported". A
             // flag that was not given leaves the field unset.
             c.ratingSupported = v == "supported";
             return std::nullopt;
         }},
        {"--demo", nullptr, "show the runtime's demo scene instead of the game",
         [](CommandLine& c, const std::string&) {
             c.demo = true;
             return std::optional<std::string>();
         }},
        {"--help", nullptr, "print this text and exit (also -h)",
         [](CommandLine& c, const std::string&) {
             c.help = true;
             return std::optional<std::string>();
         }},
        {"--verbose", nullptr, "show info and debug lines besides warnings and errors (also -v)",
         [](CommandLine& c, const std::string&) {
             c.verbose = true;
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

// The one-letter forms of the desktop's habits.
const char* longNameOf(const std::string& word) {
    // Matches whole words only, so joined letters such as "-hv" find no long name and end as an
    // unknown flag.
    if (word == "-h") return "--help";
    if (word == "-v") return "--verbose";
    return nullptr;
}
}  // namespace

std::optional<CommandLine> CommandLine::parse(std::span<const std::string> args, std::string& error) {
    CommandLine result;
    // Sets the message and yields the empty result in one step. `error` is written only on
    // failure, so after a success it still holds what the caller had in it.
    auto fail = [&error](const std::string& message) {
        error = message;
        return std::optional<CommandLine>();
    };
    // --help, then --version, answers whatever else the line holds, even flags that would be refused.
    for (const char* answer : {"--help", "--version"}) {
        // The answers are the outer loop, so --help wins wherever it stands: "--version --help"
        // gives the help. The match ignores position, so even the second word of "--script --help"
        // counts. The result returned has just that one field changed from its default.
        for (const std::string& word : args) {
            if (word != answer) continue;
            (word == "--help" ? result.help : result.version) = true;
            return result;
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        std::string name = longNameOf(word) ? longNameOf(word) : word;
        std::optional<std::string> value;
        // Only words that begin with "--" are split, and at the first '=', so "--ads=admob=absent"
        // keeps "admob=absent" as its value. A word like "-v=1" stays whole and matches no row.
        if (std::size_t eq = word.find('='); word.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        }
        const Flag* flag = nullptr;
        for (auto& f : flags())
            if (name == f.name) flag = &f;
        // An unknown flag is quoted by its name alone, which leaves out what followed the '='. A
        // lone "-" counts as a flag here; it is accepted only as a value.
        if (!flag) {
            if (word.rfind("-", 0) == 0) return fail("unknown flag '" + utf8::excerpt(name) + "'");
            return fail("unexpected argument '" + utf8::excerpt(word) + "'");
        }
        // An optional tells "no value" from "empty value", so "--headless=" is refused just like
        // "--headless=1".
        if (!flag->value) {
            if (value) return fail(name + " takes no value");
        } else if (!value) {
            // A following flag is not taken as the value: "--script --seed 3" lacks its file.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                return fail(name + " needs a value " + flag->value);
            // Moves the loop past the word it takes. Only "--" bars a word from being a value, so
            // "--script -" gets its dash and "--seed -5" reaches the row, which refuses it.
            value = args[++i];
        }
        // Catches both "--font=" and an empty word after "--font", so the rows need no test of
        // their own for it.
        if (flag->value && value->empty()) return fail(name + " needs a value " + flag->value);
        if (auto bad = flag->apply(result, value.value_or(""))) return fail(name + ": " + *bad);
    }
    // Waits until all words are read because --headless may come after --script. Help can still be
    // set here through "-h", which the first pass does not match, and then the rule is waived.
    if (!result.script.empty() && !result.headless && !result.help && !result.version)
        return fail("--script needs --headless");
    return result;
}

// A null entry becomes an empty word instead of being passed to std::string, which must not be
// built from null. The list lives until the other parse returns, as the span it receives only
// points into it.
std::optional<CommandLine> CommandLine::parse(int argc, const char* const* argv, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
    return parse(args, error);
}

std::string CommandLine::usage() {
    std::string text = "Usage: delvora [FLAGS]\n       delvora --headless --script FILE [FLAGS]\n\nFlags:\n";
    for (auto& f : flags()) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // Lines the help up at column 32. "  --seed N" is 10 characters and gets 22 spaces; "
        // --rating supported|unsupported" is exactly 32, so it gets two spaces to keep the help
        // apart from it.
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "  ";
        text += left + f.help + "\n";
    }
    text += "\nThe script language is described in docs/script.md.\n";
    return text;
}

namespace {
// roff takes a '-' as a hyphen and a leading '.' or '\'' as a request; both are escaped.
std::string roff(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-' || c == '\\') out += '\\';
        out += c;
    }
    // Puts a zero-width \& in front so the line no longer starts with a control character. Only
    // the start of the text is checked, which is enough while names and help texts hold no line
    // feed.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}
}  // namespace

// The fixed text here carries its roff escapes already; only strings from the table go through
// roff(). Passing the fixed text through it too would escape the markup itself.
std::string CommandLine::manPage() {
    std::string version = delvora::settings::VERSION;
    std::string t = ".TH DELVORA 6 \"" + std::string(delvora::settings::RELEASE_DATE) + "\" \"delvora " +
                    version + "\" \"Games\"\n";
    t += ".SH NAME\ndelvora \\- idle mining game: tap the rock, craft pickaxes, unlock 320 rocks\n";
    t += ".SH SYNOPSIS\n.B delvora\n[\\fIFLAGS\\fR]\n.br\n.B delvora \\-\\-headless \\-\\-script\n"
         "\\fIFILE\\fR [\\fIFLAGS\\fR]\n";
    t += ".SH DESCRIPTION\nDelvora is an idle mining game. Tap the rock to mine it, earn coins and diamonds, "
         "buy "
         "upgrades, craft pickaxes, unlock rocks and win trophies. Without flags it opens its window; with "
         "\\fB\\-\\-headless\\fR it runs without one, on virtual time, for tests and tools.\n";
    t += ".SH OPTIONS\n";
    // .TP takes the next line as the tag and what follows as the indented text, so all parts of
    // the tag must be joined before the line feed.
    for (auto& f : flags()) {
        t += ".TP\n";
        std::string name = f.name;
        // The short forms are not in the table, so a new one in longNameOf needs its own line here
        // to show up in the manual.
        if (name == "--help") t += "\\fB\\-h\\fR, ";
        if (name == "--verbose") t += "\\fB\\-v\\fR, ";
        t += "\\fB" + roff(name) + "\\fR";
        if (f.value) t += " \\fI" + roff(f.value) + "\\fR";
        t += "\n" + roff(f.help) + "\n";
    }
    // .BR sets its arguments in bold and roman by turns, which is why each separator is a quoted
    // argument of its own between two keys.
    t += ".SH KEYS\n"
         ".TP\n.B Escape\ncloses the dialog or panel on top; with none open it does nothing\n"
         ".TP\n.BR F11 \", \" Alt+Enter\nswitches full screen on and off\n"
         ".TP\n.BR Space \", \" Enter\ntaps the rock when no panel or dialog is open\n"
         ".TP\n.BR Left \", \" Right\nthe previous and the next rock, when there is one\n"
         ".TP\n.BR U \", \" D\nopen the upgrade and the free\\-stuff panels\n";
    t += ".SH FILES\n"
         ".TP\n.I $XDG_DATA_HOME/Delvora/delvora/delvora.dat\nthe saved game (\\fI~/.local/share\\fR when "
         "XDG_DATA_HOME is not set)\n"
         ".TP\n.I $XDG_CONFIG_HOME/delvora/window.json\nthe window's size, place and full\\-screen state\n"
         ".TP\n.I $XDG_STATE_HOME/delvora/delvora.log\nthe log of the last window runs (rotated at 1 MB, two "
         "kept)\n"
         ".TP\n.I $XDG_CACHE_HOME/delvora/\nthe cache\n";
    t += ".SH EXIT STATUS\n0 when the game ends normally; 1 when it fails (no display, a missing data file); "
         "2 "
         "for a command line or a script that is wrong.\n";
    t += ".SH SEE ALSO\nThe driver's script language: \\fI/usr/share/doc/delvora/script.md\\fR.\n";
    return t;
}

std::string CommandLine::versionText() {
    // Adds no line feed, where usage() ends with one.
    return std::string("delvora ") + delvora::settings::VERSION;
}

// Empty strings are passed on as they are and mean "not given"; no default is filled in here.
platform::Options CommandLine::platformOptions() const {
    platform::Options options;
    options.appDir = appDir;
    options.dataDir = dataDir;
    options.deviceId = deviceId;
    options.device = device;
    return options;
}

}  // namespace runtime
