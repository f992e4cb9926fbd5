#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace zelk {

// A screen's entry in the game's registry of screens, as the screen manager sees it: the manager hands it
// to the screen it makes and knows nothing more of it; the game's own record type derives from it.
struct ScreenRecord {
    virtual ~ScreenRecord() = default;
};

// Finds the registry entry of a linkage name, or null; the game installs it at start-up.
using ScreenRecordLookup = std::function<std::shared_ptr<ScreenRecord>(std::string_view linkage)>;

}  // namespace zelk
