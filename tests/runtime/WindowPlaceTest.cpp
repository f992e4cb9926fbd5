// The window's place between runs: the file, the fit to the displays there are now, and the window
// backend on SDL's dummy video driver (a 1024 x 768 display) that restores it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/WindowPlace.h"
#include "runtime/backend/Backend.h"

namespace fs = std::filesystem;
using namespace runtime;

namespace {
// The tag separates the tests and the process id separates runs going on at once. Anything left
// under the same name is removed first, so a test starts without an old window file.
fs::path freshDir(const std::string& tag) {
    auto d = fs::temp_directory_path() / ("delvora_window_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Empty x and y stand for a window with no remembered position, which is then centred.
WindowPlace at(int w, int h, std::optional<int> x, std::optional<int> y, bool fullscreen = false) {
    WindowPlace p;
    p.width = w;
    p.height = h;
    p.x = x;
    p.y = y;
    p.fullscreen = fullscreen;
    return p;
}

// Creating the runtime can throw where no window can be opened, so callers catch that and skip the
// test.
std::unique_ptr<Runtime> windowRun(const fs::path& placeFile) {
    // The window backend on SDL's dummy video driver, which the test run selects.
    Runtime::Options options;
    options.headless = false;
    options.audio = false;
    options.windowPlaceFile = placeFile.string();
    return std::make_unique<Runtime>(options);
}
}  // namespace

TEST(WindowPlace, FitsThePlaceToTheDisplaysThereAreNow) {
    // The displays stand side by side: the main one covers x from 0 to 1920, and the second
    // carries on to 3200.
    const std::vector<Rectangle> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        WindowPlace saved;
        WindowPlace expected;
    };
    // At x = 3100 there are still 100 pixels of the window on the second display, so it stays,
    // while 4000 is past both. At y = -900 a window 600 high ends at -300, above the screens. The
    // oversized one keeps its proportions: the tighter ratio is 1080 / 2400 = 0.45, and 3840 *
    // 0.45 gives 1728.
    const Case cases[] = {
        {"on the main display: kept", at(960, 600, 100, 50), at(960, 600, 100, 50)},
        {"on the second display: kept", at(800, 500, 2000, 100), at(800, 500, 2000, 100)},
        {"partly off the right edge, title bar still seen: kept", at(960, 600, 3100, 10),
         at(960, 600, 3100, 10)},
        {"on a display unplugged since: centred", at(960, 600, 4000, 200), at(960, 600, {}, {})},
        {"above every display: centred", at(960, 600, 100, -900), at(960, 600, {}, {})},
        {"never placed: centred", at(960, 600, {}, {}), at(960, 600, {}, {})},
        {"larger than any display: shrunk to the main one", at(3840, 2400, 0, 0), at(1728, 1080, 0, 0)},
        {"full screen is kept", at(960, 600, 10, 10, true), at(960, 600, 10, 10, true)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.saved.fitted(two), c.expected) << c.what;
}

TEST(WindowPlace, TheFileRoundTripsAndADamagedOneIsIgnored) {
    auto dir = freshDir("file");
    // The config directory does not exist yet, so save has to create it. The negative x must come
    // back unchanged, as load does not fit the place to the displays.
    fs::path file = dir / "config" / "window.json";
    ASSERT_TRUE(at(1000, 640, -20, 30, true).save(file));
    EXPECT_EQ(WindowPlace::load(file), at(1000, 640, -20, 30, true));
    // Saving over the earlier file must leave none of its position or full-screen state behind.
    ASSERT_TRUE(at(1000, 640, {}, {}).save(file));
    EXPECT_EQ(WindowPlace::load(file), at(1000, 640, {}, {}));
    // Besides broken JSON, load must turn down a missing height, a number written as text, a size
    // too small to use, and a width that does not fit a 32-bit int.
    const char* damaged[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"width": 960})",
        R"({"width": "960", "height": 600})",
        R"({"width": 20, "height": 10})",
        R"({"width": 9000000000, "height": 600})",
    };
    for (const char* text : damaged) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // load reads it.
        std::ofstream(file, std::ios::trunc) << text;
        EXPECT_FALSE(WindowPlace::load(file)) << text;
    }
    // Half a position is dropped without rejecting the file, so the size is still used.
    std::ofstream(file, std::ios::trunc) << R"({"width": 960, "height": 600, "x": 5})";
    EXPECT_EQ(WindowPlace::load(file), at(960, 600, {}, {})) << "a place needs both x and y";
    EXPECT_FALSE(WindowPlace::load(dir / "missing.json"));
}

TEST(WindowPlace, TheWindowOpensWhereItWasAndItsPlaceIsKeptWhenItCloses) {
    console::setEcho(false);
    auto dir = freshDir("restore");
    fs::path file = dir / "window.json";
    ASSERT_TRUE(at(700, 500, 40, 60).save(file));
    {
        // The runtime lives in this inner block because its destruction closes the window and
        // writes the place that is checked after the block.
        std::unique_ptr<Runtime> rt;
        try {
            rt = windowRun(file);
        } catch (const std::exception& e) {
            GTEST_SKIP() << "no window here: " << e.what();
        }
        // SDL numbers windows from 1, so this finds the runtime's window as long as it is the
        // first one made since video started.
        SDL_Window* window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, 700);
        EXPECT_EQ(h, 500);
        EXPECT_EQ(x, 40);
        EXPECT_EQ(y, 60);
        // The window is moved and resized before going full screen, so the saved place must hold
        // these values, neither the ones it opened with nor the size of the display.
        SDL_SetWindowPosition(window, 90, 80);
        SDL_SetWindowSize(window, 640, 400);
        rt->keyDown({"f11"});
        EXPECT_TRUE(rt->backend().fullscreen());
        EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // Full screen is kept with the windowed place from before it, so leaving it goes back there.
    EXPECT_EQ(WindowPlace::load(file), at(640, 400, 90, 80, true));
    auto rt = windowRun(file);
    EXPECT_TRUE(rt->backend().fullscreen());
    // Enter with the second field set switches full screen off, just as f11 switched it on in the
    // first run.
    rt->keyDown({"enter", true});
    EXPECT_FALSE(rt->backend().fullscreen());
}

TEST(WindowPlace, APlaceOffEveryScreenOpensCentred) {
    console::setEcho(false);
    auto dir = freshDir("offscreen");
    fs::path file = dir / "window.json";
    ASSERT_TRUE(at(600, 400, 5000, 4000).save(file));
    std::unique_ptr<Runtime> rt;
    try {
        rt = windowRun(file);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    // The display is asked for its bounds so the sums hold for other sizes too. On a 1024 x 768
    // display at the origin the window lands at (1024 - 600) / 2 = 212 and (768 - 400) / 2 = 184.
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(1), &x, &y);
    EXPECT_EQ(x, display.x + (display.w - 600) / 2);
    EXPECT_EQ(y, display.y + (display.h - 400) / 2);
}

TEST(WindowPlace, TheScreenSaverComesBackInTheBackgroundOnlyWhileKeptAwake) {
    console::setEcho(false);
    auto dir = freshDir("saver");
    // The platform layer is configured before the runtime is made, with its data directory pointed
    // at the temporary folder.
    platform::Options o;
    o.dataDir = dir.string();
    platform::configure(o);
    std::unique_ptr<Runtime> rt;
    try {
        rt = windowRun(dir / "window.json");
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    // Queues a made-up window event and pumps it at once, so its effect can be checked on the next
    // line. The window id has to name the runtime's window.
    auto send = [&](SDL_WindowEventID what) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = Uint8(what);
        ev.window.windowID = 1;
        SDL_PushEvent(&ev);
        rt->backend().pumpEvents(*rt, 0);
    };
    // Keeping awake turns the screen saver off while the window is in front. Minimizing or losing
    // focus gives it back, and returning turns it off again.
    platform::setKeepAwake(true);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    send(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    send(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // Without keep-awake the game leaves the screen saver to the system.
    platform::setKeepAwake(false);
    // Regaining focus must not switch the screen saver off once keep-awake has been released.
    send(SDL_WINDOWEVENT_FOCUS_LOST);
    send(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

TEST(WindowKeys, TheKeyboardReachesTheStageByNameAndHeldKeysAndFullScreenKeysStayOut) {
    console::setEcho(false);
    std::unique_ptr<Runtime> rt;
    try {
        rt = windowRun("");
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    std::vector<std::string> pressed;
    auto sub = rt->stage().addEventListener(KeyboardEventType::KEY_DOWN, [&](Event& e) {
        // The cast to a reference throws if the event is of another type, so a wrong event cannot
        // slip by as an empty name.
        pressed.push_back(dynamic_cast<KeyboardEvent&>(e).key);
    });
    // Sends one key press through SDL's queue and handles it at once. The repeat flag marks the
    // presses that the system generates while a key is held down.
    auto key = [&](SDL_Keycode code, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.windowID = 1;
        ev.key.keysym.sym = code;
        ev.key.keysym.mod = mod;
        ev.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&ev);
        rt->backend().pumpEvents(*rt, 0);
    };
    key(SDLK_ESCAPE);
    key(SDLK_AC_BACK);
    key(SDLK_SPACE);
    key(SDLK_SPACE, KMOD_NONE, true);
    key(SDLK_KP_ENTER);
    key(SDLK_LEFT);
    key(SDLK_u);
    // Seven presses give six names: the repeated space is dropped, and the keypad's Enter arrives
    // as plain "enter".
    EXPECT_EQ(pressed, (std::vector<std::string>{"escape", "back", "space", "enter", "left", "u"}));
    key(SDLK_F11);
    EXPECT_TRUE(rt->backend().fullscreen());
    key(SDLK_F11, KMOD_NONE, true);
    EXPECT_TRUE(rt->backend().fullscreen()) << "a held F11 switches once";
    // Alt with Return leaves full screen. Like F11 it is used up before it reaches the stage, so
    // the list still has six entries.
    key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(rt->backend().fullscreen());
    EXPECT_EQ(pressed.size(), 6u) << "the full-screen keys are not the game's";
}
