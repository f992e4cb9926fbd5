#include "runtime/Browser.h"

#include <SDL.h>

#include "runtime/Console.h"
#include "runtime/Runtime.h"

namespace runtime {

namespace {
std::vector<std::string>& openedLinks() {
    static std::vector<std::string> links;
    return links;
}

// For the console: a link from outside is shown short and without control characters.
std::string shown(const std::string& url) {
    std::string out;
    for (char c : url.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    if (url.size() > 80) out += "...";
    return out;
}

bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool Browser::allowed(const std::string& url) {
    std::size_t rest = 0;
    if (startsWithNoCase(url, "http://"))
        rest = 7;
    else if (startsWithNoCase(url, "https://"))
        rest = 8;
    else
        return false;
    // A host must follow; no white space or control characters anywhere (they would end the link early
    // in a system call or smuggle a second argument).
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Browser::openLink(const std::string& url) {
    if (!allowed(url)) {
        console::write("Browser: refused to open '" + shown(url) + "': only http and https links are opened");
        return false;
    }
    openedLinks().push_back(url);
    // Headless runs never start a browser; the dump shows the link instead.
    if (Runtime::exists() && Runtime::instance().headless()) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        console::write("Browser: the system could not open '" + shown(url) + "': " + SDL_GetError());
        return false;
    }
    return true;
}

const std::vector<std::string>& Browser::opened() {
    return openedLinks();
}

nlohmann::json Browser::dumpState() {
    return openedLinks();
}

}  // namespace runtime
