#pragma once

#include <string>

#include "runtime/Event.h"

namespace runtime {
class Stage;
}

namespace screens::utils {

// The game's keys, for players at a keyboard and for those who cannot tap quickly. Each key presses what
// a finger would, through the same input path (so sounds, motions and covered buttons behave the same):
// Escape (and a phone's Back) the close button of the top dialog or panel, never anything when none is
// open; Space or Enter the mining area, and the arrows Prev and Next, and U and D the Upgrade and Diamonds
// buttons, all only while no panel or dialog is open. Full screen (F11, Alt+Enter) is the runtime's.
class KeyControls {
  public:
    // Listens to the stage's key presses for as long as the subscription is kept.
    [[nodiscard]] static runtime::Subscription install(runtime::Stage& stage);
    // Does what the key does now; false when it does nothing.
    static bool press(const std::string& key);
};

}  // namespace screens::utils
