#include "utils/info/GameData.h"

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
#include "runtime/Console.h"
#include "runtime/Platform.h"
#include "runtime/Random.h"
#include "screens/game/GameScreenCalls.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "utils/info/Pickaxe.h"
#include "utils/info/Upgrades.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/files/FileManager.h"
#include "zelk/utils/JsonText.h"
#include "zelk/utils/StringUtils.h"
#include "zelk/utils/getType.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace utils::info {

const zelk::XXTEA GameData::cryptor{};

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The save file read at start-up was there but could not be read; the first save keeps it aside.
bool unreadableSave = false;

void notifyStatus() {
    if (auto* screen = screens::game::currentGameScreen()) screen->updateStatus();
}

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

using Setter = void (*)(const json&);

// The saved fields that a record's key may name, with the conversion to the field's type. "coin",
// "diamonds", "version" and "pickaxe" are handled by setData itself; any other key is ignored.
const std::map<std::string_view, Setter>& fieldSetters() {
    static const std::map<std::string_view, Setter> setters = {
        {"currentLevel", [](const json& v) { GameData::currentLevel = zelk::toInt32(numberOf(v)); }},
        {"maxLevelEnabled", [](const json& v) { GameData::maxLevelEnabled = zelk::toInt32(numberOf(v)); }},
        {"taps", [](const json& v) { GameData::taps = numberOf(v); }},
        {"craftCount", [](const json& v) { GameData::craftCount = numberOf(v); }},
        {"rocksCount", [](const json& v) { GameData::rocksCount = numberOf(v); }},
        {"soundEnabled", [](const json& v) { GameData::soundEnabled = truthOf(v); }},
        {"rateApplication", [](const json& v) { GameData::rateApplication = truthOf(v); }},
        {"shareFacebook", [](const json& v) { GameData::shareFacebook = truthOf(v); }},
        {"shareTwitter", [](const json& v) { GameData::shareTwitter = truthOf(v); }},
        {"upgradeAlert", [](const json& v) { GameData::upgradeAlert = truthOf(v); }},
        {"noDiamondsAlert", [](const json& v) { GameData::noDiamondsAlert = truthOf(v); }},
        {"upgrades",
         [](const json& v) {
             // Replaced as a whole: a saved table without an id leaves that upgrade without a level.
             GameData::upgrades.clear();
             if (!v.is_object()) return;
             for (const auto& [id, level] : v.items()) GameData::upgrades[id] = numberOf(level);
         }},
    };
    return setters;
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
    std::size_t i = 0, n = text.size();
    auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    auto continuation = [&](std::size_t k) { return k < n && (byteAt(k) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char b = byteAt(i);
        std::uint32_t cp = 0;
        std::size_t len = 0;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
            cp = (b & 0x1Fu) << 6 | (byteAt(i + 1) & 0x3Fu);
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2)) {
            cp = (b & 0x0Fu) << 12 | (byteAt(i + 1) & 0x3Fu) << 6 | (byteAt(i + 2) & 0x3Fu);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) len = 0;
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
                   continuation(i + 3)) {
            cp = (b & 0x07u) << 18 | (byteAt(i + 1) & 0x3Fu) << 12 | (byteAt(i + 2) & 0x3Fu) << 6 |
                 (byteAt(i + 3) & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) len = 0;
        }
        if (len == 0) {
            escape(0xFFFD);
            ++i;
            continue;
        }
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
    // Ids a save brought along beyond the six go back out as they came in.
    for (const auto& [id, level] : GameData::upgrades)
        if (!record.contains(id)) record[id] = level;
    return record;
}

}  // namespace

void GameData::addCoin(double amount) {
    coin += amount;
    notifyStatus();
    screens::game::ScreenGame::playCoinSound();
}

void GameData::addDiamond(double amount) {
    diamonds += amount;
    notifyStatus();
    screens::game::ScreenGame::playDiamondSound();
}

void GameData::removeCoin(double amount) {
    coin -= amount;
    if (coin < 0) coin = 0;
    notifyStatus();
}

void GameData::removeDiamond(double amount) {
    diamonds -= amount;
    if (diamonds < 0) diamonds = 0;
    notifyStatus();
}

double GameData::upgradeLevel(const std::string& id) {
    auto it = upgrades.find(id);
    return it == upgrades.end() ? NaN : it->second;
}

void GameData::setData(const json& record) {
    if (!record.is_object()) return;
    const auto& setters = fieldSetters();
    for (const auto& [key, value] : record.items()) {
        if (key == "coin") {
            coin = numberOf(value);
        } else if (key == "diamonds") {
            diamonds = numberOf(value);
        } else if (key == "pickaxe") {
            if (!value.is_object()) continue;
            for (const auto& [property, propertyValue] : value.items())
                Pickaxe::setProperty(property, propertyValue);
        } else if (key == "version") {
            // Only compared: the program's own version is what the next save writes.
            double saved = numberOf(value);
            if (version > saved) setUpdate(saved);
        } else if (auto it = setters.find(key); it != setters.end()) {
            it->second(value);
        }
    }
    if (maxLevelEnabled > 320) maxLevelEnabled = 320;
    if (currentLevel > 319) currentLevel = 319;
}

void GameData::setUpdate(double savedVersion) {
    runtime::console::write("Version update " + zelk::Trace::number(savedVersion));
}

std::string GameData::keyText() {
    return runtime::platform::deviceId() + "_" + delvora::settings::SAVE_KEY;
}

void GameData::save() {
    std::string hex;
    try {
        nlohmann::ordered_json record;
        record["rand"] = runtime::random();
        record["coin"] = coin;
        record["diamonds"] = diamonds;
        record["currentLevel"] = currentLevel;
        record["maxLevelEnabled"] = maxLevelEnabled;
        record["upgrades"] = upgradesRecord();
        record["taps"] = taps;
        record["version"] = version;
        record["pickaxe"] = Pickaxe::getData();
        record["soundEnabled"] = soundEnabled;
        record["rateApplication"] = rateApplication;
        record["shareFacebook"] = shareFacebook;
        record["shareTwitter"] = shareTwitter;
        record["upgradeAlert"] = upgradeAlert;
        record["noDiamondsAlert"] = noDiamondsAlert;
        record["craftCount"] = craftCount;
        record["rocksCount"] = rocksCount;
        hex = cryptor.encrypt(byteSafeJson(zelk::toJsonText(record)), keyText());
    } catch (const std::exception& e) {
        runtime::console::write(std::string("GameData.save: the game could not be saved: ") + e.what());
        return;
    }
    keepUnreadableSaveAside();
    try {
        // The file manager writes beside the old file and renames, so a failed write leaves the last save.
        zelk::FileManager::saveString(FILENAME, hex, zelk::FileManager::DOCUMENTS());
    } catch (const std::exception& e) {
        runtime::console::write(
            std::string("GameData.save: the game could not be saved, the last save is kept: ") + e.what());
        return;
    }
    unreadableSave = false;
    runtime::console::write(zelk::FileManager::DOCUMENTS().string());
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
        record = json::parse(plain);
    } catch (const std::exception& e) {
        runtime::console::write(
            std::string("GameData.load: the save file cannot be read, a new game starts: ") + e.what() +
            "\n    at GameData.applySaveText\n    at MainLoader.loadGame");
        return false;
    }
    if (!record.is_object()) {
        runtime::console::write("GameData.load: the save file holds no record, a new game starts");
        return false;
    }
    setData(record);
    return true;
}

bool GameData::load() {
    fs::path folder = zelk::FileManager::DOCUMENTS();
    std::optional<std::string> text = zelk::FileManager::loadString(FILENAME, folder);
    if (!text) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(folder / FILENAME, ec))) {
            unreadableSave = true;
            runtime::console::write("GameData.load: the save file cannot be opened, a new game starts");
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
    double bonus = Upgrades::effectValue("luck_diamond");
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
    addDiamond(1);
    if (auto* screen = screens::game::currentGameScreen()) screen->foundDiamond();
    return true;
}

bool GameData::hasWithoutDiamondLuck() {
    double r = runtime::random();
    return r < Upgrades::effectValue("without_diamond");
}

void GameData::reset() {
    coin = 0;
    diamonds = 5;
    currentLevel = 0;
    maxLevelEnabled = 0;
    upgrades.clear();
    for (const char* id : UPGRADE_IDS) upgrades[id] = 0;
    taps = 0;
    craftCount = 0;
    rocksCount = 0;
    version = 1.2;
    soundEnabled = true;
    rateApplication = false;
    shareFacebook = false;
    shareTwitter = false;
    upgradeAlert = false;
    noDiamondsAlert = false;
    rocksLength = 0;
    currentRock = pugi::xml_node();
    currentRockMovie.reset();
    isActived = true;
    canPause = true;
    unreadableSave = false;
}

void GameData::setFieldFromText(const std::string& field, const std::string& jsonValue) {
    bool saved = field == "coin" || field == "diamonds" || field == "version" || field == "pickaxe" ||
                 fieldSetters().count(field) > 0;
    if (!saved) throw std::invalid_argument("\"" + field + "\" is not a saved field of the game");
    json value = json::parse(jsonValue, nullptr, false);
    if (value.is_discarded()) throw std::invalid_argument("\"" + jsonValue + "\" is not a JSON value");
    setData(json{{field, value}});
}

json GameData::dumpState() {
    json j;
    j["coin"] = coin;
    j["diamonds"] = diamonds;
    j["currentLevel"] = currentLevel;
    j["maxLevelEnabled"] = maxLevelEnabled;
    j["upgrades"] = json::object();
    for (const auto& [id, level] : upgrades) j["upgrades"][id] = level;
    j["taps"] = taps;
    j["craftCount"] = craftCount;
    j["rocksCount"] = rocksCount;
    j["version"] = version;
    j["soundEnabled"] = soundEnabled;
    j["rateApplication"] = rateApplication;
    j["shareFacebook"] = shareFacebook;
    j["shareTwitter"] = shareTwitter;
    j["upgradeAlert"] = upgradeAlert;
    j["noDiamondsAlert"] = noDiamondsAlert;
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
        j["currentRockMovie"] = {{"name", rock->name()},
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

}  // namespace utils::info
