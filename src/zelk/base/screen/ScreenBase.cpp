#include "zelk/base/screen/ScreenBase.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <ostream>
#include <sstream>

#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/Library.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/Utf8.h"
#include "zelk/utils/Error.h"

namespace zelk {

namespace {
// Members go in reverse order at exit: the groups come last so the screens they still hold can leave
// the live list and the counters while those exist.
struct ClassState {
    std::vector<ScreenBase*> live;
    std::size_t instances = 0;
    std::unique_ptr<runtime::EventDispatcher> dispatcher = std::make_unique<runtime::EventDispatcher>();
    ScreenRecordLookup records;
    std::vector<std::shared_ptr<ScreenGroup>> groups;  // in the order of creation
    std::vector<std::string> declaredGroups;
};

ClassState& state() {
    static ClassState s;
    return s;
}

// A failure as the console shows it: what failed, then where.
std::string traceOf(const std::exception& e, const char* where) {
    return std::string(e.what()) + "\n    at " + where;
}

runtime::TweenVars tweenTo(const MotionMap& motion) {
    runtime::TweenVars vars;
    vars.to.assign(motion.values.begin(), motion.values.end());
    vars.ease = motion.ease;
    vars.delay = motion.delay;
    return vars;
}

nlohmann::json describe(const std::shared_ptr<ScreenBase>& screen) {
    if (!screen) return nullptr;
    return {{"linkage", screen->linkage}, {"state", screen->stateName()}};
}
}  // namespace

ScreenBase::ScreenBase(int totalFrames) : runtime::MovieClip(totalFrames) {
    stop();
    auto& s = state();
    s.live.push_back(this);
    ++s.instances;
    // Lowest priority: the screen's own set-up for this moment runs first.
    setUpHandler_ = addEventListener(
        runtime::EventType::ADDED_TO_STAGE, [this](runtime::Event&) { onAddedToStage(); },
        std::numeric_limits<int>::min());
}

ScreenBase::~ScreenBase() {
    leaveLiveList();
    --state().instances;
}

void ScreenBase::leaveLiveList() {
    auto& live = state().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// --- class level ---------------------------------------------------------------------------------------

std::shared_ptr<ScreenGroup> ScreenBase::addGroup(
    const std::string& name, std::shared_ptr<runtime::DisplayObjectContainer> container) {
    if (auto group = getGroup(name)) {
        // The screens it held stay where they are; the group simply starts over on the new container.
        group->content = container;
        group->currentScreen.reset();
        group->nextScreen.reset();
        return group;
    }
    auto group = std::make_shared<ScreenGroup>(name, container);
    state().groups.push_back(group);
    return group;
}

std::shared_ptr<ScreenGroup> ScreenBase::getGroup(const std::string& name) {
    for (auto& group : state().groups)
        if (group->name == name) return group;
    return nullptr;
}

std::shared_ptr<ScreenBase> ScreenBase::getScreen(const std::string& groupName) {
    auto group = getGroup(groupName);
    if (!group) throw Error("ScreenGroup '" + groupName + "' not exists");
    return group->currentScreen;
}

std::shared_ptr<ScreenBase> ScreenBase::showScreenByLinkage(const std::string& linkageName,
                                                            const std::string& groupName,
                                                            std::any screenData) {
    std::shared_ptr<ScreenBase> screen;
    for (ScreenBase* live : state().live) {
        if (live->permanently && live->linkage == linkageName) {
            screen = std::static_pointer_cast<ScreenBase>(live->weak_from_this().lock());
            if (screen) break;
        }
    }
    if (!screen) {
        try {
            auto clip = runtime::ClassSpace::main().create(linkageName);
            if (!clip) throw Error("no screen class '" + linkageName + "'");
            screen = std::dynamic_pointer_cast<ScreenBase>(clip);
            if (!screen) throw Error("'" + linkageName + "' is not a screen class");
        } catch (const std::exception& e) {
            runtime::console::write("ScreenBase.showScreenByLinkage Error:\n" +
                                    traceOf(e, "ScreenBase.showScreenByLinkage"));
            return nullptr;
        }
    }
    auto group = getGroup(groupName);
    if (!group) throw Error("Group: '" + groupName + "' not exists, execute the method ScreenBase.addGroup");
    screen->linkage = linkageName;
    screen->data = std::move(screenData);
    screen->group = group;
    screen->screenData = state().records ? state().records(linkageName) : nullptr;
    std::ostringstream line;
    line << "INSTANCE " << *screen;
    runtime::console::write(line.str());
    group->addScreen(screen);
    return screen;
}

runtime::EventDispatcher& ScreenBase::classDispatcher() {
    return *state().dispatcher;
}

runtime::Subscription ScreenBase::addClassEventListener(const std::string& type, runtime::Listener listener) {
    return classDispatcher().addEventListener(type, std::move(listener));
}

const std::vector<ScreenBase*>& ScreenBase::liveScreens() {
    return state().live;
}

std::size_t ScreenBase::instanceCount() {
    return state().instances;
}

std::vector<std::shared_ptr<ScreenGroup>> ScreenBase::groups() {
    return {state().groups.begin(), state().groups.end()};
}

nlohmann::json ScreenBase::dumpGroups() {
    nlohmann::json groups = nlohmann::json::object();
    for (auto& group : state().groups)
        groups[group->name] = {{"currentScreen", describe(group->currentScreen)},
                               {"nextScreen", describe(group->nextScreen)}};
    return groups;
}

void ScreenBase::declareGroupNames(std::vector<std::string> names) {
    state().declaredGroups = std::move(names);
}

runtime::DisplayObjectPtr ScreenBase::resolveDriverPath(const std::string& groupName,
                                                        std::span<const std::string> names) {
    auto group = getGroup(groupName);
    // Once the game has said which groups it makes, a name that is none of them can never come.
    const auto& known = state().declaredGroups;
    if (!group && !known.empty() && std::find(known.begin(), known.end(), groupName) == known.end()) {
        std::string list;
        for (const auto& name : known) list += (list.empty() ? "" : ", ") + name;
        throw runtime::NoSuchName("no screen group '" + runtime::utf8::excerpt(groupName) +
                                  "', nor will there be (the groups: " + list + ")");
    }
    // Nor can a missing child that no loaded layout names.
    auto undeclared = [&names, &known]() -> std::string {
        if (known.empty() || runtime::ClassSpace::main().packages().empty()) return {};
        for (const auto& name : names)
            if (!runtime::ClassSpace::main().declaresName(name)) return name;
        return {};
    };
    auto resolve = [&]() -> runtime::DisplayObjectPtr {
        if (!group) throw runtime::ScriptError("no screen group '" + groupName + "'");
        if (!group->currentScreen)
            throw runtime::ScriptError("screen group '" + groupName + "' shows no screen");
        if (names.empty()) return group->currentScreen;
        // Screens rarely have names of their own: say which screen lacks the child.
        auto first = group->currentScreen->getChildByName(names[0]);
        if (!first)
            throw runtime::ScriptError("the screen " + group->currentScreen->linkage + " of group '" +
                                       groupName + "' has no child '" + runtime::utf8::excerpt(names[0]) +
                                       "'");
        return runtime::ScriptDriver::descend(first, names.subspan(1));
    };
    try {
        return resolve();
    } catch (const runtime::ScriptError& e) {
        if (std::string name = undeclared(); !name.empty())
            throw runtime::NoSuchName(std::string(e.what()) + ", and no layout names a child '" +
                                      runtime::utf8::excerpt(name) + "'");
        throw;
    }
}

void ScreenBase::setScreenRecordLookup(ScreenRecordLookup lookup) {
    state().records = std::move(lookup);
}

void ScreenBase::reset() {
    auto& s = state();
    s.groups.clear();
    s.declaredGroups.clear();
    s.live.clear();
    // Listeners of the old dispatcher go quiet with it.
    s.dispatcher = std::make_unique<runtime::EventDispatcher>();
    defaultShowMotionTime = 0.5;
    defaultHideMotionTime = 0.2;
    defaultInitMotion = MotionMap{{{"alpha", 0.0}}};
    defaultShowMotion = MotionMap{{{"alpha", 1.0}}};
    defaultHideMotion = MotionMap{{{"alpha", 0.0}}};
}

// --- one screen ----------------------------------------------------------------------------------------

std::string ScreenBase::stateName() const {
    if (transitionOutComplete) return "hidden";
    if (hideInit) return "hiding";
    if (transitionInComplete) return "shown";
    // A waiting screen has not been added yet.
    return stage() ? "showing" : "hidden";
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
    transitionInComplete = transitionOutComplete = false;
    onShowCompleteDispatch = onHideCompleteDispatch = false;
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
    hideInit = false;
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
        transitionInComplete = true;
        enableScreen(true);
        if (!onShowCompleteDispatch) onInTransitionComplete();
        send(ScreenEvent::SHOW_MOTION_FINISH);
    } catch (const std::exception& e) {
        runtime::console::write("onShowError " + linkage);
        runtime::console::write(traceOf(e, "ScreenBase.onShowMotionFinish"));
    }
}

void ScreenBase::onInTransitionComplete() {
    onShowCompleteDispatch = true;
    enableScreen(true);
    send(ScreenEvent::IN_TRANSITION_COMPLETE);
}

void ScreenBase::hide() {
    if (hideInit) return;
    hideInit = true;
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
    transitionOutComplete = true;
    if (!onHideCompleteDispatch || permanently) onOutTransitionComplete();
    send(ScreenEvent::HIDE_MOTION_FINISH);
    try {
        if (auto* container = parent()) container->removeChild(this);
    } catch (const std::exception& e) {
        runtime::console::write("ScreenBase.remove Error:\n" + traceOf(e, "ScreenBase.onHideMotionFinish"));
    }
    if (!permanently) {
        leaveLiveList();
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
    onHideCompleteDispatch = true;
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
