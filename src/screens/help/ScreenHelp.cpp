/*
 * Shows the help panel one page at a time, pairing the title and text from the language data with
 * a frame of the picture. Entering looks up the children, wires the buttons and opens page 1. Page
 * turns then go through showPage, which keeps page_ within pageCount and updates texts, picture
 * and buttons together. Leaving drops the subscriptions and child pointers, so the next entry
 * looks them up again.
 */
#include "screens/help/ScreenHelp.h"

#include <algorithm>
#include <exception>

#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/TextField.h"
#include "screens/utils/PanelMotion.h"
#include "screens/utils/PanelTexts.h"
#include "session/GameSounds.h"
#include "utils/info/LanguageData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/xml/XMLObject.h"

namespace screens::help {

using screens::utils::PanelTexts;

namespace {
// Pages count from 1, like the picture's frames. A number beyond the last page gives an empty
// node, whose child_value reads as "".
pugi::xml_node pageNode(int page) {
    int i = 1;
    for (auto node : ::utils::info::LanguageData::root().child("help").children("page"))
        if (i++ == page) return node;
    return {};
}
}  // namespace

ScreenHelp::ScreenHelp() {
    zelk::ABGoogleAnalytics::trackEvent("help", "open", zelk::XMLObject::get("deviceId").toString());
    screens::utils::PanelMotion::apply(*this);
}

ScreenHelp::~ScreenHelp() = default;

int ScreenHelp::pageCount() const {
    int n = 0;
    for (auto node : ::utils::info::LanguageData::root().child("help").children("page")) {
        (void)node;
        ++n;
    }
    // A page needs both a text and a frame: 5 texts with 4 frames give 4 pages. The floor of 1
    // keeps the clamp in showPage valid, as its upper bound must not fall below 1, even when the
    // language has no help pages.
    if (picture_) n = std::min(n, picture_->totalFrames());
    return std::max(n, 1);
}

void ScreenHelp::onEnter() {
    buttonClose_ = getChild<zelk::MovieButton>("buttonClose");
    buttonPrev_ = getChild<zelk::MovieButton>("buttonPrev");
    buttonNext_ = getChild<zelk::MovieButton>("buttonNext");
    picture_ = getChild<runtime::MovieClip>("picture");
    shown_.clear();
    auto onClick = [this](const zelk::MovieButtonPtr& button, auto action) {
        if (button)
            shown_ += button->addEventListener(zelk::MouseTouchEvent::CLICK, [action](runtime::Event&) {
                runtime::guard("ScreenHelp.button", action);
            });
    };
    onClick(buttonClose_, [this] { onClose(); });
    onClick(buttonPrev_, [this] {
        session::sounds().button();
        showPage(page_ - 1);
    });
    onClick(buttonNext_, [this] {
        session::sounds().button();
        showPage(page_ + 1);
    });
    if (auto title = getChild<runtime::TextField>("txtTitle")) title->setText(PanelTexts("help")("title"));
    // Must follow the lookup of picture_, whose frame total limits the page count.
    showPage(1);
}

void ScreenHelp::showPage(int page) {
    int count = pageCount();
    page_ = std::clamp(page, 1, count);
    auto node = pageNode(page_);
    if (picture_) picture_->gotoAndStop(page_);
    if (auto title = getChild<runtime::TextField>("txtPageTitle")) title->setText(node.child_value("title"));
    if (auto text = getChild<runtime::TextField>("txtPage")) text->setHtmlText(node.child_value("text"));
    if (auto number = getChild<runtime::TextField>("txtPageNumber"))
        number->setText(PanelTexts("help").fill(
            "pageNumber", {{"$page", std::to_string(page_)}, {"$pages", std::to_string(count)}}));
    // With a single page both buttons are hidden.
    if (buttonPrev_) buttonPrev_->setVisible(page_ > 1);
    if (buttonNext_) buttonNext_->setVisible(page_ < count);
}

void ScreenHelp::onClose() {
    session::sounds().button();
    hide();
}

void ScreenHelp::onExit() {
    // The click handlers capture this screen, so they go before the buttons are released.
    shown_.clear();
    buttonClose_.reset();
    buttonPrev_.reset();
    buttonNext_.reset();
    picture_.reset();
    zelk::clearContainer(*this);
}

}  // namespace screens::help
