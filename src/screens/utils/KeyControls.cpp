#include "screens/utils/KeyControls.h"

#include <memory>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Guard.h"
#include "runtime/Input.h"
#include "runtime/NativeDialog.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "screens/utils/ScreenGroupName.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/base/screen/ScreenManager.h"

namespace screens::utils {

namespace {
// The group's screen while it is in or coming in; null when the group shows none.
std::shared_ptr<zelk::ScreenBase> openScreen(const char* group) {
    if (!zelk::ScreenManager::getGroup(group)) return nullptr;
    auto screen = zelk::ScreenManager::getScreen(group);
    if (!screen || !screen->stage()) return nullptr;
    auto state = screen->state();
    return state == zelk::ScreenState::Showing || state == zelk::ScreenState::Shown ? screen : nullptr;
}

bool anythingOpen() {
    return !runtime::NativeDialog::showing().empty() || openScreen(ScreenGroupName::PRIORITY) ||
           openScreen(ScreenGroupName::POPUPS);
}

bool tapChild(const std::shared_ptr<zelk::ScreenBase>& screen, const char* name) {
    auto child = screen ? screen->getChildByName(name) : nullptr;
    return child && runtime::Runtime::instance().input().tap(*child);
}

// The close control of the rewarded video, which shows once the video has played to its end.
bool closeVideo() {
    auto& rt = runtime::Runtime::instance();
    std::shared_ptr<runtime::DisplayObject> node = rt.stage().shared();
    for (const char* name : {"nativeLayer", "rewardedVideo", "scene", "close"}) {
        auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(node.get());
        node = container ? container->getChildByName(name) : nullptr;
        if (!node) return false;
    }
    return rt.input().tap(*node);
}

// Dialogs lie above every screen, then the video, alerts and trophies, then panels. A dialog's last button
// is its way out ("Later" of the rating dialog, the one button of an alert); a question's is its no. A video
// still playing covers the panel below it, so Escape does nothing then.
bool closeTop() {
    auto dialogs = runtime::NativeDialog::showing();
    if (!dialogs.empty()) return runtime::NativeDialog::pressTop(int(dialogs.back().buttons.size()) - 1);
    if (closeVideo()) return true;
    for (const char* group : {ScreenGroupName::PRIORITY, ScreenGroupName::POPUPS})
        if (auto screen = openScreen(group))
            return tapChild(screen, "buttonClose") || tapChild(screen, "buttonNo") ||
                   tapChild(screen, "buttonOK");
    return false;
}

// A button or area of the game screen, when nothing lies open above it.
bool tapGame(const char* name) {
    if (anythingOpen()) return false;
    return tapChild(openScreen(ScreenGroupName::SCREENS), name);
}
}  // namespace

runtime::Subscription KeyControls::install(runtime::Stage& stage) {
    return stage.addEventListener(runtime::KeyboardEventType::KEY_DOWN, [](runtime::Event& e) {
        auto* key = dynamic_cast<runtime::KeyboardEvent*>(&e);
        if (key && !key->ctrl && !key->alt) runtime::guard("KeyControls.press", [key] { press(key->key); });
    });
}

bool KeyControls::press(const std::string& key) {
    if (key == "escape" || key == "back") return closeTop();
    if (key == "space" || key == "enter") return tapGame("gameContent");
    if (key == "left") return tapGame("buttonPrev");
    if (key == "right") return tapGame("buttonNext");
    if (key == "u") return tapGame("buttonUpgrade");
    if (key == "d") return tapGame("buttonDiamonds");
    return false;
}

}  // namespace screens::utils
