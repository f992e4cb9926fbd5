/*
 * Draws through the render context after resolving any deferred art; a bitmap without an image
 * simply draws nothing.
 */
#include "runtime/Bitmap.h"

#include "runtime/RenderContext.h"

namespace runtime {

void Bitmap::renderContent(RenderContext& ctx, const Matrix& m, double alpha) {
    bitmapData();
    if (!image_) return;
    ctx.drawImage(*image_, {0, 0, double(image_->width()), double(image_->height())}, m, alpha, smoothing_,
                  pixelSnapping_, this);
}

}  // namespace runtime
