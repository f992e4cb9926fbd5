#include "utils/info/Stores.h"

#include "core/loader/FileLoaderItem.h"
#include "core/loader/LoaderItem.h"
#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "rules/SaveBackups.h"
#include "utils/info/AppData.h"
#include "zelk/utils/Stores.h"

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

}  // namespace utils::info
