#pragma once
#include <memory>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/TextField.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/display/BitmapText.h"
#include "zelk/display/MovieButton.h"

namespace screens::diamonds {

// The free-stuff panel: share on Facebook or Twitter (2 diamonds each, once per saved game), rate the app
// (a thank-you dialog) and watch a rewarded video (paid by the game screen). It slides in over the game
// screen in the group "popups" like the upgrade panel.
class ScreenDiamonds : public zelk::ScreenBase {
  public:
    // The code class name of the panel's visual class.
    static constexpr const char* CODE_CLASS = "screens.diamonds.ScreenDiamonds";
    // How often the Watch button follows the video's availability, in milliseconds.
    static constexpr double VIDEO_CHECK_MS = 100;
    // Time from a share or a chosen rating to its reward dialog.
    static constexpr double REWARD_DELAY_MS = 1500;
    static constexpr double SHARE_DIAMONDS = 2;
    // The diamonds a watched video pays (the game screen pays them).
    static constexpr const char* VIDEO_DIAMONDS_TEXT = "3";

    ScreenDiamonds();
    ~ScreenDiamonds() override;
    std::string kind() const override { return "ScreenDiamonds"; }

    // Share buttons follow the share flags, then the video check.
    void checkButtons();
    // Watch follows whether a rewarded video is ready.
    void checkVideo();

  protected:
    void onEnter() override;
    void onExit() override;

  private:
    void fillTexts();
    void onFacebook();
    void onTwitter();
    void onRate();
    void onRateChosen();
    void onWatch();
    void onClose();
    void onDialogClosed();

    zelk::BitmapTextPtr txtTitle_;
    zelk::BitmapTextPtr txtBannerTitle_;
    zelk::BitmapTextPtr txtFacebookTitle_;
    zelk::BitmapTextPtr txtTwitterTitle_;
    zelk::BitmapTextPtr txtRateTitle_;
    runtime::TextFieldPtr txtBannerDiamonds_;
    runtime::TextFieldPtr txtWarning_;
    zelk::MovieButtonPtr buttonFacebook_;
    zelk::MovieButtonPtr buttonTwitter_;
    zelk::MovieButtonPtr buttonRateApp_;
    zelk::MovieButtonPtr buttonReward_;
    zelk::MovieButtonPtr buttonClose_;
    std::shared_ptr<runtime::MovieClip> preloader_;

    // Buttons and service events, while the panel is on the stage.
    runtime::Subscriptions shown_;
    runtime::TimerHandle videoTimer_;
};

}  // namespace screens::diamonds
