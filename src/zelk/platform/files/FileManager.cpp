#include "zelk/platform/files/FileManager.h"

#include <fstream>
#include <system_error>

#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/System.h"
#include "zelk/debug/Trace.h"
#include "zelk/utils/Error.h"

namespace fs = std::filesystem;

namespace zelk {

namespace {

struct PlatformFolders {
    fs::path documents;
    fs::path cache;
};

// The platform's folders, taken once on first use.
const PlatformFolders& platformFolders() {
    static const PlatformFolders folders{runtime::platform::documentsDirectory(),
                                         runtime::platform::cacheDirectory()};
    return folders;
}

bool onAndroid() {
    return runtime::platform::device() == runtime::platform::Device::Android;
}

fs::path androidPath() {
    return platformFolders().documents / FileManager::androidFolder;
}

// On Android the given folder is replaced by the game's own, which is made when missing.
fs::path folderFor(const fs::path& folder) {
    if (!onAndroid()) return folder;
    fs::path own = androidPath();
    std::error_code ec;
    fs::create_directories(own, ec);
    // The operation goes on: its own open reports the real failure to the caller.
    if (ec) runtime::console::write("FileManager: cannot create " + own.string() + ": " + ec.message());
    return own;
}

// A file name must stay inside its folder: relative, and never climbing out with "..".
bool staysInside(const fs::path& name) {
    if (name.empty() || name.is_absolute() || name.has_root_path()) return false;
    for (const auto& part : name) {
        if (part == "..") return false;
    }
    return name.has_filename();
}

}  // namespace

fs::path FileManager::DOCUMENTS() {
    return onAndroid() ? androidPath() : platformFolders().documents;
}

fs::path FileManager::CACHE_DIR() {
    Trace::debug("Cache Dir!");
    return onAndroid() ? androidPath() : platformFolders().cache;
}

void FileManager::saveString(std::string_view name, std::string_view text, const fs::path& folder) {
    fs::path relative(name);
    if (!staysInside(relative)) {
        throw Error(
            "FileManager.saveString: file name \"" + std::string(name) + "\" is not inside its folder",
            ERROR_WRITE);
    }
    fs::path target = folderFor(folder) / relative;
    if (auto failure = runtime::system::replaceFile(target, text))
        throw Error("FileManager.saveString: " + failure->what + ": " + failure->reason, ERROR_WRITE);
}

std::optional<std::string> FileManager::loadString(std::string_view name, const fs::path& folder) {
    fs::path relative(name);
    if (!staysInside(relative)) return std::nullopt;
    fs::path path = folderFor(folder) / relative;
    std::error_code ec;
    // Only plain files: a folder or a device cannot be read as a whole text.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content;
    char buffer[16384];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    return content;
}

}  // namespace zelk
