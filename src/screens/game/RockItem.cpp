/*
 * Joins a rock picture to the mining rules. While displayed, it listens for clicks on its parent
 * and passes each to tapRock, whose callback plays the hit sound and sends a RockTapEvent.
 * Hitpoint writes come back through hitpointsWritten, which chooses the frame. Leaving the display
 * ends the listening.
 */
#include "screens/game/RockItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "rules/GameData.h"
#include "runtime/Guard.h"
#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Random.h"
#include "screens/utils/ScreenGroupName.h"
#include "session/GameSounds.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/platform/events/MouseTouchEvent.h"

namespace screens::game {

using ::utils::info::GameData;

namespace {

// Stops this clip and every clip inside it.
void stopAll(runtime::DisplayObject& node) {
    if (auto* clip = dynamic_cast<runtime::MovieClip*>(&node)) clip->stop();
    if (auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(&node))
        for (auto& child : container->children()) stopAll(*child);
}

// Where a stage point lies in the content of the group "main", which is scaled uniformly.
runtime::Point toMainContent(runtime::Point stagePoint) {
    // Takes off the content's offset, then its scale: with the content at x 100 and scale 2, stage
    // x 300 becomes 100. Without a group, or at scale 0, the point comes back unchanged.
    auto group = zelk::ScreenBase::getGroup(screens::utils::ScreenGroupName::MAIN);
    auto content = group ? group->container() : nullptr;
    if (!content) return stagePoint;
    double scale = content->scaleX();
    if (scale == 0) return stagePoint;
    return {(stagePoint.x - content->x()) / scale, (stagePoint.y - content->y()) / scale};
}

}  // namespace

void RockItem::placeBurst(runtime::MovieClip& burst, runtime::Point stagePosition) {
    runtime::Point p = toMainContent(stagePosition);
    burst.setPosition(p.x, p.y);
    burst.setRotation(runtime::random() * 360);
    burst.gotoAndPlay(1);
}

RockItem::RockItem() : runtime::MovieClip(3) {
    lifecycle_ +=
        addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

RockItem::~RockItem() = default;

// Rounding up keeps frame 1 for the last third: 50 of 100 gives 2, and 1 of 100 gives 1. A maximum
// of 0 makes the ratio infinite or not a number and picks frame 3. Listeners are told before the
// frame changes, and the last clamp serves pictures with fewer frames.
void RockItem::hitpointsWritten() {
    double ratio = std::ceil(hitpoints() / maxHitpoints() * 3);
    int frame = std::isfinite(ratio) ? static_cast<int>(std::clamp(ratio, 1.0, 3.0)) : 3;
    runtime::Event notice(HITPOINTS);
    dispatchEvent(notice);
    gotoAndStop(std::clamp(frame, 1, std::max(1, totalFrames())));
}

void RockItem::tap(runtime::Point stagePosition) {
    // The answers to the hits may take the rock out of the display; it stays alive to the end of the tap.
    auto keepAlive = weak_from_this().lock();
    tapRock([this, stagePosition](double damage) {
        session::sounds().hit();
        RockTapEvent tapped(stagePosition, damage);
        dispatchEvent(tapped);
    });
}

void RockItem::onAdded() {
    setScale(SCALE);
    setMouseChildren(false);
    stop();
    // An earlier listener is dropped first, so a rock added again does not answer one click twice.
    tapSubscription_.reset();
    // Taps anywhere in the mining area count, not only on the picture.
    if (auto* area = parent())
        tapSubscription_ = area->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event& e) {
            auto* pointer = e.as<runtime::PointerEvent>();
            if (!pointer) return;
            runtime::guard("RockItem.tap", [&] { tap({pointer->stageX, pointer->stageY}); });
        });
}

void RockItem::onRemoved() {
    tapSubscription_.reset();
    stopAll(*this);
    removeChildren();
}

nlohmann::json RockItem::dumpState() const {
    return {{"hitpoints", hitpoints()},
            {"maxHitpoints", maxHitpoints()},
            {"money", money()},
            {"difficulty", difficulty()},
            {"frame", currentFrame()}};
}

nlohmann::json RockItem::dumpCurrent() {
    // A rock that is gone or of another type gives a JSON null.
    auto rock = std::dynamic_pointer_cast<RockItem>(GameData::currentRockMovie.lock());
    return rock ? rock->dumpState() : nlohmann::json(nullptr);
}

}  // namespace screens::game
