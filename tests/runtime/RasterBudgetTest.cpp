// The rasters of vector art in memory: bounded in bytes across all images, and freed when their art is
// no longer drawn (a screen that went).
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/Bitmap.h"
#include "runtime/RenderContext.h"
#include "runtime/Stage.h"

using namespace runtime;

namespace {
std::string art(const char* color) {
    return std::string(
               R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" )") +
           "height=\"100\" fill=\"" + color + "\"/></svg>";
}

struct Screen {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 300, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    std::unique_ptr<RenderContext> ctx = std::make_unique<RenderContext>(renderer);
    Stage stage{400, 300};
    Screen() { ctx->setSoftwareTarget(target); }
    ~Screen() {
        ctx.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
        Image::setRasterBudget(Image::kDefaultRasterBudget);
    }
    std::uint32_t pixel(int x, int y) const {
        return static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x];
    }
};
constexpr std::size_t kOne = 100 * 100 * 4;  // one raster at natural size
}  // namespace

TEST(RasterBudget, RastersOfAllImagesStayWithinTheBytesDrawingWhatIsShownNow) {
    Screen s;
    Image::setRasterBudget(2 * kOne + kOne / 2);
    auto red = make<Bitmap>("red", Image::fromSvg(art("#ff0000")));
    auto green = make<Bitmap>("green", Image::fromSvg(art("#00ff00")));
    auto blue = make<Bitmap>("blue", Image::fromSvg(art("#0000ff")));
    s.stage.addChild(red);
    s.ctx->renderFrame(s.stage, {});
    s.stage.removeChild(red.get());
    s.stage.addChild(green);
    s.ctx->renderFrame(s.stage, {});
    s.stage.removeChild(green.get());
    s.stage.addChild(blue);
    s.ctx->renderFrame(s.stage, {});
    // Three rasters drawn, room for two: the least recently drawn went.
    EXPECT_LE(Image::vectorRasterBytes(), Image::rasterBudget());
    EXPECT_EQ(red->bitmapData()->rasterisations(), 1u);
    // Drawn again, it is made again, and shows.
    s.stage.removeChild(blue.get());
    s.stage.addChild(red);
    s.ctx->renderFrame(s.stage, {});
    EXPECT_EQ(red->bitmapData()->rasterisations(), 2u);
    EXPECT_EQ(s.pixel(50, 50) & 0x00FFFFFF, 0x0000FFu) << "RGBA32 in memory: red first";
    EXPECT_LE(Image::vectorRasterBytes(), Image::rasterBudget());
}

TEST(RasterBudget, EvenATinyBudgetNeverDropsWhatTheFrameDraws) {
    Screen s;
    Image::setRasterBudget(kOne / 2);
    auto a = make<Bitmap>("a", Image::fromSvg(art("#ff0000")));
    auto b = make<Bitmap>("b", Image::fromSvg(art("#00ff00")));
    b->setX(200);
    s.stage.addChild(a);
    s.stage.addChild(b);
    s.ctx->renderFrame(s.stage, {});
    EXPECT_EQ(s.pixel(50, 50) & 0x00FFFFFF, 0x0000FFu);
    EXPECT_EQ(s.pixel(250, 50) & 0x00FFFFFF, 0x00FF00u);
}

TEST(RasterBudget, ArtNoLongerDrawnGivesItsRastersBack) {
    Screen s;
    auto gone = make<Bitmap>("gone", Image::fromSvg(art("#ff0000")));
    auto kept = make<Bitmap>("kept", Image::fromSvg(art("#00ff00")));
    kept->setX(200);
    s.stage.addChild(gone);
    s.stage.addChild(kept);
    s.ctx->renderFrame(s.stage, {});
    const std::size_t both = Image::vectorRasterBytes();
    const std::uint64_t goneRaster = gone->bitmapData()->rasterId();
    EXPECT_GE(both, 2 * kOne);
    s.stage.removeChild(gone.get());  // its screen went; the image lives on in its package
    for (std::uint64_t i = 0; i < RenderContext::kIdleFrames + 130; ++i) {
        kept->setY(double(i % 2));  // something changes, so frames are drawn
        s.ctx->renderFrame(s.stage, {});
    }
    EXPECT_EQ(Image::vectorRasterBytes(), both - kOne);
    EXPECT_FALSE(gone->bitmapData()->holdsRaster(goneRaster));
    // Still drawn: kept, and never made again.
    EXPECT_EQ(kept->bitmapData()->rasterisations(), 1u);
    EXPECT_EQ(s.pixel(250, 50) & 0x00FFFFFF, 0x00FF00u);
}
