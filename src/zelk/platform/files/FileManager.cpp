#include "zelk/platform/files/FileManager.h"

#include <system_error>

#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/ReadFile.h"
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

bool FileManager::removeUnfinishedWrite(std::string_view name, const fs::path& folder) {
    fs::path relative(name);
    if (!staysInside(relative)) return false;
    fs::path temporary = folderFor(folder) / relative;
    temporary += ".tmp";
    std::error_code ec;
    auto status = fs::symlink_status(temporary, ec);
    // Only a file of ours: a folder of that name is not something a write left.
    if (ec || !(fs::is_regular_file(status) || fs::is_symlink(status))) return false;
    if (!fs::remove(temporary, ec) || ec) {
        runtime::console::write("FileManager: cannot remove the unfinished " + temporary.string() + ": " +
                                ec.message());
        return false;
    }
    runtime::console::write("FileManager: removed " + temporary.string() +
                            ", left by a write that never finished");
    return true;
}

std::optional<std::string> FileManager::loadString(std::string_view name, const fs::path& folder,
                                                   std::uintmax_t maxBytes) {
    fs::path relative(name);
    if (!staysInside(relative)) return std::nullopt;
    fs::path path = folderFor(folder) / relative;
    // Only plain files: a folder or a device cannot be read as a whole text.
    runtime::ReadFileResult file = runtime::readFileAtMost(path, maxBytes, "the bound");
    if (!file.ok) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace zelk
