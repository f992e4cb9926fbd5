// The game's own scenes drawn two ways, frame after frame: redrawn only where they changed, and whole.
// Taps (the hit burst, the cracked rock, the bar, the numbers), the panels sliding in and out, the log
// fading, the ready video's sparkle, and screens and bursts removed must give the same pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "GameWorld.h"
#include "PanelFixture.h"
#include "runtime/MovieClip.h"
#include "screens/game/ScreenGame.h"
#include "screens/utils/ScreenType.h"
#include "support/TwoWayRender.h"

namespace {
struct Size {
    int width, height;
    runtime::platform::Device device;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.width << "x" << s.height
        << (s.device == runtime::platform::Device::Desktop ? " desktop" : " phone");
}

class RedrawGame : public ::testing::TestWithParam<Size> {
  protected:
    // Plays `ms` of frames at 60 a second, comparing every one.
    void play(GameWorld& world, TwoWayRender& two, double ms, const std::string& what) {
        for (double t = 0; t < ms; t += 1000.0 / 60) {
            world.rt->advance(1000.0 / 60);
            std::string diff = two.frame(world.rt->stage());
            ASSERT_EQ(diff, "") << what << " at " << t << " ms";
        }
    }
};
}  // namespace

TEST_P(RedrawGame, ScenesRedrawnInPartsMatchWholeFrames) {
    const Size size = GetParam();
    GameWorld world([] {}, size.width, size.height, size.device);
    TwoWayRender two(size.width, size.height);
    auto game = world.game();
    ASSERT_TRUE(game);
    // The first-run alert over the game: its button closes it.
    ASSERT_NO_FATAL_FAILURE(play(world, two, 300, "the welcome alert"));
    if (auto alert = zelk::ScreenBase::getScreen("priority")) alert->hide();
    ASSERT_NO_FATAL_FAILURE(play(world, two, 700, "the alert going"));

    for (int i = 0; i < 6; ++i) {
        world.tapRock();
        ASSERT_NO_FATAL_FAILURE(play(world, two, 120, "tap " + std::to_string(i)));
    }
    ASSERT_NO_FATAL_FAILURE(play(world, two, 900, "after the taps"));

    HeadlessServices::setVideoReady(true);
    ASSERT_NO_FATAL_FAILURE(play(world, two, 700, "the ready video's sparkle"));
    auto sparkle = game->getChild<runtime::DisplayObjectContainer>("buttonDiamonds")
                       ->getChild<runtime::MovieClip>("iconAnimation");
    ASSERT_TRUE(sparkle && sparkle->isPlaying());

    auto upgrade = game->getChild<runtime::DisplayObject>("buttonUpgrade");
    ASSERT_TRUE(upgrade);
    world.tapAt(*upgrade);
    ASSERT_NO_FATAL_FAILURE(play(world, two, 700, "the upgrade panel sliding in"));
    ASSERT_EQ(world.current("popups"), std::string(screens::utils::ScreenType::UPGRADE) + " shown");
    if (auto panel = zelk::ScreenBase::getScreen("popups")) panel->hide();
    ASSERT_NO_FATAL_FAILURE(play(world, two, 700, "the upgrade panel going"));

    auto diamonds = game->getChild<runtime::DisplayObject>("buttonDiamonds");
    ASSERT_TRUE(diamonds);
    world.tapAt(*diamonds);
    ASSERT_NO_FATAL_FAILURE(play(world, two, 600, "the free-stuff panel over the sparkle"));
    if (auto panel = zelk::ScreenBase::getScreen("popups")) panel->hide();
    ASSERT_NO_FATAL_FAILURE(play(world, two, 600, "the free-stuff panel going"));

    HeadlessServices::setVideoReady(false);
    // Ten quiet seconds and the log empties itself.
    world.rt->advance(9500);
    ASSERT_NO_FATAL_FAILURE(play(world, two, 1500, "the log emptying"));

    // Most frames were drawn in parts, and those parts were a small share of the picture.
    EXPECT_GT(two.partialFrames(), two.frames() / 2);
    EXPECT_LT(two.partialShare(), 0.3);
    std::printf("%d frames, %d in parts covering %.1f %% of the picture on average\n", two.frames(),
                two.partialFrames(), 100 * two.partialShare());
}

INSTANTIATE_TEST_SUITE_P(Sizes, RedrawGame,
                         ::testing::Values(Size{960, 600, runtime::platform::Device::Desktop},
                                           Size{1920, 1080, runtime::platform::Device::Android}),
                         [](const auto& testCase) {
                             return std::to_string(testCase.param.width) + "x" +
                                    std::to_string(testCase.param.height);
                         });
