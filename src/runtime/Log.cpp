/*
 * Sends every line down one path: write() keeps the text for the console dump, makes sure output()
 * is SDL's log function and hands the line to SDL, which calls output() back to put it in the file
 * and pass it to the output SDL had before. Lines that SDL or its companion libraries log
 * themselves enter at output(), so they reach the file but not the dump. The settings, the open
 * file and its running size sit in one State, whose mutex guards writing, opening and closing the
 * file.
 */
#include "runtime/Log.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>

#include "runtime/Console.h"
#include "runtime/Guard.h"

namespace fs = std::filesystem;

namespace runtime::log {

namespace {
// In the order of the Category enum, whose values index this table; a new category needs its name
// at the same place.
constexpr std::array<const char*, 9> kCategoryNames = {"app",    "trace",    "screens", "assets", "audio",
                                                       "window", "services", "save",    "driver"};

struct State {
    std::mutex mutex;  // SDL's own lines may come from its threads
    bool verbose = false;
    bool shown = true;
    SDL_LogOutputFunction systemOutput = nullptr;  // SDL's own output, kept when ours goes in
    void* systemUserdata = nullptr;
    fs::path path;
    std::ofstream file;
    // Counted as lines are added, so toFile() need not ask the file system for the size each time.
    std::uintmax_t fileBytes = 0;
};
// Built on first use, so a line logged while other static objects are being set up finds it ready.
State& state() {
    static State s;
    return s;
}

Level levelOf(SDL_LogPriority priority) {
    switch (priority) {
        case SDL_LOG_PRIORITY_VERBOSE:
        case SDL_LOG_PRIORITY_DEBUG:
            return Level::Debug;
        case SDL_LOG_PRIORITY_INFO:
            return Level::Info;
        case SDL_LOG_PRIORITY_WARN:
            return Level::Warning;
        // Critical lines land here too and count as errors.
        default:
            return Level::Error;
    }
}

SDL_LogPriority priorityOf(Level level) {
    switch (level) {
        case Level::Error:
            return SDL_LOG_PRIORITY_ERROR;
        case Level::Warning:
            return SDL_LOG_PRIORITY_WARN;
        case Level::Info:
            return SDL_LOG_PRIORITY_INFO;
        default:
            return SDL_LOG_PRIORITY_DEBUG;
    }
}

// Ours by name; SDL's own (and its companion libraries') as "sdl-" and SDL's name for the category.
std::string categoryText(int sdlCategory) {
    // Screens is 2 in the enum, so it arrives as SDL_LOG_CATEGORY_CUSTOM + 2 and gives "screens";
    // SDL's own audio category is below that base, goes negative here and becomes "sdl-audio".
    int ours = sdlCategory - SDL_LOG_CATEGORY_CUSTOM;
    if (ours >= 0 && ours < int(kCategoryNames.size())) return kCategoryNames[std::size_t(ours)];
    static constexpr std::array<const char*, 8> sdl = {"application", "error", "assert", "system",
                                                       "audio",       "video", "render", "input"};
    if (sdlCategory >= 0 && sdlCategory < int(sdl.size()))
        return std::string("sdl-") + sdl[std::size_t(sdlCategory)];
    return "sdl-" + std::to_string(sdlCategory);
}

std::string timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder is the part within the second: 1700000000123 ms since the epoch leaves 123,
    // printed as ".123".
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &t);
#else
    gmtime_r(&t, &utc);
#endif
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms));
    return buf;
}

fs::path kept(const fs::path& path, int n) {
    return fs::path(path.string() + "." + std::to_string(n));
}

// NAME.1 -> NAME.2, ..., NAME -> NAME.1; the oldest beyond KEPT_FILES is replaced.
void rotate(State& s) {
    // Closed before the renames, because Windows does not rename a file held open this way.
    s.file.close();
    std::error_code ec;
    // Highest number first, so no file is overwritten before it has moved on. With two kept files
    // this runs once, for .1 to .2, and then the current file becomes .1. Failures go to `ec`, so
    // a failed rename throws nothing into the code that logs.
    for (int n = KEPT_FILES - 1; n >= 1; --n)
        if (fs::exists(kept(s.path, n), ec)) fs::rename(kept(s.path, n), kept(s.path, n + 1), ec);
    fs::rename(s.path, kept(s.path, 1), ec);
    s.file.open(s.path, std::ios::binary | std::ios::app);
    s.fileBytes = 0;
}

// The caller holds the mutex, as rotate() may close and reopen the stream.
void toFile(State& s, Level level, int category, const char* message) {
    if (!s.file.is_open()) return;
    std::string line =
        timestamp() + " " + levelName(level) + " " + categoryText(category) + ": " + message + "\n";
    // At 1048500 bytes a line of 100 would pass the limit of 1048576, so it starts a new file. An
    // empty file is not rotated, even for a line longer than the limit.
    if (s.fileBytes > 0 && s.fileBytes + line.size() > MAX_FILE_BYTES) rotate(s);
    s.file << line;
    // Flushed line by line, so the last lines before a crash are in the file.
    s.file.flush();
    s.fileBytes += line.size();
}

// Runs under a mutex that is not recursive, so nothing called from here may log; shownLevel()
// takes no lock and can be used.
void output(void*, int category, SDL_LogPriority priority, const char* message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    Level level = levelOf(priority);
    // Levels count up from Error to Debug, so "at most" means at least as severe. With verbose
    // off, an info line goes to the file but is not shown.
    if (level <= (s.verbose ? Level::Debug : Level::Info)) toFile(s, level, category, message);
    if (s.shown && level <= shownLevel() && s.systemOutput)
        s.systemOutput(s.systemUserdata, category, priority, message);
}

// Ours goes in front of SDL's output once; SDL_Quit puts the categories' priorities back, so each line
// checks its own.
void install(int sdlCategory) {
    auto& s = state();
    SDL_LogOutputFunction current = nullptr;
    void* userdata = nullptr;
    SDL_LogGetOutputFunction(&current, &userdata);
    // Without this check a second call would save output() as the system output, and it would then
    // call itself.
    if (current != output) {
        std::lock_guard lock(s.mutex);
        s.systemOutput = current;
        s.systemUserdata = userdata;
        SDL_LogSetOutputFunction(output, nullptr);
    }
    // SDL drops a line below its category's priority before output() sees it, so debug is let
    // through here and output() does the choosing.
    if (SDL_LogGetPriority(sdlCategory) > SDL_LOG_PRIORITY_DEBUG)
        SDL_LogSetPriority(sdlCategory, SDL_LOG_PRIORITY_DEBUG);
    // SDL keeps its own categories to critical lines by default; their warnings belong in the log too.
    if (SDL_LogGetPriority(SDL_LOG_CATEGORY_AUDIO) > SDL_LOG_PRIORITY_WARN)
        for (int c = SDL_LOG_CATEGORY_ERROR; c < SDL_LOG_CATEGORY_CUSTOM; ++c)
            if (SDL_LogGetPriority(c) > SDL_LOG_PRIORITY_WARN) SDL_LogSetPriority(c, SDL_LOG_PRIORITY_WARN);
}
}  // namespace

void write(Level level, Category category, std::string_view text) {
    console::keep(text);
    std::string line(text);
    // toFile() ends each line itself; the dump has already had the text as given.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    int sdlCategory = SDL_LOG_CATEGORY_CUSTOM + int(category);
    install(sdlCategory);
    // Passed as an argument to "%s", so a percent sign in the text is not read as a format.
    SDL_LogMessage(sdlCategory, priorityOf(level), "%s", line.c_str());
}

// Widens the file as well as the display: debug lines are written there only while this is on.
void setVerbose(bool on) {
    state().verbose = on;
}
bool verbose() {
    return state().verbose;
}
Level shownLevel() {
    return state().verbose ? Level::Debug : Level::Warning;
}
void setShown(bool on) {
    state().shown = on;
}

bool openFile(const fs::path& path, std::string* error) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
    // Set again only for the new file, so a failed open leaves filePath() empty.
    s.path.clear();
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::uintmax_t size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    s.path = path;
    s.file.open(path, std::ios::binary | std::ios::app);
    if (!s.file) {
        if (error) *error = "cannot open the log file " + path.string();
        s.path.clear();
        return false;
    }
    // A failed size query returns the largest number, which would look like a full file and rotate
    // it.
    s.fileBytes = ec ? 0 : size;
    if (s.fileBytes >= MAX_FILE_BYTES) rotate(s);
    return true;
}

void closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.file.close();
    s.path.clear();
}

fs::path filePath() {
    return state().path;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Error:
            return "error";
        case Level::Warning:
            return "warning";
        case Level::Info:
            return "info";
        default:
            return "debug";
    }
}

const char* categoryName(Category category) {
    // No range check: the value must be one of the enum's.
    return kCategoryNames[std::size_t(category)];
}

// Call it while the log is still open; after closeFile() the path is empty and the text says no
// log could be written.
std::string fatalErrorText(const std::string& reason) {
    std::string text = "Delvora stopped: " + reason;
    fs::path path = filePath();
    text += path.empty() ? "\n\nNo log file could be written." : "\n\nThe log is in " + path.string();
    return text;
}

void fatalError(const std::string& reason, bool window) {
    // Logged first, since the box waits for the player and the reason should be in the file by
    // then.
    error(Category::App, failureLine("delvora", reason));
    if (window) showFatalMessage(reason);
}

void showFatalMessage(const std::string& reason) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Delvora", fatalErrorText(reason).c_str(), nullptr);
}

}  // namespace runtime::log
