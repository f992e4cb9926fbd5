#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace runtime {

class DisplayObject;
class Image;
class Stage;

// Draws a display tree through an SDL renderer (a window's or a software one on a surface) with full
// affine transforms: every quad and shape becomes triangles. Keeps the GPU copies of images it drew.
class RenderContext {
  public:
    explicit RenderContext(SDL_Renderer* renderer);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The surface a software renderer draws into, when the caller made it (headless frames, buffers):
    // translucent fills and unscaled copies then go straight into it, several times faster than SDL's own.
    void setSoftwareTarget(SDL_Surface* target) { softwareTarget_ = target; }

    // Clears to the colour and draws the tree; `root` is the transform from stage units to pixels.
    void renderFrame(Stage& stage, const Matrix& root, std::uint32_t clearColor = 0x000000);
    // Draws one object and its children with the given transform (used for drawing into buffers too).
    void renderNode(DisplayObject& node, const Matrix& m, double alpha);

    // Primitives for display objects.
    void fillPolygon(const std::vector<Point>& convex, const Matrix& m, std::uint32_t rgb, double alpha);
    // `site` names what draws the image (its display object): vector art whose size on screen changed
    // since the frame before is in motion there, and is drawn from a nearby raster instead of a new one.
    void drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha, bool smoothing,
                   bool pixelSnapping, const void* site = nullptr);

    // Whether the last frame drew moving art from a nearby raster: one more frame draws it crisp.
    bool wantsCrispFrame() const { return drewNearby_; }

    // Drops uploaded textures of images that no longer exist, and what it knew of sites long undrawn.
    void collectTextures();
    // Rasters drawn and still kept by their images (each with its texture once one was needed).
    std::size_t textureCount() const;

  private:
    // One raster an image drew from. The texture is made when first needed: copies into a software
    // target read the raster's pixels themselves.
    struct Upload {
        std::uint64_t rasterId = 0;
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully covered: copied without blending
    };
    struct Drawable {
        Upload* upload = nullptr;
        SDL_Surface* pixels = nullptr;
    };
    struct ImageTextures {
        std::weak_ptr<Image> owner;
        std::vector<Upload> uploads;
    };
    // The pixel size a site drew its image at, and when.
    struct SiteSize {
        int width = 0, height = 0;
        std::uint64_t frame = 0;   // the stage's frame number
        std::uint64_t render = 0;  // this context's renders, to forget sites that went
        bool moving = false;
    };
    Drawable drawableFor(Image& image, int pixelW, int pixelH, bool moving);
    SDL_Texture* textureOf(const Drawable& d, double alpha, bool smoothing);
    bool copyIntoTarget(const Drawable& d, float x, float y, float w, float h, double alpha);
    bool siteMoving(const void* site, int pixelW, int pixelH);

    SDL_Renderer* renderer_;
    SDL_Surface* softwareTarget_ = nullptr;
    std::unordered_map<const Image*, ImageTextures> textures_;
    std::unordered_map<const void*, SiteSize> sites_;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
    bool drewNearby_ = false;
    int framesSinceCollect_ = 0;
};

}  // namespace runtime
