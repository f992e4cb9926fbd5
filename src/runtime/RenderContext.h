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
//
// A frame is drawn only where it changed. renderFrame() first lists what every object would draw (its
// pieces, in order, each with its bounds in target pixels and everything that decides its pixels), then
// compares the list with the last frame's: a piece that changed, came or went marks its old and new
// bounds, and so do pieces whose order among the others changed. Those rectangles, merged, are cleared
// and drawn again clipped; the rest of the target keeps the last frame's pixels. Any display object's
// change is caught this way, whatever kind it is, without the object saying what changed.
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

    // Brings the target up to date with the tree: the changed regions cleared to the colour and drawn
    // again (the whole target for the first frame, after invalidateAll(), when `root` or the colour or
    // the target's size changed, or when the changes cover most of it). `root` is the transform from
    // stage units to pixels. The target must hold what the last renderFrame() left in it.
    void renderFrame(Stage& stage, const Matrix& root, std::uint32_t clearColor = 0x000000);
    // The next frame is drawn whole: the target's pixels were lost or changed behind our back.
    void invalidateAll() { fullNext_ = true; }
    // What the last renderFrame() drew again, in target pixels (empty when nothing changed),
    // and whether that was the whole target.
    const std::vector<PixelRect>& redrawnRegions() const { return redrawn_; }
    bool redrewAll() const { return redrewAll_; }
    // Outlines the regions each frame redraws (a debug aid); the outlines go with the next frame.
    void setShowRedraws(bool on) { showRedraws_ = on; }
    // Drawn area as a share of the target above which a frame is drawn whole instead of in pieces.
    static constexpr double kFullRedrawShare = 0.6;

    // Draws one object and its children at once with the given transform (drawing into buffers).
    void renderNode(DisplayObject& node, const Matrix& m, double alpha);

    // Primitives for display objects.
    void fillPolygon(const std::vector<Point>& convex, const Matrix& m, std::uint32_t rgb, double alpha);
    // A radial gradient over the rectangle `r` (see Graphics::beginRadialGradientFill), times `alpha`.
    void fillRadialGradient(const Rectangle& r, const Matrix& m, std::uint32_t inner, double innerAlpha,
                            std::uint32_t outer, double outerAlpha, double radius, double alpha);
    // `site` names what draws the image (its display object): vector art whose size on screen changed
    // since the frame before is in motion there, and is drawn from a nearby raster instead of a new one.
    void drawImage(Image& image, const Rectangle& dest, const Matrix& m, double alpha, bool smoothing,
                   bool pixelSnapping, const void* site = nullptr);

    // Whether the last frame drew moving art from a nearby raster: one more frame draws it crisp.
    bool wantsCrispFrame() const { return drewNearby_; }

    // Frees the rasters of art not drawn in the last kIdleFrames frames, then drops uploaded textures of
    // rasters no longer kept, and what it knew of sites long undrawn. Runs every 120 frames by itself.
    void collectTextures();
    static constexpr std::uint64_t kIdleFrames = 300;
    // Rasters drawn and still kept by their images (each with its texture once one was needed).
    std::size_t textureCount() const;

  private:
    // One raster an image drew from. The texture is made when first needed: copies into a software
    // target read the raster's pixels themselves. Shared with the pieces of the frame being drawn, so a
    // raster dropped halfway through a frame stays until the frame is done.
    struct Upload {
        std::uint64_t rasterId = 0;
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // a reference of our own
        bool opaque = false;            // every pixel fully covered: copied without blending
        PixelRect cover;                // the raster's pixels covered at all (empty: none)
        Upload(std::uint64_t id, SDL_Surface* surface, bool opaqueArt, PixelRect covered);
        ~Upload();
        Upload(const Upload&) = delete;
        Upload& operator=(const Upload&) = delete;
    };
    using UploadPtr = std::shared_ptr<Upload>;
    struct ImageTextures {
        std::weak_ptr<Image> owner;
        std::vector<UploadPtr> uploads;
    };
    // One piece of a frame: what one object draws with one call, resolved so that drawing it again gives
    // the same pixels. Two pieces with the same key and the same look draw the same pixels.
    struct Piece {
        enum class Kind { FillRect, FillPolygon, Copy, ScaledCopy, Quad, RadialGradient };
        Kind kind = Kind::FillRect;
        const void* node = nullptr;  // the object drawing it and its call's number there: the key
        int ordinal = 0;
        PixelRect bounds;           // pixels it may touch, clipped to the target
        bool clipsExactly = false;  // drawn clipped, the pixels inside the clip are the same as unclipped
        std::uint8_t r = 0, g = 0, b = 0, a = 0;  // fills
        double alpha = 1;
        bool smoothing = false;
        std::uint64_t rasterId = 0;
        float x = 0, y = 0, w = 0, h = 0;    // rectangles and copies
        std::vector<float> points;           // polygons and quads, x and y in turn
        std::uint32_t inner = 0, outer = 0;  // gradients: colours and alphas at the centre and the rim
        double innerAlpha = 0, outerAlpha = 0, spread = 0;
        UploadPtr upload;  // images, while the frame is drawn
        bool sameLook(const Piece& o) const;
    };
    PixelRect pieceBounds(float minX, float minY, float maxX, float maxY) const;
    void record(Piece&& p);
    void drawPiece(const Piece& p);
    // The regions to draw again from the last frame's pieces and this one's; false: draw it whole.
    // `changes` of them are changes; the rest wipe the last frame's outlines.
    bool changedRegions(std::vector<PixelRect>& out, std::size_t& changes) const;
    void applyClip(const PixelRect* r);
    void setSurfaceClip();
    void outline(const PixelRect& r);
    // The pixel size a site drew its image at, and when.
    struct SiteSize {
        int width = 0, height = 0;
        std::uint64_t frame = 0;   // the stage's frame number
        std::uint64_t render = 0;  // this context's renders, to forget sites that went
        bool moving = false;
    };
    UploadPtr drawableFor(Image& image, int pixelW, int pixelH, bool moving);
    SDL_Texture* textureOf(Upload& u, double alpha, bool smoothing);
    bool canCopyIntoTarget(const Upload& u, float w, float h) const;
    // Whether scaled and turned copies of the raster go into the software target by our own mapping.
    bool canMapIntoTarget(const Upload& u) const;
    void copyIntoTarget(const Upload& u, float x, float y, double alpha);
    bool siteMoving(const void* site, int pixelW, int pixelH);
    // The part of an upload's raster that may change a pixel when drawn, in raster pixels (empty: none).
    static PixelRect coveredPart(const Upload& u);
    void targetSize(int& w, int& h) const;

    SDL_Renderer* renderer_;
    SDL_Surface* softwareTarget_ = nullptr;
    std::unordered_map<const Image*, ImageTextures> textures_;
    std::unordered_map<const void*, SiteSize> sites_;
    // Pieces of the frame being listed (recording_) and of the last frame drawn.
    std::vector<Piece> pieces_, lastPieces_;
    bool recording_ = false;
    const void* currentNode_ = nullptr;
    int currentOrdinal_ = 0;
    // What the target holds: the frame drawn with this transform, colour and size.
    bool fullNext_ = true;
    Matrix lastRoot_;
    std::uint32_t lastClear_ = 0;
    int lastW_ = 0, lastH_ = 0;
    int frameW_ = 0, frameH_ = 0;
    std::vector<PixelRect> redrawn_, outlined_;
    bool redrewAll_ = false;
    bool showRedraws_ = false;
    const PixelRect* clip_ = nullptr;
    const PixelRect* pieceClip_ = nullptr;  // the region and the bounds of the piece being drawn
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
    bool drewNearby_ = false;
    int framesSinceCollect_ = 0;
};

}  // namespace runtime
