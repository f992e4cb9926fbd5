// The services through the program itself: the heartbeat, the driver's commands and the dump's
// "platform" key, and analytics hits that reach a collector the test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Collector.h"
#include "support/RunGame.h"

using nlohmann::json;

namespace {

// Runs a script with standard error kept: the driver reports script errors there.
rungame::Result runWithErrors(const std::filesystem::path& dataDir, const std::string& script,
                              const std::string& flags) {
    std::filesystem::path file = dataDir.parent_path() / (dataDir.filename().string() + ".script");
    std::ofstream(file) << script;
    std::string cmd = std::string(DELVORA_BINARY) + " --headless --data-dir " + dataDir.string() + " " +
                      flags + " --script " + file.string() + " 2>&1";
    rungame::Result r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int status = ::pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::remove(file);
    return r;
}

int countHits(const json& recent, const json& event) {
    int n = 0;
    for (auto& h : recent) n += h == event;
    return n;
}

TEST(ServicesScenario, ExactlyTwoHeartbeatsIn120Seconds) {
    for (const char* device : {"android", "ios"}) {
        rungame::DataDir docs(std::string("heartbeat_") + device);
        auto r = rungame::runScript(docs.path, "wait 119999\ndump\nwait 1\ndump\n",
                                    std::string("--device ") + device);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        // Two dumps, one after the other.
        std::size_t split = r.out.find("\n}\n{");
        ASSERT_NE(split, std::string::npos);
        json before = json::parse(r.out.substr(0, split + 2));
        json after = json::parse(r.out.substr(split + 3));
        std::string category = std::string(device) == "android" ? "android" : "ios";
        json beat = {{"category", category}, {"action", "v1.90"}, {"label", "check"}};
        EXPECT_EQ(countHits(before["platform"]["analytics"]["recent"], beat), 1) << device;
        EXPECT_EQ(countHits(after["platform"]["analytics"]["recent"], beat), 2) << device;
    }
}

TEST(ServicesScenario, VideoCommandsDriveTheNetworkAndTheDumpShowsIt) {
    rungame::DataDir docs("video_cmds");
    auto r = rungame::runScript(docs.path, "wait 1000\nvideo none\nwait 30000\ndump\nvideo ready\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::size_t split = r.out.find("\n}\n{");
    ASSERT_NE(split, std::string::npos);
    json none = json::parse(r.out.substr(0, split + 2));
    json ready = json::parse(r.out.substr(split + 3));
    EXPECT_EQ(none["platform"]["video"]["ready"], false);
    EXPECT_EQ(ready["platform"]["video"]["ready"], true);
    EXPECT_EQ(ready["platform"]["video"]["showing"], false);
    EXPECT_EQ(ready["platform"]["dialogs"], json::array());
    EXPECT_EQ(ready["platform"]["links"], json::array());
}

TEST(ServicesScenario, CommandsWithNothingToActOnAreScriptErrors) {
    struct Case {
        const char* script;
        const char* flags;
        const char* message;
    } cases[] = {
        {"video end\n", "", "no video is playing"},
        {"video close\n", "", "no video is showing"},
        {"video later\n", "", "is not ready, none, end or close"},
        {"dialog close\n", "", "no dialog is showing"},
        {"rate yes\n", "", "no rating dialog is showing"},
        {"video ready\n", "--ads chartboost=absent", "the Chartboost client is not on this device"},
    };
    for (const auto& c : cases) {
        rungame::DataDir docs("svc_errors");
        auto r = runWithErrors(docs.path, std::string("wait 500\n") + c.script + "dump\n", c.flags);
        EXPECT_EQ(r.exitCode, 2) << c.script;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.script << r.out;
    }
}

TEST(ServicesScenario, HitsOfARunReachTheCollectorAndThosePendingAtQuitToo) {
    Collector collector;
    rungame::DataDir docs("svc_collector");
    // The last hit (the heartbeat at 60 s) is sent by the quit flush: the script ends right after it.
    auto r = rungame::runScript(docs.path, "wait 60000\n",
                                "--device-id dev-42 --analytics-url " + collector.url());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto hits = collector.hits();
    auto has = [&](const std::string& fields) {
        for (auto& h : hits)
            if (h.find(fields) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("&t=event&ec=game&ea=open&el=dev-42")) << hits.size();
    EXPECT_TRUE(has("&t=event&ec=admob&ea=interstitial_receive&el=ios"));
    EXPECT_TRUE(has("&t=event&ec=chartboost_ios&ea=cacheRewardedVideo&el=Default"));
    EXPECT_TRUE(has("&t=event&ec=ios&ea=v1.90&el=check"));
    for (auto& h : hits) EXPECT_EQ(h.rfind("v=1&tid=UA-48215730-1&cid=", 0), 0u) << h;
}

}  // namespace
