#include "runtime/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "runtime/RasterDiskCache.h"
#include "runtime/ReadFile.h"

namespace runtime {

namespace {
// Every image of vector art alive, for the raster budget.
std::unordered_set<Image*>& vectorImages() {
    static std::unordered_set<Image*> all;
    return all;
}
std::uint64_t useClock = 1;
std::size_t rasterBudgetBytes = Image::kDefaultRasterBudget;

std::size_t bytesOf(const SDL_Surface* s) {
    return s ? std::size_t(s->pitch) * std::size_t(s->h) : 0;
}

std::uint64_t nextRasterId() {
    static std::uint64_t id = 0;
    return ++id;
}
SDL_Surface* toRgba(SDL_Surface* s) {
    if (!s) return nullptr;
    if (s->format->format == SDL_PIXELFORMAT_RGBA32) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}
}  // namespace

std::shared_ptr<Image> Image::fromSurface(SDL_Surface* surface) {
    surface = toRgba(surface);
    if (!surface) return nullptr;
    std::shared_ptr<Image> img(new Image());
    img->raster_ = surface;
    img->width_ = surface->w;
    img->height_ = surface->h;
    img->rasterId_ = nextRasterId();
    return img;
}

std::shared_ptr<Image> Image::create(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, 0);
    return fromSurface(s);
}

std::shared_ptr<Image> Image::loadFile(const std::string& path, std::string* error) {
    // A picture of the game is well under a megabyte; the data files' bound keeps a device or a runaway
    // file out.
    ReadFileResult file = readFileAtMost(path, 16u * 1024 * 1024, "the 16 MB a picture may have");
    if (!file.ok) {
        if (error)
            *error = file.error.find(": cannot be opened") != std::string::npos ? "cannot open " + path
                                                                                : file.error;
        return nullptr;
    }
    return fromBytes(std::move(file.bytes), path, error);
}

std::shared_ptr<Image> Image::fromBytes(std::string bytes, const std::string& name, std::string* error) {
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (ext == "svg") return fromSvg(std::move(bytes), error);
    // SDL reads memory by int sizes; anything larger is no image we could show anyway.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = name + ": too large for an image";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        if (error) *error = name + ": " + IMG_GetError();
        return nullptr;
    }
    return fromSurface(s);
}

namespace {
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// A length as the rasteriser takes it: a plain positive number, optionally in px; 0 for anything else.
double plainLength(std::string_view value) {
    if (value.size() > 2 && value.substr(value.size() - 2) == "px") value.remove_suffix(2);
    double v = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (ec != std::errc() || p != value.data() + value.size() || !(v > 0) || v > 1e6) return 0;
    return v;
}
}  // namespace

std::pair<int, int> Image::svgDeclaredSize(std::string_view svgText) {
    std::size_t open = svgText.find("<svg");
    if (open == std::string_view::npos) return {0, 0};
    std::size_t close = svgText.find('>', open);
    if (close == std::string_view::npos) return {0, 0};
    std::string_view tag = svgText.substr(open, close - open);
    // The value of one attribute in double quotes; `found` says whether the tag has it at all.
    auto attribute = [&](std::string_view name, bool& found) -> std::string_view {
        found = false;
        std::string key = std::string(name) + "=\"";
        std::size_t at = 0;
        while ((at = tag.find(key, at)) != std::string_view::npos) {
            // A whole attribute name: "stroke-width" is not "width".
            if (at > 0 && !isSpace(tag[at - 1])) {
                at += key.size();
                continue;
            }
            found = true;
            std::size_t start = at + key.size(), end = tag.find('"', start);
            if (end == std::string_view::npos) return {};
            return tag.substr(start, end - start);
        }
        return {};
    };
    // The viewBox's width and height stand in for a width or height the root leaves out.
    double boxW = 0, boxH = 0;
    bool hasBox = false;
    std::string_view box = attribute("viewBox", hasBox);
    if (hasBox) {
        double v[4] = {};
        int n = 0;
        const char* p = box.data();
        const char* end = box.data() + box.size();
        while (n < 4) {
            while (p < end && (isSpace(*p) || *p == ',')) ++p;
            auto [next, ec] = std::from_chars(p, end, v[n]);
            if (ec != std::errc()) break;
            p = next;
            ++n;
        }
        auto usable = [](double x) { return x > 0 && x <= 1e6 ? x : 0; };
        if (n == 4) {
            boxW = usable(v[2]);
            boxH = usable(v[3]);
        }
    }
    auto side = [&](std::string_view name, double fromBox) -> double {
        bool found = false;
        std::string_view value = attribute(name, found);
        return found ? plainLength(value) : fromBox;
    };
    double w = side("width", boxW), h = side("height", boxH);
    if (!(w > 0 && h > 0)) return {0, 0};
    // The rasteriser makes whole pixels, rounding up.
    return {int(std::ceil(w)), int(std::ceil(h))};
}

std::shared_ptr<Image> Image::fromSvg(std::string svgText, std::string* error) {
    // SDL reads memory by int sizes; anything larger is no art we could show anyway.
    if (svgText.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "not an SVG image: too large";
        return nullptr;
    }
    std::shared_ptr<Image> img(new Image());
    img->svg_ = std::move(svgText);
    img->rasterId_ = nextRasterId();
    vectorImages().insert(img.get());
    auto [w, h] = svgDeclaredSize(img->svg_);
    if (w > 0 && h > 0) {
        // Sized from the file alone: the first raster is made at the size the art is drawn.
        img->width_ = w;
        img->height_ = h;
        return img;
    }
    // No plain size declared: one raster at the natural size tells it, and is kept for drawing.
    SDL_RWops* rw = SDL_RWFromConstMem(img->svg_.data(), static_cast<int>(img->svg_.size()));
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!natural || natural->w <= 0 || natural->h <= 0) {
        if (error) *error = std::string("not an SVG image: ") + IMG_GetError();
        if (natural) SDL_FreeSurface(natural);
        return nullptr;
    }
    img->raster_ = toRgba(natural);
    if (!img->raster_) {
        if (error) *error = std::string("not an SVG image: ") + SDL_GetError();
        return nullptr;
    }
    img->width_ = img->raster_->w;
    img->height_ = img->raster_->h;
    img->rasterisations_ = 1;
    return img;
}

SDL_Surface* Image::naturalRaster() {
    if (!raster_ && !svg_.empty() && !naturalFailed_) {
        raster_ = rasteriseExact(width_, height_);
        naturalFailed_ = raster_ == nullptr;
        naturalUsed_ = useClock;
        enforceBudget();
    }
    if (!svg_.empty()) naturalUsed_ = useClock;
    return raster_;
}

void Image::setRasterBudget(std::size_t bytes) {
    rasterBudgetBytes = bytes;
    enforceBudget();
}

std::size_t Image::rasterBudget() {
    return rasterBudgetBytes;
}

std::size_t Image::vectorRasterBytes() {
    std::size_t n = 0;
    for (Image* img : vectorImages()) {
        n += bytesOf(img->raster_);
        for (auto& r : img->sized_) n += bytesOf(r.surface);
    }
    return n;
}

void Image::beginFrameUse() {
    ++useClock;
}

void Image::freeNatural() {
    SDL_FreeSurface(raster_);
    raster_ = nullptr;
    // A new id: renderers drop their copies of the old pixels; the art is made again when drawn.
    rasterId_ = nextRasterId();
}

void Image::enforceBudget() {
    std::size_t total = vectorRasterBytes();
    while (total > rasterBudgetBytes) {
        // The least recently drawn raster not drawn in this frame.
        Image* owner = nullptr;
        int index = -2;  // -1: the natural raster
        std::uint64_t oldest = useClock;
        for (Image* img : vectorImages()) {
            if (img->raster_ && img->naturalUsed_ < oldest) {
                oldest = img->naturalUsed_;
                owner = img;
                index = -1;
            }
            for (std::size_t i = 0; i < img->sized_.size(); ++i)
                if (img->sized_[i].used < oldest) {
                    oldest = img->sized_[i].used;
                    owner = img;
                    index = int(i);
                }
        }
        if (!owner) return;  // all in this frame's use
        if (index == -1) {
            total -= bytesOf(owner->raster_);
            owner->freeNatural();
        } else {
            total -= bytesOf(owner->sized_[std::size_t(index)].surface);
            SDL_FreeSurface(owner->sized_[std::size_t(index)].surface);
            owner->sized_.erase(owner->sized_.begin() + index);
        }
    }
}

std::size_t Image::releaseIdleRasters(std::uint64_t frames) {
    if (useClock <= frames) return 0;
    const std::uint64_t before = useClock - frames;
    std::size_t freed = 0;
    for (Image* img : vectorImages()) {
        if (img->raster_ && img->naturalUsed_ < before) {
            freed += bytesOf(img->raster_);
            img->freeNatural();
        }
        std::erase_if(img->sized_, [&](const SizedRaster& r) {
            if (r.used >= before) return false;
            freed += bytesOf(r.surface);
            SDL_FreeSurface(r.surface);
            return true;
        });
    }
    return freed;
}

SDL_Surface* Image::surface() {
    return naturalRaster();
}

namespace {
// Size steps of a moving vector: a quarter octave apart, so the renderer never shrinks a raster by more
// than about a fifth to draw it.
constexpr double kLadderStepsPerOctave = 4;
// A kept raster serves a moving vector while it is no more than this much larger along the art's main
// axis: bilinear shrinking by up to a third still reads as smooth in motion.
constexpr double kNearbyLargest = 1.5;
// Room for floating point when sizes are compared as scales.
constexpr double kScaleSlack = 1e-6;

int ceilSize(double v) {
    return std::clamp(int(std::ceil(v - 1e-4)), 1, Image::kMaxRasterSide);
}
}  // namespace

Image::~Image() {
    if (!svg_.empty()) vectorImages().erase(this);
    if (raster_) SDL_FreeSurface(raster_);
    for (auto& r : sized_) SDL_FreeSurface(r.surface);
}

SDL_Surface* Image::rasteriseSvg(int requestW, int requestH) {
    // A raster drawn in an earlier run is read back from the cache folder rather than drawn again.
    RasterDiskCache* disk = RasterDiskCache::instance();
    if (disk) {
        if (svgHash_ == 0) svgHash_ = RasterDiskCache::hashOf(svg_) | 1;
        if (SDL_Surface* kept = disk->load(svgHash_, requestW, requestH)) return kept;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    SDL_Surface* s = toRgba(IMG_LoadSizedSVG_RW(rw, requestW, requestH));
    SDL_RWclose(rw);
    ++rasterisations_;
    if (disk && s) disk->store(svgHash_, requestW, requestH, s);
    return s;
}

SDL_Surface* Image::rasteriseExact(int pixelWidth, int pixelHeight) {
    // The SVG keeps its proportions; a size that keeps them too (to within a pixel) comes out exact.
    const double w = width_, h = height_;
    const bool proportional = std::abs(w * pixelHeight - h * pixelWidth) < std::max(w, h);
    SDL_Surface* s = nullptr;
    if (proportional) {
        s = rasteriseSvg(pixelWidth, pixelHeight);
        if (!s || (s->w == pixelWidth && s->h == pixelHeight)) return s;
    }
    // Stretched art is shrunk from a raster in its own proportions at the larger of the two scales, so
    // no axis is blown up; the other axis is shrunk once here rather than in every frame's copy. A
    // raster kept in its proportions that covers the size serves (a bar that changes length is
    // rasterised once, not at every length); otherwise one is made and kept for the next length.
    SDL_Surface* source = s && s->w >= pixelWidth && s->h >= pixelHeight ? s : nullptr;
    if (!source) {
        if (s) SDL_FreeSurface(s);
        s = nullptr;
        const double u = std::max(pixelWidth / w, pixelHeight / h);
        const int sourceW = ceilSize(w * u) + 1, sourceH = ceilSize(h * u) + 1;
        source = proportionalCovering(pixelWidth, pixelHeight, sourceW, sourceH);
        if (!source) {
            s = rasteriseSvg(sourceW, sourceH);
            if (!s) return nullptr;
            source = s;
            // Small art (a bar, a panel) keeps it; large art (a backdrop) does not hold its pixels twice.
            if (bytesOf(s) <= kKeptStretchSourceBytes) {
                source = keep(sourceW, sourceH, s).surface;
                s = nullptr;
            }
        }
    }
    SDL_Surface* exact =
        SDL_CreateRGBSurfaceWithFormat(0, pixelWidth, pixelHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (!exact || SDL_SoftStretchLinear(source, nullptr, exact, nullptr) != 0) {
        if (exact) SDL_FreeSurface(exact);
        if (s) return s;  // a raster of nearly the size still draws, only scaled by the renderer
        ++source->refcount;
        return source;
    }
    if (s) SDL_FreeSurface(s);
    return exact;
}

SDL_Surface* Image::proportionalCovering(int pixelWidth, int pixelHeight, int largestW, int largestH) {
    // In the art's proportions (to within a pixel), covering the size, and no larger than a raster made
    // for it would be by half again: the smallest such raster kept.
    const double w = width_, h = height_;
    auto fits = [&](int rw, int rh, const SDL_Surface* r) {
        return r && std::abs(w * rh - h * rw) < std::max(w, h) && r->w >= pixelWidth && r->h >= pixelHeight &&
               r->w <= largestW * 3 / 2 && r->h <= largestH * 3 / 2;
    };
    SDL_Surface* best = fits(width_, height_, raster_) ? raster_ : nullptr;
    int bestIndex = -1;
    for (std::size_t i = 0; i < sized_.size(); ++i) {
        SDL_Surface* r = sized_[i].surface;
        if (fits(sized_[i].wantW, sized_[i].wantH, r) && (!best || r->w < best->w)) {
            best = r;
            bestIndex = int(i);
        }
    }
    if (bestIndex >= 0) return use(std::size_t(bestIndex)).surface;  // drawn from: kept the longest
    if (best) naturalUsed_ = useClock;
    return best;
}

Image::Raster Image::use(std::size_t index) {
    std::rotate(sized_.begin(), sized_.begin() + std::ptrdiff_t(index),
                sized_.begin() + std::ptrdiff_t(index) + 1);
    sized_.front().used = useClock;
    return {sized_.front().surface, sized_.front().id};
}

Image::Raster Image::keep(int wantW, int wantH, SDL_Surface* surface) {
    if (!surface) return {raster_, rasterId_};
    if (sized_.size() >= kMaxSizedRasters) {
        SDL_FreeSurface(sized_.back().surface);
        sized_.pop_back();
    }
    sized_.insert(sized_.begin(), SizedRaster{wantW, wantH, surface, nextRasterId(), useClock});
    const std::uint64_t id = sized_.front().id;
    enforceBudget();
    return {surface, id};
}

Image::Raster Image::rasterFor(int pixelWidth, int pixelHeight, RasterFit fit) {
    if (svg_.empty()) return {raster_, rasterId_};
    // Very large requests are capped: beyond this the art cannot look any sharper on a screen.
    pixelWidth = std::clamp(pixelWidth, 1, kMaxRasterSide);
    pixelHeight = std::clamp(pixelHeight, 1, kMaxRasterSide);
    if (pixelWidth == width_ && pixelHeight == height_) return {naturalRaster(), rasterId_};
    for (std::size_t i = 0; i < sized_.size(); ++i)
        if (sized_[i].wantW == pixelWidth && sized_[i].wantH == pixelHeight) return use(i);
    if (fit == RasterFit::Exact)
        return keep(pixelWidth, pixelHeight, rasteriseExact(pixelWidth, pixelHeight));

    // Nearby: the smallest kept raster that covers both axes without being far larger along the main one.
    const double needX = double(pixelWidth) / width_, needY = double(pixelHeight) / height_;
    const bool mainIsX = needX >= needY;
    auto stretch = [&](const SDL_Surface* s) -> double {
        double sx = double(s->w) / width_, sy = double(s->h) / height_;
        if (sx < needX * (1 - kScaleSlack) || sy < needY * (1 - kScaleSlack)) return 0;  // would blow up
        return mainIsX ? sx / needX : sy / needY;
    };
    double best = raster_ ? stretch(raster_) : 0;
    int bestIndex = best > 0 && best <= kNearbyLargest ? -1 : -2;
    for (std::size_t i = 0; i < sized_.size(); ++i) {
        double r = stretch(sized_[i].surface);
        if (r > 0 && r <= kNearbyLargest && (bestIndex == -2 || r < best)) {
            best = r;
            bestIndex = int(i);
        }
    }
    if (bestIndex == -1) return {naturalRaster(), rasterId_};
    if (bestIndex >= 0) return use(std::size_t(bestIndex));
    // None: the next step up the ladder, in the art's own proportions.
    double u = std::max(needX, needY);
    u = std::pow(2.0, std::ceil(std::log2(u) * kLadderStepsPerOctave - kScaleSlack) / kLadderStepsPerOctave);
    int stepW = ceilSize(width_ * u), stepH = ceilSize(height_ * u);
    if (stepW == width_ && stepH == height_) return {naturalRaster(), rasterId_};
    for (std::size_t i = 0; i < sized_.size(); ++i)
        if (sized_[i].wantW == stepW && sized_[i].wantH == stepH) return use(i);
    return keep(stepW, stepH, rasteriseSvg(stepW, stepH));
}

bool Image::holdsRaster(std::uint64_t id) const {
    // A vector's natural raster is never dropped: made or still to be made, its id stays good.
    if (id == rasterId_) return raster_ != nullptr || (!svg_.empty() && !naturalFailed_);
    for (auto& r : sized_)
        if (r.id == id) return true;
    return false;
}

void Image::markChanged() {
    rasterId_ = nextRasterId();
}

void Image::fill(std::uint32_t rgba) {
    SDL_Surface* s = naturalRaster();
    if (!s) return;
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)));
    markChanged();
}

void Image::unblend(std::uint32_t backgroundRgb) {
    SDL_Surface* s = naturalRaster();
    if (!s || SDL_LockSurface(s) != 0) return;
    const double bg[3] = {double((backgroundRgb >> 16) & 0xFF), double((backgroundRgb >> 8) & 0xFF),
                          double(backgroundRgb & 0xFF)};
    for (int y = 0; y < s->h; ++y) {
        auto* p = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x, p += 4) {
            // RGBA32: the bytes are red, green, blue, alpha in memory order.
            if (p[3] == 0 || p[3] == 255) continue;
            double a = p[3] / 255.0;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::clamp(std::lround((p[c] - bg[c] * (1 - a)) / a), 0L, 255L));
        }
    }
    SDL_UnlockSurface(s);
    markChanged();
}

std::uint32_t Image::pixel(int x, int y) {
    SDL_Surface* s = naturalRaster();
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

namespace {
// An SDL stream that collects what is written into a string: the PNG is made in memory first, so that
// writing the file is one checked write (the image library does not notice a disk that refuses bytes).
SDL_RWops* stringSink(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* ctx) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* ctx, Sint64, int) -> Sint64 {
        // Only ever asked where the end is.
        return static_cast<Sint64>(static_cast<std::string*>(ctx->hidden.unknown.data1)->size());
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* ctx, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(ctx->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* ctx) -> int {
        SDL_FreeRW(ctx);
        return 0;
    };
    return rw;
}
}  // namespace

bool Image::savePng(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (!naturalRaster()) return fail("empty image");
    std::string png;
    SDL_RWops* sink = stringSink(png);
    if (!sink || IMG_SavePNG_RW(raster_, sink, 1) != 0) return fail(IMG_GetError());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return fail(std::strerror(errno));
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    file.flush();
    // A full disk shows here at the latest: the bytes did not all go.
    if (!file) return fail("the image could not be written (" + std::string(std::strerror(errno)) + ")");
    file.close();
    if (!file) return fail("the image could not be written");
    return true;
}

}  // namespace runtime
