#include "zelk/base/screen/ScreenBase.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <ostream>
#include <sstream>

#include "runtime/Console.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "zelk/utils/Error.h"

namespace zelk {

namespace {
runtime::TweenVars tweenTo(const MotionMap& motion) {
    runtime::TweenVars vars;
    vars.to.assign(motion.values.begin(), motion.values.end());
    vars.ease = motion.ease;
    vars.delay = motion.delay;
    return vars;
}
}  // namespace

ScreenBase::ScreenBase(int totalFrames) : runtime::MovieClip(totalFrames) {
    stop();
    ScreenManager::enlist(this);
    // The screen's own set-up comes first (a priority above anyone else's at the default), then the
    // framework's, at the lowest priority, which starts the show.
    enterHandler_ = addEventListener(
        runtime::EventType::ADDED_TO_STAGE,
        [this](runtime::Event&) {
            // Entering is the start of a show.
            state_ = ScreenState::Showing;
            runtime::guard(kind() + ".enter", [this] { onEnter(); });
        },
        1);
    exitHandler_ = addEventListener(runtime::EventType::REMOVED_FROM_STAGE, [this](runtime::Event&) {
        runtime::guard(kind() + ".exit", [this] { onExit(); });
    });
    setUpHandler_ = addEventListener(
        runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAddedToStage(); },
        std::numeric_limits<int>::min());
}

ScreenBase::~ScreenBase() {
    ScreenManager::leaveLiveList(this);
    ScreenManager::destroyed();
}

// --- one screen ----------------------------------------------------------------------------------------

std::string ScreenBase::stateName() const {
    switch (state_) {
        case ScreenState::Hidden:
            return "hidden";
        case ScreenState::Hiding:
            return "hiding";
        case ScreenState::Shown:
            return "shown";
        case ScreenState::Showing:
            // One taken off the stage by someone else during its show is not showing any more.
            return stage() ? "showing" : "hidden";
        case ScreenState::Waiting:
            break;
    }
    return "hidden";
}

void ScreenBase::throwMissingData(const char* typeName) const {
    throw Error("the screen " + (linkage.empty() ? kind() : linkage) + " was shown " +
                (data.has_value() ? "with data of another type" : "without its data") + " (it takes " +
                typeName + ")");
}

bool ScreenBase::dispatchEvent(runtime::Event& event) {
    bool result = runtime::MovieClip::dispatchEvent(event);
    if (auto* screenEvent = event.as<ScreenEvent>()) {
        ScreenEvent copy(screenEvent->type(), screenEvent->data, screenEvent->bubbles(),
                         screenEvent->cancelable());
        classDispatcher().dispatchEvent(copy);
    } else {
        runtime::Event copy(event.type(), event.bubbles(), event.cancelable());
        classDispatcher().dispatchEvent(copy);
    }
    return result;
}

void ScreenBase::send(const char* type) {
    ScreenEvent event(type, this);
    dispatchEvent(event);
}

void ScreenBase::onAddedToStage() {
    auto keepAlive = weak_from_this().lock();
    // A fresh show: a permanent screen shown again starts from scratch.
    state_ = ScreenState::Showing;
    inCompleteSent_ = outCompleteSent_ = false;
    if (!initMotion) initMotion = defaultInitMotion;
    // A screen with its own "in" animation shows its designed first frame instead.
    if (!hasLabel(TRANSITION_IN) && initMotion)
        for (auto& [property, value] : initMotion->values) setNumber(property, value);
    enableScreen(false);
    bindLabels();
    show();
}

void ScreenBase::bindLabels() {
    auto bind = [this](const char* label, void (ScreenBase::*step)()) {
        if (hasLabel(label)) addFrameScript(frameOfLabel(label), [this, step] { (this->*step)(); });
    };
    bind(MOTION_IN_COMPLETE, &ScreenBase::onShowMotionFinish);
    bind(MOTION_OUT_COMPLETE, &ScreenBase::onHideMotionFinish);
    bind(TRANSITION_IN_COMPLETE, &ScreenBase::onInTransitionComplete);
    bind(TRANSITION_OUT_COMPLETE, &ScreenBase::onOutTransitionComplete);
}

void ScreenBase::show() {
    send(ScreenEvent::SHOW_MOTION_INIT);
    if (!showMotion) showMotion = defaultShowMotion;
    if (hasLabel(TRANSITION_IN)) {
        gotoAndPlay(TRANSITION_IN);
    } else if (showMotion) {
        double seconds = showMotionTime != 0 ? showMotionTime : defaultShowMotionTime;
        auto& rt = runtime::Runtime::instance();
        rt.killTweensOf(this);
        runtime::TweenVars vars = tweenTo(*showMotion);
        std::weak_ptr<DisplayObject> self = weak_from_this();
        vars.onComplete = [self] {
            if (auto screen = self.lock()) static_cast<ScreenBase*>(screen.get())->onShowMotionFinish();
        };
        rt.tween(shared(), seconds, std::move(vars));
    } else {
        onShowMotionFinish();
    }
}

void ScreenBase::onShowMotionFinish() {
    auto keepAlive = weak_from_this().lock();
    try {
        stop();
        // A screen told to hide during its show stays hiding.
        if (state_ == ScreenState::Showing) state_ = ScreenState::Shown;
        enableScreen(true);
        if (!inCompleteSent_) onInTransitionComplete();
        send(ScreenEvent::SHOW_MOTION_FINISH);
    } catch (const std::exception& e) {
        runtime::reportFailure(kind() + ".show", std::string(e.what()) + " (" + linkage + ")");
    }
}

void ScreenBase::onInTransitionComplete() {
    inCompleteSent_ = true;
    enableScreen(true);
    send(ScreenEvent::IN_TRANSITION_COMPLETE);
}

void ScreenBase::hide() {
    if (state_ == ScreenState::Hiding || state_ == ScreenState::Hidden) return;
    state_ = ScreenState::Hiding;
    auto keepAlive = weak_from_this().lock();
    enableScreen(false);
    send(ScreenEvent::HIDE_MOTION_INIT);
    if (!hideMotion) hideMotion = defaultHideMotion;
    if (hasLabel(TRANSITION_OUT)) {
        gotoAndPlay(TRANSITION_OUT);
    } else if (hideMotion) {
        double seconds = hideMotionTime != 0 ? hideMotionTime : defaultHideMotionTime;
        auto& rt = runtime::Runtime::instance();
        rt.killTweensOf(this);
        runtime::TweenVars vars = tweenTo(*hideMotion);
        std::weak_ptr<DisplayObject> self = weak_from_this();
        vars.onComplete = [self] {
            if (auto screen = self.lock()) static_cast<ScreenBase*>(screen.get())->onHideMotionFinish();
        };
        rt.tween(shared(), seconds, std::move(vars));
    } else {
        onHideMotionFinish();
    }
}

void ScreenBase::onHideMotionFinish() {
    // The group lets go of us during this step; we must last until its end.
    auto keepAlive = weak_from_this().lock();
    stop();
    state_ = ScreenState::Hidden;
    if (!outCompleteSent_ || permanently) onOutTransitionComplete();
    send(ScreenEvent::HIDE_MOTION_FINISH);
    try {
        if (auto* container = parent()) container->removeChild(this);
    } catch (const std::exception& e) {
        runtime::reportFailure(kind() + ".remove", std::string(e.what()) + " (" + linkage + ")");
    }
    if (!permanently) {
        ScreenManager::leaveLiveList(this);
        setUpHandler_.reset();
    } else if (comesBack_) {
        // Asked for again while it hid, it is its own successor and starts a fresh show now.
        comesBack_ = false;
        auto g = group.lock();
        auto container = g ? g->container() : nullptr;
        if (container && keepAlive && g->currentScreen.get() == this) container->addChild(keepAlive);
    }
    runtime::platform::reclaimMemory();
}

void ScreenBase::onOutTransitionComplete() {
    outCompleteSent_ = true;
    // Only the group's current screen hands over to the waiting one; a screen the group ignored has none.
    if (auto g = group.lock(); g && g->currentScreen.get() == this) {
        comesBack_ = g->nextScreen.get() == this;
        g->onHideScreen();
    }
    send(ScreenEvent::OUT_TRANSITION_COMPLETE);
}

void ScreenBase::enableScreen(bool on) {
    auto g = group.lock();
    if (!g) return;
    auto container = g->container();
    if (!container) return;
    container->setMouseEnabled(on);
    container->setMouseChildren(on);
    container->setTabChildren(on);
}

std::ostream& operator<<(std::ostream& os, const ScreenBase& screen) {
    return os << "[object " << (screen.linkage.empty() ? screen.kind() : screen.linkage) << "]";
}

}  // namespace zelk
