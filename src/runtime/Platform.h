#pragma once

#include <string>

namespace runtime::platform {

// The device family the runtime runs as; android and ios are emulated on the desktop so that the
// mobile paths of the game run and can be tested here.
enum class Device { Desktop, Android, IOS };

// Manufacturer texts the runtime reports for each family.
inline constexpr const char* MANUFACTURER_DESKTOP = "Delvora Runtime Linux";
inline constexpr const char* MANUFACTURER_ANDROID = "Android Linux";
inline constexpr const char* MANUFACTURER_IOS = "Delvora Runtime iOS";

struct Options {
    std::string appDir;    // empty: find it
    std::string dataDir;   // empty: the per-user preference folder
    std::string deviceId;  // empty: derive it
    Device device = Device::Desktop;
};

// Sets the platform up; safe to call again (tests do, with fresh folders).
void configure(const Options& options);

Device device();
std::string manufacturer();
// Where data/, assets/ and sounds/ are found, with a trailing '/'.
std::string applicationDirectory();
// The program's own location record, "app:/" and the program's file name.
std::string programLocation();
// Folders for saves and caches, with a trailing '/'; created on first use.
std::string documentsDirectory();
// The cache is the user's cache folder (XDG_CACHE_HOME/delvora/, else ~/.cache/delvora/), or the
// --data-dir folder when one is given.
std::string cacheDirectory();
// Where the window's place is kept (XDG_CONFIG_HOME/delvora/) and the log file (XDG_STATE_HOME/delvora/),
// with a trailing '/'; not created here. Without a home folder both are the documents folder.
std::string configDirectory();
std::string stateDirectory();
// The user folder XDG names by `variable` (an absolute path, else HOME/`underHome`), with "delvora/" on
// it; `fallback` when neither is set.
std::string userFolder(const char* variable, const char* underHome, const std::string& fallback);
// Stable for this user on this machine and specific to this game.
std::string deviceId();

void setKeepAwake(bool on);
bool keepAwake();
// Asks the runtime to give back memory nothing references; there is nothing to do on the desktop.
void reclaimMemory();
int reclaimCount();

// Folder of the data files when the program runs from the source tree or a build folder inside it.
std::string findApplicationDirectory(const std::string& executableDir);
// Parses "desktop", "android" or "ios"; false for anything else.
bool parseDevice(const std::string& text, Device& out);

}  // namespace runtime::platform
