#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/Bitmap.h"
#include "runtime/RenderContext.h"
#include "runtime/Runtime.h"
#include "runtime/Stage.h"

using namespace runtime;

namespace {
// 10 x 10 art: red on the left half, blue on the right, so a blurred raster shows at the edge.
constexpr const char* kHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                                R"(<rect x="0" y="0" width="5" height="10" fill="#ff0000"/>)"
                                R"(<rect x="5" y="0" width="5" height="10" fill="#0000ff"/></svg>)";

struct Rgba {
    int r, g, b, a;
};
Rgba at(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// A software renderer on a surface and a stage, driven frame by frame as the runtime would.
struct Canvas {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::unique_ptr<RenderContext> ctx = std::make_unique<RenderContext>(renderer);
    Stage stage{400, 300};

    ~Canvas() {
        ctx.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    void frame() {
        stage.enterFrame();
        ctx->renderFrame(stage, Matrix{});
    }
};
}  // namespace

// ---- Art's size comes from the file: nothing is rasterised until it is drawn, and then at the size drawn.

TEST(SvgSize, ReadFromTheRootElementAsTheRasteriserTakesIt) {
    struct Case {
        const char* root;  // attributes of the <svg> element
        int w, h;          // 0 x 0: not declared plainly, so the art itself must be read
    } cases[] = {
        {R"(width="8" height="6")", 8, 6},
        {R"(width="10.5px" height="4")", 11, 4},  // whole pixels, rounded up
        {R"(stroke-width="3" width="12" height="6" viewBox="0 0 24 12")", 12, 6},
        {R"(viewBox="0 0 30 10")", 30, 10},
        {R"(viewBox="5,5,30.2,10")", 31, 10},
        {R"(width="20" viewBox="0 0 30 10")", 20, 10},  // the missing side from the box
        {R"(width="2cm" height="1cm")", 0, 0},
        {R"(width="100%" height="100%" viewBox="0 0 30 10")", 0, 0},
        {R"(width="0" height="10")", 0, 0},
        {R"(width="8")", 0, 0},
        {R"(viewBox="0 0 30")", 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.root);
        std::string svg = std::string(R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" )") +
                          c.root + R"(><rect width="30" height="10" fill="#0f0"/></svg>)";
        EXPECT_EQ(Image::svgDeclaredSize(svg), std::pair(c.w, c.h));
        auto art = Image::fromSvg(svg);
        ASSERT_TRUE(art);
        // Declared: no raster yet. Not declared: exactly one, which learnt the size.
        EXPECT_EQ(art->rasterisations(), c.w > 0 ? 0u : 1u);
        if (c.w > 0) {
            EXPECT_EQ(art->width(), c.w);
            EXPECT_EQ(art->height(), c.h);
            // The size read must be the one the rasteriser gives the art on its own.
            SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
            SDL_Surface* own = IMG_LoadSizedSVG_RW(rw, 0, 0);
            SDL_RWclose(rw);
            ASSERT_TRUE(own);
            EXPECT_EQ(own->w, c.w);
            EXPECT_EQ(own->h, c.h);
            SDL_FreeSurface(own);
        }
        // Either way the natural raster has the natural size, and asking again makes no other.
        auto natural = art->rasterFor(art->width(), art->height());
        ASSERT_TRUE(natural.surface);
        EXPECT_EQ(natural.surface->w, art->width());
        EXPECT_EQ(natural.surface->h, art->height());
        EXPECT_EQ(art->surface(), natural.surface);
        EXPECT_EQ(art->rasterisations(), 1u);
    }
    EXPECT_EQ(Image::svgDeclaredSize("not a picture"), std::pair(0, 0));
    EXPECT_FALSE(Image::fromSvg("not a picture"));
}

TEST(SvgSize, ArtDrawnScaledIsRasterisedOnceAtTheSizeShownOnly) {
    Canvas c;
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto stretched = make<Bitmap>("stretched", art);
    stretched->setScaleX(30);  // 300 x 30: the art's proportions do not fit, as with a backdrop
    stretched->setScaleY(3);
    c.stage.addChild(stretched);
    for (int i = 0; i < 3; ++i) c.frame();
    EXPECT_EQ(art->rasterisations(), 1u);
    // Shrunk from a raster in its proportions (301 x 301), too large to keep beside the one drawn.
    EXPECT_EQ(art->sizedRasterCount(), 1u);
    EXPECT_EQ(at(c.target, 20, 15).r, 255);
    EXPECT_EQ(at(c.target, 220, 15).b, 255);
}

TEST(SvgSize, SmallArtStretchedToManyLengthsIsRasterisedOnce) {
    // A bar that shrinks tap by tap: each length is a shrink of one raster in the art's proportions.
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    for (int length = 38; length >= 8; length -= 3) {
        SCOPED_TRACE(length);
        SDL_Surface* s = art->rasterFor(length, 40).surface;
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, length);
        EXPECT_EQ(s->h, 40);
        EXPECT_EQ(at(s, 0, 20).r, 255);           // red on the left
        EXPECT_EQ(at(s, length - 1, 20).b, 255);  // blue on the right
    }
    EXPECT_EQ(art->rasterisations(), 1u);
    EXPECT_LE(art->sizedRasterCount(), Image::kMaxSizedRasters);
}

// ---- The image's rasters: one per size, bounded, exact even for stretched art.

TEST(SvgRasters, TwoSizesShownInTurnAreEachRasterisedOnce) {
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto small = art->rasterFor(40, 40), large = art->rasterFor(80, 80);
    ASSERT_TRUE(small.surface && large.surface);
    EXPECT_NE(small.id, large.id);
    for (int i = 0; i < 10; ++i) {
        auto s = art->rasterFor(40, 40), l = art->rasterFor(80, 80);
        EXPECT_EQ(s.id, small.id);
        EXPECT_EQ(l.id, large.id);
        EXPECT_EQ(s.surface->w, 40);
        EXPECT_EQ(l.surface->w, 80);
    }
    EXPECT_EQ(art->rasterisations(), 2u);  // 40 and 80; the natural size was never shown
}

TEST(SvgRasters, StretchedArtGetsOneRasterOfExactlyTheSizeShown) {
    // The SVG keeps its proportions when rasterised; drawn at 80 x 20 it must still come out 80 x 20,
    // and only once, or it is rasterised again every frame it is drawn.
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto first = art->rasterFor(80, 20);
    ASSERT_TRUE(first.surface);
    EXPECT_EQ(first.surface->w, 80);
    EXPECT_EQ(first.surface->h, 20);
    EXPECT_EQ(at(first.surface, 20, 10).r, 255);  // red half reaches x = 40
    EXPECT_EQ(at(first.surface, 60, 10).b, 255);
    auto rasterised = art->rasterisations();
    EXPECT_EQ(art->rasterFor(80, 20).id, first.id);
    EXPECT_EQ(art->rasterisations(), rasterised);
}

TEST(SvgRasters, KeepsAFewSizesAndDropsTheLeastRecentlyUsed) {
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    ASSERT_EQ(Image::kMaxSizedRasters, 4u);
    auto s20 = art->rasterFor(20, 20);
    auto s30 = art->rasterFor(30, 30);
    art->rasterFor(40, 40);
    art->rasterFor(50, 50);
    art->rasterFor(20, 20);  // 30 is now the least recently used
    art->rasterFor(60, 60);
    EXPECT_EQ(art->sizedRasterCount(), 4u);
    EXPECT_TRUE(art->holdsRaster(s20.id));
    EXPECT_FALSE(art->holdsRaster(s30.id));
    EXPECT_TRUE(art->holdsRaster(art->rasterId()));  // the natural raster never goes
    auto rasterised = art->rasterisations();
    EXPECT_NE(art->rasterFor(30, 30).id, s30.id);
    EXPECT_EQ(art->rasterisations(), rasterised + 1);
    for (int size = 70; size < 200; size += 10) art->rasterFor(size, size);
    EXPECT_EQ(art->sizedRasterCount(), Image::kMaxSizedRasters);
}

TEST(SvgRasters, MovingArtTakesAKeptRasterThatCoversItOrALadderStep) {
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto exact = art->rasterFor(100, 100);
    auto rasterised = art->rasterisations();
    // Slightly smaller: the kept 100 px raster, scaled down by the renderer.
    EXPECT_EQ(art->rasterFor(90, 90, Image::RasterFit::Nearby).id, exact.id);
    // A stretched size the 100 px raster covers on both axes.
    EXPECT_EQ(art->rasterFor(95, 30, Image::RasterFit::Nearby).id, exact.id);
    EXPECT_EQ(art->rasterisations(), rasterised);
    // Half the size is too far to shrink: a step of the ladder, a little larger than asked.
    auto step = art->rasterFor(50, 50, Image::RasterFit::Nearby);
    EXPECT_EQ(art->rasterisations(), rasterised + 1);
    EXPECT_GE(step.surface->w, 50);
    EXPECT_LE(step.surface->w, 61);
    // The sizes just below are served by that step.
    EXPECT_EQ(art->rasterFor(48, 48, Image::RasterFit::Nearby).id, step.id);
    EXPECT_EQ(art->rasterFor(45, 45, Image::RasterFit::Nearby).id, step.id);
    // Larger than anything kept: never blown up, a new step.
    auto bigger = art->rasterFor(130, 130, Image::RasterFit::Nearby);
    EXPECT_GE(bigger.surface->w, 130);
    EXPECT_EQ(art->rasterisations(), rasterised + 2);
}

// ---- Drawing: textures per raster, no rasterising per frame while art scales, crisp once still.

TEST(SvgDrawing, OneImageAtTwoSizesInEveryFrameIsRasterisedAndUploadedOnce) {
    Canvas c;
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto a = make<Bitmap>("a", art), b = make<Bitmap>("b", art);
    a->setScale(3);
    b->setScale(5);
    b->setX(100);
    c.stage.addChild(a);
    c.stage.addChild(b);
    c.frame();
    auto rasterised = art->rasterisations();
    EXPECT_EQ(c.ctx->textureCount(), 2u);
    for (int i = 0; i < 5; ++i) c.frame();
    EXPECT_EQ(art->rasterisations(), rasterised);
    EXPECT_EQ(c.ctx->textureCount(), 2u);
    EXPECT_EQ(at(c.target, 10, 15).r, 255);
    EXPECT_EQ(at(c.target, 100 + 40, 25).b, 255);
}

TEST(SvgDrawing, AScaleTweenRasterisesAFewTimesAndEndsCrisp) {
    Canvas c;
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto bmp = make<Bitmap>("b", art);
    bmp->setScale(2);
    c.stage.addChild(bmp);
    c.frame();
    auto before = art->rasterisations();
    bool drewNearby = false;
    // 2x to 6.3x over 40 frames: every frame a new size.
    for (int f = 1; f <= 40; ++f) {
        bmp->setScale(2 + 4.3 * f / 40);
        c.frame();
        drewNearby = drewNearby || c.ctx->wantsCrispFrame();
        EXPECT_LE(c.ctx->textureCount(), Image::kMaxSizedRasters + 1);
    }
    EXPECT_TRUE(drewNearby);
    // Growing 3.15 times is about seven quarter-octave steps, not forty rasters.
    EXPECT_LE(art->rasterisations() - before, 8u);
    // Still for a frame: the exact size, drawn crisp, and nothing more to do.
    c.frame();
    EXPECT_FALSE(c.ctx->wantsCrispFrame());
    auto settled = art->rasterisations();
    auto exact = art->rasterFor(63, 63);
    EXPECT_EQ(exact.surface->w, 63);
    EXPECT_EQ(art->rasterisations(), settled) << "the exact raster was made by the still frame";
    // The edge sits at x = 31.5: a raster scaled by the renderer would mix the two colours next to it.
    EXPECT_EQ(at(c.target, 30, 30).r, 255);
    EXPECT_EQ(at(c.target, 30, 30).b, 0);
    EXPECT_EQ(at(c.target, 33, 30).b, 255);
    EXPECT_EQ(at(c.target, 33, 30).r, 0);
    for (int i = 0; i < 3; ++i) c.frame();
    EXPECT_EQ(art->rasterisations(), settled);
}

TEST(SvgDrawing, ArtResizedBetweenFramesThatWereNotDrawnIsExactAtOnce) {
    // A screenshot now and then: the size changed, but not from the frame just before, so it is no motion.
    Canvas c;
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto bmp = make<Bitmap>("b", art);
    bmp->setScale(2);
    c.stage.addChild(bmp);
    c.frame();
    c.stage.enterFrame();  // frames run, none drawn
    c.stage.enterFrame();
    bmp->setScale(7);
    c.frame();
    EXPECT_FALSE(c.ctx->wantsCrispFrame());
    auto rasterised = art->rasterisations();
    EXPECT_EQ(art->rasterFor(70, 70).surface->w, 70);
    EXPECT_EQ(art->rasterisations(), rasterised);
}

TEST(SvgDrawing, TheWindowDrawsOneMoreFrameAfterArtStopsMovingThenSleeps) {
    // The window backend on SDL's dummy video driver, which the test run selects.
    Runtime::Options options;
    options.headless = false;
    options.audio = false;
    std::unique_ptr<Runtime> rt;
    try {
        rt = std::make_unique<Runtime>(options);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no window here: " << e.what();
    }
    auto art = Image::fromSvg(kHalves);
    ASSERT_TRUE(art);
    auto bmp = make<Bitmap>("b", art);
    rt->stage().addChild(bmp);
    rt->advance(100);
    bool done = false;
    // Linear, so the last frame still has a new size (an ease-out may settle on one size early).
    rt->tween(bmp, 0.2, {.to = {{"scaleX", 4.3}, {"scaleY", 4.3}}, .ease = Easing::linear, .onComplete = [&] {
                             done = true;
                         }});
    rt->advance(200);
    while (!done) rt->advance(1000.0 / 60);
    auto drawnAtEnd = rt->framesDrawn();
    EXPECT_TRUE(rt->needsFrames()) << "the last tween frame drew a stand-in raster";
    rt->advance(500);
    EXPECT_EQ(rt->framesDrawn(), drawnAtEnd + 1);
    EXPECT_FALSE(rt->needsFrames());
    auto rasterised = art->rasterisations();
    EXPECT_EQ(art->rasterFor(43, 43).surface->w, 43);
    EXPECT_EQ(art->rasterisations(), rasterised);
}

// ---- Software-target fast paths: the same pixels as the renderer's own drawing.

TEST(SoftwareFastPaths, ATranslucentFillBlendsLikeTheRenderer) {
    // Each case: fill colour, alpha, the colour under it.
    struct Case {
        std::uint32_t fill;
        double alpha;
        Uint8 r, g, b, a;
    };
    const Case cases[] = {
        {0x0C0806, 0.6, 200, 150, 100, 255},  // the panels' veil over art
        {0xFFFFFF, 0.5, 0, 0, 0, 255},        // halfway, rounding shows
        {0x3366CC, 0.25, 10, 240, 30, 0},     // over nothing: alpha is added, colour kept straight
        {0xFF0000, 0.99, 0, 0, 255, 128},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.alpha);
        auto draw = [&](bool fast) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, k.r, k.g, k.b, k.a));
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
            {
                RenderContext ctx(r);
                if (fast) ctx.setSoftwareTarget(s);
                // Reaching past every edge, with fractions the renderer truncates.
                ctx.fillPolygon({{-5.5, 3.7}, {30.2, 3.7}, {30.2, 50}, {-5.5, 50}}, Matrix{}, k.fill,
                                k.alpha);
                SDL_RenderPresent(r);
            }
            SDL_DestroyRenderer(r);
            return s;
        };
        SDL_Surface* slow = draw(false);
        SDL_Surface* fast = draw(true);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                Rgba p = at(slow, x, y), q = at(fast, x, y);
                ASSERT_NEAR(p.r, q.r, 1) << x << "," << y;
                ASSERT_NEAR(p.g, q.g, 1) << x << "," << y;
                ASSERT_NEAR(p.b, q.b, 1) << x << "," << y;
                ASSERT_NEAR(p.a, q.a, 1) << x << "," << y;
            }
        EXPECT_NE(at(fast, 10, 10).r, k.r);  // the fill reached inside
        EXPECT_EQ(at(fast, 35, 10).r, k.r);  // and stopped at x = 30
        EXPECT_EQ(at(fast, 10, 2).r, k.r);   // and at y = 3
        SDL_FreeSurface(slow);
        SDL_FreeSurface(fast);
    }
}

TEST(SoftwareFastPaths, OpaqueArtIsCopiedYetStillFadesWithAlpha) {
    Canvas c;
    SDL_FillRect(c.target, nullptr, SDL_MapRGBA(c.target->format, 0, 0, 0, 255));
    auto solid = Image::create(20, 20);
    solid->fill(0xFF0000FF);
    auto edged = Image::create(20, 20);  // one transparent pixel: blended, its corner shows what is under
    edged->fill(0x00FF00FF);
    SDL_Surface* es = edged->surface();
    static_cast<Uint8*>(es->pixels)[3] = 0;
    edged->markChanged();
    auto under = make<Bitmap>("under", solid);
    auto faded = make<Bitmap>("faded", solid);
    faded->setAlpha(0.5);
    faded->setPosition(40, 0);
    auto over = make<Bitmap>("over", edged);
    over->setPosition(10, 10);
    c.stage.addChild(under);
    c.stage.addChild(faded);
    c.stage.addChild(over);
    c.frame();
    EXPECT_EQ(at(c.target, 5, 5).r, 255);
    EXPECT_NEAR(at(c.target, 45, 5).r, 128, 1);  // half red over black
    EXPECT_EQ(at(c.target, 15, 15).g, 255);
    EXPECT_EQ(at(c.target, 10, 10).r, 255);  // the transparent corner left the red under it
    EXPECT_EQ(at(c.target, 10, 10).g, 0);
}

TEST(SoftwareFastPaths, AnUnscaledCopyBlendsLikeTheRenderer) {
    // Art with every kind of pixel (covered, empty, partly covered), copied past the target's edges,
    // at full and at half alpha, into a target that holds colour and partial alpha already.
    auto art = Image::create(24, 16);
    SDL_Surface* as = art->surface();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            Uint8 a = x < 6 ? 255 : x < 12 ? 0 : Uint8(x * 10 + y);
            SDL_Color c{Uint8(x * 10), Uint8(y * 15), Uint8(200 - x * 5), a};
            static_cast<Uint32*>(as->pixels)[y * as->pitch / 4 + x] =
                SDL_MapRGBA(as->format, c.r, c.g, c.b, c.a);
        }
    art->markChanged();
    for (double alpha : {1.0, 0.5}) {
        for (Point at : {Point{3, 2}, Point{-5, -3}, Point{30, 20}}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << " at " << at.x << "," << at.y);
            auto draw = [&](bool fast) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_RGBA32);
                SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 90, 60, 30, 160));
                SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
                {
                    RenderContext ctx(r);
                    if (fast) ctx.setSoftwareTarget(s);
                    ctx.drawImage(*art, {0, 0, 24, 16}, Matrix{1, 0, 0, 1, at.x, at.y}, alpha, true, true);
                    SDL_RenderPresent(r);
                }
                SDL_DestroyRenderer(r);
                return s;
            };
            SDL_Surface* slow = draw(false);
            SDL_Surface* fast = draw(true);
            int differing = 0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    Rgba p = ::at(slow, x, y), q = ::at(fast, x, y);
                    // SDL's blitter shifts by 8 bits where we divide by 255: a few steps of rounding apart.
                    ASSERT_NEAR(p.r, q.r, 3) << x << "," << y;
                    ASSERT_NEAR(p.g, q.g, 3) << x << "," << y;
                    ASSERT_NEAR(p.b, q.b, 3) << x << "," << y;
                    ASSERT_NEAR(p.a, q.a, 3) << x << "," << y;
                    differing += p.r != 90 || p.g != 60;
                }
            EXPECT_GT(differing, 0);  // the art landed somewhere
            SDL_FreeSurface(slow);
            SDL_FreeSurface(fast);
        }
    }
}
