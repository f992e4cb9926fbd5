#include "screens/alert/ScreenAlert.h"

#include <exception>

#include "runtime/Library.h"
#include "screens/alert/AlertData.h"
#include "screens/alert/Backdrop.h"
#include "session/GameSounds.h"
#include "zelk/debug/Trace.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"

namespace screens::alert {

ScreenAlert::ScreenAlert() {
    // Before the framework's own set-up, which then shows the screen.
    lifecycle_ += addEventListener(
        runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); }, 1);
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

ScreenAlert::~ScreenAlert() = default;

void ScreenAlert::onAdded() {
    try {
        const auto* alert = std::any_cast<AlertData>(&data);
        if (auto title = getChild<zelk::BitmapText>("txtTitle")) {
            title->setHtmlText(alert ? alert->title : std::string());
            if (auto& field = title->field()) {
                title->setY((field->height() - field->textHeight()) / 2 + TITLE_TOP);
                field->setAutoSize(runtime::AutoSize::Center);
            }
        }
        if (alert) callback_ = alert->callback;
        if (auto background = getChildByName("background")) placeBackdrop(*background);
        if (auto ok = getChild<zelk::MovieButton>("buttonOK"))
            okClick_ =
                ok->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onOK(); });
    } catch (const std::exception& error) {
        zelk::Trace::debug(std::string(error.what()) + "\n    at ScreenAlert.init");
    }
}

void ScreenAlert::onOK() {
    // The callback comes first: a screen it opens elsewhere is asked for while the alert still shows.
    // One that fails is written to the trace and the alert closes all the same, so the player is never
    // left behind a message that cannot be dismissed.
    try {
        if (callback_) callback_();
    } catch (const std::exception& error) {
        zelk::Trace::debug(std::string(error.what()) + "\n    at ScreenAlert.onOK");
    }
    session::sounds().button();
    hide();
}

void ScreenAlert::onRemoved() {
    okClick_.reset();
    callback_ = nullptr;
    if (auto background = getChild<runtime::DisplayObjectContainer>("background"))
        zelk::clearContainer(*background);
    if (auto ok = getChild<runtime::DisplayObjectContainer>("buttonOK")) zelk::clearContainer(*ok);
}

void ScreenAlert::registerCodeClass() {
    runtime::ClassSpace::main().registerCode(CODE_CLASS, [] { return std::make_shared<ScreenAlert>(); });
}

}  // namespace screens::alert
