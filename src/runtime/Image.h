#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace runtime {

// Pixels for bitmaps and text: either a raster (PNG, rendered text, a drawn buffer) or SVG art that is
// rasterised again at the pixel size it is shown at, so it stays crisp under any scale.
class Image : public std::enable_shared_from_this<Image> {
  public:
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Takes ownership of the surface (converted to 32-bit RGBA). Null in, null out.
    static std::shared_ptr<Image> fromSurface(SDL_Surface* surface);
    // A blank RGBA image of the given size, all pixels transparent.
    static std::shared_ptr<Image> create(int width, int height);
    // Null, with the reason in `error`, when the file is missing or is no image.
    static std::shared_ptr<Image> loadFile(const std::string& path, std::string* error = nullptr);
    // The same from bytes already in memory; `name` (a file name) tells SVG from raster by its extension
    // and names the image in the error.
    static std::shared_ptr<Image> fromBytes(std::string bytes, const std::string& name,
                                            std::string* error = nullptr);
    // SVG art takes its natural size from the width, height (or viewBox) its root element declares and
    // is rasterised only when it is drawn, at the size drawn. Art that declares no plain size is
    // rasterised once here to learn it; art that cannot be read at all is null.
    static std::shared_ptr<Image> fromSvg(std::string svgText, std::string* error = nullptr);
    // The natural size an SVG declares on its root element, in whole pixels as it rasterises: a width and
    // height in plain numbers (or px), each missing one taken from the viewBox. {0, 0} when it does not
    // say so plainly (other units, percentages) or `svgText` holds no <svg> tag.
    static std::pair<int, int> svgDeclaredSize(std::string_view svgText);

    // Natural size in layout units (an SVG's own width and height).
    int width() const { return width_; }
    int height() const { return height_; }
    bool isVector() const { return !svg_.empty(); }

    // One raster of the image and the id that names it: a renderer uploads a raster once per id.
    struct Raster {
        SDL_Surface* surface = nullptr;
        std::uint64_t id = 0;
    };
    // How closely a vector raster must match the size asked for.
    enum class RasterFit {
        // Exactly the pixel size asked for: crisp, and drawn as a plain copy.
        Exact,
        // Art whose size changes every frame (a scale tween): any kept raster that covers the size and is
        // not much larger, else one on a ladder of size steps, so a tween rasterises a few times, not
        // every frame. The renderer scales it the rest of the way.
        Nearby,
    };
    // Pixels to draw at the given size in device pixels. Rasters ignore the size and fit. Vectors keep
    // their natural-size raster (made only once that size is asked for) plus up to kMaxSizedRasters
    // others, the least recently used going first.
    Raster rasterFor(int pixelWidth, int pixelHeight, RasterFit fit = RasterFit::Exact);
    SDL_Surface* surfaceFor(int pixelWidth, int pixelHeight) {
        return rasterFor(pixelWidth, pixelHeight).surface;
    }
    // The raster itself (vectors: at natural size, rasterised the first time it is asked for).
    SDL_Surface* surface();
    // The natural raster's id; it changes with markChanged(), so renderers know when to upload again.
    std::uint64_t rasterId() const { return rasterId_; }
    // Whether a raster of this id is still kept (a renderer drops its copies of the others).
    bool holdsRaster(std::uint64_t id) const;

    // Sized rasters a vector keeps besides its natural one. With every side capped at kMaxRasterSide
    // (and in practice by the screen), an image holds at most five rasters.
    static constexpr std::size_t kMaxSizedRasters = 4;
    // Stretched art is shrunk from a raster in its own proportions; one of at most this many bytes is
    // kept for the next length (a bar that grows and shrinks), a larger one is not.
    static constexpr std::size_t kKeptStretchSourceBytes = std::size_t(256) << 10;
    static constexpr int kMaxRasterSide = 8192;
    std::size_t sizedRasterCount() const { return sized_.size(); }
    // How many times this image's SVG was rasterised since it was made (including the raster that learnt
    // the size of art that declares none); rasters read back from the cache on disk do not count.
    std::uint64_t rasterisations() const { return rasterisations_; }

    // Rasters of vector art kept by all images together are bounded in bytes: past the budget the
    // least recently drawn go first (never one drawn in the frame being drawn); the art is rasterised
    // again (or read from the cache on disk) when it is drawn again.
    static constexpr std::size_t kDefaultRasterBudget = std::size_t(96) << 20;
    static void setRasterBudget(std::size_t bytes);
    static std::size_t rasterBudget();
    // Bytes of vector rasters kept by all images now.
    static std::size_t vectorRasterBytes();
    // A renderer starts a frame: rasters used from now on count as drawn in it.
    static void beginFrameUse();
    // Frees the rasters of vector art not drawn in the last `frames` frames (screens that are gone);
    // returns the bytes freed.
    static std::size_t releaseIdleRasters(std::uint64_t frames);

    // Call after writing into surface() pixels directly.
    void markChanged();
    // Sets every pixel of the raster to one RGBA colour, 0xRRGGBBAA.
    void fill(std::uint32_t rgba);
    // Takes the colour of a transparent background (0xRRGGBB) back out of pixels drawn over it: blending
    // keeps straight colours, so partly covered pixels come out mixed with a background nobody sees.
    void unblend(std::uint32_t backgroundRgb);

    // RGBA of one pixel of the raster, 0xRRGGBBAA; 0 outside.
    std::uint32_t pixel(int x, int y);
    bool savePng(const std::string& path, std::string* error = nullptr);

  private:
    // A vector raster kept for one size; `wantW` x `wantH` is the size it was made for, the surface may
    // be larger by a pixel (ladder steps keep the art's own proportions).
    struct SizedRaster {
        int wantW = 0, wantH = 0;
        SDL_Surface* surface = nullptr;
        std::uint64_t id = 0;
        std::uint64_t used = 0;  // the frame it was last drawn in
    };
    Image() = default;
    static void enforceBudget();
    void freeNatural();
    SDL_Surface* rasteriseSvg(int requestW, int requestH);
    // The natural-size raster of a vector, made when first needed; null if the art cannot be rasterised.
    SDL_Surface* naturalRaster();
    SDL_Surface* rasteriseExact(int pixelWidth, int pixelHeight);
    // A kept raster in the art's proportions covering the size, at most half again as large as
    // largestW x largestH; null when there is none.
    SDL_Surface* proportionalCovering(int pixelWidth, int pixelHeight, int largestW, int largestH);
    Raster keep(int wantW, int wantH, SDL_Surface* surface);
    Raster use(std::size_t index);

    SDL_Surface* raster_ = nullptr;
    std::vector<SizedRaster> sized_;  // most recently used first
    std::uint64_t rasterisations_ = 0;
    bool naturalFailed_ = false;  // the art would not rasterise: not tried again every frame
    std::string svg_;
    std::uint64_t svgHash_ = 0;
    std::uint64_t naturalUsed_ = 0;  // of svg_, for the raster cache on disk; 0 until needed
    int width_ = 0, height_ = 0;
    std::uint64_t rasterId_ = 0;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace runtime
