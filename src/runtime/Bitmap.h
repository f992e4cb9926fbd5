#pragma once

#include "runtime/DisplayObject.h"
#include "runtime/Image.h"

namespace runtime {

// Shows an image at its natural size (scale the bitmap to resize it).
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(ImagePtr image = nullptr) : image_(std::move(image)) {}
    std::string kind() const override { return "Bitmap"; }

    const ImagePtr& bitmapData() const { return image_; }
    void setBitmapData(ImagePtr image) {
        image_ = std::move(image);
        invalidate();
    }
    // Linear filtering when scaled; nearest-pixel otherwise.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v) {
        smoothing_ = v;
        invalidate();
    }
    // Rounds the position to whole device pixels when the bitmap is neither rotated nor scaled.
    bool pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(bool v) {
        pixelSnapping_ = v;
        invalidate();
    }

    Rectangle contentBounds() const override {
        return image_ ? Rectangle{0, 0, double(image_->width()), double(image_->height())} : Rectangle{};
    }
    void renderContent(RenderContext& ctx, const Matrix& m, double alpha) override;

  private:
    ImagePtr image_;
    bool smoothing_ = true;
    bool pixelSnapping_ = true;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace runtime
