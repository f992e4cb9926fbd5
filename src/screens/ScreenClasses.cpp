/*
 * Hands the C++ classes of the screens, their widgets and the shared controls to the runtime's
 * main class space, one registration per class. The classes are passed as template arguments, so
 * no screen object is created in this code; it only makes the types known. It has to run before
 * the package with their visual classes is loaded.
 */
#include "screens/ScreenClasses.h"

#include "runtime/Library.h"
#include "screens/alert/ScreenAlert.h"
#include "screens/diamonds/ScreenDiamonds.h"
#include "screens/game/CraftMovie.h"
#include "screens/game/InfoMenu.h"
#include "screens/game/Log.h"
#include "screens/game/PlayEffects.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "screens/game/StoneInfo.h"
#include "screens/help/ScreenHelp.h"
#include "screens/main/Backdrop.h"
#include "screens/main/ScreenMain.h"
#include "screens/records/ScreenRecords.h"
#include "screens/settings/ScreenSettings.h"
#include "screens/trophy/ScreenTrophy.h"
#include "screens/upgrade/ScreenUpgrade.h"
#include "screens/upgrade/UpgradeItem.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"

namespace screens {

void registerScreenClasses() {
    // Taken by reference, so the registrations land in the shared space itself and not in a copy.
    auto& space = runtime::ClassSpace::main();
    space.registerCodeClass<zelk::MovieButton>();
    space.registerCodeClass<zelk::CheckBox>();
    space.registerCodeClass<zelk::BitmapText>();
    // A class that gets code of its own needs its header included above and a line in this list.
    space.registerCodeClass<game::RockItem>();
    space.registerCodeClass<game::CraftMovie>();
    space.registerCodeClass<game::Log>();
    space.registerCodeClass<game::InfoMenu>();
    space.registerCodeClass<game::StoneInfo>();
    space.registerCodeClass<game::PlayEffects>();
    space.registerCodeClass<game::ScreenGame>();
    space.registerCodeClass<main::ScreenMain>();
    space.registerCodeClass<main::Backdrop>();
    space.registerCodeClass<alert::ScreenAlert>();
    space.registerCodeClass<trophy::ScreenTrophy>();
    space.registerCodeClass<upgrade::UpgradeItem>();
    space.registerCodeClass<upgrade::ScreenUpgrade>();
    space.registerCodeClass<diamonds::ScreenDiamonds>();
    space.registerCodeClass<settings::ScreenSettings>();
    space.registerCodeClass<records::ScreenRecords>();
    space.registerCodeClass<help::ScreenHelp>();
}

}  // namespace screens
