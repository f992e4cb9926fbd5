/*
 * Reads UTF-8 one character at a time and tells malformed bytes apart. decode does the checking,
 * and the other two functions walk a text by the lengths it returns. Each length is at least one,
 * so both walks end on malformed input too.
 */
#include "runtime/Utf8.h"

namespace runtime::utf8 {

Decoded decode(std::string_view text, std::size_t pos) {
    const std::size_t n = text.size();
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    auto continuation = [&](std::size_t k) { return k < n && (byteAt(k) & 0xC0) == 0x80; };
    unsigned char b = byteAt(pos);
    if (b < 0x80) return {b, 1, true};
    // C0 and C1 could only begin overlong forms, so leads start at C2. The bytes C3 A9 give (3 <<
    // 6) | 0x29 = 0xE9.
    if (b >= 0xC2 && b <= 0xDF && continuation(pos + 1))
        return {(char32_t(b & 0x1F) << 6) | (byteAt(pos + 1) & 0x3F), 2, true};
    if (b >= 0xE0 && b <= 0xEF && continuation(pos + 1) && continuation(pos + 2)) {
        char32_t v =
            (char32_t(b & 0x0F) << 12) | (char32_t(byteAt(pos + 1) & 0x3F) << 6) | (byteAt(pos + 2) & 0x3F);
        // The byte pattern alone would let E0 80 80 through as 0; the value test turns away such
        // overlong forms and the surrogates.
        if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) return {v, 3, true};
    } else if (b >= 0xF0 && b <= 0xF4 && continuation(pos + 1) && continuation(pos + 2) &&
               continuation(pos + 3)) {
        char32_t v = (char32_t(b & 0x07) << 18) | (char32_t(byteAt(pos + 1) & 0x3F) << 12) |
                     (char32_t(byteAt(pos + 2) & 0x3F) << 6) | (byteAt(pos + 3) & 0x3F);
        // F4 90 80 80 has a valid pattern but gives 0x110000, so it is refused here.
        if (v >= 0x10000 && v <= 0x10FFFF) return {v, 4, true};
    }
    return {};
}

std::size_t firstInvalid(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // ASCII runs are most of every file: skip them without decoding.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        Decoded d = decode(text, i);
        if (!d.valid) return i;
        i += d.length;
    }
    return std::string_view::npos;
}

std::string excerpt(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t cut = 0;
    while (cut < text.size()) {
        std::size_t next = cut + decode(text, cut).length;
        // A character that would cross the limit is left out whole: with maxBytes 4, three ASCII
        // letters and a two-byte character are cut at 3.
        if (next > maxBytes) break;
        cut = next;
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size() - cut) + " more bytes)";
}

}  // namespace runtime::utf8
