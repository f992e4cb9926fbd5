#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace runtime::utf8 {

// What the code reads in place of bytes that are no UTF-8.
inline constexpr char32_t REPLACEMENT = 0xFFFD;

struct Decoded {
    char32_t codePoint = REPLACEMENT;
    std::size_t length = 1;  // bytes taken, at least one
    bool valid = false;
};

// The character that starts at byte `pos` of `text` (pos < text.size()). A byte that starts no valid
// sequence (a stray continuation byte, an overlong form, a surrogate half, a value past U+10FFFF, a
// sequence cut short) reads as U+FFFD taking that one byte, so decoding always moves on.
Decoded decode(std::string_view text, std::size_t pos);

// The offset of the first byte that starts no valid sequence, or npos when the whole text is UTF-8.
std::size_t firstInvalid(std::string_view text);

// How much of an outside text a message quotes: enough to recognise a line, never a whole runaway one.
inline constexpr std::size_t EXCERPT_BYTES = 200;
// `text` as a message quotes it: whole when it has at most `maxBytes` bytes, else its first bytes (cut
// between characters) and "... (N more bytes)".
std::string excerpt(std::string_view text, std::size_t maxBytes = EXCERPT_BYTES);

}  // namespace runtime::utf8
