#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <pugixml.hpp>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "rules/UpgradeTable.h"
#include "zelk/utils/XXTEA.h"

namespace rules {

class Rock;

// One saved field of the game state: its key in the save record, the dump and the driver's `game`
// command; where it lives; how a saved value converts; its new-game value; the bounds a loaded value is
// brought within. Loading, saving, reset, the dump and the driver all walk the one table of them.
struct SavedField {
    enum class Kind {
        Real,      // a 64-bit real: the number (null 0)
        Whole,     // a 32-bit integer: the number truncated toward zero and wrapped
        Flag,      // a Boolean: the truth of the value
        Upgrades,  // the table of upgrade levels, replaced as a whole
        Pickaxe,   // the pickaxe's properties (the Pickaxe store; the dump has a section of its own)
        Version,   // the record's version: written from the field, only compared when read
        Text,      // a text: a saved text as it is, anything else the empty text
    };
    const char* name;
    Kind kind;
    std::variant<std::monostate, double*, std::int32_t*, bool*, std::string*> member;
    double initial = 0;
    double low = -HUGE_VAL;
    double high = HUGE_VAL;
};

// Everything the game state and the pickaxe hold for one game session, while the session is not the
// current one (the current session's lives in GameData and Pickaxe, under the names the game uses).
struct GameState {
    std::int32_t currentLevel = 0;
    std::int32_t maxLevelEnabled = 0;
    std::map<std::string, double> upgrades = upgradeLevels(0);
    double taps = 0;
    double craftCount = 0;
    double rocksCount = 0;
    double version = 1.2;
    bool soundEnabled = true;
    bool rateApplication = false;
    bool shareFacebook = false;
    bool shareTwitter = false;
    bool upgradeAlert = false;
    bool noDiamondsAlert = false;
    bool musicEnabled = true;
    std::uint32_t rocksLength = 0;
    pugi::xml_node currentRock;
    std::weak_ptr<Rock> currentRockMovie;
    bool isActived = true;
    bool canPause = true;
    double coin = 0;
    double diamonds = 5;
    bool unreadableSave = false;
    std::string pickaxeId = "bad_0";
    std::string pickaxeName = "Broken Pick";
    double pickaxePower = 3;
    std::optional<std::string> pickaxeElement;
    double rocksDestroyed = 0;
    double diamondsFound = 0;
    double timePlayed = 0;
    std::string bestPickaxeId;
    std::string bestPickaxeName;
    double bestPickaxePower = 0;
    std::string bestPickaxeElement;
};

// The player's progress and a few run-time flags of the current game session (session::GameSession owns
// them; these are their names for the whole game). Coins and diamonds change only through the four
// currency operations, which announce CoinsChanged and DiamondsChanged.
class GameData {
  public:
    static constexpr const char* FILENAME = "delvora.dat";
    // Where a save file that could not be read is kept when the first save of the run replaces it.
    static constexpr const char* UNREADABLE_FILENAME = "delvora.dat.unreadable";
    // How deeply a saved record may nest (a real one nests three levels: record, pickaxe, value). Deeper
    // text is refused as it is read, before anything walks or copies the value recursively.
    static constexpr int MAX_RECORD_DEPTH = 16;
    // The largest save file that is read. A whole game's record is under a kilobyte and its text grows
    // only with a long pickaxe name; a file past this is not a save, and is kept aside unread.
    static constexpr std::uintmax_t MAX_SAVE_BYTES = 1024 * 1024;
    // The upgrade ids, in the order of the upgrade table.
    static constexpr std::array<const char*, UPGRADE_COUNT> UPGRADE_IDS = upgradeIds();

    // Saved.
    static inline std::int32_t currentLevel = 0;
    static inline std::int32_t maxLevelEnabled = 0;
    // Bought level of each upgrade by id; a save replaces the table as a whole.
    static inline std::map<std::string, double> upgrades = upgradeLevels(0);
    static inline double taps = 0;
    static inline double craftCount = 0;
    static inline double rocksCount = 0;
    static inline double version = 1.2;
    static inline bool soundEnabled = true;
    static inline bool rateApplication = false;
    static inline bool shareFacebook = false;
    static inline bool shareTwitter = false;
    static inline bool upgradeAlert = false;
    static inline bool noDiamondsAlert = false;
    // The records of this game (the trophy panel shows them); saves from before they were kept lack them
    // and load with these new-game values.
    static inline double rocksDestroyed = 0;
    static inline double diamondsFound = 0;
    // Seconds played in the foreground.
    static inline double timePlayed = 0;
    // The strongest pickaxe ever held: its picture id, name, power and element ("" for none).
    static inline std::string bestPickaxeId;
    static inline std::string bestPickaxeName;
    static inline double bestPickaxePower = 0;
    static inline std::string bestPickaxeElement;
    // Whether the cave music plays (saved as "musicEnabled"); the speaker button still mutes everything.
    static inline bool musicEnabled = true;

    // Not saved.
    static inline std::uint32_t rocksLength = 0;
    // The catalogue entry of the rock being mined (an `item` of data/rocks.xml); empty when none.
    static inline pugi::xml_node currentRock;
    // The rock being mined; the game screen owns it.
    static inline std::weak_ptr<Rock> currentRockMovie;
    static inline bool isActived = true;
    static inline bool canPause = true;

    // The cipher of the save file; it keeps no state.
    static const zelk::XXTEA cryptor;

    static void addCoin(double amount);
    static void addDiamond(double amount);
    static void removeCoin(double amount);
    static void removeDiamond(double amount);
    static double getCoins() { return coin; }
    static double getDiamonds() { return diamonds; }

    // The stored level of one upgrade; not-a-number when the table lacks the id.
    static double upgradeLevel(const std::string& id);

    // Applies a saved record: each key that names a saved field, converted to the field's type.
    static void setData(const nlohmann::json& record);
    // After a whole saved record is applied: mends what no single field shows (the level being mined past
    // the highest one reached), each with a console line.
    static void mendLoadedRecord();
    // Brings every upgrade level past its upgrade's maximum (data/upgrades.xml) down to it, each with a
    // console line; nothing when the upgrades' rules are not in yet.
    static void mendUpgradeLevels();
    static void setUpdate(double savedVersion);

    // Writes the enciphered record to the save file in the documents folder.
    static void save();
    // Deciphers the save file's text with this device's key.
    static std::string decryptData(const std::string& text);
    // The key text of this device: the device id, "_", the save key setting.
    static std::string keyText();
    // Reads the save file at start-up and applies it; no file, an empty file or an unreadable one leaves
    // the defaults. True when a record was applied.
    static bool load();
    // The loading steps after the file is read: decipher, trim, JSON, setData. True when a record was
    // applied; false for the empty text and for text that does not read as a record (with a console line).
    static bool applySaveText(const std::string& fileText);
    // True while the save file found at start-up could not be read and has not yet been kept aside.
    static bool unreadableSaveFound();

    // The diamond draw of a destroyed rock; true when a diamond was found (added, then DiamondFound).
    static bool foundDiamond(double luck);
    // The draw that spares the diamonds of a craft or an upgrade buy.
    static bool hasWithoutDiamondLuck();

    // Back to a new game with every flag at its default (tests, benchmarks and fuzzing reuse one process).
    static void reset();
    // Every saved field back to its new-game value; the run-time flags stay as they are.
    static void resetSaved();
    // The record a save writes, without its "rand".
    static nlohmann::ordered_json record();
    // A record as the save file's text: JSON, characters the cipher cannot keep escaped, enciphered
    // with the key text.
    static std::string encipherRecord(const nlohmann::ordered_json& record, const std::string& key);

    // Moves the state of the current session (the game state and the pickaxe) out, leaving a new game.
    static GameState takeState();
    // Makes `state` the current one.
    static void putState(GameState&& state);

    // Reads JSON text nested at most `maxDepth` levels (the top level is 1). Throws nlohmann::json's
    // parse error for text that is no JSON and std::length_error for text nested deeper.
    static nlohmann::json parseRecord(const std::string& text, int maxDepth = MAX_RECORD_DEPTH);

    // The driver's `game FIELD VALUE`: applies the one-key record {FIELD: VALUE} (VALUE in JSON) through
    // setData. Throws std::invalid_argument when FIELD names no saved field, or VALUE is not JSON or nests
    // deeper than a save may.
    static void setFieldFromText(const std::string& field, const std::string& jsonValue);
    // Every field under its own name, for the driver's dump.
    static nlohmann::json dumpState();

    // The saved fields in the order the save record lists them.
    static std::span<const SavedField> savedFields();
    // The field of that record key, or null.
    static const SavedField* savedField(std::string_view name);

  private:
    // Pairs every part of a GameState with the store that holds it while its session is current.
    template <class Visit>
    static void eachPart(GameState& state, Visit&& visit);

    static inline double coin = 0;
    static inline double diamonds = 5;
};

}  // namespace rules

// The names the rest of the game has always used.
namespace utils::info {
using rules::GameData;
using rules::SavedField;
}  // namespace utils::info
