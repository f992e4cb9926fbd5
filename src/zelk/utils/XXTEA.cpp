#include "zelk/utils/XXTEA.h"

#include <cstddef>

#include "runtime/Utf8.h"

namespace zelk {

namespace {

constexpr std::uint32_t DELTA = 0x9E3779B9u;

// Texts are ciphered as the script language held them: UTF-16 code units. Bytes that are not valid
// UTF-8 count as U+FFFD, so no input is refused.
std::u16string toCodeUnits(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto [cp, length, valid] = runtime::utf8::decode(utf8, i);
        (void)valid;
        // A byte that is no UTF-8 counts as U+FFFD, so no input is refused.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

std::uint32_t mix(std::uint32_t y, std::uint32_t z, std::uint32_t sum, std::uint32_t p, std::uint32_t e,
                  const std::uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void keyWords(std::string_view keyUtf8, std::uint32_t key[4]) {
    std::vector<std::uint32_t> words = XXTEA::toWords(toCodeUnits(keyUtf8));
    for (std::size_t i = 0; i < 4; ++i) key[i] = i < words.size() ? words[i] : 0;
}

// One hexadecimal digit; -1 when the character is none.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A pair (or a last single character) read as the script language's parseInt(text, 16) would: the
// leading hexadecimal digits count, and a pair that starts with none reads as 0.
std::uint8_t readByte(std::string_view pair) {
    int value = 0;
    for (char c : pair) {
        int d = hexDigit(c);
        if (d < 0) break;
        value = value * 16 + d;
    }
    return static_cast<std::uint8_t>(value);
}

void appendLatin1(std::string& out, std::uint8_t byte) {
    if (byte < 0x80) {
        out.push_back(static_cast<char>(byte));
    } else {
        out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
}

}  // namespace

std::vector<std::uint32_t> XXTEA::toWords(const std::u16string& codeUnits) {
    std::vector<std::uint32_t> words((codeUnits.size() + 3) / 4, 0);
    for (std::size_t i = 0; i < codeUnits.size(); ++i) {
        // A unit above 255 carries into the next byte positions; what passes the word's top is lost.
        words[i / 4] += static_cast<std::uint32_t>(codeUnits[i]) << (8 * (i % 4));
    }
    return words;
}

void XXTEA::encryptWords(std::vector<std::uint32_t>& v, const std::uint32_t key[4]) {
    const std::size_t n = v.size();
    if (n == 0) return;
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    std::uint32_t sum = 0, z = v[n - 1], y;
    while (rounds-- > 0) {
        sum += DELTA;
        std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = 0;
        for (; p + 1 < n; ++p) {
            y = v[p + 1];
            z = v[p] += mix(y, z, sum, static_cast<std::uint32_t>(p), e, key);
        }
        y = v[0];
        z = v[n - 1] += mix(y, z, sum, static_cast<std::uint32_t>(p), e, key);
    }
}

void XXTEA::decryptWords(std::vector<std::uint32_t>& v, const std::uint32_t key[4]) {
    const std::size_t n = v.size();
    if (n == 0) return;
    std::uint32_t rounds = 6 + 52 / static_cast<std::uint32_t>(n);
    std::uint32_t sum = rounds * DELTA, y = v[0], z;
    while (rounds-- > 0) {
        std::uint32_t e = (sum >> 2) & 3;
        std::size_t p = n - 1;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mix(y, z, sum, static_cast<std::uint32_t>(p), e, key);
        }
        z = v[n - 1];
        y = v[0] -= mix(y, z, sum, 0, e, key);
        sum -= DELTA;
    }
}

std::string XXTEA::encrypt(std::string_view plainUtf8, std::string_view keyUtf8) const {
    std::vector<std::uint32_t> v = toWords(toCodeUnits(plainUtf8));
    if (v.empty()) return {};
    if (v.size() == 1) v.push_back(0);  // the cipher needs two words
    std::uint32_t key[4];
    keyWords(keyUtf8, key);
    encryptWords(v, key);

    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(v.size() * 8);
    for (std::uint32_t word : v) {
        for (int b = 0; b < 4; ++b) {
            std::uint8_t byte = static_cast<std::uint8_t>(word >> (8 * b));
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 15]);
        }
    }
    return out;
}

std::string XXTEA::decrypt(std::string_view hex, std::string_view keyUtf8) const {
    if (hex.size() >= 2 && hex[0] == '0' && hex[1] == 'x') hex.remove_prefix(2);
    const std::size_t bytes = (hex.size() + 1) / 2;
    std::vector<std::uint32_t> v((bytes + 3) / 4, 0);
    if (v.empty()) return {};
    for (std::size_t i = 0; i < bytes; ++i) {
        std::uint8_t byte = readByte(hex.substr(2 * i, 2));
        v[i / 4] |= static_cast<std::uint32_t>(byte) << (8 * (i % 4));
    }
    std::uint32_t key[4];
    keyWords(keyUtf8, key);
    decryptWords(v, key);

    std::string out;
    out.reserve(v.size() * 8);
    for (std::uint32_t word : v) {
        for (int b = 0; b < 4; ++b) appendLatin1(out, static_cast<std::uint8_t>(word >> (8 * b)));
    }
    return out;
}

}  // namespace zelk
