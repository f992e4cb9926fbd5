#include "screens/ScreenClasses.h"

#include "screens/alert/ScreenAlert.h"
#include "screens/diamonds/ScreenDiamonds.h"
#include "screens/game/CraftMovie.h"
#include "screens/game/InfoMenu.h"
#include "screens/game/Log.h"
#include "screens/game/PlayEffects.h"
#include "screens/game/RockItem.h"
#include "screens/game/ScreenGame.h"
#include "screens/game/StoneInfo.h"
#include "screens/main/Backdrop.h"
#include "screens/main/ScreenMain.h"
#include "screens/trophy/ScreenTrophy.h"
#include "screens/upgrade/ScreenUpgrade.h"
#include "screens/upgrade/UpgradeItem.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/CheckBox.h"
#include "zelk/display/MovieButton.h"

namespace screens {

void registerScreenClasses() {
    zelk::MovieButton::registerCodeClass();
    zelk::CheckBox::registerCodeClass();
    zelk::BitmapText::registerCodeClass();
    game::RockItem::registerCodeClass();
    game::CraftMovie::registerCodeClass();
    game::Log::registerCodeClass();
    game::InfoMenu::registerCodeClass();
    game::StoneInfo::registerCodeClass();
    game::PlayEffects::registerCodeClass();
    game::ScreenGame::registerCodeClass();
    main::ScreenMain::registerCodeClass();
    main::Backdrop::registerCodeClass();
    alert::ScreenAlert::registerCodeClass();
    trophy::ScreenTrophy::registerCodeClass();
    upgrade::UpgradeItem::registerCodeClass();
    upgrade::ScreenUpgrade::registerCodeClass();
    diamonds::ScreenDiamonds::registerCodeClass();
}

}  // namespace screens
