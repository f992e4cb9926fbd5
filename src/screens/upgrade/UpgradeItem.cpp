#include "screens/upgrade/UpgradeItem.h"

#include <cmath>
#include <exception>
#include <string_view>

#include "rules/GameData.h"
#include "rules/UpgradeTable.h"
#include "rules/Upgrades.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/Runtime.h"
#include "screens/alert/AlertData.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "session/GameSounds.h"
#include "utils/info/LanguageData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/utils/getNumberWithPoints.h"

namespace screens::upgrade {

using ::utils::info::GameData;
using ::utils::info::Upgrades;

namespace {
std::size_t& liveRows() {
    static std::size_t n = 0;
    return n;
}

// The upgrade's name in the language file: the first `upgrade` of its `upgrades` section with the
// upgrade's language id.
std::string upgradeName(const rules::UpgradeKind& kind) {
    for (auto entry : ::utils::info::LanguageData::root().child("upgrades").children("upgrade"))
        if (std::string_view(kind.languageId) == entry.child_value("id")) return entry.child_value("name");
    return "";
}

}  // namespace

UpgradeItem::UpgradeItem() {
    ++liveRows();
    lifecycle_ +=
        addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

UpgradeItem::~UpgradeItem() {
    --liveRows();
}

std::size_t UpgradeItem::instanceCount() {
    return liveRows();
}

void UpgradeItem::childrenBuilt() {
    findChildren();
}

void UpgradeItem::findChildren() {
    txtTitle_ = getChild<zelk::BitmapText>("txtTitle");
    txtLevel_ = getChild<zelk::BitmapText>("txtLevel");
    txtCoins_ = getChild<zelk::BitmapText>("txtCoins");
    txtDiamonds_ = getChild<zelk::BitmapText>("txtDiamonds");
    buttonAdd_ = getChild<zelk::MovieButton>("buttonAdd");
    buttonMax_ = getChildByName("buttonMax");
    icon_ = getChild<runtime::MovieClip>("icon");
    infoHit_ = getChildByName("infoHit");
}

void UpgradeItem::setId(const std::string& id) {
    id_ = id;
    if (const rules::UpgradeKind* kind = rules::upgradeKind(id)) {
        if (icon_ && icon_->hasLabel(kind->icon)) icon_->gotoAndStop(kind->icon);
        if (txtTitle_) txtTitle_->setText(upgradeName(*kind));
    } else if (txtTitle_) {
        txtTitle_->setText("");
    }
    setData();
}

void UpgradeItem::setData() {
    double shownLevel = GameData::upgradeLevel(id_) + 1;
    if (txtLevel_) txtLevel_->setText("Level : " + zelk::numberToText(shownLevel));
    // The prices start from 0, so one that fails to compute never keeps the last level's value. The
    // labels are written once, with the computed prices, in the same frame.
    coinPrice_ = 0;
    diamondPrice_ = 0;
    auto price = Upgrades::price(id_, GameData::upgradeLevel(id_));
    setCoinPrice(price.coins);
    setDiamondPrice(price.diamonds);
    checkButton();
}

void UpgradeItem::setCoinPrice(double price) {
    coinPrice_ = std::floor(price + 0.5);
    if (txtCoins_) txtCoins_->setText(zelk::getNumberWithPoints(coinPrice_));
}

void UpgradeItem::setDiamondPrice(double price) {
    diamondPrice_ = std::floor(price + 0.5);
    if (txtDiamonds_) txtDiamonds_->setText(zelk::getNumberWithPoints(diamondPrice_));
}

void UpgradeItem::checkButton() {
    if (id_.empty()) return;
    // Comparisons with not-a-number are false: a price that did not compute keeps the button disabled.
    bool affordable = GameData::getDiamonds() >= diamondPrice_ && GameData::getCoins() >= coinPrice_;
    bool atMaximum = Upgrades::canBuy(id_).atMaximum;
    if (buttonAdd_) {
        // Written only on a change, so the once-a-second check does not cut short a hover or press look.
        if (buttonAdd_->enabled() != affordable) buttonAdd_->setEnabled(affordable);
        buttonAdd_->setVisible(!atMaximum);
    }
    if (buttonMax_) buttonMax_->setVisible(atMaximum);
}

void UpgradeItem::onAdded() {
    if (icon_) icon_->stop();
    shown_.clear();
    if (infoHit_)
        shown_ += infoHit_->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) {
            runtime::guard("UpgradeItem.help", [this] { onHelp(); });
        });
    if (buttonAdd_)
        shown_ += buttonAdd_->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) {
            runtime::guard("UpgradeItem.buy", [this] { onBuy(); });
        });
    checkTimer_ =
        runtime::Runtime::instance().clock().setInterval(CHECK_INTERVAL_MS, [this] { checkButton(); });
}

void UpgradeItem::onRemoved() {
    checkTimer_.cancel();
    shown_.clear();
    if (icon_) icon_->stop();
    zelk::clearContainer(*this);
    txtTitle_.reset();
    txtLevel_.reset();
    txtCoins_.reset();
    txtDiamonds_.reset();
    buttonAdd_.reset();
    buttonMax_.reset();
    icon_.reset();
    infoHit_.reset();
}

void UpgradeItem::onHelp() {
    zelk::ABGoogleAnalytics::trackEvent("upgrades", "help", id_);
    screens::alert::AlertData alert;
    alert.title = Upgrades::entry(id_).child_value("help");
    zelk::ScreenManager::showScreen(screens::utils::ScreenGroupName::PRIORITY, std::move(alert));
}

void UpgradeItem::onBuy() {
    session::sounds().button();
    double before = GameData::upgradeLevel(id_);
    Upgrades::buy(id_);
    // A buy the rules refused (a second tap before the button caught up) is neither shown nor reported.
    if (!(GameData::upgradeLevel(id_) > before)) return;
    setData();
    zelk::ABGoogleAnalytics::trackEvent("upgrades", "add", id_);
    zelk::ABGoogleAnalytics::trackEvent("upgrades", id_, zelk::numberToText(GameData::upgradeLevel(id_)));
    // The tap goes on to the stage, where the panel re-tests every row.
}

}  // namespace screens::upgrade
