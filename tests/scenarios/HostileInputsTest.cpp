// The whole program against what the outside may hand it: inputs without end, a font that cannot be read,
// signals to quit. Each runs the program as a process of its own and looks at its exit code, its messages,
// its memory and the save it leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/Child.h"
#include "support/Collector.h"
#include "support/RunGame.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The memory a run may hold however endless its input (resident: a run reserves some 200 MB of address
// space for its threads and libraries, and holds under 40 MB). The sanitizers' shadow memory comes on top
// of the program's own, so their builds get a looser bound. The address-space limit is a guard: a run
// that grows without end fails fast instead of taking the machine's memory (the sanitizers need theirs).
constexpr long kMaxRssKb = kSanitized ? 1024 * 1024 : 100 * 1024;
constexpr rlim_t kAddressSpaceGuard = kSanitized ? 0 : rlim_t(512) << 20;

// A folder of the test's own: an application folder (data files copied, art and sounds linked) and a
// documents folder beside it.
struct Place {
    fs::path root;
    fs::path app;
    fs::path docs;
    explicit Place(const std::string& tag) {
        root = fs::temp_directory_path() / ("delvora_hostile_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(root);
        app = root / "app";
        docs = root / "docs";
        fs::create_directories(app / "assets");
        fs::create_directories(docs);
        fs::path source(DELVORA_SOURCE_DIR);
        fs::copy(source / "data", app / "data");
        fs::create_directory_symlink(source / "assets" / "main", app / "assets" / "main");
        fs::create_directory_symlink(source / "assets" / "analytics", app / "assets" / "analytics");
        fs::create_directory_symlink(source / "sounds", app / "sounds");
    }
    ~Place() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::vector<std::string> flags() const {
        return {"--app-dir", app.string(), "--data-dir", docs.string(), "--device-id", "hostile-1"};
    }
    // Puts /dev/zero in the place of a file.
    static void zero(const fs::path& file) {
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
    }
    static void fifo(const fs::path& file) {
        fs::remove(file);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    }
};

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The coins of the save in `docs`, read back by a run of its own.
double savedCoins(const fs::path& docs) {
    auto r = rungame::runScript(docs, "dump\n", "--device-id hostile-1");
    EXPECT_EQ(r.exitCode, 0);
    auto dump = rungame::dumpOf(r);
    return dump.is_discarded() ? -1 : dump["game"]["coin"].get<double>();
}

TEST(EndlessInputs, AreRefusedOrReadOnlyUpToTheirBoundsWithAClearMessage) {
    struct Case {
        const char* name;
        std::function<void(const Place&)> prepare;
        std::vector<std::string> args;  // besides the place's flags; "SCRIPT" is a script of "wait 2000"
        int exitCode;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a data file that is /dev/zero",
         [](const Place& p) { Place::zero(p.app / "data" / "rocks.xml"); },
         {"--headless"},
         1,
         "data/rocks.xml: is not a regular file (a device or a pipe), so it is not read"},
        {"the configuration that is a pipe",
         [](const Place& p) { Place::fifo(p.app / "data" / "config.xml"); },
         {"--headless"},
         1,
         "data/config.xml: is not a regular file"},
        {"an asset library that is /dev/zero",
         [](const Place& p) {
             fs::remove(p.app / "assets" / "analytics");
             fs::create_directories(p.app / "assets" / "analytics");
             Place::zero(p.app / "assets" / "analytics" / "library.xml");
         },
         {"--headless"},
         1,
         "library.xml: is not a regular file"},
        {"the font that is /dev/zero",
         [](const Place&) {},
         {"--headless", "--font", "/dev/zero"},
         2,
         "delvora: --font: cannot read font file \"/dev/zero\": is not a regular file"},
        {"the script that is /dev/zero",
         [](const Place&) {},
         {"--headless", "--script", "/dev/zero"},
         2,
         "/dev/zero:1: the line is longer than 1024 kB, more than any command takes: '"},
        {"the save that is /dev/zero",
         [](const Place& p) { Place::zero(p.docs / "delvora.dat"); },
         {"--headless", "--script", "SCRIPT"},
         0,
         "GameData.load: the save file is not a regular file (a device, a pipe or a folder); a new game "
         "starts"},
        {"the save that is a pipe",
         [](const Place& p) { Place::fifo(p.docs / "delvora.dat"); },
         {"--headless", "--script", "SCRIPT"},
         0,
         "GameData.load: the save file is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place place("endless");
        c.prepare(place);
        fs::path script = place.root / "wait.script";
        std::ofstream(script) << "wait 2000\n";
        std::vector<std::string> args = c.args;
        for (auto& a : args)
            if (a == "SCRIPT") a = script.string();
        Child child({args + place.flags(), kAddressSpaceGuard});
        ASSERT_TRUE(child.waitFor(30000)) << child.output();
        EXPECT_EQ(child.exitCode(), c.exitCode) << child.output().substr(0, 2000);
        EXPECT_NE(child.output().find(c.message), std::string::npos) << child.output().substr(0, 2000);
        EXPECT_LT(child.maxRssKb(), kMaxRssKb);
        // No message quotes the endless input whole.
        EXPECT_LT(child.output().size(), 64u * 1024);
    }
}

TEST(FontFlag, AFontThatCannotBeReadStopsTheStartWithExitCode2AndTheReason) {
    Place place("font");
    std::ofstream(place.root / "notes.ttf") << "not a font at all\n";
    struct Case {
        fs::path font;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {place.root / "missing.ttf", "\": does not exist"},
        {place.root, "\": is a folder"},
        {place.root / "notes.ttf", "cannot open font file \"" + (place.root / "notes.ttf").string() + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font.string());
        // --verbose: the trace line that would show a start-up is shown only then.
        Child child(
            {std::vector<std::string>{"--headless", "--verbose", "--font", c.font.string()} + place.flags()});
        ASSERT_TRUE(child.waitFor(10000));
        EXPECT_EQ(child.exitCode(), 2);
        EXPECT_NE(child.output().find("delvora: --font: "), std::string::npos) << child.output();
        EXPECT_NE(child.output().find(c.reason), std::string::npos) << child.output();
        // Nothing started: no save was read, no start-up ran.
        EXPECT_EQ(child.output().find("LOAD GAME"), std::string::npos) << child.output();
    }
    // A font that can be read starts the game as ever.
    Child good(
        {std::vector<std::string>{"--headless", "--font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"} +
         place.flags()});
    ASSERT_TRUE(good.waitFor(60000));
    EXPECT_EQ(good.exitCode(), 0) << good.output();
}

// SIGTERM and SIGINT end the game as quitting does: it saves, the analytics hits still pending go out, and
// it exits 0 at once, whether it was drawing a window, waiting for its script's next line or inside a
// long wait.
TEST(QuitSignals, EndTheGameAsQuittingDoesAtEveryMoment) {
    enum class Moment { Window, WaitingForInput, InsideALongWait };
    struct Case {
        int signal;
        Moment moment;
        const char* name;
    };
    const Case cases[] = {
        {SIGTERM, Moment::Window, "SIGTERM to the window"},
        {SIGINT, Moment::Window, "SIGINT to the window"},
        {SIGTERM, Moment::WaitingForInput, "SIGTERM while the script waits for a line"},
        {SIGINT, Moment::WaitingForInput, "SIGINT while the script waits for a line"},
        {SIGTERM, Moment::InsideALongWait, "SIGTERM inside a long wait"},
        {SIGINT, Moment::InsideALongWait, "SIGINT inside a long wait"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place place("signal");
        Collector collector;
        std::vector<std::string> flags =
            place.flags() + std::vector<std::string>{"--analytics-url", collector.url()};
        fs::path ready = place.root / "ready.json";
        std::unique_ptr<Child> child;
        if (c.moment == Moment::Window) {
            // The window has no script to set the state: it starts from a save that says 4321 coins, and
            // that save is taken away once read, so only the quit can write it again.
            auto seeded = rungame::runScript(place.docs, "game coin 4321\nsave\n", "--device-id hostile-1");
            ASSERT_EQ(seeded.exitCode, 0);
            // The start-up's trace line shows only with --verbose.
            child = std::make_unique<Child>(Child::Options{flags + std::vector<std::string>{"--verbose"}});
            ASSERT_TRUE(child->waitForOutput("LOAD GAME", 20000)) << child->output();
            // The game screen comes up with the first hits; then the save goes.
            ASSERT_TRUE(collector.waitForHits(1, 20000)) << child->output();
            fs::remove(place.docs / "delvora.dat");
        } else if (c.moment == Moment::WaitingForInput) {
            child = std::make_unique<Child>(
                Child::Options{std::vector<std::string>{"--headless", "--script", "-"} + flags});
            child->write("wait 2000\ngame coin 4321\ndump " + ready.string() + "\n");
        } else {
            fs::path script = place.root / "long.script";
            std::ofstream(script) << "wait 2000\ngame coin 4321\ndump " << ready.string()
                                  << "\nwait 1000000000\n";
            child = std::make_unique<Child>(
                Child::Options{std::vector<std::string>{"--headless", "--script", script.string()} + flags});
        }
        if (c.moment != Moment::Window) {
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!fs::exists(ready) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(fs::exists(ready)) << child->output();
            // Into the long wait (or the wait for a line) for real.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        auto sent = std::chrono::steady_clock::now();
        child->signal(c.signal);
        // Within a second on a quiet machine; the bound leaves room for a loaded one.
        ASSERT_TRUE(child->waitFor(5000)) << child->output();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        EXPECT_LT(seconds, 3.0);
        EXPECT_EQ(child->termSignal(), 0);
        EXPECT_EQ(child->exitCode(), 0) << child->output().substr(0, 4000);
        if (c.moment != Moment::Window) {
            EXPECT_NE(child->output().find("received; the game saves and quits"), std::string::npos)
                << child->output().substr(0, 4000);
        }
        ASSERT_TRUE(fs::exists(place.docs / "delvora.dat")) << child->output().substr(0, 4000);
        EXPECT_EQ(savedCoins(place.docs), 4321);
        // The hits of the run reached the collector, the last of them in the quit's flush.
        bool opened = false;
        for (auto& h : collector.hits())
            opened = opened || h.find("&t=event&ec=game&ea=open") != std::string::npos;
        EXPECT_TRUE(opened) << collector.hits().size();
    }
}

}  // namespace
