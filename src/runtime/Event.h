#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// Event type names used by the runtime itself.
namespace EventType {
inline constexpr const char* ADDED = "added";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ACTIVATE = "activate";
inline constexpr const char* DEACTIVATE = "deactivate";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* RESIZE = "resize";
inline constexpr const char* ORIENTATION_CHANGING = "orientationChanging";
inline constexpr const char* ORIENTATION_CHANGE = "orientationChange";
inline constexpr const char* CHANGE = "change";
inline constexpr const char* FOCUS_IN = "focusIn";
inline constexpr const char* FOCUS_OUT = "focusOut";
}  // namespace EventType

class Event {
  public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() {
        stopped_ = true;
        stoppedImmediate_ = true;
    }
    void preventDefault() {
        if (cancelable_) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

    // Cast helper for listeners of typed events; null when the event is of another class.
    template <class T>
    T* as() {
        return dynamic_cast<T*>(this);
    }

  private:
    friend class EventDispatcher;
    friend class DisplayObject;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool defaultPrevented_ = false;
};

using Listener = std::function<void(Event&)>;

namespace detail {
struct ListenerRecord {
    std::uint64_t id;
    int priority;
    bool capture;
    bool active = true;
    Listener fn;
};
struct ListenerTable {
    std::map<std::string, std::vector<std::shared_ptr<ListenerRecord>>, std::less<>> byType;
    std::uint64_t nextId = 1;
};
}  // namespace detail

// Removes its listener when it goes; the owner of the listener keeps it. Moving transfers the listener.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerTable> table, std::string type, std::uint64_t id)
        : table_(std::move(table)), type_(std::move(type)), id_(id) {}
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription() { reset(); }

    void reset();
    bool active() const;

  private:
    std::weak_ptr<detail::ListenerTable> table_;
    std::string type_;
    std::uint64_t id_ = 0;
};

// A bag of subscriptions that all go together, e.g. everything a screen listens to while shown.
class Subscriptions {
  public:
    void add(Subscription s) { list_.push_back(std::move(s)); }
    Subscriptions& operator+=(Subscription s) {
        add(std::move(s));
        return *this;
    }
    void clear() { list_.clear(); }
    std::size_t size() const { return list_.size(); }

  private:
    std::vector<Subscription> list_;
};

class EventDispatcher {
  public:
    EventDispatcher() : table_(std::make_shared<detail::ListenerTable>()) {}
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher() = default;

    // Listeners run by priority (higher first), then in the order they were added.
    [[nodiscard]] Subscription addEventListener(const std::string& type, Listener fn, int priority = 0,
                                                bool useCapture = false);
    bool hasEventListener(const std::string& type) const;
    std::size_t listenerCount(const std::string& type) const;

    // Sends the event; display objects override this to run the capture and bubble phases.
    // Returns false when a listener prevented the default action.
    virtual bool dispatchEvent(Event& event);

  protected:
    // Runs the listeners of this dispatcher for one phase of an event, on a snapshot of the list.
    void invokeListeners(Event& event, bool capturePhase);

  private:
    std::shared_ptr<detail::ListenerTable> table_;
};

}  // namespace runtime
