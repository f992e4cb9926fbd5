#pragma once

#include <any>
#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/Tween.h"
#include "zelk/base/screen/ScreenGroup.h"
#include "zelk/base/screen/ScreenManager.h"
#include "zelk/base/screen/ScreenRecord.h"
#include "zelk/base/screen/events/ScreenEvent.h"

namespace zelk {

// Target values of a show, hide or init motion: property names of the screen ("alpha", "y", ...) with
// their values, an optional easing (null: the runtime's default) and a start delay in seconds.
struct MotionMap {
    std::map<std::string, double> values;
    runtime::Ease ease = nullptr;
    double delay = 0;
};

// Where a screen is: made and waiting for its group to put it on the stage, moving in, shown, moving
// out, or hidden (its hide finished).
enum class ScreenState { Waiting, Showing, Shown, Hiding, Hidden };

// Base of every screen: a container with its own timeline, shown in a named group with a show motion and
// taken away with a hide motion; the state machine of one screen. The screen manager (ScreenManager)
// makes screens by linkage name through runtime::ClassSpace::main(); they are owned by their group from
// their show until their hide has finished.
class ScreenBase : public runtime::MovieClip {
  public:
    // Frame labels a screen's timeline may carry.
    static constexpr const char* TRANSITION_IN = "in";
    static constexpr const char* TRANSITION_IN_COMPLETE = "inComplete";
    static constexpr const char* MOTION_IN_COMPLETE = "motionInComplete";
    static constexpr const char* TRANSITION_OUT = "out";
    static constexpr const char* TRANSITION_OUT_COMPLETE = "outComplete";
    static constexpr const char* MOTION_OUT_COMPLETE = "motionOutComplete";

    explicit ScreenBase(int totalFrames = 1);
    ~ScreenBase() override;
    std::string kind() const override { return "ScreenBase"; }

    // --- class level: the screen manager's, under the names screens have always called ---------------

    static std::shared_ptr<ScreenGroup> addGroup(const std::string& name,
                                                 std::shared_ptr<runtime::DisplayObjectContainer> container) {
        return ScreenManager::addGroup(name, std::move(container));
    }
    static std::shared_ptr<ScreenGroup> getGroup(const std::string& name) {
        return ScreenManager::getGroup(name);
    }
    static std::shared_ptr<ScreenBase> getScreen(const std::string& groupName) {
        return ScreenManager::getScreen(groupName);
    }
    static std::shared_ptr<ScreenBase> showScreenByLinkage(const std::string& linkage,
                                                           const std::string& groupName = "default",
                                                           std::any data = {}) {
        return ScreenManager::showScreenByLinkage(linkage, groupName, std::move(data));
    }
    static runtime::EventDispatcher& classDispatcher() { return ScreenManager::classDispatcher(); }
    [[nodiscard]] static runtime::Subscription addClassEventListener(const std::string& type,
                                                                     runtime::Listener listener) {
        return ScreenManager::addClassEventListener(type, std::move(listener));
    }
    static const std::vector<ScreenBase*>& liveScreens() { return ScreenManager::liveScreens(); }
    static std::size_t instanceCount() { return ScreenManager::instanceCount(); }
    static std::vector<std::shared_ptr<ScreenGroup>> groups() { return ScreenManager::groups(); }
    static nlohmann::json dumpGroups() { return ScreenManager::dumpGroups(); }
    static runtime::DisplayObjectPtr resolveDriverPath(const std::string& groupName,
                                                       std::span<const std::string> names) {
        return ScreenManager::resolveDriverPath(groupName, names);
    }
    static void declareGroupNames(std::vector<std::string> names) {
        ScreenManager::declareGroupNames(std::move(names));
    }
    static void setScreenRecordLookup(ScreenRecordLookup lookup) {
        ScreenManager::setScreenRecordLookup(std::move(lookup));
    }
    static void reset() { ScreenManager::reset(); }

    // Program-wide motion defaults; a screen that sets nothing fades in over 0.5 s and out over 0.2 s.
    inline static double defaultShowMotionTime = 0.5;
    inline static double defaultHideMotionTime = 0.2;
    // Unset class-level maps mean no motion: the step finishes at once.
    inline static std::optional<MotionMap> defaultInitMotion = MotionMap{{{"alpha", 0.0}}};
    inline static std::optional<MotionMap> defaultShowMotion = MotionMap{{{"alpha", 1.0}}};
    inline static std::optional<MotionMap> defaultHideMotion = MotionMap{{{"alpha", 0.0}}};

    // --- one screen --------------------------------------------------------------------------------

    // Starts the hide; further calls do nothing until a show starts again.
    void hide();

    // Where the screen is in its show and hide.
    ScreenState state() const { return state_; }
    // "showing", "shown", "hiding" or "hidden", for the dump.
    std::string stateName() const;

    // The linkage name the screen was made for.
    std::string linkage;
    // What the caller passed to showScreenByLinkage.
    std::any data;
    // The data as the type this screen takes; throws zelk::Error naming the screen and the type (its
    // Data::NAME when it has one) when it was shown with none or with another type.
    template <class Data>
    const Data& dataAs() const {
        if (const auto* typed = std::any_cast<Data>(&data)) return *typed;
        if constexpr (requires { Data::NAME; })
            throwMissingData(Data::NAME);
        else
            throwMissingData(typeid(Data).name());
    }
    // The group the screen was shown in.
    std::weak_ptr<ScreenGroup> group;
    // The registry entry whose linkage is the screen's, or null.
    std::shared_ptr<ScreenRecord> screenData;
    // The registry entry as the game's record type, or null.
    template <class Record>
    std::shared_ptr<Record> screenRecord() const {
        return std::dynamic_pointer_cast<Record>(screenData);
    }
    // Stays alive after its hide and is reused for its linkage.
    bool permanently = false;

    // The screen's own motions; unset at the moment of use: a copy of the class-level map is taken.
    std::optional<MotionMap> initMotion;
    std::optional<MotionMap> showMotion;
    std::optional<MotionMap> hideMotion;
    // The screen's own durations in seconds; zero means the class-level one.
    double showMotionTime = 0;
    double hideMotionTime = 0;

    // Sends the event on the screen (through the display tree) and a copy on the class-level dispatcher.
    bool dispatchEvent(runtime::Event& event) override;

  protected:
    // What a screen does as it comes on the stage (before its show starts: find its children, listen,
    // fill itself in) and as it leaves it (let go of what it took). Each runs inside one guard: a failure
    // is reported as "<kind>.enter: ..." or "<kind>.exit: ..." and the show or the removal goes on.
    virtual void onEnter() {}
    virtual void onExit() {}

    // The steps of the show and the hide; screens do not call them, the framework and the labels do.
    void onAddedToStage();
    void show();
    void onShowMotionFinish();
    void onInTransitionComplete();
    void onHideMotionFinish();
    void onOutTransitionComplete();
    // Switches pointer input and focus traversal of the whole group's container on or off.
    void enableScreen(bool on);

  private:
    void send(const char* type);
    void bindLabels();
    [[noreturn]] void throwMissingData(const char* typeName) const;

    ScreenState state_ = ScreenState::Waiting;
    // Whether this show's in-complete and this hide's out-complete steps were sent (by a label or the
    // motion's end), so neither is sent twice.
    bool inCompleteSent_ = false;
    bool outCompleteSent_ = false;
    runtime::Subscription enterHandler_;
    runtime::Subscription exitHandler_;
    runtime::Subscription setUpHandler_;
    // A permanent screen that was its group's waiting screen when it hid: it is shown again once removed.
    bool comesBack_ = false;
};

// "[object <linkage>]", as the console shows a screen.
std::ostream& operator<<(std::ostream& os, const ScreenBase& screen);

}  // namespace zelk
