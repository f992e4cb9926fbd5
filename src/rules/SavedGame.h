#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace rules {

// One saved game apart from the game being played: a backup, an imported line, a save file. It is read
// with the loading steps of the save file (decipher, trim, the size and nesting limits, JSON, a record)
// and described as the game would be after loading it (the same conversions and bounds). `apply` makes
// it the game being played.
struct SavedGame {
    nlohmann::json record;
    // What loading the record gives: the highest level reached (1 to 320), coins and diamonds.
    int level = 1;
    double coins = 0;
    double diamonds = 0;
    double timePlayed = 0;

    // Why a text is no saved game.
    enum class Fault { None, TooLong, Unreadable, NoRecord, NoGame };

    // From the enciphered text of a save file, under the key text; none (and the fault) when it does
    // not read.
    static std::optional<SavedGame> fromCipherText(const std::string& hex, const std::string& key,
                                                   Fault* fault = nullptr);
    // From a record; none when it is not an object holding a game (the levels, coins, diamonds and
    // pickaxe a save always writes).
    static std::optional<SavedGame> fromRecord(const nlohmann::json& record, Fault* fault = nullptr);

    // A new game: every saved field at its new-game value.
    static SavedGame newGame();

    // Replaces the game being played with this one: every saved field from the record, as loading does,
    // then the game screen shows it and the game is saved. The sound switch is the device's, not the
    // game's: it stays as the player set it here.
    // `notice` names the message of the language file that tells the player why ("" none).
    void apply(const std::string& notice = "") const;

    // The record without "rand", the one key that differs between two saves of the same game.
    nlohmann::json withoutRand() const;
};

}  // namespace rules
