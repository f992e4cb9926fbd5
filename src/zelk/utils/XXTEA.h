#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// The save file's cipher: XXTEA over the UTF-16 code units of a text, written as lowercase hexadecimal.
// It keeps no state between calls.
class XXTEA {
  public:
    // Plain text (UTF-8) to hexadecimal; the empty text gives the empty text.
    std::string encrypt(std::string_view plainUtf8, std::string_view keyUtf8) const;
    // Hexadecimal (an optional "0x" prefix, odd lengths allowed) to text of 4 x n characters, each a code
    // 0 to 255, returned as UTF-8.
    std::string decrypt(std::string_view hex, std::string_view keyUtf8) const;

    // The raw block cipher over words, for tests against published vectors.
    static void encryptWords(std::vector<std::uint32_t>& words, const std::uint32_t key[4]);
    static void decryptWords(std::vector<std::uint32_t>& words, const std::uint32_t key[4]);
    // Packs UTF-16 code units four to a word, low first, with carry.
    static std::vector<std::uint32_t> toWords(const std::u16string& codeUnits);
};

}  // namespace zelk
