#include "screens/alert/ScreenAlert.h"

#include <exception>

#include "runtime/Library.h"
#include "screens/alert/AlertData.h"
#include "screens/alert/Backdrop.h"
#include "screens/game/ScreenGame.h"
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
        auto ok = getChild<zelk::MovieButton>("buttonOK");
        if (ok)
            okClick_ =
                ok->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onOK(); });
        // A question shows its yes and no in place of OK.
        auto yes = getChild<zelk::MovieButton>("buttonYes");
        auto no = getChild<zelk::MovieButton>("buttonNo");
        bool question = alert && alert->question && yes && no;
        if (ok) ok->setVisible(!question);
        if (yes) yes->setVisible(question);
        if (no) no->setVisible(question);
        if (question) {
            onNo_ = alert->onNo;
            if (!alert->yesLabel.empty()) yes->setTitle(alert->yesLabel);
            if (!alert->noLabel.empty()) no->setTitle(alert->noLabel);
            questionClicks_ +=
                yes->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onOK(); });
            questionClicks_ +=
                no->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onNo(); });
        }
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
    screens::game::ScreenGame::playButtonSound();
    hide();
}

void ScreenAlert::onNo() {
    try {
        if (onNo_) onNo_();
    } catch (const std::exception& error) {
        zelk::Trace::debug(std::string(error.what()) + "\n    at ScreenAlert.onNo");
    }
    screens::game::ScreenGame::playButtonSound();
    hide();
}

void ScreenAlert::onRemoved() {
    okClick_.reset();
    questionClicks_.clear();
    callback_ = nullptr;
    onNo_ = nullptr;
    if (auto background = getChild<runtime::DisplayObjectContainer>("background"))
        zelk::clearContainer(*background);
    for (const char* name : {"buttonOK", "buttonYes", "buttonNo"})
        if (auto button = getChild<runtime::DisplayObjectContainer>(name)) zelk::clearContainer(*button);
}

void ScreenAlert::registerCodeClass() {
    runtime::ClassSpace::main().registerCode(CODE_CLASS, [] { return std::make_shared<ScreenAlert>(); });
}

}  // namespace screens::alert
