#include "screens/alert/ScreenAlert.h"

#include "runtime/Guard.h"
#include "screens/alert/AlertData.h"
#include "session/GameSounds.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"

namespace screens::alert {

std::function<void()> ScreenAlert::showContent() {
    const auto& alert = dataAs<AlertData>();
    if (auto title = getChild<zelk::BitmapText>("txtTitle")) {
        title->setHtmlText(alert.title);
        if (auto& field = title->field()) {
            title->setY((field->height() - field->textHeight()) / 2 + TITLE_TOP);
            field->setAutoSize(runtime::AutoSize::Center);
        }
    }
    auto ok = getChild<zelk::MovieButton>("buttonOK");
    auto yes = getChild<zelk::MovieButton>("buttonYes");
    auto no = getChild<zelk::MovieButton>("buttonNo");
    bool question = alert.question && yes && no;
    if (ok) ok->setVisible(!question);
    if (yes) yes->setVisible(question);
    if (no) no->setVisible(question);
    if (!question) return alert.callback;
    yes_ = alert.callback;
    no_ = alert.onNo;
    if (!alert.yesLabel.empty()) yes->setTitle(alert.yesLabel);
    if (!alert.noLabel.empty()) no->setTitle(alert.noLabel);
    questionClicks_ += yes->addEventListener(zelk::MouseTouchEvent::CLICK,
                                             [this](runtime::Event&) { answer(yes_, "ScreenAlert.yes"); });
    questionClicks_ += no->addEventListener(zelk::MouseTouchEvent::CLICK,
                                            [this](runtime::Event&) { answer(no_, "ScreenAlert.no"); });
    return nullptr;
}

void ScreenAlert::answer(const std::function<void()>& action, const char* where) {
    // As OK does: the action first, and the alert closes whatever it did.
    if (action) runtime::guard(where, action);
    session::sounds().button();
    hide();
}

void ScreenAlert::clearContent() {
    questionClicks_.clear();
    yes_ = nullptr;
    no_ = nullptr;
    for (const char* name : {"buttonYes", "buttonNo"})
        if (auto button = getChild<runtime::DisplayObjectContainer>(name)) zelk::clearContainer(*button);
}

}  // namespace screens::alert
