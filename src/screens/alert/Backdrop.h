#pragma once

namespace runtime {
class DisplayObject;
}

namespace screens::alert {

// Stretches a modal screen's `background` over the whole device screen, margins outside the design area
// included, so that it takes every tap meant for the screens below.
void placeBackdrop(runtime::DisplayObject& background);

}  // namespace screens::alert
