#include "utils/info/Stores.h"

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/SaveBackups.h"

namespace utils::info {

void resetGame() {
    GameData::reset();
    Pickaxe::reset();
    rules::SaveBackups::reset();
}

void resetStores() {
    resetGame();
    // The screen, popup and data-file records go with the lists of the configuration.
    AppData::reset();
    core::loader::FileLoaderItem::reset();
    core::loader::LoaderItem::reset();
    zelk::resetStores();
}

void SessionStores::swapWithLive() {
    AppData::swapContents(config_);
    core::loader::LoaderItem::swapContents(packages_);
    core::loader::FileLoaderItem::swapContents(files_);
    core::loader::FileLoaderItem::basepath.swap(filesBasepath_);
    framework_.swapWithLive();
}

}  // namespace utils::info
