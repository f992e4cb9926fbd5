#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace runtime {

namespace detail {
struct TimerRecord {
    double due = 0;
    double period = 0;  // 0 for a one-shot delay
    std::uint64_t seq = 0;
    bool cancelled = false;
    std::function<void()> fn;
};
}  // namespace detail

// Cancels its timer when it goes; the owner of the callback keeps it. Moving transfers the timer.
class TimerHandle {
  public:
    TimerHandle() = default;
    explicit TimerHandle(std::weak_ptr<detail::TimerRecord> rec) : rec_(std::move(rec)) {}
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    TimerHandle(TimerHandle&& o) noexcept : rec_(std::move(o.rec_)) { o.rec_.reset(); }
    TimerHandle& operator=(TimerHandle&& o) noexcept {
        if (this != &o) {
            cancel();
            rec_ = std::move(o.rec_);
            o.rec_.reset();
        }
        return *this;
    }
    ~TimerHandle() { cancel(); }

    void cancel();
    // True while the timer is still going to fire (an interval until cancelled, a delay until it ran).
    bool pending() const;

  private:
    std::weak_ptr<detail::TimerRecord> rec_;
};

// The program clock: milliseconds of running time (paused time does not count) and the timers on it.
// Time only moves when the runtime advances it, so the same code runs on real and virtual time.
class Clock {
  public:
    using Callback = std::function<void()>;

    double now() const { return now_; }

    // Repeats every `ms` milliseconds from now until cancelled.
    [[nodiscard]] TimerHandle setInterval(double ms, Callback fn);
    // Runs once, `ms` milliseconds from now, unless cancelled first.
    [[nodiscard]] TimerHandle setTimeout(double ms, Callback fn);
    // Runs once after `ms`, only while `owner` is still alive; no handle to keep.
    void callLater(double ms, std::weak_ptr<const void> owner, Callback fn);

    // Time of the next timer that falls due, or a negative value when none is pending.
    double nextDue();
    // Moves time to `t` (never backwards), running every timer due on the way in time order.
    void advanceTo(double t);
    // Timers in the queue, cancelled ones that have not reached the front yet included.
    std::size_t pendingCount() const { return queue_.size(); }

  private:
    struct Later {
        bool operator()(const std::shared_ptr<detail::TimerRecord>& a,
                        const std::shared_ptr<detail::TimerRecord>& b) const {
            return a->due != b->due ? a->due > b->due : a->seq > b->seq;
        }
    };
    std::shared_ptr<detail::TimerRecord> schedule(double ms, double period, Callback fn);
    void dropCancelled();

    double now_ = 0;
    std::uint64_t seq_ = 0;
    std::priority_queue<std::shared_ptr<detail::TimerRecord>,
                        std::vector<std::shared_ptr<detail::TimerRecord>>, Later>
        queue_;
};

}  // namespace runtime
