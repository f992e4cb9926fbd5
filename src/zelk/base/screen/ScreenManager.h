#pragma once

#include <any>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Event.h"
#include "zelk/base/screen/ScreenGroup.h"
#include "zelk/base/screen/ScreenRecord.h"

namespace zelk {

class ScreenBase;

// The screens of the program: the named groups they show in, the screens alive, the class-level
// dispatcher that hears every screen's events, and the lookup of a screen's registry entry. It makes a
// screen by linkage name and hands it to its group; the screen then runs its own show and hide
// (ScreenBase). One manager for the program: every operation is class-level.
class ScreenManager {
  public:
    // The group of that name on `container`; an existing group takes the new container and forgets its
    // screens (they are neither hidden nor removed).
    static std::shared_ptr<ScreenGroup> addGroup(const std::string& name,
                                                 std::shared_ptr<runtime::DisplayObjectContainer> container);
    // The group of that name, or null.
    static std::shared_ptr<ScreenGroup> getGroup(const std::string& name);
    // The group's current screen (null when it never showed one). Throws zelk::Error
    // "ScreenGroup '<name>' not exists" when no group has the name.
    static std::shared_ptr<ScreenBase> getScreen(const std::string& groupName);
    // The group's current screen; null when it never showed one and when there is no such group yet (early
    // in the start-up, say): for callers to whom "not yet" is a normal answer.
    static std::shared_ptr<ScreenBase> findScreen(const std::string& groupName);
    // Creates the screen of `linkage` (or reuses a permanent one) and hands it to the group, which shows
    // it, ignores it or lets it wait. Null, with a console line, when no screen can be made for the name.
    // Throws zelk::Error when no group has the name.
    static std::shared_ptr<ScreenBase> showScreenByLinkage(const std::string& linkage,
                                                           const std::string& groupName = "default",
                                                           std::any data = {});
    // The same for a screen that takes data of its own type: the data names its screen (Data::SCREEN),
    // so the screen always gets the type it reads.
    template <class Data>
    requires requires { Data::SCREEN; }
    static std::shared_ptr<ScreenBase> showScreen(const std::string& groupName, Data data) {
        return showScreenByLinkage(Data::SCREEN, groupName, std::any(std::move(data)));
    }

    // The class-level dispatcher: it receives a copy of every event any screen sends.
    static runtime::EventDispatcher& classDispatcher();
    [[nodiscard]] static runtime::Subscription addClassEventListener(const std::string& type,
                                                                     runtime::Listener listener);

    // Every screen from its creation until it is removed (or destroyed); searched for permanent screens.
    static const std::vector<ScreenBase*>& liveScreens();
    // ScreenBase objects that exist right now, whoever holds them (the leak check of the tests).
    static std::size_t instanceCount();
    // Every group, in the order of creation.
    static std::vector<std::shared_ptr<ScreenGroup>> groups();

    // The "groups" section of the driver's dump: every group by name with its current and waiting screen.
    static nlohmann::json dumpGroups();
    // The driver's "GROUP:path/to/child" form: the object below the group's current screen (the screen
    // itself for an empty path). Throws runtime::ScriptError when there is no such group, screen or child,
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

    // The groups, their declared names and the class-level dispatcher of one game session; a session keeps
    // its own here while another's are the live ones. The live list, the counters and the motion defaults
    // belong to the process: a screen is alive whichever session made it. The groups go first, while the
    // dispatcher their screens may still tell exists.
    struct Contents {
        std::unique_ptr<runtime::EventDispatcher> dispatcher = std::make_unique<runtime::EventDispatcher>();
        std::vector<std::shared_ptr<ScreenGroup>> groups;  // in the order of creation
        std::vector<std::string> declaredGroups;           // see declareGroupNames
    };
    // Trades the live groups and dispatcher for `other`.
    static void swapContents(Contents& other);

  private:
    friend class ScreenBase;
    // A screen's life as the manager counts it.
    static void enlist(ScreenBase* screen);
    static void leaveLiveList(ScreenBase* screen);
    static void destroyed();
};

}  // namespace zelk
