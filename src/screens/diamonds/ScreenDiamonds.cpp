#include "screens/diamonds/ScreenDiamonds.h"

#include <exception>
#include <functional>

#include "movu/modules/AdsManager.h"
#include "rules/GameData.h"
#include "runtime/AppRating.h"
#include "runtime/Browser.h"
#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/NativeDialog.h"
#include "runtime/Runtime.h"
#include "runtime/Tween.h"
#include "screens/utils/PanelMotion.h"
#include "session/GameSounds.h"
#include "utils/info/getScale.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/net/Share.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/platform/os/isMobile.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/xml/XMLObject.h"

namespace screens::diamonds {

using ::utils::info::GameData;

namespace {
std::string text(const char* path) {
    return zelk::XMLObject::get(path).toString();
}

std::string deviceId() {
    return zelk::XMLObject::get("deviceId").toString();
}

// The platform's branch of the share settings in data/app.xml.
std::string shareSetting(const char* key) {
    return text((std::string(zelk::isAndroid() ? "app.shares.android." : "app.shares.ios.") + key).c_str());
}

// Rewards outlive the panel: a share made just before closing still pays. They hang on this owner,
// which lives as long as the program.
std::weak_ptr<const void> rewardOwner() {
    static const auto owner = std::make_shared<int>(0);
    return owner;
}

// Shows the reward dialog with the texts of language.messages.<texts>, pays the diamonds and lets the
// panel, if it is still there, follow the new state.
void reward(double diamonds, const std::string& texts, std::weak_ptr<ScreenDiamonds> panel) {
    auto path = [&](const char* key) { return "language.messages." + texts + "." + key; };
    runtime::NativeDialog::show(0, text(path("title").c_str()), text(path("message").c_str()),
                                text(path("button").c_str()));
    if (diamonds > 0) GameData::addDiamond(diamonds);
    if (auto p = panel.lock(); p && p->stage()) p->checkButtons();
}

void scheduleReward(double diamonds, const char* texts, std::weak_ptr<ScreenDiamonds> panel) {
    runtime::Runtime::instance().clock().callLater(
        ScreenDiamonds::REWARD_DELAY_MS, rewardOwner(),
        [diamonds, texts = std::string(texts), panel] { reward(diamonds, texts, panel); });
}
}  // namespace

ScreenDiamonds::ScreenDiamonds() {
    zelk::ABGoogleAnalytics::trackEvent("free_stuff", "open", deviceId());
    screens::utils::PanelMotion::apply(*this);
}

ScreenDiamonds::~ScreenDiamonds() = default;

void ScreenDiamonds::onEnter() {
    txtTitle_ = getChild<zelk::BitmapText>("txtTitle");
    txtBannerTitle_ = getChild<zelk::BitmapText>("txtBannerTitle");
    txtFacebookTitle_ = getChild<zelk::BitmapText>("txtFacebookTitle");
    txtTwitterTitle_ = getChild<zelk::BitmapText>("txtTwitterTitle");
    txtRateTitle_ = getChild<zelk::BitmapText>("txtRateTitle");
    txtBannerDiamonds_ = getChild<runtime::TextField>("txtBannerDiamonds");
    buttonFacebook_ = getChild<zelk::MovieButton>("buttonFacebook");
    buttonTwitter_ = getChild<zelk::MovieButton>("buttonTwitter");
    buttonRateApp_ = getChild<zelk::MovieButton>("buttonRateApp");
    buttonReward_ = getChild<zelk::MovieButton>("buttonReward");
    buttonClose_ = getChild<zelk::MovieButton>("buttonClose");
    txtWarning_ = buttonReward_ ? buttonReward_->getChild<runtime::TextField>("txtWarning") : nullptr;
    preloader_ = getChild<runtime::MovieClip>("preloader");

    // The banner's placeholder has no use on this panel.
    if (auto banner = getChildByName("bannerSize")) {
        banner->setVisible(false);
        removeChild(banner.get());
    }
    bool rating = runtime::AppRating::isSupported();
    if (rating) {
        // The game's store id on the platform it runs on: the package on Android, the numeric id on iOS.
        auto platform =
            zelk::isAndroid() ? runtime::AppRating::Platform::Android : runtime::AppRating::Platform::IOS;
        runtime::AppRating::setApplicationId(runtime::AppRating::defaultApplicationId(platform), platform);
    }
    fillTexts();
    if (preloader_) {
        preloader_->setVisible(false);
        preloader_->stop();
    }
    videoTimer_ = runtime::Runtime::instance().clock().setInterval(VIDEO_CHECK_MS, [this] { checkVideo(); });
    checkButtons();

    shown_.clear();
    if (rating)
        shown_ +=
            runtime::AppRating::addEventListener(runtime::AppRatingEvent::RATE, [this](runtime::Event&) {
                runtime::guard("ScreenDiamonds.rateChosen", [this] { onRateChosen(); });
            });
    shown_ += runtime::NativeDialog::addEventListener(runtime::NativeDialogEvent::CLOSED,
                                                      [this](runtime::Event&) { onDialogClosed(); });
    auto press = [this](const zelk::MovieButtonPtr& button, const char* where,
                        void (ScreenDiamonds::*step)()) {
        if (!button) return;
        shown_ +=
            button->addEventListener(zelk::MouseTouchEvent::CLICK, [this, where, step](runtime::Event&) {
                runtime::guard(where, [this, step] { (this->*step)(); });
            });
    };
    press(buttonFacebook_, "ScreenDiamonds.facebook", &ScreenDiamonds::onFacebook);
    press(buttonTwitter_, "ScreenDiamonds.twitter", &ScreenDiamonds::onTwitter);
    press(buttonRateApp_, "ScreenDiamonds.rate", &ScreenDiamonds::onRate);
    press(buttonReward_, "ScreenDiamonds.reward", &ScreenDiamonds::onWatch);
    press(buttonClose_, "ScreenDiamonds.close", &ScreenDiamonds::onClose);
}

void ScreenDiamonds::fillTexts() {
    if (txtTitle_) txtTitle_->setText(text("language.diamonds.title"));
    if (txtBannerTitle_) txtBannerTitle_->setHtmlText(text("language.messages.bannerTitle"));
    if (preloader_)
        if (auto message = preloader_->getChild<runtime::TextField>("txtMessage"))
            message->setHtmlText(text("language.messages.loadingBanners"));
    if (txtFacebookTitle_) txtFacebookTitle_->setText(text("language.messages.freestuff.facebookTitle"));
    if (buttonFacebook_) buttonFacebook_->setTitle(text("language.messages.freestuff.buttonFacebook"));
    if (txtTwitterTitle_) txtTwitterTitle_->setText(text("language.messages.freestuff.twitterTitle"));
    if (buttonTwitter_) buttonTwitter_->setTitle(text("language.messages.freestuff.buttonTwitter"));
    if (txtRateTitle_) txtRateTitle_->setText(text("language.messages.freestuff.rateTitle"));
    if (buttonRateApp_) buttonRateApp_->setTitle(text("language.messages.freestuff.buttonRate"));
    if (buttonReward_) buttonReward_->setTitle(text("language.messages.freestuff.buttonReward"));
}

void ScreenDiamonds::onExit() {
    videoTimer_.cancel();
    shown_.clear();
    if (preloader_) preloader_->stop();
    zelk::clearContainer(*this);
    txtTitle_.reset();
    txtBannerTitle_.reset();
    txtFacebookTitle_.reset();
    txtTwitterTitle_.reset();
    txtRateTitle_.reset();
    txtBannerDiamonds_.reset();
    txtWarning_.reset();
    buttonFacebook_.reset();
    buttonTwitter_.reset();
    buttonRateApp_.reset();
    buttonReward_.reset();
    buttonClose_.reset();
    preloader_.reset();
}

void ScreenDiamonds::checkButtons() {
    if (buttonFacebook_) buttonFacebook_->setEnabled(!GameData::shareFacebook);
    if (buttonTwitter_) buttonTwitter_->setEnabled(!GameData::shareTwitter);
    checkVideo();
}

void ScreenDiamonds::checkVideo() {
    if (!buttonReward_) return;
    bool ready = movu::AdsManager::hasVideoRewarded();
    // Written only on a change, so the check ten times a second leaves a hover or press look alone.
    if (buttonReward_->enabled() != ready) buttonReward_->setEnabled(ready);
    if (ready) {
        if (txtWarning_) txtWarning_->setText(text("language.messages.freestuff.videoAvailable"));
        if (txtBannerDiamonds_) txtBannerDiamonds_->setText(VIDEO_DIAMONDS_TEXT);
    } else if (txtWarning_) {
        txtWarning_->setText(text("language.messages.freestuff.videoSearching"));
    }
}

void ScreenDiamonds::onWatch() {
    // The reward comes from the game screen's callback when the video has been watched to its end.
    if (movu::AdsManager::hasVideoRewarded()) movu::AdsManager::showVideoRewarded();
}

// A share pays once per saved game: the button goes grey at the press, and a second press before the
// reward arrives does nothing.
void ScreenDiamonds::onFacebook() {
    if (GameData::shareFacebook) return;
    GameData::shareFacebook = true;
    checkButtons();
    runtime::Browser::openLink(shareSetting("facebook"));
    scheduleReward(SHARE_DIAMONDS, "share", std::static_pointer_cast<ScreenDiamonds>(shared_from_this()));
    zelk::ABGoogleAnalytics::trackEvent("free_stuff", "share_facebook", deviceId());
}

void ScreenDiamonds::onTwitter() {
    if (GameData::shareTwitter) return;
    GameData::shareTwitter = true;
    checkButtons();
    zelk::Share::twitter(shareSetting("twitter"), text("app.shares.hashtags"));
    scheduleReward(SHARE_DIAMONDS, "share", std::static_pointer_cast<ScreenDiamonds>(shared_from_this()));
    zelk::ABGoogleAnalytics::trackEvent("free_stuff", "share_twitter", deviceId());
}

void ScreenDiamonds::onRate() {
    runtime::guard("ScreenDiamonds.rateDialog", [] { runtime::AppRating::showRatingDialog(); });
    zelk::ABGoogleAnalytics::trackEvent("free_stuff", "rate_app", deviceId());
}

void ScreenDiamonds::onRateChosen() {
    GameData::rateApplication = true;
    checkButtons();
    scheduleReward(0, "rate", std::static_pointer_cast<ScreenDiamonds>(shared_from_this()));
}

void ScreenDiamonds::onDialogClosed() {
    // The same as the application coming back to the foreground.
    GameData::isActived = true;
    runtime::Runtime::instance().resume();
}

void ScreenDiamonds::onClose() {
    session::sounds().button();
    hide();
}

}  // namespace screens::diamonds
