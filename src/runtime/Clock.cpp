/*
 * Keeps timers in a queue ordered by due time, then by creation, and fires them as advanceTo()
 * moves time forward. Handles point weakly at the queued records: cancelling only marks a record,
 * which is discarded once it reaches the front.
 */
#include "runtime/Clock.h"

#include <algorithm>

namespace runtime {

void TimerHandle::cancel() {
    if (auto rec = rec_.lock()) rec->cancelled = true;
    rec_.reset();
}

bool TimerHandle::pending() const {
    auto rec = rec_.lock();
    return rec && !rec->cancelled;
}

std::shared_ptr<detail::TimerRecord> Clock::schedule(double ms, double period, Callback fn) {
    auto rec = std::make_shared<detail::TimerRecord>();
    rec->due = now_ + std::max(0.0, ms);
    rec->period = period;
    rec->seq = seq_++;
    rec->fn = std::move(fn);
    queue_.push(rec);
    return rec;
}

TimerHandle Clock::setInterval(double ms, Callback fn) {
    // An interval of 0 would spin; the shortest period is one millisecond.
    double period = std::max(1.0, ms);
    return TimerHandle(schedule(period, period, std::move(fn)));
}

TimerHandle Clock::setTimeout(double ms, Callback fn) {
    return TimerHandle(schedule(ms, 0, std::move(fn)));
}

void Clock::callLater(double ms, std::weak_ptr<const void> owner, Callback fn) {
    schedule(ms, 0, [owner = std::move(owner), fn = std::move(fn)] {
        if (!owner.expired()) fn();
    });
}

void Clock::dropCancelled() {
    while (!queue_.empty() && queue_.top()->cancelled) {
        queue_.pop();
    }
}

double Clock::nextDue() {
    dropCancelled();
    return queue_.empty() ? -1.0 : queue_.top()->due;
}

void Clock::advanceTo(double t) {
    for (;;) {
        dropCancelled();
        if (queue_.empty() || queue_.top()->due > t) break;
        auto rec = queue_.top();
        queue_.pop();
        // Callbacks see their own due time as now(), not the target, so delays they start count
        // from there.
        now_ = std::max(now_, rec->due);
        if (rec->period > 0) {
            // Counted from the previous due time, so a 10 ms interval started at 0 fires at 10, 20
            // and 30 during advanceTo(35).
            rec->due += rec->period;
            queue_.push(rec);
        } else {
            // Marked before the callback runs, so pending() is already false inside it.
            rec->cancelled = true;
        }
        // Copy: the callback may cancel its own timer, which must not destroy the running function.
        auto fn = rec->fn;
        fn();
        if (rec->period == 0) rec->fn = nullptr;
    }
    now_ = std::max(now_, t);
}

}  // namespace runtime
