#pragma once

#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "utils/info/AppData.h"
#include "zelk/utils/Stores.h"

namespace utils::info {

// Back to a new game: the game state and the pickaxe at their new-game values.
void resetGame();

// Every static store of the game and of the framework back to where a fresh start of the program has
// it: the new game, the configuration's records, both loader queues and the framework's stores. Tests,
// benchmarks and fuzz targets that reuse one process call it; a new store adds its reset here.
void resetStores();

// One set of the stores a game session owns besides its game: the configuration's records, both loader
// queues (their items, counters and the data files' base path) and the framework's stores. The session
// holds one, empty at first, and trades it with the live stores when it becomes current or stops being
// so; the class-level names (AppData::screens, LoaderItem::DATA, XMLObject::get, ...) reach the live
// ones. A new store adds its contents here and to resetStores.
class SessionStores {
  public:
    // Trades these stores with the live ones: what was live is kept here, what was here is live.
    void swapWithLive();

  private:
    AppData::Contents config_;
    core::loader::LoaderItem::Contents packages_;
    core::loader::FileLoaderItem::Contents files_;
    std::string filesBasepath_;
    zelk::FrameworkStores framework_;
};

}  // namespace utils::info
