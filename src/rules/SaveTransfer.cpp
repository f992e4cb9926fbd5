/*
 * Turns the game being played into one line of text and reads such a line back. Export enciphers
 * the record to hex, packs the hex into bytes, encodes those as base64 and appends a checksum of
 * the base64 text; import undoes these steps in reverse and stops at the first fault. An imported
 * game is only returned, so the caller must apply it to play it.
 */
#include "rules/SaveTransfer.h"

#include <array>
#include <cctype>
#include <cstdio>

#include "delvora/Settings.h"
#include "rules/GameData.h"
#include "runtime/Random.h"

namespace rules {

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of ALPHABET: 'a' gives 26 and '0' gives 52. '=' gives -1 too, so the decoder has to
// handle padding before it calls this.
int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::string hexOf(std::string_view bytes) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Bytes are taken as unsigned, because a negative char would index outside HEX.
    for (unsigned char b : bytes) {
        out.push_back(HEX[b >> 4]);
        out.push_back(HEX[b & 15]);
    }
    return out;
}

// Accepts lowercase digits only, as hexOf writes them; an odd length or any other character gives
// none.
std::optional<std::string> bytesOf(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = digit(hex[i]), lo = digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

// Leading zeros are kept, so 0x1a2b becomes 00001a2b: importLine insists on exactly eight digits.
// The ninth byte of the buffer holds the terminator.
std::string checksumText(std::string_view text) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", SaveTransfer::crc32(text));
    return buf;
}

void setFault(SaveTransfer::Fault* out, SaveTransfer::Fault fault) {
    if (out) *out = fault;
}

}  // namespace

std::string SaveTransfer::transferKey() {
    return delvora::settings::SAVE_KEY;
}

// Three bytes become four characters of six bits each, with '=' for missing bytes. The single byte
// M (77) splits into 19 and 16 and gives TQ==.
std::string SaveTransfer::base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(ALPHABET[(n >> 18) & 63]);
        out.push_back(ALPHABET[(n >> 12) & 63]);
        out.push_back(i + 1 < bytes.size() ? ALPHABET[(n >> 6) & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? ALPHABET[n & 63] : '=');
    }
    return out;
}

std::optional<std::string> SaveTransfer::base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Padding counts only in the third or fourth place of the last group. Its value is 0,
            // and pad then says how many of the three bytes to leave out.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            // Padding only at the very end, and nothing after it.
            if (pad > 0) return std::nullopt;
            v[k] = valueOf(c);
            if (v[k] < 0) return std::nullopt;
        }
        // For TQ== this is 19 << 18 | 16 << 12, whose top byte is 77, the M again; with pad at 2
        // the other two bytes are dropped.
        std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<char>((n >> 16) & 255));
        if (pad < 2) out.push_back(static_cast<char>((n >> 8) & 255));
        if (pad < 1) out.push_back(static_cast<char>(n & 255));
    }
    return out;
}

// The standard reflected CRC-32, taken a byte at a time through a table built on the first call.
// Changing a constant here would make lines already exported fail as Damaged.
std::uint32_t SaveTransfer::crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) crc = table[(crc ^ b) & 255] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string SaveTransfer::exportLine() {
    nlohmann::ordered_json record;
    record["rand"] = runtime::random();
    auto fields = GameData::record();
    for (auto& [key, value] : fields.items()) record[key] = value;
    std::string hex = GameData::encipherRecord(record, transferKey());
    // Packing the hex first keeps the line short: 600 hex digits are 300 bytes and 400 base64
    // characters. The dereference relies on encipherRecord returning an even number of lowercase
    // hex digits.
    std::string body = base64Encode(*bytesOf(hex));
    return std::string(PREFIX) + ":" + body + ":" + checksumText(body);
}

std::optional<SavedGame> SaveTransfer::importLine(std::string_view pasted, Fault* fault) {
    std::string line;
    line.reserve(pasted.size());
    for (char c : pasted)
        if (!std::isspace(static_cast<unsigned char>(c))) line.push_back(c);
    if (line.empty()) {
        setFault(fault, Fault::Empty);
        return std::nullopt;
    }
    // A line is longer than the enciphered save by a third; a paste past that is no line of ours.
    if (line.size() > GameData::MAX_SAVE_BYTES) {
        setFault(fault, Fault::TooLong);
        return std::nullopt;
    }
    std::string head = std::string(PREFIX) + ":";
    std::size_t lastColon = line.rfind(':');
    // With a single colon, as in DELVORA1:abcd, lastColon is 8 and head.size() is 9, so the line
    // is refused here, before the subtraction below could wrap around.
    if (line.rfind(head, 0) != 0 || lastColon < head.size()) {
        setFault(fault, Fault::NotALine);
        return std::nullopt;
    }
    std::string body = line.substr(head.size(), lastColon - head.size());
    std::string sum = line.substr(lastColon + 1);
    if (sum.size() != 8 || body.empty()) {
        setFault(fault, Fault::NotALine);
        return std::nullopt;
    }
    auto bytes = base64Decode(body);
    // The checksum covers the base64 text, not the bytes, and is compared as lowercase text, so
    // uppercase digits count as damage.
    if (sum != checksumText(body) || !bytes) {
        setFault(fault, Fault::Damaged);
        return std::nullopt;
    }
    SavedGame::Fault read = SavedGame::Fault::None;
    auto game = SavedGame::fromCipherText(hexOf(*bytes), transferKey(), &read);
    if (!game) {
        // The hex is longer than the line it came from, so a line within the limit above can still
        // be TooLong here. NoRecord is reported as Unreadable.
        setFault(fault, read == SavedGame::Fault::NoGame    ? Fault::NoGame
                        : read == SavedGame::Fault::TooLong ? Fault::TooLong
                                                            : Fault::Unreadable);
        return std::nullopt;
    }
    setFault(fault, Fault::None);
    return game;
}

}  // namespace rules
