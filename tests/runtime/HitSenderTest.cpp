// The analytics client against collectors that the tests start on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>

#include "runtime/AnalyticsTracker.h"
#include "runtime/Console.h"
#include "runtime/HitSender.h"
#include "runtime/Platform.h"
#include "runtime/Runtime.h"
#include "support/Collector.h"

using runtime::AnalyticsTracker;
using runtime::HitSender;
namespace console = runtime::console;
using Clock = std::chrono::steady_clock;

namespace {

class HitSenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        console::setEcho(false);
        console::clear();
    }
    // Polls as the main loop does until `done` holds or `limitMs` of real time passed; returns the longest
    // single poll in milliseconds.
    template <class Done>
    double pumpUntil(HitSender& sender, Done done, int limitMs = 3000) {
        double longest = 0;
        auto end = Clock::now() + std::chrono::milliseconds(limitMs);
        while (!done() && Clock::now() < end) {
            auto t0 = Clock::now();
            sender.poll();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return longest;
    }
    int consoleLinesWith(const std::string& part) const {
        int n = 0;
        for (auto& line : console::lines()) n += line.find(part) != std::string::npos;
        return n;
    }
};

std::string hit(const std::string& category, const std::string& action, const std::string& label = "") {
    return AnalyticsTracker::hitPayload("UA-12345678-1", "cid", category, action,
                                        label.empty() ? std::nullopt : std::optional<std::string>(label));
}

TEST_F(HitSenderTest, RealHitsArriveWithTheirCategoryActionAndLabel) {
    Collector collector;
    auto dir = std::filesystem::temp_directory_path() / ("delvora_hits_" + std::to_string(::getpid()));
    runtime::platform::Options options;
    options.dataDir = dir.string();
    options.deviceId = "device-7";
    runtime::platform::configure(options);
    HitSender::instance().setCollector(collector.url());

    AnalyticsTracker tracker({}, "UA-48215730-1", AnalyticsTracker::Mode::Standalone, false);
    tracker.trackEvent("game", "craft", std::string("device-7"));
    tracker.trackEvent("upgrades", "blacksmith", std::string("a b&c=d"));
    tracker.trackEvent("game", "open");
    pumpUntil(HitSender::instance(), [] { return HitSender::instance().stats().requests >= 1; });

    auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 3u);
    std::string cid = AnalyticsTracker::clientIdFor("device-7");
    EXPECT_EQ(hits[0], "v=1&tid=UA-48215730-1&cid=" + cid + "&t=event&ec=game&ea=craft&el=device-7");
    // A label's own separators are escaped, so it cannot add or change fields of the hit.
    EXPECT_EQ(hits[1],
              "v=1&tid=UA-48215730-1&cid=" + cid + "&t=event&ec=upgrades&ea=blacksmith&el=a%20b%26c%3Dd");
    // No label: no label field at all.
    EXPECT_EQ(hits[2], "v=1&tid=UA-48215730-1&cid=" + cid + "&t=event&ec=game&ea=open");
    // The three were pending together: one request carried them.
    EXPECT_EQ(collector.bodies().size(), 1u);
    EXPECT_EQ(HitSender::instance().stats().sent, 3u);
    std::filesystem::remove_all(dir);
}

TEST_F(HitSenderTest, PendingHitsGoInBatchesOfTwentyOneRequestAtATime) {
    Collector collector;
    HitSender sender;
    sender.setCollector(collector.url());
    for (int i = 0; i < 45; ++i) sender.enqueue(hit("game", "level", std::to_string(i)));
    pumpUntil(sender, [&] { return sender.stats().requests >= 3; });
    auto bodies = collector.bodies();
    ASSERT_EQ(bodies.size(), 3u);
    auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 45u);
    for (int i = 0; i < 45; ++i) EXPECT_EQ(hits[i], hit("game", "level", std::to_string(i)));
    EXPECT_EQ(sender.stats().sent, 45u);
    EXPECT_FALSE(sender.busy());
}

TEST_F(HitSenderTest, ARefusedRequestDropsItsHitsWithOneLineThatKeepsTheAddressPrivate) {
    Collector collector(Collector::Mode::Refuse);
    HitSender sender;
    // A collector address may carry credentials; the console never shows them.
    std::string url = collector.url();
    url.insert(7, "user:s3cret@");
    sender.setCollector(url);
    for (int i = 0; i < 3; ++i) sender.enqueue(hit("game", "open"));
    pumpUntil(sender, [&] { return sender.stats().requests >= 1; });
    EXPECT_EQ(sender.stats().dropped, 3u);
    EXPECT_EQ(sender.stats().sent, 0u);
    EXPECT_EQ(consoleLinesWith("dropped"), 1);
    EXPECT_EQ(consoleLinesWith("HTTP 500"), 1);
    EXPECT_EQ(consoleLinesWith("s3cret"), 0);
    EXPECT_EQ(consoleLinesWith("/batch"), 0);
    // Later hits still go: the sender did not give up on the collector.
    sender.enqueue(hit("game", "craft"));
    pumpUntil(sender, [&] { return sender.stats().requests >= 2; });
    EXPECT_EQ(collector.bodies().size(), 2u);
}

TEST_F(HitSenderTest, AHangingOrSlowCollectorNeverHoldsUpAPoll) {
    // A blocking client would sit in one poll for the whole request: the 10 s timeout when hanging, the
    // collector's delay when slow. A poll must come back at once either way.
    for (auto mode : {Collector::Mode::Hang, Collector::Mode::Slow}) {
        Collector collector(mode, 600);
        HitSender sender;
        sender.setCollector(collector.url());
        sender.enqueue(hit("game", "open"));
        double longest = pumpUntil(
            sender, [&] { return mode == Collector::Mode::Slow && sender.stats().requests >= 1; }, 1200);
        EXPECT_LT(longest, 200.0) << (mode == Collector::Mode::Hang ? "hang" : "slow");
        EXPECT_EQ(collector.bodies().size(), 1u);
        if (mode == Collector::Mode::Slow) {
            EXPECT_EQ(sender.stats().sent, 1u);
        } else {
            EXPECT_TRUE(sender.busy());
        }
    }
}

TEST_F(HitSenderTest, HitsPendingAtQuitArrive) {
    Collector collector;
    HitSender sender;
    sender.setCollector(collector.url());
    for (int i = 0; i < 30; ++i) sender.enqueue(hit("free_stuff", "open", std::to_string(i)));
    sender.flush(HitSender::FLUSH_LIMIT_MS);
    EXPECT_EQ(collector.hits().size(), 30u);
    EXPECT_EQ(sender.stats().sent, 30u);
    EXPECT_FALSE(sender.busy());
}

TEST_F(HitSenderTest, TheQuitFlushGivesUpOnAHangingCollectorAtItsLimit) {
    Collector collector(Collector::Mode::Hang);
    HitSender sender;
    sender.setCollector(collector.url());
    for (int i = 0; i < 3; ++i) sender.enqueue(hit("game", "open"));
    auto t0 = Clock::now();
    sender.flush(300);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // Far below the request's own 10 s timeout: the limit, not the network, ends the wait.
    EXPECT_LT(ms, 2000.0);
    EXPECT_FALSE(sender.busy());
    EXPECT_EQ(sender.stats().dropped, 3u);
    EXPECT_EQ(consoleLinesWith("not sent at quit"), 1);
}

TEST_F(HitSenderTest, AFullQueueDropsTheOldestWithOneLine) {
    Collector collector;
    HitSender sender;
    sender.setCollector(collector.url());
    for (int i = 0; i < 205; ++i) sender.enqueue(hit("game", "level", std::to_string(i)));
    EXPECT_EQ(sender.stats().queued, HitSender::MAX_QUEUE);
    EXPECT_EQ(sender.stats().dropped, 5u);
    EXPECT_EQ(consoleLinesWith("oldest are dropped"), 1);
    sender.flush(HitSender::FLUSH_LIMIT_MS);
    auto hits = collector.hits();
    ASSERT_EQ(hits.size(), 200u);
    EXPECT_EQ(hits.front(), hit("game", "level", "5"));
    EXPECT_EQ(hits.back(), hit("game", "level", "204"));
}

TEST_F(HitSenderTest, WithoutACollectorNothingIsQueuedOrSent) {
    HitSender sender;
    sender.setCollector("");
    sender.enqueue(hit("game", "open"));
    EXPECT_EQ(sender.stats().accepted, 1u);
    EXPECT_EQ(sender.stats().queued, 0u);
    EXPECT_LT(sender.poll(), 0);
    EXPECT_FALSE(sender.busy());
    // Only http and https collectors are taken.
    for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/x", "http://", "http://a b/c",
                            "127.0.0.1:80", "http://[::1", "https://:443/x"}) {
        console::clear();
        sender.setCollector(bad);
        EXPECT_FALSE(sender.enabled()) << bad;
        EXPECT_EQ(consoleLinesWith("; hits are not sent"), 1) << bad;
    }
}

TEST_F(HitSenderTest, AHostileCollectorGetsItsAnswerReadOnlyUpToTheBounds) {
    // Each answer is far larger than a collector's few bytes; the client reads at most the bounds (one
    // socket read more at the edge) and hangs up. A 2xx status means the hits arrived, however long the
    // body that followed.
    struct Case {
        Collector::Mode mode;
        const char* name;
        bool sent;
    };
    const Case cases[] = {
        {Collector::Mode::HugeBody, "a 1 GB body", true},
        {Collector::Mode::EndlessBody, "an endless chunked body", true},
        {Collector::Mode::HugeHeader, "a 10 MB header line", false},
        {Collector::Mode::EndlessHeaders, "header lines without end", false},
        {Collector::Mode::Garbage, "a status line of garbage", false},
    };
    const std::size_t bound = HitSender::MAX_ANSWER_BYTES + HitSender::MAX_HEADER_BYTES +
                              2 * std::size_t(HitSender::RECEIVE_BUFFER_BYTES);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console::clear();
        Collector collector(c.mode);
        HitSender sender;
        sender.setCollector(collector.url());
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 2; ++i) sender.enqueue(hit("game", "open"));
            auto t0 = Clock::now();
            pumpUntil(
                sender, [&] { return sender.stats().requests >= std::size_t(round + 1); }, 5000);
            // Long before the request's own 10 s timeout: the bound ended it, not the clock.
            double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            EXPECT_LT(ms, 3000.0);
        }
        HitSender::Stats stats = sender.stats();
        EXPECT_EQ(stats.requests, 3u);
        EXPECT_LE(stats.largestAnswer, bound);
        EXPECT_EQ(stats.sent, c.sent ? 6u : 0u);
        EXPECT_EQ(stats.dropped, c.sent ? 0u : 6u);
        EXPECT_EQ(consoleLinesWith("dropped"), c.sent ? 0 : 3);
        // What the collector got onto the socket: the client's reads plus what the kernel buffers held
        // when it hung up, megabytes and not the gigabyte on offer.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (std::size_t bytes : collector.sentBytes()) EXPECT_LT(bytes, std::size_t(64) << 20);
    }
}

TEST_F(HitSenderTest, AgainstAHostileCollectorTheQueueStaysBoundedAndTheQuitEndsInTime) {
    for (auto mode : {Collector::Mode::EndlessBody, Collector::Mode::Hang, Collector::Mode::EndlessHeaders}) {
        Collector collector(mode);
        HitSender sender;
        sender.setCollector(collector.url());
        for (int i = 0; i < 1000; ++i) {
            sender.enqueue(hit("game", "level", std::to_string(i)));
            if (i % 50 == 0) sender.poll();
        }
        EXPECT_LE(sender.stats().queued, HitSender::MAX_QUEUE);
        auto t0 = Clock::now();
        sender.flush(HitSender::FLUSH_LIMIT_MS);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        EXPECT_LT(ms, HitSender::FLUSH_LIMIT_MS + 500);
        EXPECT_FALSE(sender.busy());
        HitSender::Stats stats = sender.stats();
        EXPECT_EQ(stats.accepted, stats.sent + stats.dropped);
    }
}

// One process per test: the library is loaded at most once a process, so each case starts without it.
TEST_F(HitSenderTest, TheHttpClientIsMadeOnlyWhenTheFirstHitGoesAfterTheFirstFrame) {
    Collector collector;
    runtime::Runtime rt{runtime::Runtime::Options{}};
    HitSender sender;
    sender.setCollector(collector.url());
    sender.enqueue(hit("game", "open"));
    // No frame drawn yet: the hit waits, and nothing is loaded.
    auto until = Clock::now() + std::chrono::milliseconds(400);
    while (Clock::now() < until) sender.poll();
    EXPECT_FALSE(sender.clientLoaded());
    EXPECT_EQ(sender.stats().requests, 0u);
    rt.advance(20);  // the first frame
    ASSERT_GT(rt.framesDrawn(), 0u);
    pumpUntil(sender, [&] { return sender.stats().requests >= 1; });
    EXPECT_TRUE(sender.clientLoaded());
    EXPECT_EQ(sender.stats().sent, 1u);
    EXPECT_EQ(collector.hits().size(), 1u);
}

TEST_F(HitSenderTest, WithoutItsHttpLibraryTheSenderDropsHitsWithOneLineAndGoesOn) {
    HitSender::setClientLibrary("libdelvora-no-such-http-library.so.0");
    HitSender sender;
    sender.setCollector("http://127.0.0.1:9/collect");
    for (int i = 0; i < 3; ++i) sender.enqueue(hit("game", "level", std::to_string(i)));
    pumpUntil(
        sender, [&] { return !sender.busy(); }, 1500);
    EXPECT_FALSE(sender.busy());
    EXPECT_FALSE(sender.clientLoaded());
    EXPECT_EQ(sender.stats().dropped, 3u);
    EXPECT_EQ(consoleLinesWith("the HTTP library cannot be loaded"), 1);
    // Later hits are dropped quietly; a quit's flush does not wait for them.
    sender.enqueue(hit("game", "later"));
    EXPECT_LT(sender.poll(), 0);
    auto t0 = Clock::now();
    sender.flush(2000);
    EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_EQ(consoleLinesWith("the HTTP library cannot be loaded"), 1);
}

TEST(AnalyticsTracker, PropertyIdsAndClientIds) {
    for (const char* good : {"UA-48215730-1", "UA-1234-12"})
        EXPECT_TRUE(AnalyticsTracker::isPropertyId(good)) << good;
    for (const char* bad : {"", "UA-", "UA-48215730", "UA-48215730-", "ua-48215730-1", "UA-4821573x-1",
                            "G-ABC123", "UA-48215730-1&x=1"})
        EXPECT_FALSE(AnalyticsTracker::isPropertyId(bad)) << bad;
    EXPECT_THROW(AnalyticsTracker({}, "UA-1&t=x", AnalyticsTracker::Mode::Standalone, false),
                 std::invalid_argument);

    std::regex uuid4("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::string a = AnalyticsTracker::clientIdFor("device-a");
    EXPECT_TRUE(std::regex_match(a, uuid4)) << a;
    EXPECT_EQ(AnalyticsTracker::clientIdFor("device-a"), a);
    EXPECT_NE(AnalyticsTracker::clientIdFor("device-b"), a);
}

TEST(AnalyticsTracker, TheRuntimeLoopDrivesTheSender) {
    Collector collector;
    HitSender sender;
    sender.setCollector(collector.url());
    runtime::Runtime rt(runtime::Runtime::Options{});
    rt.addLoopTask([&] { return sender.poll(); });
    sender.enqueue(hit("game", "open"));
    // Virtual time in small steps, as a script's waits give it; real time lets the socket answer.
    auto end = Clock::now() + std::chrono::seconds(3);
    while (sender.stats().sent == 0 && Clock::now() < end) {
        rt.advance(16);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(sender.stats().sent, 1u);
}

}  // namespace
