#pragma once

#include "zelk/base/screen/ScreenManager.h"
#include "zelk/sound/SoundGroup.h"
#include "zelk/spmanager/SpriteSheetManager.h"
#include "zelk/xml/XMLObject.h"

namespace zelk {

// Empties every static store of the framework (screen groups, data tree, sprite sheets, sound groups), as
// a fresh start of the program has them; tests, benchmarks and fuzz targets that reuse one process call
// it. A new store of the framework adds its reset here.
void resetStores();

// One set of the framework's stores (screen groups and their class dispatcher, data tree, sprite sheets,
// sound groups) kept aside: a game session holds one, empty at first, and trades it with the live stores
// when it becomes current or stops being so. The class-level names (XMLObject::get, ScreenBase::getGroup,
// ...) always reach the live stores. A new store of the framework adds its contents here.
class FrameworkStores {
  public:
    // Trades these stores with the live ones: what was live is kept here, what was here is live.
    void swapWithLive();

  private:
    XMLObject::Contents tree_;
    ScreenManager::Contents screens_;
    SpriteSheetManager::Contents sprites_;
    SoundGroup::Contents sounds_;
};

}  // namespace zelk
