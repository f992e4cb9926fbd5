#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
    static std::shared_ptr<Image> fromSvg(std::string svgText, std::string* error = nullptr);

    // Natural size in layout units (an SVG's own width and height).
    int width() const { return width_; }
    int height() const { return height_; }
    bool isVector() const { return !svg_.empty(); }

    // Pixels to draw at the given size in device pixels. Rasters ignore the size; vectors rasterise at
    // it (cached until a different size is asked for).
    SDL_Surface* surfaceFor(int pixelWidth, int pixelHeight);
    // The raster itself (vectors: at natural size).
    SDL_Surface* surface() { return surfaceFor(width_, height_); }
    // Changes with every new raster, so renderers know when to upload again.
    std::uint64_t rasterId() const { return rasterId_; }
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
    Image() = default;
    SDL_Surface* raster_ = nullptr;
    std::string svg_;
    int width_ = 0, height_ = 0;
    std::uint64_t rasterId_ = 0;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace runtime
