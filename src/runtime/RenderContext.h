#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "runtime/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace runtime {

class DisplayObject;
class Image;

// Draws a display tree through an SDL renderer (a window's or a software one on a surface) with full
// affine transforms: every quad and shape becomes triangles. Keeps the GPU copies of images it drew.
class RenderContext {
  public:
    explicit RenderContext(SDL_Renderer* renderer);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    // Clears to the colour and draws the tree; `root` is the transform from stage units to pixels.
    void renderFrame(DisplayObject& stage, const Matrix& root, std::uint32_t clearColor = 0x000000);
    // Draws one object and its children with the given transform (used for drawing into buffers too).
    void renderNode(DisplayObject& node, const Matrix& m, double alpha);

    // Primitives for display objects.
    void fillPolygon(const std::vector<Point>& convex, const Matrix& m, std::uint32_t rgb, double alpha);
    void drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha, bool smoothing,
                   bool pixelSnapping);

    // Drops uploaded textures of images that no longer exist.
    void collectTextures();
    std::size_t textureCount() const { return textures_.size(); }

  private:
    struct Entry {
        std::weak_ptr<Image> owner;
        std::uint64_t rasterId = 0;
        SDL_Texture* texture = nullptr;
    };
    SDL_Texture* textureFor(Image& image, int pixelW, int pixelH);

    SDL_Renderer* renderer_;
    std::unordered_map<const Image*, Entry> textures_;
    int framesSinceCollect_ = 0;
};

}  // namespace runtime
