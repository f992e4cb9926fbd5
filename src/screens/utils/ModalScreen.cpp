#include "screens/utils/ModalScreen.h"

#include "runtime/Guard.h"
#include "screens/alert/Backdrop.h"
#include "session/GameSounds.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"

namespace screens::utils {

void ModalScreen::onEnter() {
    if (auto background = getChildByName("background")) screens::alert::placeBackdrop(*background);
    if (auto ok = getChild<zelk::MovieButton>("buttonOK"))
        okClick_ = ok->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onOK(); });
    callback_ = showContent();
}

void ModalScreen::onOK() {
    // The callback comes first: a screen it opens elsewhere is asked for while the modal still shows. One
    // that fails is reported and the modal closes all the same, so the player is never left behind a
    // message that cannot be dismissed.
    if (callback_) runtime::guard(kind() + ".ok", callback_);
    session::sounds().button();
    hide();
}

void ModalScreen::onExit() {
    okClick_.reset();
    callback_ = nullptr;
    if (auto background = getChild<runtime::DisplayObjectContainer>("background"))
        zelk::clearContainer(*background);
    if (auto ok = getChild<runtime::DisplayObjectContainer>("buttonOK")) zelk::clearContainer(*ok);
    clearContent();
}

}  // namespace screens::utils
