// Any bytes pasted as a save line: checked, described and, when a game is found, applied. The same bytes
// also go through as the record inside a well-formed line (enciphered under the transfer key, with a
// matching checksum), so the record's reader sees them too. A refused line must leave the game exactly as
// it was; a describing one too; an applied one must keep the game's bounds.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzDocuments.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/SaveTransfer.h"
#include "runtime/Console.h"
#include "utils/info/Stores.h"

namespace fs = std::filesystem;
using nlohmann::json;
using rules::GameData;
using rules::Pickaxe;
using rules::SaveTransfer;

namespace {

fs::path documents;

json state() {
    return json{{"game", GameData::dumpState()}, {"pickaxe", json(Pickaxe::getData())}};
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_save_line: %s\nstate: %s\n", what, state().dump().c_str());
    std::abort();
}

std::string wellFormedLine(const std::string& plain) {
    std::string hex = GameData::cryptor.encrypt(plain, SaveTransfer::transferKey());
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    std::string body = SaveTransfer::base64Encode(bytes);
    char sum[9];
    std::snprintf(sum, sizeof sum, "%08x", SaveTransfer::crc32(body));
    return std::string(SaveTransfer::PREFIX) + ":" + body + ":" + sum;
}

void tryLine(const std::string& line) {
    utils::info::resetGame();
    GameData::setData(json{{"coin", 42}, {"maxLevelEnabled", 9}});
    json before = state();
    auto game = SaveTransfer::importLine(line);
    if (state() != before) fail("checking a line changed the game");
    if (!game) return;
    if (game->level < 1 || game->level > 320 || game->coins < 0 || std::isnan(game->coins))
        fail("a line was described out of bounds");
    game->apply();
    if (GameData::currentLevel < 0 || GameData::currentLevel > 319 || GameData::maxLevelEnabled < 0 ||
        GameData::maxLevelEnabled > 320 || GameData::getCoins() < 0 || std::isnan(Pickaxe::power))
        fail("an applied line left the game out of bounds");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    documents = fuzzing::setUpDocuments("delvora_fuzz_line_");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    tryLine(bytes);
    tryLine(wellFormedLine(bytes));
    runtime::console::clear();
    return 0;
}
