#include "zelk/utils/Stores.h"

#include "zelk/base/screen/ScreenBase.h"

namespace zelk {

void resetStores() {
    ScreenBase::reset();
    XMLObject::reset();
    SpriteSheetManager::reset();
    SoundGroup::reset();
}

void FrameworkStores::swapWithLive() {
    XMLObject::swapContents(tree_);
    ScreenManager::swapContents(screens_);
    SpriteSheetManager::swapContents(sprites_);
    SoundGroup::swapContents(sounds_);
}

}  // namespace zelk
