#include "zelk/base/screen/ScreenManager.h"

#include <algorithm>
#include <exception>
#include <ostream>
#include <sstream>

#include "runtime/Console.h"
#include "runtime/Driver.h"
#include "runtime/Guard.h"
#include "runtime/Library.h"
#include "runtime/Utf8.h"
#include "zelk/base/screen/ScreenBase.h"
#include "zelk/utils/Error.h"

namespace zelk {

namespace {
// Members go in reverse order at exit: the groups come last so the screens they still hold can leave
// the live list and the counters while those exist.
struct ClassState {
    std::vector<ScreenBase*> live;
    std::size_t instances = 0;
    ScreenRecordLookup records;
    ScreenManager::Contents contents;
};

ClassState& state() {
    static ClassState s;
    return s;
}

nlohmann::json describe(const std::shared_ptr<ScreenBase>& screen) {
    if (!screen) return nullptr;
    return {{"linkage", screen->linkage}, {"state", screen->stateName()}};
}
}  // namespace

void ScreenManager::enlist(ScreenBase* screen) {
    auto& s = state();
    s.live.push_back(screen);
    ++s.instances;
}

void ScreenManager::leaveLiveList(ScreenBase* screen) {
    auto& live = state().live;
    live.erase(std::remove(live.begin(), live.end(), screen), live.end());
}

void ScreenManager::destroyed() {
    --state().instances;
}

std::shared_ptr<ScreenGroup> ScreenManager::addGroup(
    const std::string& name, std::shared_ptr<runtime::DisplayObjectContainer> container) {
    if (auto group = getGroup(name)) {
        // The screens it held stay where they are; the group simply starts over on the new container.
        group->content = container;
        group->currentScreen.reset();
        group->nextScreen.reset();
        return group;
    }
    auto group = std::make_shared<ScreenGroup>(name, container);
    state().contents.groups.push_back(group);
    return group;
}

std::shared_ptr<ScreenGroup> ScreenManager::getGroup(const std::string& name) {
    for (auto& group : state().contents.groups)
        if (group->name == name) return group;
    return nullptr;
}

std::shared_ptr<ScreenBase> ScreenManager::getScreen(const std::string& groupName) {
    auto group = getGroup(groupName);
    if (!group) throw Error("ScreenGroup '" + groupName + "' not exists");
    return group->currentScreen;
}

std::shared_ptr<ScreenBase> ScreenManager::findScreen(const std::string& groupName) {
    auto group = getGroup(groupName);
    return group ? group->currentScreen : nullptr;
}

std::shared_ptr<ScreenBase> ScreenManager::showScreenByLinkage(const std::string& linkageName,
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
            runtime::reportFailure("ScreenManager.showScreenByLinkage", e.what());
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
    runtime::console::write(line.str(), runtime::log::Level::Debug, runtime::log::Category::Screens);
    group->addScreen(screen);
    return screen;
}

runtime::EventDispatcher& ScreenManager::classDispatcher() {
    return *state().contents.dispatcher;
}

runtime::Subscription ScreenManager::addClassEventListener(const std::string& type,
                                                           runtime::Listener listener) {
    return classDispatcher().addEventListener(type, std::move(listener));
}

const std::vector<ScreenBase*>& ScreenManager::liveScreens() {
    return state().live;
}

std::size_t ScreenManager::instanceCount() {
    return state().instances;
}

std::vector<std::shared_ptr<ScreenGroup>> ScreenManager::groups() {
    return {state().contents.groups.begin(), state().contents.groups.end()};
}

nlohmann::json ScreenManager::dumpGroups() {
    nlohmann::json groups = nlohmann::json::object();
    for (auto& group : state().contents.groups)
        groups[group->name] = {{"currentScreen", describe(group->currentScreen)},
                               {"nextScreen", describe(group->nextScreen)}};
    return groups;
}

void ScreenManager::declareGroupNames(std::vector<std::string> names) {
    state().contents.declaredGroups = std::move(names);
}

runtime::DisplayObjectPtr ScreenManager::resolveDriverPath(const std::string& groupName,
                                                           std::span<const std::string> names) {
    auto group = getGroup(groupName);
    // Once the game has said which groups it makes, a name that is none of them can never come.
    const auto& known = state().contents.declaredGroups;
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

void ScreenManager::setScreenRecordLookup(ScreenRecordLookup lookup) {
    state().records = std::move(lookup);
}

void ScreenManager::swapContents(Contents& other) {
    std::swap(state().contents, other);
}

void ScreenManager::reset() {
    auto& s = state();
    s.contents.groups.clear();
    s.contents.declaredGroups.clear();
    s.live.clear();
    // Listeners of the old dispatcher go quiet with it.
    s.contents.dispatcher = std::make_unique<runtime::EventDispatcher>();
    ScreenBase::defaultShowMotionTime = 0.5;
    ScreenBase::defaultHideMotionTime = 0.2;
    ScreenBase::defaultInitMotion = MotionMap{{{"alpha", 0.0}}};
    ScreenBase::defaultShowMotion = MotionMap{{{"alpha", 1.0}}};
    ScreenBase::defaultHideMotion = MotionMap{{{"alpha", 0.0}}};
}

}  // namespace zelk
