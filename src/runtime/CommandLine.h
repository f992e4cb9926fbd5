#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/Platform.h"

namespace runtime {

// The program's flags, parsed. Every flag takes "--flag VALUE" or "--flag=VALUE"; a flag given twice
// keeps its last value. docs/script.md lists them.
struct CommandLine {
    // Exit code for a command line that cannot be parsed.
    static constexpr int EXIT_USAGE = 2;
    // Largest stage side --screen accepts, in points.
    static constexpr int MAX_SCREEN_SIDE = 16384;

    bool headless = false;
    std::string script;                 // empty: none; "-": standard input (needs headless)
    std::optional<std::uint64_t> seed;  // unset: the random source seeds itself from the system
    bool help = false;
    bool version = false;
    bool demo = false;         // the runtime's demo scene instead of the game
    bool verbose = false;      // show info and debug lines too
    bool showRedraws = false;  // outline the regions each frame draws again
    std::string appDir;        // empty: find it
    std::string dataDir;       // empty: the per-user preference folder
    std::string deviceId;      // empty: derive it
    platform::Device device = platform::Device::Desktop;
    int screenWidth = 0;  // 0 (both): the runtime's default size
    int screenHeight = 0;
    std::string font;  // empty: the build setting, else fontconfig
    std::string ads;   // empty: the build's stand-in ad settings; else KEY=VALUE,... (runtime/AdNetworks.h)
    std::optional<std::string> analyticsUrl;  // unset: the build setting; empty: send nothing
    std::optional<bool> ratingSupported;      // unset: the rating service is there

    // The words after the program's name. Null with the reason in `error` (one line, no program name)
    // for an unknown flag, a missing or bad value, or --script without --headless.
    static std::optional<CommandLine> parse(std::span<const std::string> args, std::string& error);
    // argv[0] is the program's name and is skipped.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);

    // The text of --help, one line per flag, ending in a line feed.
    static std::string usage();
    // The manual page delvora(6) in roff, made from the same table as usage().
    static std::string manPage();
    // The text of --version: "delvora 1.90.0".
    static std::string versionText();

    // The options for platform::configure.
    platform::Options platformOptions() const;
};

}  // namespace runtime
