// The web (WebAssembly in a browser) implementation of runtime/System.h: the fonts shipped in the bundle,
// a device identifier made once from the browser's cryptographic random source, and files in the
// browser's IndexedDB. The page (storage.js) mounts IndexedDB under /libsdl, where SDL puts the
// preference folder, and loads it before the program starts; every replaced file is written back.
#include <emscripten.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "runtime/System.h"

namespace fs = std::filesystem;

namespace runtime::system {

namespace {
// The folder IndexedDB is mounted on (SDL_GetPrefPath's root on the web).
constexpr const char* kStorageRoot = "/libsdl/";
// The bundle's fonts folder (the build copies the files and their licences there).
constexpr const char* kFontsDir = "/fonts/";

std::string readFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

// Asks the page to write the in-memory folder back to IndexedDB; the page counts a write as stored
// when IndexedDB has committed it.
void persist() {
    EM_ASM({
        if (Module.delvoraStorage) Module.delvoraStorage.persist();
    });
}

std::string lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}
}  // namespace

std::string machineId() {
    std::string file = std::string(kStorageRoot) + "machine-id";
    std::string stored = readFirstLine(file);
    if (stored.size() == 32 && stored.find_first_not_of("0123456789abcdef") == std::string::npos)
        return stored;
    // getentropy() is the browser's crypto.getRandomValues() here.
    unsigned char bytes[16];
    if (getentropy(bytes, sizeof bytes) != 0) return {};
    std::string id;
    char hex[3];
    for (unsigned char b : bytes) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        id += hex;
    }
    std::error_code ec;
    fs::create_directories(kStorageRoot, ec);
    replaceFile(file, id + "\n");
    return id;
}

FontMatch matchFont(const std::vector<std::string>& families, bool bold) {
    // The bundle holds two families: Comfortaa for the game's own text and DejaVu Sans for everything
    // else (and for the characters Comfortaa lacks); every generic name is DejaVu Sans.
    for (const auto& name : families) {
        std::string family = lower(name);
        if (family == "comfortaa")
            return {std::string(kFontsDir) + (bold ? "Comfortaa-Bold.ttf" : "Comfortaa-Regular.ttf"), bold};
        if (family == "dejavu sans" || family == "sans-serif" || family == "serif" || family == "monospace")
            break;
    }
    return {std::string(kFontsDir) + (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"), bold};
}

std::optional<WriteFailure> replaceFile(const fs::path& target, std::string_view bytes) {
    fs::path temporary = target;
    temporary += ".tmp";
    auto fail = [&](const std::string& what, const std::string& reason) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return WriteFailure{what, reason};
    };
    // The in-memory file system takes the whole file or fails at once; the rename makes it the file, and
    // only then is the folder written back, in one IndexedDB transaction, so storage holds the old file
    // or the new one, never a part.
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return fail("cannot open " + temporary.string(), std::strerror(errno));
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    int err = errno;
    if (std::fclose(out) != 0 && written) {
        written = false;
        err = errno;
    }
    if (!written) return fail("cannot write " + temporary.string(), std::strerror(err));
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) return fail("cannot replace " + target.string(), ec.message());
    if (target.string().rfind(kStorageRoot, 0) == 0) persist();
    return std::nullopt;
}

}  // namespace runtime::system
