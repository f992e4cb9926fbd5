// The program inside the web page: the page's scheduler (page.js) drives the runtime's loop from the
// browser's animation frames and timers, input wakes it, and the page's test hook reads the driver's dump.
#include <SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/RasterDiskCache.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "runtime/System.h"
#include "runtime/backend/Backend.h"

extern "C" void delvora_link_sdl_helpers();  // page/library.js

namespace runtime::system {

namespace {
Runtime* running = nullptr;
ScriptDriver* driver = nullptr;
std::string reply;  // the last text handed to the page

// What the page knows of IndexedDB (storage.js), as JSON text in memory the caller frees.
EM_JS(char*, storageStateJson, (), {
    var s = Module.delvoraStorage ? Module.delvoraStorage.state() : {available : false};
    var text = JSON.stringify(s);
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

// Rasters the cache wrote (the art drawn for the first time) go to IndexedDB once the writing has
// paused for a moment, so the next visit finds them even if this one never saves; one write-back then
// carries all of a screen's art. Returns how long (ms) the loop may sleep before the write-back is due.
constexpr double kRasterQuietMs = 1000;
int rastersSeen = 0;    // rasters the cache had written at the last look
int rastersHanded = 0;  // and when they were last handed to storage
double keepNewRasters() {
    static double since = 0;
    static bool due = false;
    int& seen = rastersSeen;
    RasterDiskCache* cache = RasterDiskCache::instance();
    if (!cache) return INFINITY;
    const double now = emscripten_get_now();
    if (cache->counts().written != seen) {
        seen = cache->counts().written;
        since = now;
        due = true;
    }
    if (!due) return INFINITY;
    if (now - since < kRasterQuietMs) return kRasterQuietMs - (now - since);
    due = false;
    rastersHanded = seen;
    EM_ASM({
        if (Module.delvoraStorage) Module.delvoraStorage.persist();
    });
    return INFINITY;
}

// Any event SDL takes in (a touch, a resize, the tab hidden) wakes the loop for its next turn; not the
// marker SDL itself puts in the queue at every poll, which would keep the loop awake for ever.
int wakeOnEvent(void*, SDL_Event* event) {
    if (event && event->type == SDL_POLLSENTINEL) return 0;
    EM_ASM({
        if (Module.delvoraLoop) Module.delvoraLoop.wake();
    });
    return 0;
}
}  // namespace

bool runMainLoop(Runtime& runtime) {
    running = &runtime;
    delvora_link_sdl_helpers();
    SDL_AddEventWatch(wakeOnEvent, nullptr);
    EM_ASM({
        Module.delvoraLogReady();
        Module.delvoraLoop.start();
    });
    // Back to the browser for good; the program lives on in the page's callbacks, and the objects of
    // main() stay where they are (nothing below is unwound).
    emscripten_exit_with_live_runtime();
    return true;
}

void exposeDriver(ScriptDriver& d) {
    driver = &d;
    d.addDumpSection("storage", [] {
        // Whether IndexedDB is there, the writes asked for and those it has committed.
        char* text = storageStateJson();
        nlohmann::json j = nlohmann::json::parse(text ? text : "null", nullptr, false);
        std::free(text);
        return j;
    });
    d.addDumpSection("screen", [] {
        // The stage and the scale it is drawn at, in the canvas's own pixels: a stage drawn at the page's
        // CSS size on a high-density screen shows here as a density below the canvas's share of it.
        nlohmann::json j = nlohmann::json::object();
        if (!running) return j;
        const Stage& stage = running->stage();
        j["stageWidth"] = stage.stageWidth();
        j["stageHeight"] = stage.stageHeight();
        j["pixelDensity"] = stage.pixelDensity();
        return j;
    });
    d.addDumpSection("rasterCache", [] {
        // The raster cache of this visit: art read back from an earlier one, drawn anew, and kept.
        nlohmann::json j = nlohmann::json::object();
        if (RasterDiskCache* cache = RasterDiskCache::instance()) {
            const auto& c = cache->counts();
            j = {{"folder", cache->folder()},
                 {"hits", c.hits},
                 {"misses", c.misses},
                 {"damaged", c.damaged},
                 {"written", c.written},
                 {"bytes", cache->bytes()},
                 {"handedToStorage", rastersHanded}};
        }
        return j;
    });
}

}  // namespace runtime::system

using runtime::system::driver;
using runtime::system::reply;
using runtime::system::running;

extern "C" {

// A line of the page's own (storage refused, say) into the game's log.
EMSCRIPTEN_KEEPALIVE void delvora_log(const char* text) {
    runtime::console::write(text ? text : "");
}

// One turn of the loop; how long (ms) the page may wait before the next one, or -1 once the program quit.
EMSCRIPTEN_KEEPALIVE double delvora_step() {
    if (!running || running->quitRequested()) return -1;
    double wait = running->loopStep();
    running->backend().pumpEvents(*running, 0);
    running->audio().deliver();
    // What the events just did (a tap) may want a frame at once.
    if (running->needsFrames() || running->stage().dirty()) wait = std::min(wait, 0.0);
    wait = std::min(wait, runtime::system::keepNewRasters());
    return std::max(0.0, wait);
}

namespace {
// The window backend's own events for a window put away and brought back.
void sendWindowEvent(SDL_WindowEventID what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = Uint8(what);
    if (SDL_Window* w = SDL_GetWindowFromID(1)) ev.window.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&ev);
    running->backend().pumpEvents(*running, 0);
}
}  // namespace

// The page is going away or into the background: for the game, a window put away (it goes silent,
// deactivates and saves), handled now, since a hidden page gets no animation frames to do it later.
EMSCRIPTEN_KEEPALIVE void delvora_page_hidden() {
    if (running) sendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
}

// The page is shown again: the window is back.
EMSCRIPTEN_KEEPALIVE void delvora_page_shown() {
    if (running) sendWindowEvent(SDL_WINDOWEVENT_RESTORED);
}

// The driver's dump as JSON text (the same document as the headless driver's `dump`).
EMSCRIPTEN_KEEPALIVE const char* delvora_dump() {
    nlohmann::json j;
    if (!driver)
        j = {{"error", "the game is not running"}};
    else {
        try {
            j = driver->dump();
        } catch (const std::exception& e) {
            j = {{"error", e.what()}};
        }
    }
    reply = j.dump();
    return reply.c_str();
}

// Where the object a driver path names ("priority:buttonOK") is on the canvas: the centre of its bounds
// in stage points, and the stage's size, as JSON; {"error": ...} when there is none.
EMSCRIPTEN_KEEPALIVE const char* delvora_locate(const char* path) {
    nlohmann::json j;
    try {
        if (!driver || !running) throw std::runtime_error("the game is not running");
        auto object = driver->resolvePath(path ? path : "");
        auto p = runtime::ScriptDriver::centreOf(*object, path ? path : "");
        j = {{"x", p.x},
             {"y", p.y},
             {"stageWidth", running->stage().stageWidth()},
             {"stageHeight", running->stage().stageHeight()}};
    } catch (const std::exception& e) {
        j = {{"error", e.what()}};
    }
    reply = j.dump();
    return reply.c_str();
}
}
