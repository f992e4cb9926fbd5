#include "runtime/Platform.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "delvora/Settings.h"
#include "runtime/Random.h"
#include "runtime/ReadFile.h"
#include "runtime/System.h"

namespace fs = std::filesystem;

namespace runtime::platform {

namespace {
struct State {
    Options options;
    std::string appDir;
    std::string dataDir;
    std::string deviceId;
    bool keepAwake = false;
    int reclaims = 0;
};
State& state() {
    static State s;
    return s;
}

std::string withSlash(std::string p) {
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

bool looksLikeAppDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p / "data", ec) && fs::exists(p / "data" / "config.xml", ec);
}

// 64-bit FNV-1a; two passes with different seeds give the 128-bit id text.
std::uint64_t fnv1a(const std::string& s, std::uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string hex(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// The first line of a small file of ours; a device or a runaway file in its place gives nothing.
std::string readFirstLine(const std::string& path) {
    ReadFileResult file = readFileAtMost(path, 4096, "4 kB");
    if (!file.ok) return {};
    return file.bytes.substr(0, file.bytes.find('\n'));
}

std::string deriveDeviceId(const std::string& documents) {
    std::string machine = system::machineId();
    if (!machine.empty()) {
        std::string key = std::string(delvora::settings::APP_ID) + ":" + machine;
        return hex(fnv1a(key, 14695981039346656037ULL)) + hex(fnv1a(key, 0x9e3779b97f4a7c15ULL));
    }
    // No machine id: make one up once and keep it with the player's files.
    std::string file = documents + "device-id";
    std::string stored = readFirstLine(file);
    if (stored.size() == 32) return stored;
    std::string id;
    for (int i = 0; i < 2; ++i) id += hex(static_cast<std::uint64_t>(random() * 18446744073709551615.0));
    std::ofstream(file) << id << '\n';
    return id;
}
}  // namespace

std::string findApplicationDirectory(const std::string& executableDir) {
    std::error_code ec;
    if (!executableDir.empty()) {
        fs::path p = fs::weakly_canonical(executableDir, ec);
        // An install puts the data in share/delvora beside bin/ (FHS under any prefix); that comes first.
        if (looksLikeAppDir(p.parent_path() / "share" / "delvora"))
            return withSlash((p.parent_path() / "share" / "delvora").string());
        // A build folder lives inside the source tree (build/<preset>/).
        for (int up = 0; up < 4 && !p.empty(); ++up) {
            if (looksLikeAppDir(p)) return withSlash(p.string());
            if (p == p.parent_path()) break;
            p = p.parent_path();
        }
    }
#ifdef DELVORA_SOURCE_FALLBACK
    // Development builds only: a program copied out of its build folder still finds the source tree.
    if (looksLikeAppDir(DELVORA_SOURCE_FALLBACK)) return withSlash(DELVORA_SOURCE_FALLBACK);
    if (looksLikeAppDir(fs::current_path(ec))) return withSlash(fs::current_path(ec).string());
#endif
    return withSlash(executableDir.empty() ? "." : executableDir);
}

std::string userFolder(const char* variable, const char* underHome, const std::string& fallback) {
    // XDG's rule: a variable that does not hold an absolute path counts as unset.
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return withSlash(std::string(value) + "/delvora");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return withSlash(std::string(home) + "/" + underHome + "/delvora");
    return fallback;
}

void configure(const Options& options) {
    auto& s = state();
    s.options = options;
    if (!options.appDir.empty()) {
        s.appDir = withSlash(options.appDir);
    } else {
        char* base = SDL_GetBasePath();
        s.appDir = findApplicationDirectory(base ? base : "");
        SDL_free(base);
    }
    if (!options.dataDir.empty()) {
        s.dataDir = withSlash(options.dataDir);
    } else {
        char* pref = SDL_GetPrefPath("Delvora", "delvora");
        s.dataDir = pref ? withSlash(pref) : withSlash((fs::temp_directory_path() / "delvora").string());
        SDL_free(pref);
    }
    std::error_code ec;
    fs::create_directories(s.dataDir, ec);
    s.deviceId = options.deviceId.empty() ? deriveDeviceId(s.dataDir) : options.deviceId;
}

Device device() {
    return state().options.device;
}

std::string manufacturer() {
    switch (device()) {
        case Device::Android:
            return MANUFACTURER_ANDROID;
        case Device::IOS:
            return MANUFACTURER_IOS;
        default:
            return MANUFACTURER_DESKTOP;
    }
}

std::string applicationDirectory() {
    if (state().appDir.empty()) configure(state().options);
    return state().appDir;
}

std::string programLocation() {
    return "app:/delvora";
}

std::string documentsDirectory() {
    if (state().dataDir.empty()) configure(state().options);
    return state().dataDir;
}

std::string cacheDirectory() {
    // --data-dir keeps a run's files together; otherwise the cache has the user's cache folder.
    if (!state().options.dataDir.empty()) return documentsDirectory();
    std::string dir = userFolder("XDG_CACHE_HOME", ".cache", documentsDirectory());
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string configDirectory() {
    return userFolder("XDG_CONFIG_HOME", ".config", documentsDirectory());
}

std::string stateDirectory() {
    return userFolder("XDG_STATE_HOME", ".local/state", documentsDirectory());
}

std::string deviceId() {
    if (state().deviceId.empty()) configure(state().options);
    return state().deviceId;
}

void setKeepAwake(bool on) {
    state().keepAwake = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}
bool keepAwake() {
    return state().keepAwake;
}

void reclaimMemory() {
    ++state().reclaims;
}
int reclaimCount() {
    return state().reclaims;
}

bool parseDevice(const std::string& text, Device& out) {
    if (text == "desktop")
        out = Device::Desktop;
    else if (text == "android")
        out = Device::Android;
    else if (text == "ios")
        out = Device::IOS;
    else
        return false;
    return true;
}

}  // namespace runtime::platform
