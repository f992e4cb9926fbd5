#pragma once

namespace screens::utils {

// The layers screens are shown in; inside the main screen "screens" lies lowest, "popups" above it and
// "priority" on top.
struct ScreenGroupName {
    static constexpr const char* MAIN = "main";
    static constexpr const char* SCREENS = "screens";
    // Names only: no group of these names is created.
    static constexpr const char* SUBSCREENS = "subscreens";
    static constexpr const char* POPUPS = "popups";
    static constexpr const char* SUBPOPUPS = "subpopups";
    static constexpr const char* PRIORITY = "priority";
};

}  // namespace screens::utils
