// Any bytes as the save file "delvora.dat": deciphered, read as JSON and applied to the game state. The
// same bytes also go through as the plain text of a save made on this device, so the JSON reader and the
// record's conversions see them too. Whatever a load applied must keep the game's bounds and save and
// load back unchanged.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzDocuments.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "utils/info/Stores.h"
#include "zelk/platform/files/FileManager.h"

namespace fs = std::filesystem;
using nlohmann::json;
using utils::info::GameData;
using utils::info::Pickaxe;

namespace {

fs::path documents;

void newGame() {
    utils::info::resetGame();
    runtime::console::clear();
}

// The state as a save keeps it: numbers that are not finite are written as null and read back as 0.
json saveable(json v) {
    if (v.is_number_float() && !std::isfinite(v.get<double>())) return 0;
    if (v.is_structured())
        for (auto& child : v) child = saveable(child);
    return v;
}

json state() {
    return saveable(json{{"game", GameData::dumpState()}, {"pickaxe", json(Pickaxe::getData())}});
}

[[noreturn]] void fail(const char* what, const json& before, const json& after) {
    std::fprintf(stderr, "fuzz_save_loader: %s\nbefore: %s\nafter:  %s\n", what, before.dump().c_str(),
                 after.dump().c_str());
    std::abort();
}

// Whatever loaded keeps the game's bounds: levels in range, every upgrade with a level, no not-a-number in
// a numeric field, balances not below 0.
void checkBounds() {
    if (GameData::currentLevel < 0 || GameData::currentLevel > 319 || GameData::maxLevelEnabled < 0 ||
        GameData::maxLevelEnabled > 320)
        fail("levels out of bounds", state(), {});
    for (const char* id : GameData::UPGRADE_IDS) {
        auto it = GameData::upgrades.find(id);
        if (it == GameData::upgrades.end()) fail("an upgrade id is missing", state(), {});
        if (std::isnan(it->second)) fail("an upgrade level is not a number", state(), {});
    }
    for (const auto& [id, level] : GameData::upgrades)
        if (std::isnan(level)) fail("an upgrade level is not a number", state(), {});
    for (double v : {GameData::getCoins(), GameData::getDiamonds(), GameData::taps, GameData::craftCount,
                     GameData::rocksCount, Pickaxe::power})
        if (std::isnan(v)) fail("a numeric field is not a number", state(), {});
    if (GameData::getCoins() < 0 || GameData::getDiamonds() < 0) fail("a balance below 0", state(), {});
}

void checkApplied() {
    checkBounds();
    json before = state();
    GameData::save();
    utils::info::resetGame();
    if (!GameData::load()) fail("a save of a loaded state does not load", before, {});
    json after = state();
    if (after != before) fail("a save of a loaded state comes back changed", before, after);
}

void writeSave(const std::string& bytes) {
    std::ofstream(documents / GameData::FILENAME, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    documents = fuzzing::setUpDocuments("delvora_fuzz_save_");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);

    newGame();
    writeSave(bytes);
    if (GameData::load()) checkApplied();

    newGame();
    writeSave(GameData::cryptor.encrypt(bytes, GameData::keyText()));
    if (GameData::load()) checkApplied();
    return 0;
}
