/*
 * Stops the picture on the frame of the reached level, reports that frame to analytics and hands
 * the data's callback to ModalScreen, which runs it on OK.
 */
#include "screens/trophy/ScreenTrophy.h"

#include <algorithm>

#include "runtime/MovieClip.h"
#include "screens/trophy/TrophyData.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/utils/clearContainer.h"
#include "zelk/xml/XMLObject.h"

namespace screens::trophy {

std::function<void()> ScreenTrophy::showContent() {
    const auto& trophy = dataAs<TrophyData>();
    if (auto picture = getChild<runtime::MovieClip>("mcTrophy")) {
        // A level outside the frames shows the nearest one: with 5 frames, level 7 stops on 5 and
        // level 0 on 1.
        picture->gotoAndStop(std::clamp(trophy.level, 1, picture->totalFrames()));
        zelk::ABGoogleAnalytics::trackEvent("trophy", picture->currentLabel(),
                                            zelk::XMLObject::get("deviceId").toString());
    }
    return trophy.callback;
}

void ScreenTrophy::clearContent() {
    if (auto picture = getChild<runtime::DisplayObjectContainer>("mcTrophy")) zelk::clearContainer(*picture);
}

}  // namespace screens::trophy
