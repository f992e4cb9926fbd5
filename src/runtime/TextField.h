#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/DisplayObject.h"
#include "runtime/Image.h"
#include "runtime/RichText.h"

namespace runtime {

// Whether and how the box follows the text: None keeps it; the others fit the height to the text and,
// without word wrap, the width too, keeping the left edge, the centre or the right edge in place.
enum class AutoSize { None, Left, Center, Right };

// A box of text, plain or rich (see docs/text.md for the markup), laid out with word wrap and alignment
// and drawn with SDL_ttf at the pixel size it is shown at.
class TextField : public DisplayObject {
  public:
    TextField();
    ~TextField() override;
    std::string kind() const override { return "TextField"; }
    std::optional<std::string> dumpText() const override { return text(); }

    // The characters shown, with "\n" for each line break.
    std::string text() const;
    void setText(std::string plain);
    // The markup last given, or the plain text written as markup.
    std::string htmlText() const;
    void setHtmlText(std::string markup);

    // One format serves the whole field: both names set the same thing, and spans of markup draw on it.
    const TextFormat& defaultTextFormat() const { return format_; }
    void setDefaultTextFormat(const TextFormat& format);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& format) { setDefaultTextFormat(format); }

    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize v);
    // A one-line field (no word wrap, no auto size) whose text is wider than its box shrinks its font
    // until the text fits, but never below the minimum size; its lines then stand centred in the height
    // the full size takes. On by default: no number the game shows may spill out of its box or be cut.
    bool shrinkToFit() const { return shrinkToFit_; }
    void setShrinkToFit(bool v);
    // The smallest size shrinking goes to, in layout units; unset: half the format's size, at least 9
    // (and never above the format's own size).
    double minFontSize() const;
    void setMinFontSize(double size);
    // The factor the text is shown at after shrinking (1: its own size).
    double fitScale() const;

    // Kept for layouts and tools; the runtime has no text selection.
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }

    // The box in the parent's space, like every display object's width and height; writing them changes
    // the box, never the scale (a scaled field gets the box that shows at the asked size).
    void setWidth(double w);
    void setHeight(double h);
    // The box in the field's own units.
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }

    // Size of the laid-out text, without the gutters; lines after layout.
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    const TextLayout& layout() const;

    Rectangle contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    // "width" and "height" go to the box here too, so tweens resize the field instead of scaling it.
    bool setNumber(std::string_view property, double value) override;
    void renderContent(RenderContext& ctx, const Matrix& m, double alpha) override;

  private:
    void changed();
    void applyAutoSize();
    ImagePtr rasterise(double pixelScale) const;

    std::vector<TextRun> runs_;
    std::string markup_;  // as given, when the text came as markup
    bool rich_ = false;
    TextFormat format_;
    bool multiline_ = false;
    bool wordWrap_ = false;
    AutoSize autoSize_ = AutoSize::None;
    bool selectable_ = true;
    bool shrinkToFit_ = true;
    double minFontSize_ = 0;  // 0: the default minimum
    mutable double fitScale_ = 1;
    double boxWidth_ = 100, boxHeight_ = 100;

    mutable TextLayout layout_;
    mutable bool layoutValid_ = false;
    mutable std::uint64_t layoutVersion_ = 0;
    ImagePtr raster_;  // none for no text
    bool rasterValid_ = false;
    std::uint64_t rasterVersion_ = 0;
    double rasterScale_ = 0;
};

using TextFieldPtr = std::shared_ptr<TextField>;

}  // namespace runtime
