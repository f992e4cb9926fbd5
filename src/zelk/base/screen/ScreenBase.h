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
#include <vector>

#include "runtime/DisplayObjectContainer.h"
#include "runtime/Event.h"
#include "runtime/MovieClip.h"
#include "runtime/Tween.h"
#include "zelk/base/screen/ScreenGroup.h"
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

// Base of every screen: a container with its own timeline, shown in a named group with a show motion and
// taken away with a hide motion. Screens are made by linkage name through
// runtime::ClassSpace::main() and are owned by their group from their show until their hide has finished.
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

    // --- class level -------------------------------------------------------------------------------

    // The group of that name on `container`; an existing group takes the new container and forgets its
    // screens (they are neither hidden nor removed).
    static std::shared_ptr<ScreenGroup> addGroup(const std::string& name,
                                                 std::shared_ptr<runtime::DisplayObjectContainer> container);
    // The group of that name, or null.
    static std::shared_ptr<ScreenGroup> getGroup(const std::string& name);
    // The group's current screen (null when it never showed one). Throws zelk::Error
    // "ScreenGroup '<name>' not exists" when no group has the name.
    static std::shared_ptr<ScreenBase> getScreen(const std::string& groupName);
    // Creates the screen of `linkage` (or reuses a permanent one) and hands it to the group, which shows
    // it, ignores it or lets it wait. Null, with a console line, when no screen can be made for the name.
    // Throws zelk::Error when no group has the name.
    static std::shared_ptr<ScreenBase> showScreenByLinkage(const std::string& linkage,
                                                           const std::string& groupName = "default",
                                                           std::any data = {});

    // The class-level dispatcher: it receives a copy of every event any screen sends.
    static runtime::EventDispatcher& classDispatcher();
    [[nodiscard]] static runtime::Subscription addClassEventListener(const std::string& type,
                                                                     runtime::Listener listener);

    // Program-wide motion defaults; a screen that sets nothing fades in over 0.5 s and out over 0.2 s.
    inline static double defaultShowMotionTime = 0.5;
    inline static double defaultHideMotionTime = 0.2;
    // Unset class-level maps mean no motion: the step finishes at once.
    inline static std::optional<MotionMap> defaultInitMotion = MotionMap{{{"alpha", 0.0}}};
    inline static std::optional<MotionMap> defaultShowMotion = MotionMap{{{"alpha", 1.0}}};
    inline static std::optional<MotionMap> defaultHideMotion = MotionMap{{{"alpha", 0.0}}};

    // Every screen from its creation until it is removed (or destroyed); searched for permanent screens.
    static const std::vector<ScreenBase*>& liveScreens();
    // ScreenBase objects that exist right now, whoever holds them (the leak check of the tests).
    static std::size_t instanceCount();

    // Every group, in the order of creation.
    static std::vector<std::shared_ptr<ScreenGroup>> groups();

    // The "groups" section of the driver's dump: every group by name with its current and waiting screen.
    static nlohmann::json dumpGroups();
    // The driver's "GROUP:path/to/child" form: the object below the group's current screen (the screen
    // itself for an empty path). Throws runtime::ScriptError when there is no such group, screen or child.
    // runtime::NoSuchName when the path can never name anything: a group that is not there and not among
    // the names declared with declareGroupNames, or a missing child that no loaded layout names.
    static runtime::DisplayObjectPtr resolveDriverPath(const std::string& groupName,
                                                       std::span<const std::string> names);
    // The names of the groups the game will make (a group that exists is known anyway).
    static void declareGroupNames(std::vector<std::string> names);

    // Where showScreenByLinkage finds the registry entry of a screen (none installed: no entry). The
    // lookup is wiring, not state: reset keeps it.
    static void setScreenRecordLookup(ScreenRecordLookup lookup);

    // Forgets every group, the live list and the motion defaults (tests and benchmarks).
    static void reset();

    // --- one screen --------------------------------------------------------------------------------

    // Starts the hide; further calls do nothing until a show starts again.
    void hide();

    // "showing", "shown", "hiding" or "hidden", for the dump.
    std::string stateName() const;

    // The linkage name the screen was made for.
    std::string linkage;
    // What the caller passed to showScreenByLinkage.
    std::any data;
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

    bool transitionInComplete = false;
    bool transitionOutComplete = false;
    bool hideInit = false;
    bool onShowCompleteDispatch = false;
    bool onHideCompleteDispatch = false;

    // Sends the event on the screen (through the display tree) and a copy on the class-level dispatcher.
    bool dispatchEvent(runtime::Event& event) override;

  protected:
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
    void leaveLiveList();

    runtime::Subscription setUpHandler_;
    // A permanent screen that was its group's waiting screen when it hid: it is shown again once removed.
    bool comesBack_ = false;
};

// "[object <linkage>]", as the console shows a screen.
std::ostream& operator<<(std::ostream& os, const ScreenBase& screen);

}  // namespace zelk
