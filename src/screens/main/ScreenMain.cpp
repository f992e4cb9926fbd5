#include "screens/main/ScreenMain.h"

#include <exception>

#include "events/MainEvent.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "screens/main/MainData.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "zelk/debug/Trace.h"

namespace screens::main {

using screens::utils::ScreenGroupName;

ScreenMain::ScreenMain() = default;

ScreenMain::~ScreenMain() = default;

// Before the framework's own set-up: the game screen is asked for first and shows at once.
void ScreenMain::onEnter() {
    zelk::ScreenBase::addGroup(ScreenGroupName::SCREENS,
                               getChild<runtime::DisplayObjectContainer>("screenContent"));
    zelk::ScreenBase::addGroup(ScreenGroupName::POPUPS,
                               getChild<runtime::DisplayObjectContainer>("popupContent"));
    zelk::ScreenBase::addGroup(ScreenGroupName::PRIORITY,
                               getChild<runtime::DisplayObjectContainer>("priorityContent"));
    init();
    // Last: the groups and the game come first whatever the data.
    objLoaderInfo = dataAs<MainData>().location;
}

void ScreenMain::sendKillLoader() {
    events::MainEvent kill(events::MainEvent::KILL_LOADER);
    runtime::Runtime::instance().stage().dispatchEvent(kill);
}

void ScreenMain::init() {
    sendKillLoader();
    show();
}

void ScreenMain::show() {
    // Nobody listens any more: the start-up acted on the first one.
    sendKillLoader();
    zelk::ScreenBase::showScreenByLinkage(screens::utils::ScreenType::GAME, ScreenGroupName::SCREENS);
}

}  // namespace screens::main
