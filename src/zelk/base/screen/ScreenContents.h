#pragma once
#include <nlohmann/json.hpp>

namespace zelk {

// What each screen group's current screen shows, for the driver's dump: by group name, the screen's
// linkage and every named text, button, check box and animation below it, by its path of names
// ("infoMenu/txtPower"), with what a player would read off it.
nlohmann::json dumpScreenContents();

}  // namespace zelk
