/*
 * Moves a Clock by hand with advanceTo and checks which callbacks fire, in what order and at what
 * reading of now(). The handles stay in named locals because letting one go cancels its timer.
 * Each test makes its own Clock, so the due times count from zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Clock.h"

using namespace runtime;

TEST(Clock, IntervalsAndDelaysFireInTimeOrder) {
    Clock clock;
    std::vector<std::string> log;
    // The callback reads now() during the advance, so the log shows the clock standing at 300,
    // 500, 600 and 900 in turn, not already at 1000.
    auto every300 = clock.setInterval(300, [&] { log.push_back("i" + std::to_string(int(clock.now()))); });
    auto once500 = clock.setTimeout(500, [&] { log.push_back("t" + std::to_string(int(clock.now()))); });
    clock.advanceTo(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"i300", "t500", "i600", "i900"}));
    EXPECT_FALSE(once500.pending());
    EXPECT_TRUE(every300.pending());
    EXPECT_DOUBLE_EQ(clock.now(), 1000);
}

TEST(Clock, EqualDueTimesRunInTheOrderScheduled) {
    Clock clock;
    std::string log;
    auto a = clock.setTimeout(100, [&] { log += "a"; });
    auto b = clock.setInterval(100, [&] { log += "b"; });
    auto c = clock.setTimeout(100, [&] { log += "c"; });
    clock.advanceTo(100);
    EXPECT_EQ(log, "abc");
}

TEST(Clock, CancelByHandleAndByLettingTheHandleGo) {
    Clock clock;
    int fired = 0;
    auto kept = clock.setInterval(100, [&] { ++fired; });
    {
        // Adds 100 where the kept interval adds 1, so one stray firing cannot pass for the
        // expected 2.
        auto dropped = clock.setInterval(100, [&] { fired += 100; });
    }
    clock.advanceTo(250);
    EXPECT_EQ(fired, 2);
    kept.cancel();
    clock.advanceTo(1000);
    EXPECT_EQ(fired, 2);
    EXPECT_LT(clock.nextDue(), 0);
}

TEST(Clock, CallbackMayCancelItselfAndScheduleMore) {
    Clock clock;
    std::vector<double> at;
    TimerHandle self;
    TimerHandle later;
    self = clock.setInterval(100, [&] {
        at.push_back(clock.now());
        if (at.size() == 2) {
            self.cancel();
            later = clock.setTimeout(50, [&] { at.push_back(clock.now()); });
        }
    });
    // The interval fires at 100 and 200, and the timeout it sets at 200 comes due at 250 within
    // this same advance.
    clock.advanceTo(1000);
    EXPECT_EQ(at, (std::vector<double>{100, 200, 250}));
}

TEST(Clock, CallLaterSkipsWhenTheOwnerIsGone) {
    Clock clock;
    int fired = 0;
    auto alive = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    clock.callLater(10, alive, [&] { fired += 1; });
    clock.callLater(10, gone, [&] { fired += 10; });
    gone.reset();
    clock.advanceTo(20);
    EXPECT_EQ(fired, 1);
}

TEST(Clock, ZeroDelayRunsOnTheNextAdvanceNotInsideTheCall) {
    Clock clock;
    bool ran = false;
    auto h = clock.setTimeout(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    clock.advanceTo(clock.now());
    EXPECT_TRUE(ran);
}
