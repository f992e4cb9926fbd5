// The stand-in network's video player: what it draws over the window and how it ends.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/AdNetworks.h"
#include "runtime/Chartboost.h"
#include "runtime/Console.h"
#include "runtime/Input.h"
#include "runtime/NativeLayer.h"
#include "runtime/Platform.h"
#include "runtime/RewardedVideoPlayer.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "support/Pixels.h"

using namespace runtime;

namespace {

// The game sprite fills the whole 960x600 window with 0x33CC66 and goes on the stage before the
// player opens, so a pixel of that colour or a click on the sprite shows that something got past
// the player. The video lasts 3000 ms. `finished` counts runs of the end callback, and `closed`
// keeps the flag of each close in order, so a second call of either shows up.
struct PlayerWorld {
    Runtime rt{Runtime::Options{}};
    std::shared_ptr<Sprite> game = make<Sprite>("game");
    int finished = 0;
    std::vector<bool> closed;
    std::shared_ptr<RewardedVideoPlayer> player;
    PlayerWorld() {
        console::setEcho(false);
        game->graphics().beginFill(0x33CC66);
        game->graphics().drawRect(0, 0, 960, 600);
        rt.stage().addChild(game);
        player = std::make_shared<RewardedVideoPlayer>(
            3000, [this] { ++finished; }, [this](bool f) { closed.push_back(f); });
        player->open();
    }
    std::string countdown() {
        auto scene = std::dynamic_pointer_cast<Sprite>(player->getChildByName("scene"));
        auto badge = std::dynamic_pointer_cast<Sprite>(scene->getChildByName("countdownBadge"));
        return std::dynamic_pointer_cast<TextField>(badge->getChildByName("countdown"))->text();
    }
    DisplayObjectPtr closeButton() {
        auto scene = std::dynamic_pointer_cast<Sprite>(player->getChildByName("scene"));
        return scene->getChildByName("close");
    }
    // The bounds go unchanged to the pointer input, so they are read in stage coordinates and the
    // tap still lands when the scene is scaled or moved.
    void tapCentreOf(const DisplayObjectPtr& o) {
        Rectangle b = o->getBounds(nullptr);
        rt.input().pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        rt.input().pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
    // Writes a screenshot where DELVORA_SHOTS names a folder, to look at by eye.
    void shot(const char* name) {
        if (const char* dir = std::getenv("DELVORA_SHOTS"))
            rt.snapshot()->savePng(std::string(dir) + "/" + name);
    }
};

TEST(RewardedVideoPlayer, CoversTheWindowCountsDownAndOffersCloseAtTheEnd) {
    PlayerWorld w;
    auto img = w.rt.snapshot();
    // No pixel of the game shows through, the corners included.
    for (auto [x, y] : {std::pair{1, 1}, {958, 1}, {1, 598}, {958, 598}, {480, 300}})
        EXPECT_FALSE(pixels::G(img->pixel(x, y)) == 0xCC && pixels::R(img->pixel(x, y)) == 0x33)
            << x << "," << y;
    EXPECT_EQ(w.countdown(), "3");
    EXPECT_FALSE(w.closeButton()->visible());
    w.shot("video_playing.png");
    w.rt.advance(1500);
    // The badge rounds up: 1500 ms of the 3000 are left, which shows as 2.
    EXPECT_EQ(w.countdown(), "2");
    // Taps during the video reach neither the game nor an end.
    int gameClicks = 0;
    auto sub = w.game->addEventListener(PointerEventType::CLICK, [&](Event&) { ++gameClicks; });
    w.rt.input().pointerDown(480, 300);
    w.rt.input().pointerUp(480, 300);
    EXPECT_EQ(gameClicks, 0);
    // The two waits add up to exactly 3000 ms, so the end must come at the limit itself and not a
    // frame later.
    w.rt.advance(1500);
    EXPECT_EQ(w.finished, 1);
    EXPECT_TRUE(w.player->finished());
    ASSERT_TRUE(w.closeButton()->visible());
    w.shot("video_ended.png");
    EXPECT_TRUE(w.closed.empty());
    w.tapCentreOf(w.closeButton());
    // The flag is true because the video had run out before the close; the test below gets false
    // for an early one.
    EXPECT_EQ(w.closed, std::vector<bool>{true});
    EXPECT_FALSE(NativeLayer::get()->stage());
    // The same tap that was swallowed during the video now reaches the game, so the closed player
    // no longer takes input.
    w.rt.input().pointerDown(480, 300);
    w.rt.input().pointerUp(480, 300);
    EXPECT_EQ(gameClicks, 1);
}

TEST(RewardedVideoPlayer, ClosedBeforeItsEndItNeverFinishes) {
    PlayerWorld w;
    w.rt.advance(1000);
    w.player->close();
    w.rt.advance(5000);
    EXPECT_EQ(w.finished, 0);
    EXPECT_EQ(w.closed, std::vector<bool>{false});
    // Ending or closing twice does nothing more.
    EXPECT_FALSE(w.player->finish());
    w.player->close();
    EXPECT_EQ(w.closed.size(), 1u);
}

TEST(RewardedVideoPlayer, FollowsTheStageSize) {
    PlayerWorld w;
    w.rt.stage().setSize(1920, 1080);
    auto scene = w.player->getChildByName("scene");
    // The scene keeps its shape and takes the smaller of 1920 / 960 = 2 and 1080 / 600 = 1.8. It
    // is then 1728 wide, which leaves 96 on each side, while the backdrop stretches over the full
    // stage.
    EXPECT_DOUBLE_EQ(scene->scaleX(), 1.8);
    EXPECT_DOUBLE_EQ(scene->x(), (1920 - 960 * 1.8) / 2);
    Rectangle backdrop = w.player->getChildByName("backdrop")->getBounds(nullptr);
    EXPECT_DOUBLE_EQ(backdrop.width, 1920);
    EXPECT_DOUBLE_EQ(backdrop.height, 1080);
}

}  // namespace
