#include "rules/GameData.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "delvora/Settings.h"
#include "rules/GameRecords.h"
#include "rules/Pickaxe.h"
#include "rules/Rock.h"
#include "rules/RuleEvents.h"
#include "rules/Upgrades.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "runtime/Utf8.h"
#include "zelk/platform/files/FileManager.h"
#include "zelk/utils/JsonText.h"
#include "zelk/utils/StringUtils.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/utils/getType.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace rules {

const zelk::XXTEA GameData::cryptor{};

namespace {

// The longest text field a save may bring; a pickaxe name is a few words.
constexpr std::size_t MAX_TEXT_BYTES = 200;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The save file read at start-up was there but could not be read; the first save keeps it aside.
bool unreadableSave = false;

// A saved value as a number, the way a typed field takes it: null and false are 0, true is 1, a numeric
// text its number (blank text 0), anything else not-a-number.
double numberOf(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_null()) return 0;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (zelk::StringUtils::trim(s).empty()) return 0;
        return zelk::parseNumber(s).value_or(NaN);
    }
    return NaN;
}

// The truth of a saved value: 0, not-a-number, null, false and the empty text are false.
bool truthOf(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_null()) return false;
    if (v.is_number()) {
        double d = v.get<double>();
        return d != 0 && !std::isnan(d);
    }
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return true;
}

fs::path savePath(const char* name) {
    return zelk::FileManager::DOCUMENTS() / name;
}

// Before the first save replaces a save file that could not be read, it is kept under a name that says
// so; a later unreadable file replaces the earlier copy, so there is never more than one.
void keepUnreadableSaveAside() {
    if (!unreadableSave) return;
    std::error_code ec;
    fs::path from = savePath(GameData::FILENAME);
    if (!fs::exists(fs::symlink_status(from, ec))) {
        unreadableSave = false;
        return;
    }
    fs::path to = savePath(GameData::UNREADABLE_FILENAME);
    fs::rename(from, to, ec);
    if (ec) {
        runtime::console::write("GameData.save: cannot keep the unreadable save file as " + to.string() +
                                ": " + ec.message());
        return;
    }
    unreadableSave = false;
    runtime::console::write("GameData.save: the save file that could not be read is kept as " + to.string());
}

// The cipher keeps only the low byte of each character, so a character above U+00FF would spill into its
// neighbour and break the record (a name with a euro sign would cost the whole save). Inside the JSON
// strings such characters go as \u escapes instead; bytes that are no UTF-8 go as U+FFFD.
std::string byteSafeJson(const std::string& text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](std::uint32_t unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out.push_back(HEX[(unit >> shift) & 15]);
    };
    for (std::size_t i = 0; i < text.size();) {
        // A byte that is no UTF-8 reads as U+FFFD, which goes as an escape like any other.
        auto [cp, len, valid] = runtime::utf8::decode(text, i);
        (void)valid;
        if (cp <= 0xFF) {
            out.append(text, i, len);
        } else if (cp <= 0xFFFF) {
            escape(cp);
        } else {
            escape(0xD800 + ((cp - 0x10000) >> 10));
            escape(0xDC00 + ((cp - 0x10000) & 0x3FF));
        }
        i += len;
    }
    return out;
}

nlohmann::ordered_json upgradesRecord() {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    for (const char* id : GameData::UPGRADE_IDS) {
        auto it = GameData::upgrades.find(id);
        if (it != GameData::upgrades.end()) record[id] = it->second;
    }
    // Ids a save brought along beyond the game's own go back out as they came in.
    for (const auto& [id, level] : GameData::upgrades)
        if (!record.contains(id)) record[id] = level;
    return record;
}

}  // namespace

void GameData::addCoin(double amount) {
    coin += amount;
    events().announce<CoinsChanged>(amount, coin, true);
}

void GameData::addDiamond(double amount) {
    diamonds += amount;
    events().announce<DiamondsChanged>(amount, diamonds, true);
}

void GameData::removeCoin(double amount) {
    coin -= amount;
    if (coin < 0) coin = 0;
    events().announce<CoinsChanged>(amount, coin, false);
}

void GameData::removeDiamond(double amount) {
    diamonds -= amount;
    if (diamonds < 0) diamonds = 0;
    events().announce<DiamondsChanged>(amount, diamonds, false);
}

double GameData::upgradeLevel(const std::string& id) {
    auto it = upgrades.find(id);
    return it == upgrades.end() ? NaN : it->second;
}

std::span<const SavedField> GameData::savedFields() {
    using Kind = SavedField::Kind;
    // The order of the save record; "rand" goes before them all and is no field.
    static const SavedField fields[] = {
        {"coin", Kind::Real, &coin, 0, 0},
        {"diamonds", Kind::Real, &diamonds, 5, 0},
        {"currentLevel", Kind::Whole, &currentLevel, 0, 0, 319},
        {"maxLevelEnabled", Kind::Whole, &maxLevelEnabled, 0, 0, 320},
        {"upgrades", Kind::Upgrades, {}, 0},
        {"taps", Kind::Real, &taps, 0, 0},
        {"version", Kind::Version, &version, 1.2},
        {"pickaxe", Kind::Pickaxe, {}, 0},
        {"soundEnabled", Kind::Flag, &soundEnabled, 1},
        {"rateApplication", Kind::Flag, &rateApplication, 0},
        {"shareFacebook", Kind::Flag, &shareFacebook, 0},
        {"shareTwitter", Kind::Flag, &shareTwitter, 0},
        {"upgradeAlert", Kind::Flag, &upgradeAlert, 0},
        {"noDiamondsAlert", Kind::Flag, &noDiamondsAlert, 0},
        {"craftCount", Kind::Real, &craftCount, 0, 0},
        {"rocksCount", Kind::Real, &rocksCount, 0, 0},
        {"rocksDestroyed", Kind::Real, &rocksDestroyed, 0, 0},
        {"diamondsFound", Kind::Real, &diamondsFound, 0, 0},
        {"timePlayed", Kind::Real, &timePlayed, 0, 0},
        {"bestPickaxeId", Kind::Text, &bestPickaxeId},
        {"bestPickaxeName", Kind::Text, &bestPickaxeName},
        {"bestPickaxePower", Kind::Real, &bestPickaxePower, 0, 0},
        {"bestPickaxeElement", Kind::Text, &bestPickaxeElement},
        {"musicEnabled", Kind::Flag, &musicEnabled, 1},
    };
    return fields;
}

const SavedField* GameData::savedField(std::string_view name) {
    for (const auto& field : savedFields())
        if (name == field.name) return &field;
    return nullptr;
}

namespace {

// A saved number that is no number would turn into not-a-number in play (and 0 after the next save), so
// the field keeps its new-game value instead, and the console says which field it was.
void notANumber(const std::string& field, double newGameValue) {
    runtime::console::write("GameData.setData: the saved \"" + field +
                            "\" is not a number; it takes its new-game value " +
                            zelk::numberToText(newGameValue));
}

double numberOrNewGame(const std::string& field, const json& value, double newGameValue) {
    double n = numberOf(value);
    if (!std::isnan(n)) return n;
    notANumber(field, newGameValue);
    return newGameValue;
}

// A saved value the rules cannot have made is mended, and the console says which field, what it held and
// what it becomes: "the saved "currentLevel" 500 is above the last rock; it becomes 319".
enum class Mend { ToBound, ToNewGameValue };
void mended(const std::string& field, double saved, const std::string& why, double becomes,
            Mend how = Mend::ToBound) {
    runtime::console::write(
        "GameData.setData: the saved \"" + field + "\" " + zelk::numberToText(saved) + " " + why +
        (how == Mend::ToNewGameValue ? "; it takes its new-game value " : "; it becomes ") +
        zelk::numberToText(becomes));
}

// A count or a balance: never below 0, always finite; otherwise the new-game value.
double countOrNewGame(const SavedField& field, const json& value) {
    double n = numberOrNewGame(field.name, value, field.initial);
    if (!std::isfinite(n)) {
        mended(field.name, n, "is not a finite number", field.initial, Mend::ToNewGameValue);
        return field.initial;
    }
    if (n < field.low) {
        mended(field.name, n, "is below " + zelk::numberToText(field.low), field.initial,
               Mend::ToNewGameValue);
        return field.initial;
    }
    return n;
}

// A level: within its bounds before it is made a whole number, so that 3e9 is the last rock and not
// whatever its wrap to 32 bits gives.
std::int32_t levelWithin(const SavedField& field, const json& value) {
    double n = numberOrNewGame(field.name, value, field.initial);
    if (n > field.high) {
        mended(field.name, n, "is above the last rock", field.high);
        return static_cast<std::int32_t>(field.high);
    }
    if (n < field.low) {
        mended(field.name, n, "is below " + zelk::numberToText(field.low), field.low);
        return static_cast<std::int32_t>(field.low);
    }
    return zelk::toInt32(n);
}

// An upgrade level: from 0, and finite.
double upgradeLevelFrom(const std::string& id, const json& value, double newGameValue) {
    std::string field = "upgrades." + id;
    double n = numberOrNewGame(field, value, newGameValue);
    if (!std::isfinite(n) || n < 0) {
        mended(field, n, n < 0 ? "is below 0" : "is not a finite number", 0);
        return 0;
    }
    return n;
}

// Stores a saved value into its field, converted to the field's type.
void readField(const SavedField& field, const json& value) {
    switch (field.kind) {
        case SavedField::Kind::Real:
            *std::get<double*>(field.member) = countOrNewGame(field, value);
            break;
        case SavedField::Kind::Whole:
            *std::get<std::int32_t*>(field.member) = levelWithin(field, value);
            break;
        case SavedField::Kind::Flag:
            *std::get<bool*>(field.member) = truthOf(value);
            break;
        case SavedField::Kind::Upgrades:
            // Replaced as a whole; an id the saved table lacks starts at level 0, as in a new game, since
            // without a level its effects and prices could not be computed. Other ids are kept.
            GameData::upgrades.clear();
            if (value.is_object()) {
                for (const auto& [id, level] : value.items())
                    GameData::upgrades[id] = upgradeLevelFrom(id, level, field.initial);
            }
            for (const char* id : GameData::UPGRADE_IDS) GameData::upgrades.try_emplace(id, field.initial);
            break;
        case SavedField::Kind::Pickaxe:
            if (!value.is_object()) return;
            for (const auto& [property, propertyValue] : value.items()) {
                Pickaxe::setProperty(property, propertyValue);
                // A power that is no number would make a pickaxe that cannot mine.
                if (property == "power" && (std::isnan(Pickaxe::power) || propertyValue.is_structured())) {
                    Pickaxe::power = Pickaxe::NEW_GAME_POWER;
                    notANumber("pickaxe.power", Pickaxe::NEW_GAME_POWER);
                } else if (property == "power" && !(std::isfinite(Pickaxe::power) && Pickaxe::power > 0)) {
                    // Nor would an endless one or one of no strength: no craft makes either.
                    mended("pickaxe.power", Pickaxe::power,
                           std::isfinite(Pickaxe::power) ? "is not above 0" : "is not a finite number",
                           Pickaxe::NEW_GAME_POWER, Mend::ToNewGameValue);
                    Pickaxe::power = Pickaxe::NEW_GAME_POWER;
                }
            }
            break;
        case SavedField::Kind::Version: {
            // Only compared: the program's own version is what the next save writes.
            double saved = numberOf(value);
            if (GameData::version > saved) GameData::setUpdate(saved);
            break;
        }
        case SavedField::Kind::Text: {
            // A name is shown in a line of the trophy panel; a text longer than any name is cut.
            std::string text = value.is_string() ? value.get<std::string>() : std::string();
            if (text.size() > MAX_TEXT_BYTES) {
                std::size_t cut = MAX_TEXT_BYTES;
                while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
                text.resize(cut);
            }
            *std::get<std::string*>(field.member) = text;
            break;
        }
    }
}

// Brings a loaded value within the field's bounds.
void clampField(const SavedField& field) {
    if (field.kind == SavedField::Kind::Real) {
        auto& value = *std::get<double*>(field.member);
        if (value < field.low) value = field.low;
        if (value > field.high) value = field.high;
    } else if (field.kind == SavedField::Kind::Whole) {
        auto& value = *std::get<std::int32_t*>(field.member);
        if (value > field.high) value = static_cast<std::int32_t>(field.high);
        if (value < field.low) value = static_cast<std::int32_t>(field.low);
    }
}

// The field's value as the save record writes it.
template <class Json>
Json fieldValue(const SavedField& field) {
    switch (field.kind) {
        case SavedField::Kind::Real:
        case SavedField::Kind::Version:
            return *std::get<double*>(field.member);
        case SavedField::Kind::Whole:
            return *std::get<std::int32_t*>(field.member);
        case SavedField::Kind::Flag:
            return *std::get<bool*>(field.member);
        case SavedField::Kind::Upgrades:
            return upgradesRecord();
        case SavedField::Kind::Pickaxe:
            return Pickaxe::getData();
        case SavedField::Kind::Text:
            return *std::get<std::string*>(field.member);
    }
    return nullptr;
}

void resetField(const SavedField& field) {
    switch (field.kind) {
        case SavedField::Kind::Real:
        case SavedField::Kind::Version:
            *std::get<double*>(field.member) = field.initial;
            break;
        case SavedField::Kind::Whole:
            *std::get<std::int32_t*>(field.member) = static_cast<std::int32_t>(field.initial);
            break;
        case SavedField::Kind::Flag:
            *std::get<bool*>(field.member) = field.initial != 0;
            break;
        case SavedField::Kind::Upgrades:
            GameData::upgrades = upgradeLevels(field.initial);
            break;
        case SavedField::Kind::Pickaxe:
            // The pickaxe is a store of its own with its own reset.
            break;
        case SavedField::Kind::Text:
            std::get<std::string*>(field.member)->clear();
            break;
    }
}

}  // namespace

void GameData::setData(const json& record) {
    if (!record.is_object()) return;
    for (const auto& [key, value] : record.items()) {
        if (const SavedField* field = savedField(key)) readField(*field, value);
    }
    for (const auto& field : savedFields()) clampField(field);
    // With the upgrades' rules in, a level past an upgrade's last one is mended now; at start-up the
    // save comes before the data files, and the start-up mends it once they are in.
    if (record.contains("upgrades")) mendUpgradeLevels();
}

void GameData::mendLoadedRecord() {
    // The level being mined is one the player has reached.
    if (currentLevel > maxLevelEnabled) {
        runtime::console::write("GameData.load: the saved \"currentLevel\" " + std::to_string(currentLevel) +
                                " is above \"maxLevelEnabled\" " + std::to_string(maxLevelEnabled) +
                                "; it becomes " + std::to_string(maxLevelEnabled));
        currentLevel = maxLevelEnabled;
    }
}

void GameData::mendUpgradeLevels() {
    for (auto& [id, level] : upgrades) {
        // The last level an upgrade can be bought to (its maximum as the player sees it, stored one less).
        double last = Upgrades::lastLevel(id);
        if (std::isnan(last) || level <= last) continue;
        runtime::console::write("GameData: the saved \"upgrades." + id + "\" " + zelk::numberToText(level) +
                                " is above the upgrade's maximum (level " + zelk::numberToText(last + 1) +
                                "); it becomes " + zelk::numberToText(last));
        level = last;
    }
}

void GameData::setUpdate(double savedVersion) {
    runtime::console::write("Version update " + zelk::numberToText(savedVersion), runtime::log::Level::Info,
                            runtime::log::Category::Save);
}

std::string GameData::keyText() {
    return runtime::platform::deviceId() + "_" + delvora::settings::SAVE_KEY;
}

nlohmann::ordered_json GameData::record() {
    nlohmann::ordered_json record;
    for (const auto& field : savedFields()) record[field.name] = fieldValue<nlohmann::ordered_json>(field);
    return record;
}

std::string GameData::encipherRecord(const nlohmann::ordered_json& record, const std::string& key) {
    return cryptor.encrypt(byteSafeJson(zelk::toJsonText(record)), key);
}

void GameData::save() {
    std::string hex;
    try {
        nlohmann::ordered_json record;
        record["rand"] = runtime::random();
        auto fields = GameData::record();
        for (auto& [key, value] : fields.items()) record[key] = value;
        hex = encipherRecord(record, keyText());
    } catch (const std::exception& e) {
        runtime::reportFailure("GameData.save", std::string("the game could not be saved: ") + e.what());
        return;
    }
    keepUnreadableSaveAside();
    try {
        // The file manager writes beside the old file and renames, so a failed write leaves the last save.
        zelk::FileManager::saveString(FILENAME, hex, zelk::FileManager::DOCUMENTS());
    } catch (const std::exception& e) {
        runtime::reportFailure(
            "GameData.save", std::string("the game could not be saved, the last save is kept: ") + e.what());
        return;
    }
    unreadableSave = false;
    runtime::console::write(zelk::FileManager::DOCUMENTS().string(), runtime::log::Level::Debug,
                            runtime::log::Category::Save);
}

std::string GameData::decryptData(const std::string& text) {
    return cryptor.decrypt(text, keyText());
}

bool GameData::applySaveText(const std::string& fileText) {
    if (fileText.empty()) return false;
    json record;
    try {
        std::string plain = zelk::StringUtils::trim(decryptData(fileText));
        // The cipher fills the record's last word with zero characters.
        plain.erase(plain.find_last_not_of('\0') + 1);
        record = parseRecord(plain);
    } catch (const std::exception& e) {
        runtime::reportFailure("GameData.load",
                               std::string("the save file cannot be read, a new game starts: ") + e.what());
        return false;
    }
    if (!record.is_object()) {
        runtime::console::write("GameData.load: the save file holds no record, a new game starts");
        return false;
    }
    setData(record);
    mendLoadedRecord();
    return true;
}

bool GameData::load() {
    fs::path folder = zelk::FileManager::DOCUMENTS();
    // A save cut short by a kill leaves its temporary file; the save beside it is the last whole one.
    zelk::FileManager::removeUnfinishedWrite(FILENAME, folder);
    std::error_code sizeError;
    std::uintmax_t size = fs::file_size(folder / FILENAME, sizeError);
    if (!sizeError && size > MAX_SAVE_BYTES) {
        unreadableSave = true;
        runtime::console::write("GameData.load: the save file is " + std::to_string(size) +
                                " bytes, more than a save can be (1 MB); a new game starts");
        return false;
    }
    // Read up to the bound whatever the size said: a file that grows while it is read stops there.
    std::optional<std::string> text = zelk::FileManager::loadString(FILENAME, folder, MAX_SAVE_BYTES);
    if (!text) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder / FILENAME, ec))) {
            unreadableSave = true;
            bool plain = fs::is_regular_file(folder / FILENAME, ec);
            runtime::console::write(
                plain
                    ? "GameData.load: the save file cannot be opened, or grew past what a save can be (1 MB) "
                      "while it was read; a new game starts"
                    : "GameData.load: the save file is not a regular file (a device, a pipe or a folder); a "
                      "new game starts");
        }
        return false;
    }
    bool applied = applySaveText(*text);
    if (!applied && !text->empty()) unreadableSave = true;
    return applied;
}

bool GameData::unreadableSaveFound() {
    return unreadableSave;
}

bool GameData::foundDiamond(double luck) {
    double r = runtime::random();
    double bonus = Upgrades::effectValue(upgrade::LUCK_DIAMOND);
    auto rock = currentRockMovie.lock();
    // Only a rock on the screen draws diamonds; without one there is nothing to find.
    if (!rock) return false;
    double hitsToDestroy =
        zelk::toInt32(std::floor(rock->maxHitpoints() / Pickaxe::getDamage(rock->difficulty())));
    double chance = luck + bonus;
    if (hitsToDestroy <= 1)
        chance /= 4;
    else if (hitsToDestroy == 2)
        chance /= 2.2;
    else if (hitsToDestroy == 3)
        chance /= 1.4;
    if (!(r < chance)) return false;
    GameRecords::diamondFound();
    addDiamond(1);
    events().announce<DiamondFound>(diamonds);
    return true;
}

bool GameData::hasWithoutDiamondLuck() {
    double r = runtime::random();
    return r < Upgrades::effectValue(upgrade::WITHOUT_DIAMOND);
}

void GameData::resetSaved() {
    for (const auto& field : savedFields()) resetField(field);
}

void GameData::reset() {
    resetSaved();
    rocksLength = 0;
    currentRock = pugi::xml_node();
    currentRockMovie.reset();
    isActived = true;
    canPause = true;
    unreadableSave = false;
}

template <class Visit>
void GameData::eachPart(GameState& s, Visit&& visit) {
    visit(s.currentLevel, currentLevel);
    visit(s.maxLevelEnabled, maxLevelEnabled);
    visit(s.upgrades, upgrades);
    visit(s.taps, taps);
    visit(s.craftCount, craftCount);
    visit(s.rocksCount, rocksCount);
    visit(s.version, version);
    visit(s.soundEnabled, soundEnabled);
    visit(s.rateApplication, rateApplication);
    visit(s.shareFacebook, shareFacebook);
    visit(s.shareTwitter, shareTwitter);
    visit(s.upgradeAlert, upgradeAlert);
    visit(s.noDiamondsAlert, noDiamondsAlert);
    visit(s.musicEnabled, musicEnabled);
    visit(s.rocksLength, rocksLength);
    visit(s.currentRock, currentRock);
    visit(s.currentRockMovie, currentRockMovie);
    visit(s.isActived, isActived);
    visit(s.canPause, canPause);
    visit(s.coin, coin);
    visit(s.diamonds, diamonds);
    visit(s.unreadableSave, unreadableSave);
    visit(s.pickaxeId, Pickaxe::id);
    visit(s.pickaxeName, Pickaxe::name);
    visit(s.pickaxePower, Pickaxe::power);
    visit(s.pickaxeElement, Pickaxe::element);
    visit(s.rocksDestroyed, rocksDestroyed);
    visit(s.diamondsFound, diamondsFound);
    visit(s.timePlayed, timePlayed);
    visit(s.bestPickaxeId, bestPickaxeId);
    visit(s.bestPickaxeName, bestPickaxeName);
    visit(s.bestPickaxePower, bestPickaxePower);
    visit(s.bestPickaxeElement, bestPickaxeElement);
}

GameState GameData::takeState() {
    GameState state;
    eachPart(state, [](auto& part, auto& live) { part = std::move(live); });
    reset();
    Pickaxe::reset();
    return state;
}

void GameData::putState(GameState&& state) {
    eachPart(state, [](auto& part, auto& live) { live = std::move(part); });
}

json GameData::parseRecord(const std::string& text, int maxDepth) {
    // The parser itself keeps its own stack; the callback sees each value's depth (the top level 0).
    return json::parse(text, [maxDepth](int depth, json::parse_event_t, json&) {
        if (depth >= maxDepth)
            throw std::length_error("the record is nested deeper than " + std::to_string(maxDepth) +
                                    " levels");
        return true;
    });
}

void GameData::setFieldFromText(const std::string& field, const std::string& jsonValue) {
    if (!savedField(field))
        throw std::invalid_argument("\"" + runtime::utf8::excerpt(field) +
                                    "\" is not a saved field of the game");
    json value;
    try {
        // The value sits one level inside the record it is applied as.
        value = parseRecord(jsonValue, MAX_RECORD_DEPTH - 1);
    } catch (const std::length_error&) {
        throw std::invalid_argument("the value is nested deeper than a save may be (" +
                                    std::to_string(MAX_RECORD_DEPTH) + " levels with its record)");
    } catch (const json::exception&) {
        throw std::invalid_argument("\"" + runtime::utf8::excerpt(jsonValue) + "\" is not a JSON value");
    }
    setData(json{{field, value}});
}

json GameData::dumpState() {
    json j;
    for (const auto& field : savedFields()) {
        // The pickaxe has a section of its own.
        if (field.kind == SavedField::Kind::Pickaxe) continue;
        j[field.name] = fieldValue<json>(field);
    }
    j["rocksLength"] = rocksLength;
    if (currentRock) {
        json entry = json::object();
        for (auto child : currentRock.children()) {
            if (child.type() == pugi::node_element) entry[child.name()] = child.child_value();
        }
        j["currentRock"] = entry;
    } else {
        j["currentRock"] = nullptr;
    }
    if (auto rock = currentRockMovie.lock()) {
        j["currentRockMovie"] = {{"name", rock->rockName()},
                                 {"hitpoints", rock->hitpoints()},
                                 {"maxHitpoints", rock->maxHitpoints()},
                                 {"money", rock->money()},
                                 {"luck", rock->luck()}};
    } else {
        j["currentRockMovie"] = nullptr;
    }
    j["isActived"] = isActived;
    j["canPause"] = canPause;
    return j;
}

}  // namespace rules
