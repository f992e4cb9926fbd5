#include "runtime/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace runtime {

namespace {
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

Image::~Image() {
    if (raster_) SDL_FreeSurface(raster_);
}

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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return fromBytes(buf.str(), path, error);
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

std::shared_ptr<Image> Image::fromSvg(std::string svgText, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(svgText.data(), static_cast<int>(svgText.size()));
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!natural || natural->w <= 0 || natural->h <= 0) {
        if (error) *error = std::string("not an SVG image: ") + IMG_GetError();
        if (natural) SDL_FreeSurface(natural);
        return nullptr;
    }
    std::shared_ptr<Image> img(new Image());
    img->svg_ = std::move(svgText);
    img->raster_ = toRgba(natural);
    img->width_ = img->raster_->w;
    img->height_ = img->raster_->h;
    img->rasterId_ = nextRasterId();
    return img;
}

SDL_Surface* Image::surfaceFor(int pixelWidth, int pixelHeight) {
    if (svg_.empty() || !raster_) return raster_;
    // Very large requests are capped: beyond this the art cannot look any sharper on a screen.
    pixelWidth = std::clamp(pixelWidth, 1, 8192);
    pixelHeight = std::clamp(pixelHeight, 1, 8192);
    if (raster_->w == pixelWidth && raster_->h == pixelHeight) return raster_;
    SDL_RWops* rw = SDL_RWFromConstMem(svg_.data(), static_cast<int>(svg_.size()));
    SDL_Surface* s = toRgba(IMG_LoadSizedSVG_RW(rw, pixelWidth, pixelHeight));
    SDL_RWclose(rw);
    if (!s) return raster_;
    SDL_FreeSurface(raster_);
    raster_ = s;
    rasterId_ = nextRasterId();
    return raster_;
}

void Image::markChanged() {
    rasterId_ = nextRasterId();
}

void Image::fill(std::uint32_t rgba) {
    SDL_Surface* s = raster_;
    if (!s) return;
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, Uint8(rgba >> 24), Uint8(rgba >> 16), Uint8(rgba >> 8), Uint8(rgba)));
    markChanged();
}

void Image::unblend(std::uint32_t backgroundRgb) {
    SDL_Surface* s = raster_;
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
    SDL_Surface* s = raster_;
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
    if (!raster_) return fail("empty image");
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
