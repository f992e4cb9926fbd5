#include "runtime/FontMatchCache.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "runtime/System.h"

namespace runtime::fonts {

namespace {

struct Entry {
    FontFile found;
    std::string fileStamp;  // size and time of the font file when it was kept
};

struct State {
    std::string file;
    bool read = false;
    std::string stamp;  // the system's, when read
    std::map<std::pair<std::string, bool>, Entry> entries;
};

State& state() {
    static State s;
    return s;
}

// Size and modification time of a file; empty when it is not a regular file.
std::string stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ostringstream out;
    out << st.st_size << ':' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
    return out.str();
}

std::string dirStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return "-";
    std::ostringstream out;
    out << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
    return out.str();
}

bool plain(std::string_view s) {
    return s.find_first_of("\t\n\r") == std::string_view::npos;
}

void readFile(State& s) {
    s.read = true;
    s.stamp = FontMatchCache::systemStamp();
    std::ifstream in(s.file);
    std::string line;
    // First line: the system's stamp when the answers were kept; answers of another one are all dropped.
    if (!std::getline(in, line) || line != "stamp\t" + s.stamp) return;
    while (std::getline(in, line)) {
        // bold TAB family TAB path TAB face-bold TAB file-stamp
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            f.push_back(line.substr(start, tab - start));
        f.push_back(line.substr(start));
        if (f.size() != 5 || (f[0] != "0" && f[0] != "1") || (f[3] != "0" && f[3] != "1") || f[2].empty()) {
            s.entries.clear();  // damaged: nothing of it is trusted
            return;
        }
        s.entries[{f[1], f[0] == "1"}] = Entry{FontFile{f[2], f[3] == "1"}, f[4]};
    }
}

void writeFile(const State& s) {
    std::string text = "stamp\t" + s.stamp + "\n";
    for (const auto& [key, e] : s.entries)
        text += std::string(key.second ? "1" : "0") + "\t" + key.first + "\t" + e.found.path + "\t" +
                (e.found.bold ? "1" : "0") + "\t" + e.fileStamp + "\n";
    // A failure only means the next start asks fontconfig again.
    (void)system::replaceFile(s.file, text);
}

}  // namespace

void FontMatchCache::configure(std::string file) {
    State& s = state();
    s = State{};
    s.file = std::move(file);
}

std::string FontMatchCache::systemStamp() {
    // fontconfig's configuration, its caches (rewritten when fonts are installed), and the folders fonts
    // are put in by hand.
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdgCache = std::getenv("XDG_CACHE_HOME");
    const char* xdgData = std::getenv("XDG_DATA_HOME");
    std::string userCache = xdgCache && *xdgCache ? std::string(xdgCache) : home + "/.cache";
    std::string userData = xdgData && *xdgData ? std::string(xdgData) : home + "/.local/share";
    std::string out;
    for (const std::string& path :
         {std::string("/etc/fonts/fonts.conf"), std::string("/etc/fonts/conf.d"),
          std::string("/var/cache/fontconfig"), userCache + "/fontconfig", userData + "/fonts",
          home + "/.fonts", std::string("/usr/share/fonts"), std::string("/usr/local/share/fonts")})
        out += dirStamp(path) + " ";
    if (const char* config = std::getenv("FONTCONFIG_FILE")) out += std::string("file=") + config;
    if (const char* path = std::getenv("FONTCONFIG_PATH")) out += std::string(" path=") + path;
    return plain(out) ? out : std::string("-");
}

std::optional<FontFile> FontMatchCache::find(std::string_view family, bool bold) {
    State& s = state();
    if (s.file.empty()) return std::nullopt;
    if (!s.read) readFile(s);
    auto it = s.entries.find({std::string(family), bold});
    if (it == s.entries.end()) return std::nullopt;
    // The file changed or went: ask again.
    if (stampOf(it->second.found.path) != it->second.fileStamp) return std::nullopt;
    return it->second.found;
}

void FontMatchCache::keep(std::string_view family, bool bold, const FontFile& found) {
    State& s = state();
    if (s.file.empty() || found.path.empty() || !plain(family) || !plain(found.path)) return;
    if (!s.read) readFile(s);
    std::string fileStamp = stampOf(found.path);
    if (fileStamp.empty()) return;
    Entry& e = s.entries[{std::string(family), bold}];
    if (e.found.path == found.path && e.found.bold == found.bold && e.fileStamp == fileStamp) return;
    e = Entry{found, fileStamp};
    writeFile(s);
}

}  // namespace runtime::fonts
