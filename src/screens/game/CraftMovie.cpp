#include "screens/game/CraftMovie.h"

#include <exception>
#include <utility>

#include "rules/GameData.h"
#include "rules/Pickaxe.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "screens/alert/AlertData.h"
#include "screens/utils/ScreenGroupName.h"
#include "screens/utils/ScreenType.h"
#include "utils/info/LanguageData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/getNumberWithPoints.h"
#include "zelk/xml/XMLObject.h"

namespace screens::game {

using screens::utils::ScreenGroupName;
using screens::utils::ScreenType;
using ::utils::info::GameData;
using ::utils::info::Pickaxe;

namespace {
CraftMovie::TrackEvent& trackEvent() {
    static CraftMovie::TrackEvent track;
    return track;
}
}  // namespace

CraftMovie::CraftMovie() {
    lifecycle_ +=
        addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

CraftMovie::~CraftMovie() = default;

zelk::MovieButtonPtr CraftMovie::button() const {
    return getChild<zelk::MovieButton>("button");
}

std::string CraftMovie::titleFor(double price) {
    return zelk::getNumberWithPoints(price) + (price == 1 ? " Diamond" : " Diamonds");
}

void CraftMovie::setDiamonds(double price) {
    diamonds_ = price;
    if (auto b = button()) b->setTitle(titleFor(price));
}

void CraftMovie::update() {
    if (auto b = button()) b->setEnabled(GameData::getDiamonds() >= diamonds_);
}

void CraftMovie::onAdded() {
    setDiamonds(1);
    click_.reset();
    if (auto b = button())
        click_ = b->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) {
            runtime::guard("CraftMovie.craft", [this] { craft(); });
        });
    update();
}

void CraftMovie::onRemoved() {
    click_.reset();
}

void CraftMovie::craft() {
    std::string deviceId = zelk::XMLObject::get("deviceId").toString();
    if (auto& track = trackEvent())
        track("game", "craft", deviceId);
    else
        zelk::ABGoogleAnalytics::trackEvent("game", "craft", deviceId);
    Pickaxe::craft(diamonds_);
    update();
    auto b = button();
    if (!GameData::noDiamondsAlert && b && !b->enabled()) {
        screens::alert::AlertData alert;
        alert.title = ::utils::info::LanguageData::message("diamondsAlert");
        alert.callback = [] {
            zelk::ScreenBase::showScreenByLinkage(ScreenType::DIAMONDS, ScreenGroupName::POPUPS);
        };
        zelk::ScreenManager::showScreen(ScreenGroupName::PRIORITY, std::move(alert));
        GameData::noDiamondsAlert = true;
    }
}

void CraftMovie::setTrackEvent(TrackEvent track) {
    trackEvent() = std::move(track);
}

}  // namespace screens::game
