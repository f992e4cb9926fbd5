#pragma once

#include "runtime/DisplayObjectContainer.h"

namespace zelk {

// Removes the container's children, always the first one, until none is left.
void clearContainer(runtime::DisplayObjectContainer& container);

}  // namespace zelk
