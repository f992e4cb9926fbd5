#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace runtime::log {

// The program's one logger. Every line is kept for the driver's dump (console::lines()), then goes
// through SDL's log functions, so a port reaches its system log (logcat, the browser console) unchanged:
// lines at or above the shown level go on to SDL's own output (standard error on the desktop), and lines
// at or above the file level to the log file, when one is open.
enum class Level { Error, Warning, Info, Debug };

// One category per area of the program; SDL sees them as application categories of its own.
enum class Category { App, Trace, Screens, Assets, Audio, Window, Services, Save, Driver };

// A log file grows to MAX_FILE_BYTES, then becomes NAME.1 (NAME.1 becoming NAME.2); older ones go.
inline constexpr std::uintmax_t MAX_FILE_BYTES = 1024 * 1024;
inline constexpr int KEPT_FILES = 2;

void write(Level level, Category category, std::string_view text);
inline void error(Category c, std::string_view text) {
    write(Level::Error, c, text);
}
inline void warning(Category c, std::string_view text) {
    write(Level::Warning, c, text);
}
inline void info(Category c, std::string_view text) {
    write(Level::Info, c, text);
}
inline void debug(Category c, std::string_view text) {
    write(Level::Debug, c, text);
}

// Warnings and errors are shown unless the player asks for more (--verbose shows everything).
void setVerbose(bool on);
bool verbose();
// Lines at this level and above are shown: Warning normally, Debug when verbose.
Level shownLevel();
// Off: nothing is shown (tests that check lines keep their output quiet); the file and the dump go on.
void setShown(bool on);

// Appends to the log file at `path` from now on (its folder is made), rotating it first when it is full
// already. False with the reason in `error` when it cannot be opened; the program runs on without it.
bool openFile(const std::filesystem::path& path, std::string* error = nullptr);
void closeFile();
// The open log file, or the empty path.
std::filesystem::path filePath();

// "error", "warning", "info", "debug"; and the category's name as the file shows it ("app", "trace", ...).
const char* levelName(Level level);
const char* categoryName(Category category);

// The text of the message box a fatal error shows in a window run: the reason and where the log is.
std::string fatalErrorText(const std::string& reason);
// Writes the reason as an error and, in a window run, shows it in a message box (showFatalMessage).
void fatalError(const std::string& reason, bool window);
// The message box alone (it waits for the player); a system without a display skips it.
void showFatalMessage(const std::string& reason);

}  // namespace runtime::log
