#include "screens/trophy/ScreenTrophy.h"

#include <algorithm>
#include <exception>

#include "runtime/Library.h"
#include "runtime/MovieClip.h"
#include "screens/alert/Backdrop.h"
#include "screens/trophy/TrophyData.h"
#include "session/GameSounds.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/debug/Trace.h"
#include "zelk/display/MovieButton.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/xml/XMLObject.h"

namespace screens::trophy {

ScreenTrophy::ScreenTrophy() {
    lifecycle_ += addEventListener(
        runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); }, 1);
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

ScreenTrophy::~ScreenTrophy() = default;

void ScreenTrophy::onAdded() {
    try {
        const auto* trophy = std::any_cast<TrophyData>(&data);
        if (trophy) callback_ = trophy->callback;
        if (auto background = getChildByName("background")) screens::alert::placeBackdrop(*background);
        if (auto picture = getChild<runtime::MovieClip>("mcTrophy")) {
            int level = trophy ? trophy->level : 1;
            picture->gotoAndStop(std::clamp(level, 1, picture->totalFrames()));
            zelk::ABGoogleAnalytics::trackEvent("trophy", picture->currentLabel(),
                                                zelk::XMLObject::get("deviceId").toString());
        }
        if (auto ok = getChild<zelk::MovieButton>("buttonOK"))
            okClick_ =
                ok->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event&) { onOK(); });
    } catch (const std::exception& error) {
        zelk::Trace::debug(std::string(error.what()) + "\n    at ScreenTrophy.init");
    }
}

void ScreenTrophy::onOK() {
    try {
        if (callback_) callback_();
    } catch (const std::exception& error) {
        zelk::Trace::debug(std::string(error.what()) + "\n    at ScreenTrophy.onOK");
    }
    session::sounds().button();
    hide();
}

void ScreenTrophy::onRemoved() {
    okClick_.reset();
    callback_ = nullptr;
    if (auto background = getChild<runtime::DisplayObjectContainer>("background"))
        zelk::clearContainer(*background);
    if (auto ok = getChild<runtime::DisplayObjectContainer>("buttonOK")) zelk::clearContainer(*ok);
    if (auto picture = getChild<runtime::DisplayObjectContainer>("mcTrophy")) zelk::clearContainer(*picture);
}

void ScreenTrophy::registerCodeClass() {
    runtime::ClassSpace::main().registerCode(CODE_CLASS, [] { return std::make_shared<ScreenTrophy>(); });
}

}  // namespace screens::trophy
