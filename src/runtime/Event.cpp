#include "runtime/Event.h"

#include <algorithm>

namespace runtime {

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        table_ = std::move(other.table_);
        type_ = std::move(other.type_);
        id_ = other.id_;
        other.table_.reset();
        other.id_ = 0;
    }
    return *this;
}

void Subscription::reset() {
    if (auto table = table_.lock()) {
        auto it = table->byType.find(type_);
        if (it != table->byType.end()) {
            auto& list = it->second;
            for (auto rec = list.begin(); rec != list.end(); ++rec) {
                if ((*rec)->id == id_) {
                    // A dispatch in progress may still hold the record in its snapshot: mark it dead.
                    (*rec)->active = false;
                    list.erase(rec);
                    break;
                }
            }
            if (list.empty()) table->byType.erase(it);
        }
    }
    table_.reset();
    id_ = 0;
}

bool Subscription::active() const {
    auto table = table_.lock();
    if (!table) return false;
    auto it = table->byType.find(type_);
    if (it == table->byType.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](auto& r) { return r->id == id_; });
}

Subscription EventDispatcher::addEventListener(const std::string& type, Listener fn, int priority,
                                               bool useCapture) {
    auto rec = std::make_shared<detail::ListenerRecord>();
    rec->id = table_->nextId++;
    rec->priority = priority;
    rec->capture = useCapture;
    rec->fn = std::move(fn);
    auto& list = table_->byType[type];
    // Keep the list sorted: higher priority first, equal priorities in the order added.
    auto pos = std::find_if(list.begin(), list.end(), [&](auto& r) { return r->priority < priority; });
    list.insert(pos, rec);
    return Subscription(table_, type, rec->id);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return table_->byType.count(type) != 0;
}

std::size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = table_->byType.find(type);
    return it == table_->byType.end() ? 0 : it->second.size();
}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    auto it = table_->byType.find(event.type());
    if (it == table_->byType.end()) return;
    // Snapshot: listeners added now wait for the next dispatch; removed ones are skipped.
    auto snapshot = it->second;
    auto keepAlive = table_;
    event.currentTarget_ = this;
    for (auto& rec : snapshot) {
        if (!rec->active || rec->capture != capturePhase) continue;
        rec->fn(event);
        if (event.stoppedImmediate_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.phase_ = EventPhase::AtTarget;
    invokeListeners(event, false);
    event.currentTarget_ = nullptr;
    event.phase_ = EventPhase::None;
    return !event.isDefaultPrevented();
}

}  // namespace runtime
