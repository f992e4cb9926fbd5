/*
 * Makes a percent-encoded copy of a text one byte at a time, so a multi-byte character becomes
 * several escapes.
 */
#include "runtime/PercentEncode.h"

namespace runtime {

std::string percentEncode(std::string_view text, std::string_view keep) {
    static constexpr const char* hexDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     (c < 0x80 && keep.find(char(c)) != std::string_view::npos);
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            // The high four bits come first: '/' is 0x2F, which gives digits 2 and 15, so "%2F".
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    return out;
}

}  // namespace runtime
