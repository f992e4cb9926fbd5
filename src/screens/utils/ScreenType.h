#pragma once

#include <string>
#include <string_view>

namespace screens::utils {

// Linkage names: the full class names of the screens' visual classes, from which screens are created.
struct ScreenType {
    static constexpr const char* MAIN = "screens.main.ScreenMain_";
    static constexpr const char* GAME = "screens.game.ScreenGame_";
    static constexpr const char* UPGRADE = "screens.upgrade.ScreenUpgrade_";
    static constexpr const char* ALERT = "screens.alert.ScreenAlert_";
    static constexpr const char* TROPHY = "screens.trophy.ScreenTrophy_";
    static constexpr const char* DIAMONDS = "screens.diamonds.ScreenDiamonds_";
    // The panels of the gear, the podium and the book.
    static constexpr const char* SETTINGS = "screens.settings.ScreenSettings_";
    static constexpr const char* RECORDS = "screens.records.ScreenRecords_";
    static constexpr const char* HELP = "screens.help.ScreenHelp_";

    // The code class a visual class derives from: the linkage name without its first "_".
    static std::string codeClass(std::string_view linkage) {
        std::string name(linkage);
        std::size_t underscore = name.find('_');
        if (underscore != std::string::npos) name.erase(underscore, 1);
        return name;
    }
};

}  // namespace screens::utils
