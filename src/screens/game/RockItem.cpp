#include "screens/game/RockItem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>

#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/Library.h"
#include "runtime/Random.h"
#include "screens/game/GameScreenCalls.h"
#include "screens/game/ScreenGame.h"
#include "screens/utils/ScreenGroupName.h"
#include "utils/info/GameData.h"
#include "utils/info/LanguageData.h"
#include "utils/info/Pickaxe.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/platform/events/MouseTouchEvent.h"
#include "zelk/utils/getType.h"

namespace screens::game {

using ::utils::info::GameData;
using ::utils::info::Pickaxe;

namespace {

// The level number L of the formulas: the 0-based level index of the game state plus one.
int currentLevelNumber() {
    return GameData::currentLevel + 1;
}

// Where a stage point lies in the content of the group "main", which is scaled uniformly.
runtime::Point toMainContent(runtime::Point stagePoint) {
    auto group = zelk::ScreenBase::getGroup(screens::utils::ScreenGroupName::MAIN);
    auto content = group ? group->container() : nullptr;
    if (!content) return stagePoint;
    double scale = content->scaleX();
    if (scale == 0) return stagePoint;
    return {(stagePoint.x - content->x()) / scale, (stagePoint.y - content->y()) / scale};
}

// Stops this clip and every clip inside it.
void stopAll(runtime::DisplayObject& node) {
    if (auto* clip = dynamic_cast<runtime::MovieClip*>(&node)) clip->stop();
    if (auto* container = dynamic_cast<runtime::DisplayObjectContainer*>(&node))
        for (auto& child : container->children()) stopAll(*child);
}

}  // namespace

RockItem::RockItem() : runtime::MovieClip(3) {
    lifecycle_ +=
        addEventListener(runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
    lifecycle_ +=
        addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

RockItem::~RockItem() = default;

double RockItem::difficultyAt(int L) {
    double l = L;
    if (L <= 3) return (l * 1.002 + std::sin(l) * 0.01) * (1.8 * l);
    if (L == 4) return (l * 1.002 + std::sin(l) * 0.01) * (2.9 * l);
    return (l * 1.0305 + std::sin(l) * 0.1) * static_cast<double>(zelk::toInt32(4.295 * l) ^ 1);
}

double RockItem::maxHitpointsAt(int L) {
    double l = L;
    // The three factors multiplied left to right, then the whole product truncated.
    double product = (l * 1.502 + std::sin(l) * 0.01) * (3.25 * l) * 6.84;
    return static_cast<double>(zelk::toInt32(product) ^ 1);
}

double RockItem::moneyAt(int L) {
    double l = L;
    double value = (l * 1.87 + std::sin(l) * 0.5) * (static_cast<double>(L ^ 1) + l * 1.16);
    return std::floor(value + 0.5);
}

double RockItem::difficulty() const {
    return difficultyAt(currentLevelNumber());
}

void RockItem::setMaxHitpoints(double) {
    maxHitpoints_ = maxHitpointsAt(currentLevelNumber());
    setHitpoints(maxHitpoints_);
}

void RockItem::setMoney(double) {
    money_ = moneyAt(currentLevelNumber());
}

void RockItem::setHitpoints(double value) {
    hitpoints_ = value;
    double ratio = std::ceil(hitpoints_ / maxHitpoints_ * 3);
    int frame = std::isfinite(ratio) ? static_cast<int>(std::clamp(ratio, 1.0, 3.0)) : 3;
    if (hitpoints_ <= 0) {
        // Destroyed: refilled at once, so the same rock is mined again; damage beyond zero is lost.
        hitpoints_ = maxHitpoints_;
        frame = 3;
        if (auto* screen = currentGameScreen()) screen->onDestroyRock();
        if (!autoHit_) GameData::foundDiamond(luck_);
        GameData::addCoin(2 * money_);
    }
    runtime::Event notice(HITPOINTS);
    dispatchEvent(notice);
    gotoAndStop(std::clamp(frame, 1, std::max(1, totalFrames())));
}

void RockItem::setAutoDamage() {
    if (!GameData::isActived) return;
    autoHit_ = true;
    setHitpoints(hitpoints_ - Pickaxe::getAutoDamage(difficulty()));
}

void RockItem::tap(runtime::Point stagePosition) {
    // The screen's answers may take the rock out of the display; it stays alive to the end of the tap.
    auto keepAlive = weak_from_this().lock();
    autoHit_ = false;
    // One damage for both hits of the tap.
    double d = Pickaxe::getDamage(difficulty());
    setHitpoints(hitpoints_ - d);
    if (auto* screen = currentGameScreen()) screen->onRockTap();
    ScreenGame::playHitSound();
    if (auto* screen = currentGameScreen()) {
        if (auto animation = screen->hitAnimation()) {
            runtime::Point p = toMainContent(stagePosition);
            animation->setPosition(p.x, p.y);
            animation->setRotation(runtime::random() * 360);
            animation->gotoAndPlay(1);
        }
        if (d <= 0) screen->addLog(::utils::info::LanguageData::message("noDamage"));
    }
    setHitpoints(hitpoints_ - d);
    if (auto* screen = currentGameScreen()) screen->tapUpdate();
    if (auto* screen = currentGameScreen())
        screen->onTapHits(2 * std::max(0.0, d), stagePosition.x, stagePosition.y);
}

void RockItem::onAdded() {
    setScale(SCALE);
    setMouseChildren(false);
    stop();
    tapSubscription_.reset();
    // Taps anywhere in the mining area count, not only on the picture.
    if (auto* area = parent())
        tapSubscription_ = area->addEventListener(zelk::MouseTouchEvent::CLICK, [this](runtime::Event& e) {
            auto* pointer = e.as<runtime::PointerEvent>();
            if (!pointer) return;
            try {
                tap({pointer->stageX, pointer->stageY});
            } catch (const std::exception& error) {
                runtime::console::write(std::string("RockItem tap: ") + error.what());
            }
        });
}

void RockItem::onRemoved() {
    tapSubscription_.reset();
    stopAll(*this);
    removeChildren();
}

nlohmann::json RockItem::dumpState() const {
    return {{"hitpoints", hitpoints_},
            {"maxHitpoints", maxHitpoints_},
            {"money", money_},
            {"difficulty", difficulty()},
            {"frame", currentFrame()}};
}

nlohmann::json RockItem::dumpCurrent() {
    auto rock = GameData::currentRockMovie.lock();
    return rock ? rock->dumpState() : nlohmann::json(nullptr);
}

void RockItem::registerCodeClass() {
    runtime::ClassSpace::main().registerCode(CODE_CLASS, [] { return std::make_shared<RockItem>(); });
}

}  // namespace screens::game
