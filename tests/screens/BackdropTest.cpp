// The cave beyond the design area: on a screen of another shape its tiles fill the margins the fitting
// leaves, the design area's fitting stays as it was, and a tap in a margin reaches nothing.
#include <gtest/gtest.h>

#include <string>

#include "GameWorld.h"
#include "runtime/Stage.h"
#include "screens/main/Backdrop.h"

using rules::GameData;
using runtime::platform::Device;

namespace {

std::shared_ptr<screens::main::Backdrop> backdropOf(GameWorld& w) {
    return w.loader ? w.loader->getChild<screens::main::Backdrop>("backdrop") : nullptr;
}

// Whether every part of the visible area outside the design area is covered by a shown tile, sampled on a
// grid of points, in design units.
bool marginsCovered(screens::main::Backdrop& backdrop, const runtime::Rectangle& seen) {
    for (double y = seen.y + 1; y < seen.y + seen.height; y += 7)
        for (double x = seen.x + 1; x < seen.x + seen.width; x += 7) {
            if (x >= 0 && x < 960 && y >= 0 && y < 600) continue;
            bool covered = false;
            for (auto& tile : backdrop.children())
                if (tile->visible() && tile->bounds().contains(x, y)) covered = true;
            if (!covered) return false;
        }
    return true;
}

int shownTiles(screens::main::Backdrop& backdrop) {
    int n = 0;
    for (auto& tile : backdrop.children()) n += tile->visible();
    return n;
}

}  // namespace

TEST(Backdrop, FillsTheMarginsOfEveryShapeAndLeavesTheDesignAreaAsItWas) {
    struct Case {
        int width, height;
        Device device;
        double x, y, scale;  // the design area's fitting, as it has always been
    };
    for (Case c :
         {Case{960, 600, Device::Desktop, 0, 0, 1}, Case{1920, 1080, Device::Android, 96, 0, 1.8},
          Case{2048, 1536, Device::Android, 0, 128, 2048.0 / 960},
          Case{2400, 1080, Device::Android, 336, 0, 1.8}, Case{1200, 1600, Device::Android, 0, 425, 1.25}}) {
        std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
        GameWorld w([] {}, c.width, c.height, c.device);
        auto content = w.loader->mainContent;
        EXPECT_NEAR(content->x(), c.x, 1e-9) << what;
        EXPECT_NEAR(content->y(), c.y, 1e-9) << what;
        EXPECT_NEAR(content->scaleX(), c.scale, 1e-9) << what;
        auto backdrop = backdropOf(w);
        ASSERT_TRUE(backdrop) << what;
        // Beneath the screens, with their fitting.
        EXPECT_EQ(w.loader->getChildIndex(backdrop.get()), 0) << what;
        EXPECT_DOUBLE_EQ(backdrop->x(), content->x()) << what;
        EXPECT_DOUBLE_EQ(backdrop->scaleX(), content->scaleX()) << what;
        runtime::Rectangle seen{-c.x / c.scale, -c.y / c.scale, c.width / c.scale, c.height / c.scale};
        EXPECT_TRUE(marginsCovered(*backdrop, seen)) << what;
        if (c.width * 600 == c.height * 960)
            EXPECT_EQ(shownTiles(*backdrop), 0) << what << ": no margin, nothing to draw";
        else
            EXPECT_GT(shownTiles(*backdrop), 0) << what;
        // A tap in the margin reaches neither the rock nor anything else.
        if (c.x > 0 || c.y > 0) {
            if (auto alert = zelk::ScreenBase::getScreen("priority")) alert->hide();
            w.rt->advance(500);
            w.rt->input().pointerDown(c.x / 2, c.y / 2);
            w.rt->input().pointerUp(c.x / 2, c.y / 2);
            EXPECT_EQ(GameData::taps, 0) << what;
            EXPECT_EQ(w.rt->input().targetAt(c.x / 2, c.y / 2), &w.rt->stage()) << what;
        }
    }
}

TEST(Backdrop, AWindowOfAnotherShapeShowsTheCaveBesideTheStage) {
    GameWorld w;  // a 960 x 600 stage: no margins
    auto backdrop = backdropOf(w);
    ASSERT_TRUE(backdrop);
    EXPECT_EQ(shownTiles(*backdrop), 0);
    // The window backend says a wide window shows 300 points beside the stage on each side.
    w.rt->stage().setVisibleArea({-300, 0, 1560, 600});
    EXPECT_GT(shownTiles(*backdrop), 0);
    EXPECT_TRUE(marginsCovered(*backdrop, {-300, 0, 1560, 600}));
    w.rt->stage().setVisibleArea({0, 0, 960, 600});
    EXPECT_EQ(shownTiles(*backdrop), 0);
}
