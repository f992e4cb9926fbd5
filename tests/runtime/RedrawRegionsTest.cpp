// Drawing only what changed must give the very pixels of drawing everything: scenes of every kind of
// object and change, drawn both ways frame after frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/Bitmap.h"
#include "runtime/RedrawRegions.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "support/TwoWayRender.h"

using namespace runtime;

// Rectangles are x, y, width, height. The first two span 10 to 20 and 15 to 25 on both axes, so
// their union starts at 10 and is 15 wide and high.
TEST(RedrawRegions, JoinsWhatTouchesAndKeepsApartWhatDoesNot) {
    RedrawRegions r;
    r.setBounds({0, 0, 100, 100});
    r.add({10, 10, 10, 10});
    r.add({15, 15, 10, 10});  // overlaps: one rectangle
    ASSERT_EQ(r.rects().size(), 1u);
    EXPECT_EQ(r.rects()[0], (PixelRect{10, 10, 15, 15}));
    r.add({70, 70, 10, 10});  // far away: a second one
    EXPECT_EQ(r.rects().size(), 2u);
    // Clipping leaves 85 to 100. That is 5 pixels away from the second rectangle, which ends at
    // 80, yet the two are joined into 70 to 100: near is enough, they need not touch.
    r.add({85, 85, 50, 50});  // clipped to the bounds, and near the second
    EXPECT_EQ(r.rects().size(), 2u);
    EXPECT_EQ(r.rects()[1], (PixelRect{70, 70, 30, 30}));
    r.add({-5, -5, 0, 10});  // empty
    EXPECT_EQ(r.rects().size(), 2u);
    EXPECT_TRUE(r.covers({72, 72, 5, 5}));
    // Spans 60 to 80, so it overlaps the second rectangle without lying inside it. Being covered
    // means wholly covered.
    EXPECT_FALSE(r.covers({60, 60, 20, 20}));
}

TEST(RedrawRegions, ManySmallChangesBecomeAFewDisjointRectangles) {
    RedrawRegions r;
    // The remainders scatter the squares over an area of about 900 x 560: square 10 lands at 970 %
    // 900 = 70 and 610 % 560 = 50.
    for (int i = 0; i < 40; ++i) r.add({(i * 97) % 900, (i * 61) % 560, 6, 6});
    ASSERT_LE(r.rects().size(), RedrawRegions::kMaxRects);
    for (std::size_t i = 0; i < r.rects().size(); ++i)
        for (std::size_t j = i + 1; j < r.rects().size(); ++j)
            EXPECT_FALSE(r.rects()[i].intersects(r.rects()[j]));
    // Joining may enlarge the area but must not lose any of it, or a changed square would keep its
    // old pixels on screen.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(r.covers({(i * 97) % 900, (i * 61) % 560, 6, 6})) << i;
}

namespace {
// Soft edges and a partly clear gradient: drawn a second time over its own old pixels, this art
// would come out a different colour, so a background that was not restored shows up.
const char* kArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#f80"/><stop offset="1" stop-color="#08f" stop-opacity="0.4"/></linearGradient></defs>
  <ellipse cx="20" cy="15" rx="19" ry="14" fill="url(#g)"/></svg>)svg";

// Colours change from pixel to pixel, so art landing one pixel off shows as a difference. The
// alpha wraps at 256: where x + y is 42 it is 252, at 43 it is 258 - 256 = 2, which puts nearly
// solid pixels beside nearly clear ones.
ImagePtr checker(int w, int h, bool translucent) {
    auto img = Image::create(w, h);
    auto* s = img->surface();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = Uint8(x * 9);
            p[1] = Uint8(y * 7);
            p[2] = Uint8((x ^ y) * 5);
            p[3] = translucent ? Uint8((x + y) * 6) : 255;
        }
    // Has to follow the writes above, which go straight to the surface's memory and not through a
    // method of the image.
    img->markChanged();
    return img;
}

// Mostly clear: a small block of colour, its edge half covered, in wide transparent margins. Only the
// block changes pixels, and smoothing spreads it a little beyond its own edge.
ImagePtr speck() {
    // Only 20 of the 1,200 pixels are written: columns 17 to 21 of rows 12 to 15.
    auto img = Image::create(40, 30);
    auto* s = img->surface();
    for (int y = 12; y < 16; ++y)
        for (int x = 17; x < 22; ++x) {
            auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 250;
            p[1] = Uint8(40 * (x - 16));
            p[2] = 30;
            p[3] = x == 21 ? 128 : 255;
        }
    img->markChanged();
    return img;
}

// A stage with a backdrop and one of every kind of thing the runtime draws, on which steps change
// one thing at a time.
struct Scene {
    // The steps reach these objects through the members. Being shared pointers, they also keep an
    // object alive while it is off the stage, so a later step can add it again.
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(320, 200);
    std::shared_ptr<Sprite> backdrop = make<Sprite>("backdrop");
    std::shared_ptr<Bitmap> vector = make<Bitmap>("vector", Image::fromSvg(kArt));
    std::shared_ptr<Bitmap> opaque = make<Bitmap>("opaque", checker(24, 24, false));
    std::shared_ptr<Bitmap> glass = make<Bitmap>("glass", checker(30, 20, true));
    std::shared_ptr<Sprite> shapes = make<Sprite>("shapes");
    std::shared_ptr<TextField> text = make<TextField>("text");
    std::shared_ptr<Sprite> group = make<Sprite>("group");
    std::shared_ptr<Bitmap> inGroup = make<Bitmap>("inGroup", Image::fromSvg(kArt));
    std::shared_ptr<Sprite> veil = make<Sprite>("veil");
    // The leading :: is needed: inside the struct the plain name means this member, not the
    // function that makes the image.
    std::shared_ptr<Bitmap> speck = make<Bitmap>("speck", ::speck());

    // The order of adding is the order of painting, and objects overlap from the start: the glass
    // lies over part of the opaque art, and the veil, 100 wide at scale 1.7, spans x 60 to 230 and
    // y 40 to 100, across the text. Redrawing one of them therefore means redrawing its neighbours
    // in the right order.
    Scene() {
        backdrop->graphics().beginFill(0x204060);
        backdrop->graphics().drawRect(0, 0, 320, 200);
        backdrop->graphics().beginFill(0xFFFFFF, 0.3);
        backdrop->graphics().drawRect(10, 10, 300, 60);
        stage->addChild(backdrop);
        vector->setPosition(20, 90);
        stage->addChild(vector);
        opaque->setPosition(90, 95);
        stage->addChild(opaque);
        glass->setPosition(100, 100);
        stage->addChild(glass);
        shapes->graphics().beginFill(0xFF0000, 0.7);
        shapes->graphics().drawEllipse(0, 0, 40, 30);
        shapes->graphics().beginFill(0x00FF00, 0.5);
        shapes->graphics().drawRoundRect(20, 10, 50, 30, 8);
        shapes->setPosition(150, 120);
        stage->addChild(shapes);
        text->setWidth(140);
        text->setHeight(30);
        text->setText("Coins 1,024");
        text->setPosition(160, 20);
        stage->addChild(text);
        group->setPosition(240, 100);
        group->addChild(inGroup);
        stage->addChild(group);
        veil->graphics().beginRadialGradientFill(0x120A0E, 0.2, 0x503020, 0.7, 0.6);
        veil->graphics().drawRect(0, 0, 100, 60);
        veil->setPosition(60, 40);
        veil->setScaleX(1.7);
        stage->addChild(veil);
        speck->setPosition(60, 140);
        stage->addChild(speck);
    }
};

// One change to the scene, with the name a failure is reported under.
struct Step {
    const char* what;
    std::function<void(Scene&)> change;
};
}  // namespace

// The parameters are the scale from stage to target and the drawing path that TwoWayRender takes.
class RedrawExactly : public ::testing::TestWithParam<std::tuple<double, TwoWayRender::Paths>> {};

TEST_P(RedrawExactly, EveryChangeGivesThePixelsOfAWholeRedraw) {
    Runtime rt{Runtime::Options{}};  // fonts and the clock for text
    Scene s;
    const double scale = std::get<0>(GetParam());
    // The target grows with the root matrix, so the stage fills it exactly: at 2.25 it is 720 x
    // 450. Fractional scales put the edges of objects between pixels, where a region rounded too
    // tightly would miss some.
    TwoWayRender two(int(320 * scale), int(200 * scale), std::get<1>(GetParam()));
    const Matrix root{scale, 0, 0, scale, 0, 0};
    // Changes pile up, the scene is not reset between steps, so order matters: the glass must be
    // removed before it is added below others, and inGroup must leave its group before it joins
    // the shapes.
    const std::vector<Step> steps = {
        {"nothing", [](Scene&) {}},
        {"move by a fraction", [](Scene& c) { c.vector->setX(20.4); }},
        {"move far", [](Scene& c) { c.opaque->setPosition(200, 160); }},
        {"move onto others", [](Scene& c) { c.glass->setPosition(155, 118); }},
        {"scale up", [](Scene& c) { c.vector->setScale(1.7); }},
        {"scale down", [](Scene& c) { c.vector->setScale(0.6); }},
        {"scale a raster", [](Scene& c) { c.glass->setScale(1.35); }},
        {"rotate", [](Scene& c) { c.group->setRotation(30); }},
        {"rotate more", [](Scene& c) { c.group->setRotation(-75); }},
        {"rotate a shape", [](Scene& c) { c.shapes->setRotation(12); }},
        {"fade", [](Scene& c) { c.group->setAlpha(0.5); }},
        {"fade a raster", [](Scene& c) { c.opaque->setAlpha(0.25); }},
        {"fade out", [](Scene& c) { c.group->setAlpha(0); }},
        {"fade in", [](Scene& c) { c.group->setAlpha(1); }},
        {"hide", [](Scene& c) { c.glass->setVisible(false); }},
        {"show", [](Scene& c) { c.glass->setVisible(true); }},
        {"text changes", [](Scene& c) { c.text->setText("Coins 12,345,678"); }},
        {"text shortens", [](Scene& c) { c.text->setText("0"); }},
        {"shapes redrawn",
         [](Scene& c) {
             // The new circle reaches from -15 to 35 on each axis, left of and above the old
             // shapes, which began at 0 and ran to 70 across. Both the old and the new extent have
             // to be redrawn.
             c.shapes->graphics().clear();
             c.shapes->graphics().beginFill(0x0000FF, 0.6);
             c.shapes->graphics().drawCircle(10, 10, 25);
         }},
        {"child raised",
         [](Scene& c) { c.stage->setChildIndex(c.opaque.get(), c.stage->numChildren() - 1); }},
        {"child lowered", [](Scene& c) { c.stage->setChildIndex(c.shapes.get(), 1); }},
        {"removed", [](Scene& c) { c.stage->removeChild(c.glass.get()); }},
        {"added below others", [](Scene& c) { c.stage->addChildAt(c.glass, 1); }},
        {"removed from a moving parent",
         [](Scene& c) {
             // The child goes first and its old parent moves afterwards, within one frame. The
             // place to repaint is where the child was last drawn, which can no longer be worked
             // out from the parent's present position.
             c.group->removeChild(c.inGroup.get());
             c.group->setX(230);
         }},
        {"added to a new parent",
         [](Scene& c) {
             // The new parent is turned by 12 degrees, so the child's place on the stage changes
             // with it even though its own rotation does not.
             c.inGroup->setPosition(-10, -10);
             c.shapes->addChild(c.inGroup);
         }},
        {"pixels rewritten", [](Scene& c) { c.opaque->bitmapData()->fill(0x80FF40FF); }},
        {"backdrop tinted",
         [](Scene& c) {
             c.backdrop->graphics().clear();
             c.backdrop->graphics().beginFill(0x402010);
             c.backdrop->graphics().drawRect(0, 0, 320, 200);
         }},
        {"veil stretched", [](Scene& c) { c.veil->setScaleY(2.2); }},
        {"veil faded", [](Scene& c) { c.veil->setAlpha(0.4); }},
        {"veil moved", [](Scene& c) { c.veil->setPosition(130, 70); }},
        {"clear margins scaled smoothly",
         [](Scene& c) {
             // At scale 6 the image spans x -40.3 to 199.7 and runs past the stage's lower edge,
             // while the block of colour covers only about x 61.7 to 91.7 and y 112.6 to 136.6. A
             // region trimmed to the colour must still leave room for smoothing around it.
             c.speck->setPosition(-40.3, 40.6);
             c.speck->setScale(6);
         }},
        {"clear margins shrunk", [](Scene& c) { c.speck->setScale(0.7); }},
        {"clear margins turned", [](Scene& c) { c.speck->setRotation(20); }},
        {"clear margins over others", [](Scene& c) { c.speck->setPosition(150, 115); }},
        {"all cleared", [](Scene& c) { c.speck->bitmapData()->fill(0); }},
        {"nothing to draw moved", [](Scene& c) { c.speck->setPosition(20, 20); }},
        {"partly off the stage", [](Scene& c) { c.vector->setPosition(-15, 185); }},
        {"gone off the stage", [](Scene& c) { c.vector->setPosition(-400, 500); }},
        {"two far changes at once",
         [](Scene& c) {
             // The vector returns from off the stage to the top left corner while the text changes
             // from x = 160 on, so one frame has two separate places to repaint.
             c.vector->setPosition(5, 5);
             c.text->setText("far");
         }},
    };
    // An empty string means both ways gave the same picture. This frame has no earlier one to
    // build on.
    ASSERT_EQ(two.frame(*s.stage, root), "") << "first frame";
    for (auto& step : steps) {
        // The test stops at the first mismatch, as later frames build on the picture kept from
        // this one.
        step.change(s);
        // Twice: the frame of the change, and the one after (crisp again where art moved).
        ASSERT_EQ(two.frame(*s.stage, root), "") << step.what;
        ASSERT_EQ(two.frame(*s.stage, root), "") << step.what << ", the frame after";
    }
    // Most of these frames are drawn in parts, each a small share of the picture.
    EXPECT_GE(two.partialFrames(), two.frames() * 3 / 4);
    // Equal pixels alone would also be reached by drawing each frame whole, so these two checks
    // make sure that drawing in parts really took place.
    EXPECT_LT(two.partialShare(), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Scales, RedrawExactly,
                         ::testing::Combine(::testing::Values(1.0, 1.5, 2.25),
                                            ::testing::Values(TwoWayRender::Paths::SoftwareTarget,
                                                              TwoWayRender::Paths::Renderer)),
                         [](const auto& testCase) {
                             // The scale is written in hundredths, because a test name cannot hold
                             // a dot: 1.5 gives "scale_150".
                             return "scale_" + std::to_string(int(std::get<0>(testCase.param) * 100)) +
                                    (std::get<1>(testCase.param) == TwoWayRender::Paths::Renderer
                                         ? "_renderer"
                                         : "_software_target");
                         });

TEST(RedrawRegionsShown, OutlinesGoWithTheNextFrame) {
    Runtime rt{Runtime::Options{}};
    Scene s;
    TwoWayRender two(320, 200);
    ASSERT_EQ(two.frame(*s.stage), "");
    two.kept().setShowRedraws(true);
    s.opaque->setX(40);
    // The result is not checked here, since the outlines are expected to make the two pictures
    // differ.
    two.frame(*s.stage);
    // Outlined: the kept target is the frame plus the outline of what it drew again.
    ASSERT_FALSE(two.kept().redrewAll());
    EXPECT_NE(two.difference(), "");
    two.kept().setShowRedraws(false);
    // Nothing in the scene has changed since the last frame, so the outlined places must be
    // repainted on account of the outlines alone.
    EXPECT_EQ(two.frame(*s.stage), "") << "the outlines stayed";
}

// Covers the two ends: a frame with no change has no regions at all, while a first frame and one
// with a new root matrix are drawn whole. The target keeps its size throughout, so in the last
// frame the matrix alone is the cause.
TEST(RedrawRegionsShown, StillFrameDrawsNothing) {
    Runtime rt{Runtime::Options{}};
    Scene s;
    TwoWayRender two(320, 200);
    two.frame(*s.stage);
    EXPECT_TRUE(two.kept().redrewAll());
    two.frame(*s.stage);
    EXPECT_FALSE(two.kept().redrewAll());
    EXPECT_TRUE(two.kept().redrawnRegions().empty());
    // A changed root (a resized window, a new pixel density) draws everything.
    two.frame(*s.stage, Matrix{2, 0, 0, 2, 0, 0});
    EXPECT_TRUE(two.kept().redrewAll());
}
