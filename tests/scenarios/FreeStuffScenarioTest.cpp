// The free-stuff panel through the program itself, on the real services: the stand-in video network, the
// native dialogs, the rating service and the link opener, driven by the script commands a player's
// actions stand for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/RunGame.h"

using nlohmann::json;

namespace {

// A new game with the welcome alert closed and the free-stuff panel slid in.
constexpr const char* OPEN_PANEL =
    "wait 1000\n"
    "tap priority:buttonOK\n"
    "wait 400\n"
    "tap screens:buttonDiamonds\n"
    "wait 500\n";

// The expected dialogs are compared as whole objects, so a changed id, title or button fails a
// test just as a changed message does.
const json kVideoDialog = {
    {"id", 0}, {"title", "Congratulations!"}, {"message", "This is your reward."}, {"button", "OK"}};
const json kShareDialog = {{"id", 0},
                           {"title", "Congratulations!"},
                           {"message", "Thanks for sharing Delvora, this is your reward."},
                           {"button", "OK"}};
// Speaks of no reward, unlike the other two, and the rating case below expects the diamonds to
// stay at 5.
const json kRateDialog = {
    {"id", 0}, {"title", "Delvora"}, {"message", "Thanks for rating Delvora!"}, {"button", "OK"}};

// Runs the script; every line "dump" in it writes one more dump, and the dumps come back in order.
std::vector<json> play(const std::string& tag, const std::string& script, const std::string& flags = "") {
    rungame::DataDir docs(tag);
    // The script is copied line by line, giving each "dump" a file of its own: the first becomes
    // "dump <folder>/0.json", the second 1.json. Only a line that is exactly "dump" is changed.
    std::string numbered;
    int dumps = 0;
    std::size_t start = 0;
    while (start < script.size()) {
        std::size_t end = script.find('\n', start);
        // For a last line without a newline, end is npos and the length is huge; substr cuts it to
        // what is left, so that line is still taken.
        std::string line = script.substr(start, end - start);
        if (line == "dump") line += " " + (docs.path / (std::to_string(dumps++) + ".json")).string();
        numbered += line + "\n";
        // A script that ends in a newline leaves start at its size, which ends the loop without
        // adding an empty line.
        start = end == std::string::npos ? script.size() : end + 1;
    }
    auto r = rungame::runScript(docs.path, numbered, flags);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<json> out;
    for (int i = 0; i < dumps; ++i) {
        std::ifstream in(docs.path / (std::to_string(i) + ".json"));
        // Parsing without exceptions turns a missing or broken file into a discarded value, so the
        // expectation below names the dump that failed.
        out.push_back(json::parse(in, nullptr, false));
        EXPECT_FALSE(out.back().is_discarded()) << "dump " << i;
    }
    return out;
}

// The path is one flat key, slashes included, such as "buttonReward/txtWarning". An object that is
// not in the dump comes back as null, while the group itself must be there.
json object(const json& dump, const std::string& group, const std::string& path) {
    const json& objects = dump["screens"][group]["objects"];
    return objects.contains(path) ? objects[path] : json(nullptr);
}
// If the button is missing, the conversion of null to bool throws and fails the test, so an absent
// button cannot pass for a disabled one.
bool watchEnabled(const json& dump) {
    return object(dump, "popups", "buttonReward")["enabled"].get<bool>();
}
std::string warning(const json& dump) {
    return object(dump, "popups", "buttonReward/txtWarning")["text"];
}
double diamonds(const json& dump) {
    return dump["game"]["diamonds"];
}

TEST(FreeStuffScenario, WatchFollowsTheVideoNetworkAndTheGameButtonSparkles) {
    // The network is emptied before the panel opens, so the first dump shows the panel without a
    // video. The later dumps come 100 ms and 1000 ms after the video is ready, then 100 ms after
    // it is gone again.
    auto d = play("free_watch", std::string("video none\n") + OPEN_PANEL +
                                    "dump\n"
                                    "video ready\nwait 100\n"
                                    "dump\n"
                                    "wait 900\n"
                                    "dump\n"
                                    "video none\nwait 100\n"
                                    "dump\n");
    ASSERT_EQ(d.size(), 4u);
    EXPECT_FALSE(watchEnabled(d[0]));
    EXPECT_EQ(warning(d[0]), "Looking for new videos...");
    // The other three offers do not depend on the video network and stay enabled without a video.
    EXPECT_EQ(object(d[0], "popups", "buttonFacebook")["enabled"], true);
    EXPECT_EQ(object(d[0], "popups", "buttonTwitter")["enabled"], true);
    EXPECT_EQ(object(d[0], "popups", "buttonRateApp")["enabled"], true);

    EXPECT_TRUE(watchEnabled(d[1]));
    EXPECT_EQ(warning(d[1]), "A new video is ready!");
    EXPECT_EQ(object(d[1], "popups", "txtBannerDiamonds")["text"], "3");
    // The game screen's once-a-second check has seen the video too.
    auto sparkle = object(d[2], "screens", "buttonDiamonds/iconAnimation");
    // 100 and 900 ms make a full second since the video became ready, enough for a check that runs
    // once a second to have come round.
    EXPECT_EQ(sparkle["visible"], true);
    EXPECT_EQ(sparkle["playing"], true);

    EXPECT_FALSE(watchEnabled(d[3]));
    EXPECT_EQ(warning(d[3]), "Looking for new videos...");
}

// How the player leaves the video, and what it pays 600 ms after that.
struct VideoCase {
    // Becomes part of the data folder's tag and of the gtest name, so it may hold only letters,
    // digits and underscores.
    const char* name;
    // Script lines pasted straight before "wait 599", so each must end with a newline.
    const char* leave;
    // The total, not the gain: a new game has 5 diamonds, and a watched video adds 3 to make 8.
    double diamondsAfter;
    bool rewardDialog;
};

// gtest finds this by the argument's namespace, so it must stay in the same one as VideoCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeStuffVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(FreeStuffVideo, AVideoPaysThroughTheGameScreenOnlyWhenWatchedToItsEnd) {
    const VideoCase& c = GetParam();
    // Dumps while the video plays, 599 ms after it was left, 1 ms later at exactly 600, and once
    // more at the end. The dialog is closed only in the case that expects one.
    auto d =
        play(std::string("free_video_") + c.name, std::string("video ready\n") + OPEN_PANEL +
                                                      "tap popups:buttonReward\n"
                                                      "wait 1000\n"
                                                      "dump\n" +
                                                      c.leave +
                                                      "wait 599\n"
                                                      "dump\n"
                                                      "wait 1\n"
                                                      "dump\n" +
                                                      (c.rewardDialog ? "dialog close\n" : "") + "dump\n");
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["platform"]["video"]["showing"], true);
    EXPECT_EQ(d[1]["platform"]["video"]["showing"], false);
    // One millisecond before the reward is due nothing has been paid and no dialog is open; the
    // next dump must show both together.
    EXPECT_EQ(diamonds(d[1]), 5);
    EXPECT_EQ(d[1]["platform"]["dialogs"], json::array());

    EXPECT_EQ(diamonds(d[2]), c.diamondsAfter);
    // The cast to int matters: to_string of the double 8 would give "8.000000" instead of the "8"
    // on the screen.
    EXPECT_EQ(object(d[2], "screens", "txtDiamonds")["text"],
              std::to_string(int(c.diamondsAfter)) + " Diamonds");
    EXPECT_EQ(d[2]["platform"]["dialogs"], c.rewardDialog ? json::array({kVideoDialog}) : json::array());
    // While the dialog shows the game is in the background; its closing brings it back.
    EXPECT_EQ(d[2]["game"]["isActived"], !c.rewardDialog);
    EXPECT_EQ(d[3]["platform"]["dialogs"], json::array());
    EXPECT_EQ(d[3]["game"]["isActived"], true);
}

// Both cases close the video, and only "video end" before it separates the paid one from the
// unpaid one.
INSTANTIATE_TEST_SUITE_P(Leaving, FreeStuffVideo,
                         ::testing::Values(VideoCase{"watched", "video end\nvideo close\n", 8, true},
                                           VideoCase{"closedEarly", "video close\n", 5, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// An offer, what the player does after the tap, the link it opens and what it pays 1.5 s later.
struct OfferCase {
    const char* name;
    const char* button;
    // Empty for the shares, which open their link on the tap itself. Rating first asks in a
    // dialog, so its link needs the answer "rate yes".
    const char* answer;
    // Only the start of the link, since the test compares it as a prefix and leaves the rest open.
    const char* link;
    double diamondsAfter;
    json dialog;
    // The key in the dump's game object that records the offer as taken; the test also uses it to
    // tell a share from the rating.
    const char* flag;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeStuffOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(FreeStuffOffer, OpensItsLinkAndRewardsOneAndAHalfSecondsLater) {
    const OfferCase& c = GetParam();
    // The wait is split into 1499 ms and 1 ms to pin the reward to 1500: the second dump must
    // still show 5 diamonds and no dialog, the third the new total and the dialog.
    auto d = play(std::string("free_offer_") + c.name, std::string(OPEN_PANEL) + "tap popups:" + c.button +
                                                           "\n"
                                                           "dump\n" +
                                                           c.answer +
                                                           "wait 1499\n"
                                                           "dump\n"
                                                           "wait 1\n"
                                                           "dump\n"
                                                           "dialog close\n"
                                                           "wait 100\n"
                                                           "dump\n");
    ASSERT_EQ(d.size(), 4u);
    ASSERT_EQ(d[1]["platform"]["links"].size(), 1u);
    // rfind from position 0 can match only at the very start, so this asks whether the opened link
    // begins with the expected text.
    EXPECT_EQ(d[1]["platform"]["links"][0].get<std::string>().rfind(c.link, 0), 0u)
        << d[1]["platform"]["links"][0];
    EXPECT_EQ(d[1]["platform"]["dialogs"], json::array());
    EXPECT_EQ(diamonds(d[1]), 5);
    EXPECT_EQ(d[2]["platform"]["dialogs"], json::array({c.dialog}));
    EXPECT_EQ(diamonds(d[2]), c.diamondsAfter);
    EXPECT_EQ(d[3]["game"][c.flag], true);
    EXPECT_EQ(d[3]["platform"]["dialogs"], json::array());
    EXPECT_EQ(d[3]["game"]["isActived"], true);
    // A share is taken once; rating stays on offer.
    bool share = std::string(c.flag) != "rateApplication";
    // The button must be disabled after a share and still enabled after a rating.
    EXPECT_EQ(object(d[3], "popups", c.button)["enabled"], !share);
}

// A share pays 2, so 5 becomes 7. The rating thanks the player but pays nothing, so 5 is both its
// start and its end.
INSTANTIATE_TEST_SUITE_P(
    Offers, FreeStuffOffer,
    ::testing::Values(
        OfferCase{
            "facebook", "buttonFacebook", "",
            "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fapps.apple.com%2Fapp%2Fid1498273650",
            7, kShareDialog, "shareFacebook"},
        OfferCase{"twitter", "buttonTwitter", "",
                  "http://twitter.com/intent/tweet?text=Come%20and%20play%20Delvora", 7, kShareDialog,
                  "shareTwitter"},
        OfferCase{"rate", "buttonRateApp", "rate yes\n",
                  "https://apps.apple.com/app/id1498273650?action=write-review", 5, kRateDialog,
                  "rateApplication"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FreeStuffScenario, RateShowsTheRatingDialogAndLaterGivesNothing) {
    // After "later" the run waits 3000 ms, twice the delay of a reward after "rate yes", so a
    // reward wrongly on its way would have arrived by the second dump.
    auto d = play("free_rate_later", std::string(OPEN_PANEL) +
                                         "tap popups:buttonRateApp\n"
                                         "dump\n"
                                         "rate later\n"
                                         "wait 3000\n"
                                         "dump\n");
    ASSERT_EQ(d.size(), 2u);
    // Stops the test unless exactly one dialog is open, because the next check reads element 0.
    ASSERT_EQ(d[0]["platform"]["dialogs"].size(), 1u);
    EXPECT_EQ(d[0]["platform"]["dialogs"][0]["buttons"], json::array({"Rate now", "Later"}));
    EXPECT_EQ(d[0]["platform"]["rating"]["applicationId"], "1498273650");
    EXPECT_EQ(d[1]["platform"]["dialogs"], json::array());
    EXPECT_EQ(d[1]["platform"]["links"], json::array());
    EXPECT_EQ(d[1]["game"]["rateApplication"], false);
    // Answering the dialog must bring the game back from the background even though nothing was
    // rated or paid.
    EXPECT_EQ(d[1]["game"]["isActived"], true);
    EXPECT_EQ(diamonds(d[1]), 5);
}

}  // namespace
