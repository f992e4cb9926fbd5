#include "screens/alert/ScreenAlert.h"

#include "screens/alert/AlertData.h"
#include "zelk/display/BitmapText.h"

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
    return alert.callback;
}

}  // namespace screens::alert
