/*
 * Ties the rows of the panel's layout to the upgrade table and keeps their buy states current
 * while the panel is on the stage. The constructor reports the opening and sets the slide motions;
 * onEnter then finds the rows by their layout names and gives each its id, which fills it. From
 * then on a tap anywhere re-tests the rows, and the close button starts the hide. onExit drops the
 * listeners and the children, so rows_ holds only nulls before entry and after exit.
 */
#include "screens/upgrade/ScreenUpgrade.h"

#include <exception>

#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/Stage.h"
#include "runtime/Tween.h"
#include "screens/utils/PanelMotion.h"
#include "session/GameSounds.h"
#include "utils/info/getScale.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/xml/XMLObject.h"

namespace screens::upgrade {

ScreenUpgrade::ScreenUpgrade() {
    zelk::ABGoogleAnalytics::trackEvent("upgrades", "open", zelk::XMLObject::get("deviceId").toString());
    screens::utils::PanelMotion::apply(*this);
}

ScreenUpgrade::~ScreenUpgrade() = default;

UpgradeItemPtr ScreenUpgrade::row(const std::string& id) const {
    // rows_ runs parallel to ROWS, so the index of the matching id is also the row's; the result
    // is null as well when the layout lacks that row.
    for (std::size_t i = 0; i < ROWS.size(); ++i)
        if (id == ROWS[i].id) return rows_[i];
    return nullptr;
}

void ScreenUpgrade::checkButtons() {
    for (auto& r : rows_)
        if (r) r->checkButton();
}

void ScreenUpgrade::onEnter() {
    txtTitle_ = getChild<zelk::BitmapText>("txtTitle");
    buttonClose_ = getChild<zelk::MovieButton>("buttonClose");
    for (std::size_t i = 0; i < ROWS.size(); ++i) {
        rows_[i] = getChild<UpgradeItem>(ROWS[i].panelRow);
        if (rows_[i])
            rows_[i]->setId(ROWS[i].id);
        else
            runtime::console::write(std::string("ScreenUpgrade: the layout has no row ") + ROWS[i].panelRow);
    }
    // Dropping earlier subscriptions first keeps a repeated entry from handling one tap twice.
    shown_.clear();
    // Every tap anywhere, a buy included once it has been handled, re-tests every row.
    if (stage())
        shown_ += stage()->addEventListener(zelk::MouseTouchEvent::CLICK,
                                            [this](runtime::Event&) { checkButtons(); });
    if (buttonClose_)
        shown_ += buttonClose_->addEventListener(zelk::MouseTouchEvent::CLICK,
                                                 [this](runtime::Event&) { onClose(); });
}

void ScreenUpgrade::onExit() {
    shown_.clear();
    // A closed panel is never shown again, though its group names it until the next one: it lets go of
    // its rows and buttons now.
    rows_ = {};
    zelk::clearContainer(*this);
    txtTitle_.reset();
    buttonClose_.reset();
}

void ScreenUpgrade::onClose() {
    runtime::guard("ScreenUpgrade.close", [this] {
        session::sounds().button();
        hide();
    });
}

}  // namespace screens::upgrade
