// The analytics facade and tracker, and sharing on Twitter.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "runtime/AnalyticsTracker.h"
#include "runtime/Browser.h"
#include "services/ServicesWorld.h"
#include "zelk/analytics/GoogleAnalytics.h"
#include "zelk/analytics/abstract/ABGoogleAnalytics.h"
#include "zelk/net/Share.h"

using runtime::platform::Device;
using W = ServicesWorld;
using zelk::ABGoogleAnalytics;
using zelk::Share;

namespace {

// Two ways to drop a hit, then one that gets through. The world clears the console as it starts,
// so the counts below are exact.
TEST(Analytics, AHitBeforeTheAnalyticsPackageIsDroppedWithOneLineAndLaterHitsAreSent) {
    ServicesWorld world(Device::IOS);
    ABGoogleAnalytics::trackEvent("admob", "interstitial_receive", std::string("ios"));
    EXPECT_EQ(W::consoleLinesWith("zelk.analytics.GoogleAnalytics is not defined"), 1);
    // The whole console is counted here, so the drop may write this one line and no other.
    EXPECT_EQ(runtime::console::lines().size(), 1u);
    EXPECT_EQ(W::hits().size(), 0u);
    // The package is in but no tracker yet (the asset is not on the stage): dropped the same way.
    world.loadAnalyticsPackage();
    ABGoogleAnalytics::trackEvent("game", "open", std::string("device-1"));
    EXPECT_EQ(W::consoleLinesWith("GoogleAnalytics has no instance"), 1);
    // Only the tracker is made here. The package is already in the class space, and startAnalytics
    // would load it a second time.
    zelk::GoogleAnalytics::create({}, "UA-12345678-1");
    ABGoogleAnalytics::trackEvent("game", "open", std::string("device-1"));
    // One hit, not three: the two dropped events are not kept and sent later.
    ASSERT_EQ(W::hits().size(), 1u);
    EXPECT_EQ(W::hits()[0], W::event("game", "open", "device-1"));
}

TEST(Analytics, LabelsAreOptionalAndNumbersGoAsDecimalText) {
    ServicesWorld world(Device::IOS);
    world.startAnalytics();
    ABGoogleAnalytics::trackEvent("game", "open");
    // The number arrives as a double, yet the label must read "12", with no decimal point or
    // trailing zeros.
    ABGoogleAnalytics::trackEvent("game", "level", 12.0);
    // Zero is a real label and must go out as "0", not be taken for a missing one.
    ABGoogleAnalytics::trackEvent("upgrades", "quality", 0.0);
    // Each call to hits() dumps the sender's state again, so one copy is taken and all the checks
    // read from it.
    auto hits = W::hits();
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], W::event("game", "open"));
    // Without a label the key is absent altogether; an empty string under "label" would fail here.
    EXPECT_FALSE(hits[0].contains("label"));
    EXPECT_EQ(hits[1], W::event("game", "level", "12"));
    EXPECT_EQ(hits[2], W::event("upgrades", "quality", "0"));
}

TEST(Analytics, ASecondTrackerWarnsAndTakesOverTheHits) {
    ServicesWorld world(Device::IOS);
    world.startAnalytics();
    auto first = zelk::GoogleAnalytics::instance;
    auto second = zelk::GoogleAnalytics::create({}, "UA-87654321-2");
    // The searched text spans a line break, and consoleLinesWith looks inside one entry at a time,
    // so the whole warning has to be a single console entry.
    EXPECT_EQ(W::consoleLinesWith("------> WARNING <-------\nHave more of one instance of GoogleAnalytics"),
              1);
    EXPECT_EQ(zelk::GoogleAnalytics::instance, second);
    ABGoogleAnalytics::trackEvent("game", "open");
    auto& recent = runtime::HitSender::instance().recent();
    ASSERT_EQ(recent.size(), 1u);
    // The raw hit is searched because the JSON from hits() is compared by category, action and
    // label, which would not show which tracker sent it.
    EXPECT_NE(recent.back().find("tid=UA-87654321-2"), std::string::npos);
}

TEST(Analytics, DebugModeWritesEachHitToTheConsole) {
    for (bool debug : {false, true}) {
        ServicesWorld world(Device::IOS);
        world.startAnalytics(debug);
        EXPECT_EQ(zelk::GoogleAnalytics::instance->debugMode(), debug);
        EXPECT_EQ(zelk::GoogleAnalytics::instance->tracker->visualDebug(), debug);
        ABGoogleAnalytics::trackEvent("game", "craft", std::string("device-1"));
        EXPECT_EQ(W::consoleLinesWith("Analytics: event game / craft / device-1"), debug ? 1 : 0);
        // The instance and the class space are static, and the world's destructor does not itself
        // reset them. Without these two lines the second pass would start with the first pass's
        // tracker and package still in place.
        zelk::GoogleAnalytics::instance.reset();
        runtime::ClassSpace::main().clear();
    }
}

TEST(Analytics, AnAccountThatIsNoPropertyIdMakesNoClient) {
    ServicesWorld world(Device::IOS);
    world.loadAnalyticsPackage();
    // A hit carries its account as tid=<account>, so the & in this text would begin a further
    // parameter, cid, within the hit.
    EXPECT_THROW(zelk::GoogleAnalytics::create({}, "UA-1&cid=x"), std::invalid_argument);
    // After the throw no half-made tracker may be left behind: this event has nowhere to go, and
    // the hit count stays at zero.
    ABGoogleAnalytics::trackEvent("game", "open");
    EXPECT_EQ(W::hits().size(), 0u);
}

TEST(Share, TheTweetLink) {
    struct Case {
        const char* message;
        const char* hashtags;
        const char* link;
    } cases[] = {
        {"Hi there", "delvora", "http://twitter.com/intent/tweet?text=Hi%20there&hashtags=delvora"},
        // No hashtags: no hashtag part at all.
        {"Hi there", "", "http://twitter.com/intent/tweet?text=Hi%20there"},
        // The characters a URI component keeps, then the ones it escapes, UTF-8 byte by byte.
        {"a-Z_0.!~*'()", "", "http://twitter.com/intent/tweet?text=a-Z_0.!~*'()"},
        {"50% & more?#/=+", "", "http://twitter.com/intent/tweet?text=50%25%20%26%20more%3F%23%2F%3D%2B"},
        {"Diamant \xC3\xA9 \xE2\x9C\xA8", "",
         "http://twitter.com/intent/tweet?text=Diamant%20%C3%A9%20%E2%9C%A8"},
        // A message holding the placeholder text is encoded, never expanded again.
        {"$message $hashtags", "x",
         "http://twitter.com/intent/tweet?text=%24message%20%24hashtags&hashtags=x"},
        // Hashtags go as they are passed.
        {"x", "delvora,idle", "http://twitter.com/intent/tweet?text=x&hashtags=delvora,idle"},
    };
    // The link is built as plain text, so no world is needed. In "50% & more" the percent sign
    // becomes %25, each space %20 and the ampersand %26.
    for (const auto& c : cases) EXPECT_EQ(Share::tweetLink(c.message, c.hashtags), c.link) << c.message;
}

TEST(Share, AMessageOverTheLimitWarnsAndIsSharedWhole) {
    ServicesWorld world(Device::IOS);
    // One character over the limit of 140, the shortest message that warns.
    std::string message(141, 'a');
    Share::twitter(message, "delvora");
    EXPECT_EQ(W::consoleLinesWith("Limite de caracteres do Twitter foi ultrapassado. 141 caracteres"), 1);
    ASSERT_EQ(runtime::Browser::opened().size(), 1u);
    // The expected link is built from all 141 characters, so a message cut to the limit would not
    // match.
    EXPECT_EQ(runtime::Browser::opened()[0], Share::tweetLink(message, "delvora"));
    // At the limit, and 140 characters of two bytes each: no warning, since characters are counted.
    runtime::console::clear();
    Share::twitter(std::string(140, 'a'));
    std::string accents;
    // Each é is two bytes in UTF-8, so the text is 280 bytes but 140 characters. A count of bytes
    // would warn here.
    for (int i = 0; i < 140; ++i) accents += "\xC3\xA9";
    Share::twitter(accents);
    EXPECT_EQ(W::consoleLinesWith("Limite de caracteres"), 0);
    // The list of opened links keeps growing through the test: one from the long message and two
    // from these. Clearing the console does not touch it.
    EXPECT_EQ(runtime::Browser::opened().size(), 3u);
}

TEST(Share, TheShippedTweetsFitAndTheirLinksOpen) {
    ServicesWorld world(Device::IOS);
    pugi::xml_document app;
    ASSERT_TRUE(app.load_file((runtime::platform::applicationDirectory() + "data/app.xml").c_str()));
    auto shares = app.child("app").child("shares");
    EXPECT_STREQ(shares.child_value("hashtags"), "delvora");
    for (const char* platform : {"android", "ios"}) {
        std::string tweet = shares.child(platform).child_value("twitter");
        // Only the message is measured; the hashtags added to the link are not part of this count.
        EXPECT_LE(Share::characterCount(tweet), std::size_t(Share::TWITTER_LIMIT)) << platform;
        std::string facebook = shares.child(platform).child_value("facebook");
        // rfind with position 0 can match only at the very start, so this checks the prefix.
        EXPECT_EQ(facebook.rfind("https://www.facebook.com/sharer/sharer.php?u=", 0), 0u) << platform;
        EXPECT_TRUE(runtime::Browser::allowed(facebook)) << platform;
        // The encoded link, not just the raw text, has to pass the browser's own check for links
        // it may open.
        EXPECT_TRUE(runtime::Browser::allowed(Share::tweetLink(tweet, "delvora"))) << platform;
    }
}

}  // namespace
