#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/SavedGame.h"

namespace rules {

// A saved game as one line of text that the player can carry to another device and paste there:
//
//     DELVORA1:<base64 of the enciphered record>:<CRC-32 of the base64 text, 8 hex digits>
//
// The save file on a device is enciphered under that device's key, so a copied save file never reads
// elsewhere; that stays as it is. The line is enciphered under the transfer key instead, which is the
// build's save key setting alone and so the same on every device of the build: a line made on one
// device reads on any other, and no device identifier travels in it. The checksum refuses a line that
// was damaged on the way (a character lost, changed or added) before anything is deciphered; what the
// line holds is then checked like a save file (size, nesting, a record holding a game, and on import the
// same conversions and bounds as loading).
class SaveTransfer {
  public:
    static constexpr const char* PREFIX = "DELVORA1";

    // Why a line does not import.
    enum class Fault {
        None,
        Empty,       // nothing was pasted
        NotALine,    // not a line of this game (no prefix, wrong shape)
        Damaged,     // the checksum does not match, or the text is not base64
        TooLong,     // longer than any save can be
        Unreadable,  // it deciphers to no record
        NoGame,      // a record, but no game in it
    };

    // The game being played as a line.
    static std::string exportLine();
    // The game a line holds; none, with the fault, when it does not import. White space inside the line
    // (a paste that wrapped) is ignored.
    static std::optional<SavedGame> importLine(std::string_view line, Fault* fault = nullptr);

    // The key text the line is enciphered under.
    static std::string transferKey();

    // The pieces, for tests.
    static std::string base64Encode(std::string_view bytes);
    // None when the text is not base64 (padding allowed only at its end).
    static std::optional<std::string> base64Decode(std::string_view text);
    static std::uint32_t crc32(std::string_view bytes);
};

}  // namespace rules
