#pragma once
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "rules/SavedGame.h"

namespace rules {

// The last three good saves, kept beside the save file as rolling backups. A backup is a copy of the
// save file's text at a moment it was known to read (just loaded at start, or just written), so it
// reads exactly as the save did. One is made at each start that loaded a save, at most one per ten
// minutes of play, and before a game is replaced (an import, a reset, a restore); each is written with
// the save file's safe replace, and the oldest beyond three is dropped.
class SaveBackups {
  public:
    static constexpr int KEEP = 3;
    static constexpr double PERIOD_SECONDS = 600;
    // Backup files: the save file's name, this, and a number that grows with each backup.
    static constexpr const char* SUFFIX = ".backup.";

    struct Backup {
        std::filesystem::path path;
        long long number = 0;
        std::time_t when = 0;
        // None when the file does not read (damaged, or made on another device).
        std::optional<SavedGame> game;
    };

    // The backups beside the save, newest first.
    static std::vector<Backup> list();
    // The newest backup that reads, if any.
    static std::optional<Backup> newestReadable();

    // After the start-up's load: a save that loaded is backed up, and the ten minutes start from here.
    static void atStart(bool loaded);
    // Each second of play: once ten minutes of play have passed since the last backup, the game is saved
    // and that save backed up.
    static void onPlaySecond();
    // Saves the game being played and backs that save up, even when a backup of the same game exists
    // (the game is about to be replaced). False when there was nothing to back up.
    static bool backUpCurrentGame();

    // Forgets the run's state (tests reuse one process).
    static void reset();

  private:
    // Copies the save file's text to a new backup, unless the newest backup holds the same game and
    // `evenIfSame` is false; then drops those beyond KEEP.
    static bool backUpSaveFile(bool evenIfSame);
};

}  // namespace rules
