#include "zelk/utils/Stores.h"

#include "zelk/base/screen/ScreenBase.h"
#include "zelk/sound/SoundGroup.h"
#include "zelk/spmanager/SpriteSheetManager.h"
#include "zelk/xml/XMLObject.h"

namespace zelk {

void resetStores() {
    ScreenBase::reset();
    XMLObject::reset();
    SpriteSheetManager::reset();
    SoundGroup::reset();
}

}  // namespace zelk
