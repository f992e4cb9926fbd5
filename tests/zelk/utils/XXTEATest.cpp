#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Random.h"
#include "zelk/utils/StringUtils.h"
#include "zelk/utils/XXTEA.h"

namespace {

using zelk::XXTEA;
using namespace std::string_literals;

std::vector<std::uint8_t> bytesOf(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Bytes to words, lowest byte first, as the published vectors lay them out.
std::vector<std::uint32_t> wordsOf(const std::string& hex) {
    auto bytes = bytesOf(hex);
    std::vector<std::uint32_t> words(bytes.size() / 4, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i) words[i / 4] |= std::uint32_t(bytes[i]) << (8 * (i % 4));
    return words;
}

std::string hexOf(const std::vector<std::uint32_t>& words) {
    std::string out;
    char buffer[3];
    for (auto w : words)
        for (int b = 0; b < 4; ++b) {
            std::snprintf(buffer, sizeof buffer, "%02x", unsigned((w >> (8 * b)) & 0xff));
            out += buffer;
        }
    return out;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// The XXTEA test vectors published at crypt.co.za ("XXTEA test vectors", June 2007) and reproduced in
// Crypt-XXTEA's reference/test-vector.t: key, plaintext and ciphertext as bytes, words little-endian.
const Vector VECTORS[] = {
    {"00000000000000000000000000000000", "0000000000000000", "ab043705808c5d57"},
    {"0102040810204080fffefcf8f0e0c080", "0000000000000000", "d1e78be2c746728a"},
    {"9e3779b99b9773e9b979379e6b695156", "ffffffffffffffff", "67ed0ea8e8973fc5"},
    {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
    {"ffffffffffffffffffffffffffffffff", "157c13a850ba5e57306d7791", "b2601cefb078b772abccba6a"},
    {"9e3779b99b9773e9b979379e6b695156", "157c13a850ba5e57306d7791", "579016d143ed6247ac6710dd"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "0102040810204080fffefcf8f0e0c080",
     "c0a19f06ebb0d63925aa27f74cc6b2d0"},
    {"9e3779b99b9773e9b979379e6b695156", "0102040810204080fffefcf8f0e0c080",
     "01b815fd2e4894d13555da434c9d868a"},
    {"0102040810204080fffefcf8f0e0c080", "157c13a850ba5e57306d77916fa2c37be1949616",
     "51f0ffeb46012a245e0c6c4fa097db27caec698d"},
    {"9e3779b99b9773e9b979379e6b695156", "690342f45054a708c475c91db77761bc01b815fd2e4894d1",
     "759e5b212ee58be734d610248e1daa1c9d0647d428b4f95a"},
    {"9e3779b99b9773e9b979379e6b695156", "3555da434c9d868a1431e73e73372fc0688e09ce11d00b6fd936a764",
     "8e63ae7d8a119566990eb756f16abf94ff87359803ca12fbaa03fdfb"},
    {"0102040810204080fffefcf8f0e0c080", "db9af3c96e36a30c643c6e97f4d75b7a4b51a40e9d8759e581e3c40b341b4436",
     "5ef1b6e010a2227ba337374b59beffc5263503054745fb513000641e2c7dd107"},
};

TEST(XXTEA, WordCipherMatchesThePublishedVectors) {
    for (const auto& v : VECTORS) {
        auto keyWords = wordsOf(v.key);
        auto words = wordsOf(v.plain);
        XXTEA::encryptWords(words, keyWords.data());
        EXPECT_EQ(hexOf(words), v.cipher) << "plain " << v.plain;
        XXTEA::decryptWords(words, keyWords.data());
        EXPECT_EQ(hexOf(words), v.plain) << "cipher " << v.cipher;
    }
}

// From the same set: a text key of 16 ASCII characters and plaintexts of one to eight ASCII characters
// padded with zero bytes to two words, which is exactly what the text path does.
struct TextVector {
    const char* plain;
    const char* cipher;
};
const char* TEXT_KEY = "johnckendalljohn";
const TextVector TEXT_VECTORS[] = {
    {"A", "014e7a34874eeb29"},       {"AB", "e9d39f636e9ed090"},       {"ABC", "d20ec51c06feaf0e"},
    {"ABCD", "b1551d6ffcd4b61b"},    {"ABCDE", "0ff91e518b9837e3"},    {"ABCDEF", "7003fc98b6788a77"},
    {"ABCDEFG", "93951ad360650022"}, {"ABCDEFGH", "cdeb72b9c903ce52"},
};

TEST(XXTEA, TextPathMatchesThePublishedVectors) {
    XXTEA cipher;
    for (const auto& v : TEXT_VECTORS) {
        EXPECT_EQ(cipher.encrypt(v.plain, TEXT_KEY), v.cipher) << v.plain;
        std::string expected = v.plain + std::string(8 - std::string(v.plain).size(), '\0');
        EXPECT_EQ(cipher.decrypt(v.cipher, TEXT_KEY), expected) << v.cipher;
        EXPECT_EQ(cipher.decrypt("0x"s + v.cipher, TEXT_KEY), expected) << "with prefix";
        EXPECT_EQ(cipher.decrypt(std::string(v.cipher).insert(0, "0x").substr(0, 18), TEXT_KEY), expected);
    }
}

TEST(XXTEA, PacksFourCodeUnitsToAWordWithCarry) {
    EXPECT_EQ(XXTEA::toWords(u"abc"), (std::vector<std::uint32_t>{0x00636261u}));
    EXPECT_EQ(XXTEA::toWords(u"\u20aca"), (std::vector<std::uint32_t>{0x000081ACu}));
    EXPECT_EQ(XXTEA::toWords(u"abcde"), (std::vector<std::uint32_t>{0x64636261u, 0x65u}));
    // A unit above 255 in the top byte loses what passes the word's top, and never reaches the next word.
    EXPECT_EQ(XXTEA::toWords(u"\0\0\0\uffffa"s), (std::vector<std::uint32_t>{0xff000000u, 0x61u}));
    EXPECT_EQ(XXTEA::toWords(u"\uffff\uffff"), (std::vector<std::uint32_t>{0x0100feffu}));
    EXPECT_TRUE(XXTEA::toWords(u"").empty());
}

TEST(XXTEA, ShortTextGetsAZeroWordAndComesBackWithZeroCharacters) {
    XXTEA cipher;
    std::string hex = cipher.encrypt("abc", "key");
    ASSERT_EQ(hex.size(), 16u);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
    // The plain words 0x00636261 and 0 enciphered under the same key words.
    std::vector<std::uint32_t> words = {0x00636261u, 0};
    std::uint32_t key[4] = {XXTEA::toWords(u"key")[0], 0, 0, 0};
    XXTEA::encryptWords(words, key);
    EXPECT_EQ(hex, hexOf(words));
    EXPECT_EQ(cipher.decrypt(hex, "key"), "abc\0\0\0\0\0"s);
}

TEST(XXTEA, CharactersAbove255DoNotSurvive) {
    XXTEA cipher;
    std::string back = cipher.decrypt(cipher.encrypt("\xe2\x82\xac"
                                                     "a",
                                                     "key"),
                                      "key");
    // The characters with codes 0xAC and 0x81, as UTF-8, then six zero characters.
    EXPECT_EQ(back, "\xc2\xac\xc2\x81\0\0\0\0\0\0"s);
}

TEST(XXTEA, EmptyTextsGiveEmptyTexts) {
    XXTEA cipher;
    EXPECT_EQ(cipher.encrypt("", "key"), "");
    EXPECT_EQ(cipher.decrypt("", "key"), "");
    EXPECT_EQ(cipher.decrypt("0x", "key"), "");
}

// Characters of a deciphered text: each is one code 0 to 255, one or two bytes of UTF-8.
std::size_t charactersIn(const std::string& utf8) {
    std::size_t n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(XXTEA, RoundTripsTextsOfEveryLengthRemainder) {
    XXTEA cipher;
    const std::string key = "machine-id-0123456789_0123456789abcdef0123456789abcdef";
    for (std::string plain :
         {"{}"s, "{\"a\":1}"s, "{\"coin\":12345678901,\"x\":0.1}"s, std::string(1000, 'q'), "a\x7f~ \t\n"s}) {
        for (std::size_t cut = 0; cut < 4 && cut < plain.size(); ++cut) {
            std::string text = plain.substr(0, plain.size() - cut);
            std::string hex = cipher.encrypt(text, key);
            std::size_t words = std::max<std::size_t>(2, (text.size() + 3) / 4);
            ASSERT_EQ(hex.size(), 8 * words) << text;
            std::string back = cipher.decrypt(hex, key);
            ASSERT_EQ(back.size(), 4 * words);
            EXPECT_EQ(back.substr(0, text.size()), text);
            EXPECT_EQ(back.substr(text.size()).find_first_not_of('\0'), std::string::npos);
            // A length that is a multiple of four (from two words up) leaves no zero characters.
            if (text.size() % 4 == 0 && text.size() >= 8) {
                EXPECT_EQ(back, text);
            }
        }
    }
}

TEST(XXTEA, OnlyTheFirstSixteenCodeUnitsOfTheKeyCount) {
    XXTEA cipher;
    std::string plain = "{\"taps\":42}";
    EXPECT_EQ(cipher.encrypt(plain, "0123456789abcdef_one"), cipher.encrypt(plain, "0123456789abcdef_two"));
    EXPECT_NE(cipher.encrypt(plain, "0123456789abcdeX"), cipher.encrypt(plain, "0123456789abcdef"));
    // A shorter key counts as padded with zero code units.
    EXPECT_EQ(cipher.encrypt(plain, "abc"), cipher.encrypt(plain, "abc\0\0\0"s));
}

TEST(XXTEA, AnotherKeyGivesMeaninglessCharactersNotAnError) {
    XXTEA cipher;
    std::string hex = cipher.encrypt("{\"coin\":5}", "right key");
    std::string back = cipher.decrypt(hex, "wrong key");
    EXPECT_NE(back.substr(0, 10), "{\"coin\":5}");
}

TEST(XXTEA, DecipherReadsOddLengthsAndUppercaseAndNonHex) {
    XXTEA cipher;
    const std::string key = "k";
    std::uint32_t keyWords[4] = {0x6b, 0, 0, 0};
    auto expect = [&](std::vector<std::uint32_t> words) {
        XXTEA::decryptWords(words, keyWords);
        std::string out;
        for (auto w : words)
            for (int b = 0; b < 4; ++b) {
                unsigned char c = (w >> (8 * b)) & 0xff;
                if (c < 0x80)
                    out.push_back(char(c));
                else {
                    out.push_back(char(0xC0 | (c >> 6)));
                    out.push_back(char(0x80 | (c & 0x3F)));
                }
            }
        return out;
    };
    // Seventeen characters: the last one is read alone, as the byte 0x0a, in a third word.
    EXPECT_EQ(cipher.decrypt("0123456789abcdefa", key), expect({0x67452301u, 0xefcdab89u, 0x0au}));
    EXPECT_EQ(cipher.decrypt("0123456789ABCDEF", key), cipher.decrypt("0123456789abcdef", key));
    // A pair that starts with something other than a hex digit reads as 0; "5z" reads as 5.
    EXPECT_EQ(cipher.decrypt("zz0000005z000000", key), expect({0u, 0x05u}));
    // Eight characters make one word, which deciphers on its own rather than failing.
    EXPECT_EQ(charactersIn(cipher.decrypt("12345678", key)), 4u);
    EXPECT_EQ(charactersIn(cipher.decrypt("0x1", key)), 4u);
}

TEST(XXTEA, RandomHexNeverFailsAndTrimKeepsZeroCharacters) {
    runtime::seedRandom(7);
    XXTEA cipher;
    for (int i = 0; i < 200; ++i) {
        std::string hex;
        int length = int(runtime::random() * 80);
        for (int k = 0; k < length; ++k) hex.push_back("0123456789abcdef"[int(runtime::random() * 16)]);
        std::string back = cipher.decrypt(hex, "key");
        EXPECT_EQ(charactersIn(back), 4 * ((hex.size() + 7) / 8)) << hex;
        // Trimming never reaches past a zero character at the end.
        std::string trimmed = zelk::StringUtils::trim(back);
        if (!back.empty() && back.back() == '\0') {
            EXPECT_EQ(trimmed.back(), '\0');
        }
    }
}

}  // namespace
