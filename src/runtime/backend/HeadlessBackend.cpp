#include <SDL.h>

#include <stdexcept>

#include "runtime/RenderContext.h"
#include "runtime/Runtime.h"
#include "runtime/backend/Backend.h"

namespace runtime {

namespace {
// Software rendering into a surface in memory: no display needed, same drawing code as the window.
class HeadlessBackend : public Backend {
  public:
    HeadlessBackend(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface_) throw std::runtime_error(std::string("headless surface: ") + SDL_GetError());
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
        ctx_ = std::make_unique<RenderContext>(renderer_);
        ctx_->setSoftwareTarget(surface_);
    }
    ~HeadlessBackend() override {
        ctx_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    // Nobody looks at a headless frame until a screenshot asks for it: drawing waits until then, so long
    // scripted runs cost only the game's own work.
    void present(Stage&) override {}

    ImagePtr snapshot(Stage& stage) override {
        resizeTo(stage.stageWidth(), stage.stageHeight());
        ctx_->renderFrame(stage, Matrix{});
        SDL_RenderPresent(renderer_);
        SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
        return Image::fromSurface(copy);
    }

    void pumpEvents(Runtime&, double) override {}
    void redrawAll() override { ctx_->invalidateAll(); }
    void setShowRedraws(bool on) override {
        showRedraws_ = on;
        ctx_->setShowRedraws(on);
    }

  private:
    void resizeTo(int w, int h) {
        if (surface_->w == w && surface_->h == h) return;
        ctx_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ctx_ = std::make_unique<RenderContext>(renderer_);
        ctx_->setSoftwareTarget(surface_);
        ctx_->setShowRedraws(showRedraws_);
    }

    bool showRedraws_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderContext> ctx_;
};
}  // namespace

std::unique_ptr<Backend> Backend::createHeadless(int width, int height) {
    return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace runtime
