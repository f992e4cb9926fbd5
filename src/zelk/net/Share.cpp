#include "zelk/net/Share.h"

#include "runtime/Browser.h"
#include "runtime/Console.h"
#include "runtime/PercentEncode.h"

namespace zelk {

namespace {
// Replaces every occurrence of `placeholder`, whatever its letter case.
std::string replaceAllNoCase(std::string text, const std::string& placeholder, const std::string& with) {
    auto lower = [](std::string s) {
        for (auto& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    std::string key = lower(placeholder);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (lower(text.substr(i, key.size())) == key) {
            out += with;
            i += key.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}
}  // namespace

std::size_t Share::characterCount(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Share::encodeURIComponent(const std::string& text) {
    return runtime::percentEncode(text, "-_.!~*'()");
}

std::string Share::tweetLink(const std::string& message, const std::string& hashtags) {
    std::string link = replaceAllNoCase(TWITTER_URL, "$message", encodeURIComponent(message));
    if (!hashtags.empty()) link += replaceAllNoCase(TWITTER_HASH, "$hashtags", hashtags);
    return link;
}

void Share::twitter(const std::string& message, const std::string& hashtags) {
    std::size_t length = characterCount(message);
    if (length > std::size_t(TWITTER_LIMIT)) {
        // The two values of the warning, on one console line as a trace of two values prints them.
        runtime::console::write("Limite de caracteres do Twitter foi ultrapassado. " +
                                std::to_string(length) + " caracteres");
    }
    runtime::Browser::openLink(tweetLink(message, hashtags));
}

}  // namespace zelk
