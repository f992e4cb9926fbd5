#include "rules/SavedGame.h"

#include <algorithm>
#include <exception>

#include "rules/GameData.h"
#include "rules/GameRecords.h"
#include "rules/Pickaxe.h"
#include "rules/RuleEvents.h"
#include "runtime/Console.h"
#include "zelk/utils/StringUtils.h"

namespace rules {

namespace {

void setFault(SavedGame::Fault* out, SavedGame::Fault fault) {
    if (out) *out = fault;
}

// Loads a record into the game state in place of the current game, the way a save file loads.
void loadRecord(const nlohmann::json& record) {
    GameData::resetSaved();
    Pickaxe::reset();
    GameData::setData(record);
}

}  // namespace

std::optional<SavedGame> SavedGame::fromCipherText(const std::string& hex, const std::string& key,
                                                   Fault* fault) {
    if (hex.size() > GameData::MAX_SAVE_BYTES) {
        setFault(fault, Fault::TooLong);
        return std::nullopt;
    }
    nlohmann::json record;
    try {
        std::string plain = zelk::StringUtils::trim(GameData::cryptor.decrypt(hex, key));
        // The cipher fills the record's last word with zero characters.
        plain.erase(plain.find_last_not_of('\0') + 1);
        record = GameData::parseRecord(plain);
    } catch (const std::exception&) {
        setFault(fault, Fault::Unreadable);
        return std::nullopt;
    }
    return fromRecord(record, fault);
}

std::optional<SavedGame> SavedGame::fromRecord(const nlohmann::json& record, Fault* fault) {
    if (!record.is_object()) {
        setFault(fault, Fault::NoRecord);
        return std::nullopt;
    }
    for (const char* key : {"coin", "diamonds", "currentLevel", "maxLevelEnabled", "pickaxe"}) {
        if (!record.contains(key)) {
            setFault(fault, Fault::NoGame);
            return std::nullopt;
        }
    }
    // Loaded for a moment into the game state, so the description is what loading gives; then the
    // game being played is put back as it was.
    nlohmann::json current = GameData::record();
    SavedGame game;
    game.record = record;
    loadRecord(record);
    game.level = std::min(GameData::maxLevelEnabled + 1, GameRecords::ROCK_COUNT);
    game.coins = GameData::getCoins();
    game.diamonds = GameData::getDiamonds();
    game.timePlayed = GameData::timePlayed;
    loadRecord(current);
    setFault(fault, Fault::None);
    return game;
}

SavedGame SavedGame::newGame() {
    nlohmann::json current = GameData::record();
    GameData::resetSaved();
    Pickaxe::reset();
    SavedGame game;
    game.record = GameData::record();
    game.coins = GameData::getCoins();
    game.diamonds = GameData::getDiamonds();
    loadRecord(current);
    return game;
}

void SavedGame::apply(const std::string& notice) const {
    bool sound = GameData::soundEnabled;
    loadRecord(record);
    GameData::soundEnabled = sound;
    // The game screen makes the rock of the loaded level anew.
    GameData::currentRock = pugi::xml_node();
    GameRecords::notePickaxe();
    GameData::save();
    events().announce<GameReplaced>(notice);
}

nlohmann::json SavedGame::withoutRand() const {
    nlohmann::json copy = record;
    if (copy.is_object()) copy.erase("rand");
    return copy;
}

}  // namespace rules
