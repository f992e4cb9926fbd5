// The desktop (Linux and other POSIX systems) implementation of runtime/System.h: fontconfig for fonts,
// the system's machine id, POSIX file calls for durable writes.
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/System.h"
#include "runtime/backend/desktop/FileOps.h"

namespace fs = std::filesystem;

namespace runtime::system {

namespace {
std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}
}  // namespace

std::string machineId() {
    std::string machine = readFirstLine("/etc/machine-id");
    if (machine.empty()) machine = readFirstLine("/var/lib/dbus/machine-id");
    return machine;
}

FontMatch matchFont(const std::vector<std::string>& families, bool bold) {
    static const bool ready = FcInit();
    FontMatch out;
    if (!ready) return out;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return out;
    for (const auto& name : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    if (families.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        out.path = reinterpret_cast<const char*>(file);
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch)
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
    return out;
}

namespace desktop {
FileOps& fileOps() {
    static FileOps ops{
        [](const char* path, int flags, int mode) { return ::open(path, flags, mode); },
        [](int fd, const void* data, std::size_t size) { return long(::write(fd, data, size)); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
    return ops;
}
}  // namespace desktop

std::optional<WriteFailure> replaceFile(const fs::path& target, std::string_view bytes) {
    const desktop::FileOps& ops = desktop::fileOps();
    fs::path temporary = target;
    temporary += ".tmp";
    auto fail = [&](const std::string& what, const std::string& reason) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return WriteFailure{what, reason};
    };
    int fd = ops.open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + temporary.string(), std::strerror(errno));
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        long n = ops.write(fd, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : EIO;
            ops.close(fd);
            return fail("cannot write " + temporary.string(), std::strerror(err));
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The bytes must be on the disk before the rename makes them the file: a power cut after the rename
    // must never find a new name on old or missing data.
    if (ops.fsync(fd) != 0) {
        int err = errno;
        ops.close(fd);
        return fail("cannot flush " + temporary.string(), std::strerror(err));
    }
    if (ops.close(fd) != 0) return fail("cannot close " + temporary.string(), std::strerror(errno));
    if (ops.rename(temporary.c_str(), target.c_str()) != 0)
        return fail("cannot replace " + target.string(), std::strerror(errno));
    // The rename itself lives in the folder: flush it too where the system allows (some refuse), so that
    // once the save has said it is done, a power cut finds the new file under its name.
    fs::path parent = target.parent_path();
    int dirFd = ops.open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        ops.fsync(dirFd);
        ops.close(dirFd);
    }
    return std::nullopt;
}

bool runMainLoop(Runtime&) {
    return false;
}

void exposeDriver(ScriptDriver&) {}

}  // namespace runtime::system
