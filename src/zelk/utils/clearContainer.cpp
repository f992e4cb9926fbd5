#include "zelk/utils/clearContainer.h"

namespace zelk {

void clearContainer(runtime::DisplayObjectContainer& container) {
    while (container.numChildren() > 0) container.removeChildAt(0);
}

}  // namespace zelk
