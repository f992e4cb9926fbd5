#pragma once

#include <functional>

#include "runtime/DisplayObject.h"
#include "runtime/Image.h"

namespace runtime {

// Shows an image at its natural size (scale the bitmap to resize it).
class Bitmap : public DisplayObject {
  public:
    explicit Bitmap(ImagePtr image = nullptr) : image_(std::move(image)) {}
    // Art that is read the first time it is drawn or asked for, so the frames and states nobody shows
    // cost nothing. A known natural size (both sides above 0) answers bounds without reading it.
    struct Source {
        std::function<ImagePtr()> load;
        double width = 0, height = 0;
    };
    explicit Bitmap(Source source) : source_(std::move(source)) {}
    std::string kind() const override { return "Bitmap"; }

    const ImagePtr& bitmapData() const {
        if (source_.load) {
            auto load = std::move(source_.load);
            source_ = {};
            image_ = load();
        }
        return image_;
    }
    void setBitmapData(ImagePtr image) {
        source_ = {};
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
        if (source_.load && source_.width > 0 && source_.height > 0)
            return Rectangle{0, 0, source_.width, source_.height};
        const ImagePtr& image = bitmapData();
        return image ? Rectangle{0, 0, double(image->width()), double(image->height())} : Rectangle{};
    }
    void renderContent(RenderContext& ctx, const Matrix& m, double alpha) override;

  private:
    mutable ImagePtr image_;
    mutable Source source_;
    bool smoothing_ = true;
    bool pixelSnapping_ = true;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

}  // namespace runtime
