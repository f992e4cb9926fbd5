/*
 * Copies the save file's enciphered text into numbered files beside it and removes the oldest. No
 * index is kept: list() rebuilds the set from the file names, and backUpSaveFile takes from it
 * both the next number and the files to drop. What stays in memory is the play time of the last
 * backup, which atStart sets and onPlaySecond measures from. Reading a backup loads it briefly
 * into GameData and then restores the current game, so list() must not overlap other use of that
 * state.
 */
#include "rules/SaveBackups.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <exception>
#include <system_error>

#include "rules/GameData.h"
#include "runtime/Console.h"
#include "runtime/System.h"
#include "zelk/platform/files/FileManager.h"

namespace fs = std::filesystem;

namespace rules {

namespace {

// Play time at the last backup of this run.
double lastBackupAt = 0;

std::string prefix() {
    return std::string(GameData::FILENAME) + SaveBackups::SUFFIX;
}

// Gives 0 when the time cannot be read. Backups are ordered by number, so a wrong file time does
// not change which is newest.
std::time_t writeTime(const fs::path& path) {
    std::error_code ec;
    auto t = fs::last_write_time(path, ec);
    if (ec) return 0;
    // The file clock's own epoch, carried over to the system clock's.
    auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        t - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    return std::chrono::system_clock::to_time_t(system);
}

}  // namespace

std::vector<SaveBackups::Backup> SaveBackups::list() {
    std::vector<Backup> found;
    fs::path folder = zelk::FileManager::DOCUMENTS();
    std::error_code ec;
    const std::string start = prefix();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(start, 0) != 0) continue;
        std::string digits = name.substr(start.size());
        long long number = 0;
        auto [rest, err] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // The rest of the name must be a number and nothing else: 12 passes, 12.tmp is skipped,
        // and a value too large for long long sets err.
        if (err != std::errc() || rest != digits.data() + digits.size() || digits.empty()) continue;
        if (!it->is_regular_file(ec)) continue;
        Backup b;
        b.path = it->path();
        b.number = number;
        b.when = writeTime(b.path);
        found.push_back(std::move(b));
    }
    std::sort(found.begin(), found.end(),
              [](const Backup& a, const Backup& b) { return a.number > b.number; });
    for (auto& b : found) {
        std::error_code sizeError;
        // An oversized or unmeasurable file stays listed without a game, so it still counts for
        // numbering and for KEEP.
        if (fs::file_size(b.path, sizeError) > GameData::MAX_SAVE_BYTES || sizeError) continue;
        if (auto text = zelk::FileManager::loadString(b.path.filename().string(), folder))
            b.game = SavedGame::fromCipherText(*text, GameData::keyText());
    }
    return found;
}

std::optional<SaveBackups::Backup> SaveBackups::newestReadable() {
    for (auto& b : list())
        if (b.game) return b;
    return std::nullopt;
}

bool SaveBackups::backUpSaveFile(bool evenIfSame) {
    fs::path folder = zelk::FileManager::DOCUMENTS();
    auto text = zelk::FileManager::loadString(GameData::FILENAME, folder);
    if (!text || text->empty()) return false;
    auto game = SavedGame::fromCipherText(*text, GameData::keyText());
    // Only a save that reads is worth keeping.
    if (!game) return false;
    auto backups = list();
    if (!evenIfSame && !backups.empty() && backups.front().game &&
        backups.front().game->withoutRand() == game->withoutRand())
        return false;
    // One above the highest number, not the count: after 7, 6 and 5 comes 8.
    long long number = backups.empty() ? 1 : backups.front().number + 1;
    std::string name = prefix() + std::to_string(number);
    try {
        zelk::FileManager::saveString(name, *text, folder);
    } catch (const std::exception& e) {
        runtime::console::write("SaveBackups: the backup " + name + " could not be written: " + e.what());
        return false;
    }
    // The new one is written before the oldest goes, so a failure never leaves fewer than there were.
    for (std::size_t i = KEEP - 1; i < backups.size(); ++i) {
        // The list predates the write, so two of its entries stay beside the new file: when 8
        // joins 7, 6 and 5, index 2 (number 5) goes.
        std::error_code ec;
        fs::remove(backups[i].path, ec);
    }
    return true;
}

void SaveBackups::atStart(bool loaded) {
    lastBackupAt = GameData::timePlayed;
    if (loaded) backUpSaveFile(false);
}

void SaveBackups::onPlaySecond() {
    // A game that took the place of the last one (with less time on it) starts its own ten minutes.
    if (GameData::timePlayed < lastBackupAt) lastBackupAt = GameData::timePlayed;
    if (GameData::timePlayed - lastBackupAt < PERIOD_SECONDS) return;
    // Moved on before the outcome is known, so a skipped or failed backup waits another 600
    // seconds of play instead of retrying each second.
    lastBackupAt = GameData::timePlayed;
    GameData::save();
    backUpSaveFile(false);
}

bool SaveBackups::backUpCurrentGame() {
    GameData::save();
    return backUpSaveFile(true);
}

void SaveBackups::reset() {
    lastBackupAt = 0;
}

}  // namespace rules
