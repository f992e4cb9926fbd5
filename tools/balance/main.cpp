// delvora_balance: plays the game on its own rule code with a chosen strategy and seed, on virtual time,
// and writes the state over time (CSV), a summary (JSON and text) and on request the same input as a
// driver script. `--help` tells the flags.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "DataTable.h"
#include "Player.h"
#include "Session.h"
#include "Strategy.h"

namespace fs = std::filesystem;

namespace {

// Printed whole by --help and added to the message for an unknown flag. The defaults named here
// are set again in Args and the word forms are read in parse, so a change to one needs the same
// change in the other.
const char* USAGE = R"(usage: delvora_balance [options]

Plays Delvora on the game's own rules, on virtual time, and writes what happened.

  --strategy NAMES   one or more strategies, separated by commas, or "all" (default: all); --list names them.
                     A name not in the list is read as words joined by "+": idle or tapN (N taps a second)
                     first, then buy, craft (whenever a diamond allows), craft0 (only while the next rock
                     takes no damage), videoN (a rewarded video every N minutes)
  --seed N           seed of the one random source (default 1)
  --save FILE        start from this save file instead of a new game (enciphered with --device-id's key)
  --device-id ID     the device the save belongs to (default: this machine's, as the game derives it)
  --days D           stop after D virtual days (default 100), or when every rock is cleared
  --minutes M        stop after M virtual minutes instead
  --out DIR          folder for STRATEGY.csv and summary.json (default balance-out)
  --script FILE      also write the run's input as a driver script for delvora --headless (one strategy)
  --state FILE       also write the final state, in the driver dump's terms (one strategy)
  --end-save FILE    also write the final state as a save file of the device (one strategy), to go on
                     from with --save, in the tool or in the game
  --draws shown|rules  shown (default): the random source is also drawn where the shown game draws for
                     its sounds, hit animation and log, so a seed gives the game `delvora --seed` gives;
                     rules: only the rules' own draws
  --auto-phase MS    the first automatic hit comes MS after the start (default 1000)
  --save-phase MS    the first timed save comes MS after the start (default 42000)
                     (the defaults are where the game's timers stand at the seed line of --script)
  --app-dir DIR      the folder holding data/ (default: the source tree the tool was built from)
  --data-table FILE  write what the rules say of every rock (difficulty, the power and blacksmith level
                     it takes, their price) as CSV, and exit
  --list             print the named strategies and exit
  --help             print this and exit
)";

// Holds what parse found, with the defaults for flags that were not given. An empty path means
// that the output was not asked for. --days and --minutes both end up in seconds, so whichever
// comes last on the command line wins.
struct Args {
    std::vector<std::string> strategies;
    std::uint64_t seed = 1;
    std::string save, deviceId, out = "balance-out", script, state, endSave, appDir, dataTable;
    bool deviceIdGiven = false;
    double seconds = 100 * 86400.0;
    balance::Draws draws = balance::Draws::AsShown;
    std::int64_t autoPhase = 1000, savePhase = 42000;
};

// Ends the process on the spot, so callers need no return after it. Exiting is not an exception: a
// call from inside main's try block keeps its own code 2, while the catch there passes 1.
[[noreturn]] void fail(const std::string& message, int code = 2) {
    std::fprintf(stderr, "delvora_balance: %s\n", message.c_str());
    std::exit(code);
}

// Reads a decimal such as "0.5", which --days then turns into 43200 seconds. Zero, negative
// numbers and anything above 1e9 are refused.
double positiveNumber(const std::string& flag, const std::string& word) {
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(word.c_str(), &end);
    // *end must be the closing null, so "5x" is refused. errno catches values a double cannot
    // hold, and !(v > 0) also turns away NaN, which v <= 0 would let through.
    if (word.empty() || *end || errno || !(v > 0) || v > 1e9)
        fail(flag + ": '" + word + "' is not a positive number");
    return v;
}

// Takes digits alone, because stoull by itself would accept a sign and wrap "-1" round to a huge
// number. The largest 64-bit value has 20 digits, hence the length limit.
std::uint64_t wholeNumber(const std::string& flag, const std::string& word) {
    if (word.empty() || word.size() > 20 || word.find_first_not_of("0123456789") != std::string::npos)
        fail(flag + ": '" + word + "' is not a whole number");
    // Twenty digits can still be too many: 99999999999999999999 passes the check above, and stoull
    // throws for it.
    try {
        return std::stoull(word);
    } catch (const std::exception&) {
        fail(flag + ": '" + word + "' is out of range");
    }
}

// Reads the flags from left to right, a later one replacing an earlier one, and checks ranges and
// combinations only once all are read, so their order does not matter to those checks. It returns
// only with usable arguments; bad input ends in fail.
Args parse(int argc, char** argv) {
    Args a;
    std::string strategies = "all";
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        // --help and --list take no value, so they come before the test for one. They exit at
        // once, leaving the words after them unread.
        if (flag == "--help") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (flag == "--list") {
            for (const auto& s : balance::catalogue())
                std::printf("%-26s %s\n", s.name.c_str(), s.description.c_str());
            std::exit(0);
        }
        // Each remaining flag takes the next word as its value, even one that starts with "--".
        // The rfind call is a prefix test that picks the message: a last word "--seed" needs a
        // value, a last word "foo" is an unknown argument.
        if (i + 1 >= argc) fail(flag + (flag.rfind("--", 0) == 0 ? ": needs a value" : ": unknown argument"));
        std::string value = argv[++i];
        if (flag == "--strategy")
            strategies = value;
        else if (flag == "--seed")
            a.seed = wholeNumber(flag, value);
        else if (flag == "--save")
            a.save = value;
        else if (flag == "--device-id")
            a.deviceId = value, a.deviceIdGiven = true;
        else if (flag == "--days")
            a.seconds = positiveNumber(flag, value) * 86400;
        else if (flag == "--minutes")
            a.seconds = positiveNumber(flag, value) * 60;
        else if (flag == "--out")
            a.out = value;
        else if (flag == "--script")
            a.script = value;
        else if (flag == "--state")
            a.state = value;
        else if (flag == "--end-save")
            a.endSave = value;
        else if (flag == "--data-table")
            a.dataTable = value;
        else if (flag == "--app-dir")
            a.appDir = value;
        else if (flag == "--auto-phase")
            a.autoPhase = static_cast<std::int64_t>(wholeNumber(flag, value));
        else if (flag == "--save-phase")
            a.savePhase = static_cast<std::int64_t>(wholeNumber(flag, value));
        else if (flag == "--draws") {
            if (value == "shown")
                a.draws = balance::Draws::AsShown;
            else if (value == "rules")
                a.draws = balance::Draws::Rules;
            else
                fail("--draws: '" + value + "' is neither shown nor rules");
        } else
            fail("unknown flag " + flag + "\n" + USAGE);
    }
    // These checks also cover the casts to a signed type above: a number too large for int64_t
    // turns negative and fails the test against 1.
    if (a.autoPhase < 1 || a.autoPhase > 1000) fail("--auto-phase: from 1 to 1000");
    if (a.savePhase < 1 || a.savePhase > 45000) fail("--save-phase: from 1 to 45000");
    // "all" counts only as the entire value; inside a comma list it is passed on as a strategy
    // name like the others.
    if (strategies == "all") {
        for (const auto& s : balance::catalogue()) a.strategies.push_back(s.name);
    } else {
        // Empty pieces are dropped, so "a,,b" gives two names and "," gives none, which the next
        // check refuses.
        std::stringstream list(strategies);
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) a.strategies.push_back(name);
    }
    if (a.strategies.empty()) fail("--strategy: no strategy named");
    // Each of these flags names a single file, which a second strategy's run would overwrite.
    if ((!a.script.empty() || !a.state.empty() || !a.endSave.empty()) && a.strategies.size() != 1)
        fail("--script, --state and --end-save need exactly one strategy");
    return a;
}

// Reads in binary, so that the bytes of a save reach the session unchanged.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path + ": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empties an existing file as soon as it is opened. Only the opening is checked here; callers that
// must know whether the data arrived flush the stream and test it.
std::ofstream openOut(const fs::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) fail("cannot write " + path.string() + ": " + std::strerror(errno));
    return out;
}

// "45 s", "12.5 min", "3.2 h", "4.1 d": the unit a reader takes in at a glance.
std::string duration(double seconds) {
    // Each unit is kept until the next one would read at least 2: 119 seconds print as "119 s",
    // 120 as "2.0 min", 7200 as "2.0 h" and 172800 as "2.0 d".
    char buf[32];
    if (seconds < 120)
        std::snprintf(buf, sizeof buf, "%.0f s", seconds);
    else if (seconds < 7200)
        std::snprintf(buf, sizeof buf, "%.1f min", seconds / 60);
    else if (seconds < 172800)
        std::snprintf(buf, sizeof buf, "%.1f h", seconds / 3600);
    else
        std::snprintf(buf, sizeof buf, "%.1f d", seconds / 86400);
    return buf;
}

void printSummary(const balance::RunResult& r, double wallSeconds) {
    // The game's counter counts both hits of a tap.
    std::printf(
        "%s: %d of 320 rocks cleared in %s (%.0f taps, %.0f crafts, %.0f upgrades, %.0f diamonds found; "
        "%.2f s on this machine)\n",
        r.strategy.c_str(), r.rocksCleared, duration(r.seconds).c_str(), r.taps / 2, r.crafts, r.buys,
        r.diamondsFound, wallSeconds);
    std::printf("  trophies:");
    // A rock the run never cleared has no time and prints as "-".
    for (int rock : {64, 128, 192, 256, 320}) {
        auto at = r.clearedAt(rock);
        std::printf("  %d: %s", rock, at ? duration(*at).c_str() : "-");
    }
    std::printf("\n");
    // Kept in a variable because the loop below refers into it; looping straight over
    // r.summary()["walls"] could leave the loop with a reference into a destroyed temporary.
    const nlohmann::json summary = r.summary();
    for (const auto& wall : summary["walls"]) {
        std::string lacks;
        for (const auto& l : wall["lacks"]) lacks += (lacks.empty() ? "" : ", ") + l.get<std::string>();
        std::printf("  wall before rock %d: %s after %s (lacks %s; %s)\n", wall["rock"].get<int>(),
                    duration(wall["seconds"].get<double>()).c_str(),
                    duration(wall["previous_seconds"].get<double>()).c_str(),
                    lacks.empty() ? "nothing" : lacks.c_str(), wall["ended_by"].get<std::string>().c_str());
    }
}

// A documents folder of the run's own, for the saves a better pickaxe makes; gone at the end.
struct ScratchFolder {
    // The object owns the folder at this path. Do not copy it: the copy would name the same folder
    // and remove it when it goes out of scope.
    fs::path path;
    ScratchFolder() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // path can be set only after the call.
        std::string pattern = (balance::scratchRoot() / "delvora_balance_XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail(std::string("cannot make a scratch folder: ") + std::strerror(errno));
        path = pattern;
    }
    ~ScratchFolder() {
        // With an error code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Args args = parse(argc, argv);
    // Every strategy is made before any output file is opened, so a misspelt last name stops the
    // program before the first run starts.
    std::vector<std::unique_ptr<balance::Strategy>> strategies;
    for (const auto& name : args.strategies) {
        try {
            strategies.push_back(balance::makeStrategy(name));
        } catch (const std::invalid_argument& e) {
            fail("--strategy " + name + ": " + e.what());
        }
    }
    std::string saveText = args.save.empty() ? "" : readFile(args.save);

    // The table needs a session but no play, so this branch returns before the output folder is
    // made.
    if (!args.dataTable.empty()) {
        ScratchFolder scratch;
        balance::SessionOptions options;
        options.appDir = args.appDir;
        options.dataDir = scratch.path.string();
        balance::Session game(options);
        std::ofstream table = openOut(args.dataTable);
        balance::writeDataTable(game, table);
        if (!table.flush()) fail("a file could not be written whole");
        return 0;
    }
    std::error_code ec;
    // A folder that already exists is not an error here.
    fs::create_directories(args.out, ec);
    if (ec) fail("cannot make " + args.out + ": " + ec.message());
    nlohmann::json summaries = nlohmann::json::array();
    // Shared by all the runs and declared outside the loop, so it outlasts every session that uses
    // it.
    ScratchFolder scratch;
    try {
        // Each strategy plays in a new Session with the same seed, save text and limits, so no run
        // continues from the state of the one before.
        for (const auto& strategy : strategies) {
            auto started = std::chrono::steady_clock::now();
            balance::SessionOptions session;
            session.appDir = args.appDir;
            session.dataDir = scratch.path.string();
            session.deviceId = args.deviceIdGiven ? args.deviceId : "";
            session.seed = args.seed;
            session.draws = args.draws;
            session.saveText = saveText;
            balance::Session game(session);

            balance::PlayOptions play;
            play.maxSeconds = args.seconds;
            play.autoPhase = args.autoPhase;
            play.savePhase = args.savePhase;
            play.newGame = saveText.empty();
            balance::Player player(game, *strategy, play);

            // Named after the strategy's own name(), not the word typed on the command line.
            std::ofstream csv = openOut(fs::path(args.out) / (strategy->name() + ".csv"));
            // The player gets the addresses of the streams, so both must stay open until run() has
            // returned.
            player.setCsv(&csv);
            std::ofstream script;
            if (!args.script.empty()) {
                script = openOut(args.script);
                // Caught here to name the flag and exit with 2; the outer catch would report it
                // with 1.
                try {
                    player.setScript(&script, args.seed);
                } catch (const std::invalid_argument& e) {
                    fail(std::string("--script: ") + e.what());
                }
            }
            balance::RunResult result = player.run();
            result.seed = args.seed;
            // Flushing brings out late write errors, such as a full disk, which the streams'
            // destructors would swallow.
            if (!csv.flush() || (script.is_open() && !script.flush()))
                fail("a file could not be written whole");
            if (!args.state.empty()) openOut(args.state) << result.finalState.dump(2) << "\n";
            if (!args.endSave.empty()) openOut(args.endSave) << game.saveText();
            // Real time, counted from before the session is built, unlike the virtual seconds in
            // the result.
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            printSummary(result, wall);
            auto summary = result.summary();
            summary["run_seconds_on_this_machine"] = wall;
            summaries.push_back(summary);
        }
    } catch (const std::exception& e) {
        fail(e.what(), 1);
    }
    // Written once, after the last run, as an array in the order of the strategies, even when
    // there is only one. If a run throws, this file is not written, but the CSV files of earlier
    // runs remain.
    std::ofstream out = openOut(fs::path(args.out) / "summary.json");
    out << summaries.dump(1) << "\n";
    if (!out.flush()) fail("summary.json could not be written whole");
    return 0;
}
