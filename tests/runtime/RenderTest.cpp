#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "runtime/Bitmap.h"
#include "runtime/DemoScene.h"
#include "runtime/Draw.h"
#include "runtime/Runtime.h"
#include "support/Pixels.h"

using namespace runtime;

namespace {
using pixels::B;
using pixels::G;
using pixels::R;

void expectColor(Image& img, int x, int y, int r, int g, int b, int tolerance = 8) {
    std::uint32_t p = img.pixel(x, y);
    EXPECT_NEAR(R(p), r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(G(p), g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(B(p), b, tolerance) << "at " << x << "," << y;
}
}  // namespace

TEST(Render, DemoSceneHeadlessHasItsKnownColours) {
    Runtime rt{Runtime::Options{}};
    buildDemoScene(rt.stage());
    auto img = rt.snapshot();
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width(), 960);
    ASSERT_EQ(img->height(), 600);
    expectColor(*img, 5, 5, 0x10, 0x20, 0x40);    // background
    expectColor(*img, 60, 60, 255, 0, 0);         // red, uncovered
    expectColor(*img, 200, 90, 128, 0, 127, 10);  // half blue over red
    expectColor(*img, 480, 300, 0, 255, 0);       // green centre
    // Rotated 45 degrees: a corner of the unrotated square is outside, a point on the diagonal inside.
    expectColor(*img, 480 - 45, 300 - 45, 0x10, 0x20, 0x40);
    expectColor(*img, 480, 300 - 65, 0, 255, 0);
    // SVG art drawn 3x: the diamond's middle is yellow at (700 + 96, 100 + 96).
    expectColor(*img, 796, 196, 255, 204, 0);
    expectColor(*img, 702, 102, 0x10, 0x20, 0x40);  // canvas corner stays transparent
}

TEST(Render, SnapshotWritesAPngThatReadsBack) {
    Runtime rt{Runtime::Options{}};
    buildDemoScene(rt.stage());
    auto path =
        std::filesystem::temp_directory_path() / ("delvora_render_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(rt.snapshot()->savePng(path.string()));
    auto back = Image::loadFile(path.string());
    std::filesystem::remove(path);
    ASSERT_TRUE(back);
    expectColor(*back, 60, 60, 255, 0, 0);
    expectColor(*back, 480, 300, 0, 255, 0);
}

TEST(Render, SvgIsRasterisedAtTheShownSize) {
    Runtime rt{Runtime::Options{}};
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="0" y="0" width="5" height="10" fill="#ff0000"/></svg>)";
    auto art = Image::fromSvg(svg);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->width(), 10);
    auto bmp = make<Bitmap>("b", art);
    bmp->setScale(20);
    rt.stage().addChild(bmp);
    auto img = rt.snapshot();
    // A 10-pixel raster blown up 20x would blur the edge over ~20 pixels; a fresh raster keeps it sharp.
    expectColor(*img, 97, 100, 255, 0, 0);
    expectColor(*img, 103, 100, 0, 0, 0);
    EXPECT_GE(art->surfaceFor(200, 200) ? 1 : 0, 1);
}

TEST(Render, AlphaMultipliesDownTheTree) {
    Runtime rt{Runtime::Options{}};
    auto outer = make<Sprite>("outer");
    outer->setAlpha(0.5);
    auto inner = make<Sprite>("inner");
    inner->graphics().beginFill(0xFFFFFF);
    inner->graphics().drawRect(0, 0, 50, 50);
    inner->setAlpha(0.5);
    outer->addChild(inner);
    rt.stage().addChild(outer);
    auto img = rt.snapshot();
    expectColor(*img, 25, 25, 64, 64, 64, 6);
}

TEST(Render, DrawAnyObjectIntoAnRgbaBuffer) {
    auto s = make<Sprite>("s");
    s->graphics().beginFill(0x3366CC);
    s->graphics().drawRect(0, 0, 4, 4);
    s->setPosition(500, 500);  // its own position is not applied when drawn alone
    auto img = drawToImage(*s, 8, 8);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->pixel(1, 1), 0x3366CCFFu);
    EXPECT_EQ(img->pixel(6, 6) & 0xFF, 0u);  // untouched pixels stay transparent
}

TEST(Render, ImageLoadErrorsAreReported) {
    std::string error;
    EXPECT_EQ(Image::loadFile("/nonexistent/file.png", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/file.png"), std::string::npos);
    EXPECT_EQ(Image::fromSvg("this is not svg", &error), nullptr);
    EXPECT_FALSE(error.empty());
}
