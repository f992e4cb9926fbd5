/*
 * Renders an object tree in software straight into an image's own surface, through a renderer made
 * for that one call. drawToImage creates the image first and returns null when that fails.
 */
#include "runtime/Draw.h"

#include <SDL.h>

#include "runtime/RenderContext.h"

namespace runtime {

void drawInto(Image& target, DisplayObject& object, const Matrix& m) {
    SDL_Surface* s = target.surface();
    if (!s) return;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) return;
    {
        // The inner block ends the context's life before the renderer it works on is destroyed.
        RenderContext ctx(r);
        ctx.setSoftwareTarget(s);
        ctx.renderNode(object, m, 1.0);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    target.markChanged();
}

ImagePtr drawToImage(DisplayObject& object, int width, int height, const Matrix& m) {
    auto img = Image::create(width, height);
    if (img) drawInto(*img, object, m);
    return img;
}

}  // namespace runtime
