// Any bytes as a save file's text: deciphered and trimmed as the start-up does, without a crash. The
// deciphered text has four characters a word, and enciphering any text deciphers back to it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "zelk/utils/StringUtils.h"
#include "zelk/utils/XXTEA.h"

namespace {

std::size_t charactersIn(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zelk::XXTEA cipher;
    static const std::string key = "0123456789abcdef_0123456789abcdef0123456789abcdef";
    std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string_view hex = text.substr(0, 2) == "0x" ? text.substr(2) : text;
    std::string plain = cipher.decrypt(text, key);
    std::size_t bytes = (hex.size() + 1) / 2;
    if (charactersIn(plain) != 4 * ((bytes + 3) / 4)) std::abort();
    zelk::StringUtils::trim(plain);

    // Texts of ASCII come back exactly, followed by the zero characters of the last word.
    std::string ascii;
    for (char c : text) ascii.push_back(static_cast<char>(c & 0x7F));
    std::string back = cipher.decrypt(cipher.encrypt(ascii, key), key);
    if (back.compare(0, ascii.size(), ascii) != 0) std::abort();
    if (back.find_first_not_of('\0', ascii.size()) != std::string::npos) std::abort();
    return 0;
}
