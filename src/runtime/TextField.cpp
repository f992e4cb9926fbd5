#include "runtime/TextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "runtime/Console.h"
#include "runtime/Fonts.h"
#include "runtime/RenderContext.h"

namespace runtime {

namespace {

// Rasters beyond this many pixels a side are drawn at a lower pixel scale; no screen shows more.
constexpr double kMaxRasterSide = 8192;
constexpr int kMaxFontPixels = 2048;
// The smallest size, in layout units, a shrinking text goes to unless its field says otherwise.
constexpr double kReadableFontSize = 9;

int styleBits(const ResolvedStyle& s) {
    return (s.bold ? fonts::Bold : 0) | (s.italic ? fonts::Italic : 0) | (s.underline ? fonts::Underline : 0);
}

int pixelSize(const ResolvedStyle& s, double scale) {
    return int(std::clamp<long>(std::lround(s.size * scale), 1, kMaxFontPixels));
}

TTF_Font* fontFor(const ResolvedStyle& s, double scale) {
    return fonts::font(s.font, pixelSize(s, scale), styleBits(s));
}

int textPixels(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The width of a text in the style's font, with the default font drawing the glyphs that one lacks.
int textPixels(const ResolvedStyle& s, double scale, std::string_view text) {
    if (text.empty()) return 0;
    int w = 0;
    for (const auto& run : fonts::fontRuns(s.font, pixelSize(s, scale), styleBits(s), text))
        w += textPixels(run.font, std::string(run.text));
    return w;
}

// Measures with the real fonts at the pixel size one layout unit shows at.
class FontMeasurer : public TextMeasurer {
  public:
    explicit FontMeasurer(double scale) : scale_(scale) {}
    Metrics metrics(const ResolvedStyle& style) override {
        TTF_Font* f = fontFor(style, scale_);
        return {TTF_FontAscent(f) / scale_, -TTF_FontDescent(f) / scale_};
    }
    double width(std::string_view utf8, const ResolvedStyle& style) override {
        if (utf8.empty()) return 0;
        return textPixels(style, scale_, utf8) / scale_;
    }

  private:
    double scale_;
};

// Lays the glyphs over what is already there (straight alpha), so neighbouring runs that overlap by a
// pixel of kerning keep both edges.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy) {
    int x0 = std::max(0, dx), y0 = std::max(0, dy);
    int x1 = std::min(dst->w, dx + src->w), y1 = std::min(dst->h, dy + src->h);
    for (int y = y0; y < y1; ++y) {
        const auto* srow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (y - dy) * src->pitch);
        Uint8* drow = static_cast<Uint8*>(dst->pixels) + y * dst->pitch;
        for (int x = x0; x < x1; ++x) {
            Uint32 p = srow[x - dx];  // ARGB8888
            int sa = int(p >> 24);
            if (sa == 0) continue;
            int sr = int((p >> 16) & 0xFF), sg = int((p >> 8) & 0xFF), sb = int(p & 0xFF);
            Uint8* d = drow + x * 4;  // RGBA32: bytes R, G, B, A
            int da = d[3];
            if (da == 0 || sa == 255) {
                d[0] = Uint8(sr), d[1] = Uint8(sg), d[2] = Uint8(sb), d[3] = Uint8(sa);
                continue;
            }
            double fs = sa / 255.0, fd = da / 255.0 * (1 - fs), out = fs + fd;
            d[0] = Uint8(std::lround((sr * fs + d[0] * fd) / out));
            d[1] = Uint8(std::lround((sg * fs + d[1] * fd) / out));
            d[2] = Uint8(std::lround((sb * fs + d[2] * fd) / out));
            d[3] = Uint8(std::lround(out * 255));
        }
    }
}

// Draws one stretch of a line in one font at (x, baseline). Only what falls inside the raster is rendered,
// so a line of a million characters costs a raster's width of glyphs and not a surface as wide as the line.
void drawRun(SDL_Surface* dst, TTF_Font* font, std::string_view text, Uint32 rgb, int x, int width,
             int baseline, int outlinePixels, Uint32 outlineRgb) {
    if (text.empty() || x >= dst->w || x + width <= 0) return;
    if (x < 0) {
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, std::string(text).c_str(), -x, &extent, &count) == 0 && count > 1) {
            std::size_t skip = utf8Prefix(text, std::size_t(count - 1));
            x += textPixels(font, std::string(text.substr(0, skip)));
            text.remove_prefix(skip);
        }
    }
    std::string shown(text);
    if (x + width > dst->w) {
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, shown.c_str(), dst->w - x, &extent, &count) == 0)
            shown.resize(utf8Prefix(shown, std::size_t(count) + 1));
    }
    if (shown.empty()) return;
    auto render = [&](Uint32 colour, int outline) {
        SDL_Color color{Uint8((colour >> 16) & 0xFF), Uint8((colour >> 8) & 0xFF), Uint8(colour & 0xFF), 255};
        // The cached font is shared: its outline is set for this one rendering only.
        if (outline > 0) TTF_SetFontOutline(font, outline);
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, shown.c_str(), color);
        if (outline > 0) TTF_SetFontOutline(font, 0);
        if (!glyphs) return;
        if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* c = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(glyphs);
            glyphs = c;
            if (!glyphs) return;
        }
        SDL_LockSurface(glyphs);
        // An outlined rendering is larger by the outline on every side.
        blendOver(dst, glyphs, x - outline, baseline - TTF_FontAscent(font) - outline);
        SDL_UnlockSurface(glyphs);
        SDL_FreeSurface(glyphs);
    };
    if (outlinePixels > 0) render(outlineRgb, outlinePixels);
    render(rgb, 0);
}

// Draws one piece of a line, each stretch in the font that has its glyphs.
void drawPiece(SDL_Surface* dst, const LinePiece& piece, double scale, int x, int baseline,
               int outlinePixels = 0, Uint32 outlineRgb = 0) {
    if (piece.text.empty() || x >= dst->w) return;
    for (const auto& run : fonts::fontRuns(piece.style.font, pixelSize(piece.style, scale),
                                           styleBits(piece.style), piece.text)) {
        int width = textPixels(run.font, std::string(run.text));
        drawRun(dst, run.font, run.text, piece.style.color, x, width, baseline, outlinePixels, outlineRgb);
        x += width;
        if (x >= dst->w) break;
    }
}

}  // namespace

TextField::TextField() = default;
TextField::~TextField() = default;

std::string TextField::text() const {
    return plainTextOf(runs_);
}

void TextField::setText(std::string plain) {
    auto runs = parsePlainText(plain);
    // The same text again changes nothing: its layout and raster stay.
    if (!rich_ && runs == runs_) return;
    runs_ = std::move(runs);
    rich_ = false;
    markup_.clear();
    changed();
}

std::string TextField::htmlText() const {
    return rich_ ? markup_ : escapeMarkup(plainTextOf(runs_));
}

void TextField::setHtmlText(std::string markup) {
    runs_ = parseRichText(markup);
    rich_ = true;
    markup_ = std::move(markup);
    changed();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    if (format == format_) return;
    format_ = format;
    changed();
}

void TextField::setMultiline(bool v) {
    if (v == multiline_) return;
    multiline_ = v;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setAutoSize(AutoSize v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    changed();
}

void TextField::setWidth(double w) {
    if (!std::isfinite(w)) return;
    double sx = std::abs(scaleX());
    double box = std::max(0.0, sx > 0 ? w / sx : w);
    if (box == boxWidth_) return;
    boxWidth_ = box;
    changed();
}

void TextField::setHeight(double h) {
    if (!std::isfinite(h)) return;
    double sy = std::abs(scaleY());
    double box = std::max(0.0, sy > 0 ? h / sy : h);
    if (box == boxHeight_) return;
    boxHeight_ = box;
    changed();
}

void TextField::setShrinkToFit(bool v) {
    if (v == shrinkToFit_) return;
    shrinkToFit_ = v;
    changed();
}

double TextField::minFontSize() const {
    double size = std::isfinite(format_.size) && format_.size > 0 ? format_.size : 12;
    double least = minFontSize_ > 0 ? minFontSize_ : std::max(kReadableFontSize, size / 2);
    return std::min(least, size);
}

void TextField::setMinFontSize(double size) {
    double v = std::isfinite(size) && size > 0 ? size : 0;
    if (v == minFontSize_) return;
    minFontSize_ = v;
    changed();
}

double TextField::fitScale() const {
    layout();
    return fitScale_;
}

const TextLayout& TextField::layout() const {
    if (layoutValid_) return layout_;
    fitScale_ = 1;
    try {
        FontMeasurer measurer(1.0);
        TextLayoutOptions options{boxWidth_, wordWrap_, multiline_, rich_};
        layout_ = layoutText(runs_, format_, options, measurer);
        // A little room to spare: the raster measures again at its own pixel size, where hinting may
        // make a line a hair wider than at the layout's.
        double available = (boxWidth_ - 2 * kTextGutter) * 0.98;
        double size = std::isfinite(format_.size) && format_.size > 0 ? format_.size : 12;
        if (shrinkToFit_ && !wordWrap_ && autoSize_ == AutoSize::None && available > 0 &&
            layout_.textWidth > available) {
            double fullHeight = layout_.textHeight;
            double least = minFontSize() / size;
            double scale = std::clamp(available / layout_.textWidth, least, 1.0);
            TextLayout fitted;
            // Widths follow the size closely but not exactly (hinting): a few narrowing steps at most.
            for (int step = 0; step < 8; ++step) {
                options.fontScale = scale;
                fitted = layoutText(runs_, format_, options, measurer);
                if (fitted.textWidth <= available || scale <= least) break;
                scale = std::max(least, scale * std::min(0.99, available / fitted.textWidth));
            }
            double dy = (fullHeight - fitted.textHeight) / 2;
            for (auto& line : fitted.lines) line.y += dy;
            layout_ = std::move(fitted);
            fitScale_ = scale;
        }
    } catch (const fonts::FontError& e) {
        console::write("TextField \"" + name() + "\": " + e.what());
        layout_ = TextLayout{};
        layout_.lines.push_back(TextLine{{}, kTextGutter, kTextGutter, 0, 0, 0});
    }
    layoutValid_ = true;
    ++layoutVersion_;
    return layout_;
}

double TextField::textWidth() const {
    return layout().textWidth;
}
double TextField::textHeight() const {
    return layout().textHeight;
}
int TextField::numLines() const {
    return int(layout().lines.size());
}

void TextField::changed() {
    layoutValid_ = false;
    applyAutoSize();
    invalidate();
}

void TextField::applyAutoSize() {
    if (autoSize_ == AutoSize::None) return;
    layout();
    boxHeight_ = layout_.textHeight + 2 * kTextGutter;
    if (wordWrap_) return;
    double oldWidth = boxWidth_;
    boxWidth_ = layout_.textWidth + 2 * kTextGutter;
    // The lines were aligned in the old box; only their offsets change, the breaks stay.
    for (auto& line : layout_.lines)
        line.x = kTextGutter + alignOffset(format_.align, boxWidth_ - 2 * kTextGutter, line.width);
    double dx = autoSize_ == AutoSize::Right    ? oldWidth - boxWidth_
                : autoSize_ == AutoSize::Center ? (oldWidth - boxWidth_) / 2
                                                : 0;
    if (dx != 0) {
        // The anchor moves along the field's own x axis, so a scaled or turned field stays anchored too.
        Matrix m = localMatrix();
        setPosition(x() + m.a * dx, y() + m.b * dx);
    }
}

bool TextField::setNumber(std::string_view property, double value) {
    if (property == "width")
        setWidth(value);
    else if (property == "height")
        setHeight(value);
    else
        return DisplayObject::setNumber(property, value);
    return true;
}

ImagePtr TextField::rasterise(double scale) const {
    const TextLayout& lay = layout();
    bool any = false;
    for (auto& line : lay.lines) any = any || !line.pieces.empty();
    if (!any) return nullptr;
    int w = std::max(1, int(std::lround(boxWidth_ * scale)));
    int h = std::max(1, int(std::lround(boxHeight_ * scale)));
    ImagePtr image = Image::create(w, h);
    if (!image) return nullptr;
    SDL_Surface* dst = image->surface();
    double available = (boxWidth_ - 2 * kTextGutter) * scale;
    int outlinePixels =
        std::isfinite(format_.outline) && format_.outline > 0 ? int(std::lround(format_.outline * scale)) : 0;
    try {
        SDL_LockSurface(dst);
        for (auto& line : lay.lines) {
            if (line.y * scale >= h) break;
            // Runs are measured again at this pixel size, so glyphs sit where that size puts them and the
            // alignment holds; the breaks stay those of the layout.
            std::vector<int> widths;
            int lineWidth = 0;
            // Hinting makes a line at some pixel sizes wider than the layout measured it; a field that
            // shrinks to fit then takes a pixel size or so less rather than being cut.
            double pieceScale = scale;
            double size = std::isfinite(format_.size) && format_.size > 0 ? format_.size : 12;
            double leastScale = scale * std::min(1.0, minFontSize() / (size * fitScale_));
            for (int attempt = 0; attempt < 4; ++attempt) {
                widths.clear();
                lineWidth = 0;
                for (auto& piece : line.pieces) {
                    widths.push_back(textPixels(piece.style, pieceScale, piece.text));
                    lineWidth += widths.back();
                }
                if (!shrinkToFit_ || wordWrap_ || autoSize_ != AutoSize::None || lineWidth <= available)
                    break;
                if (pieceScale <= leastScale) break;
                pieceScale = std::max(leastScale, pieceScale * std::max(0.5, available / lineWidth * 0.99));
            }
            int x = int(std::lround(kTextGutter * scale + alignOffset(format_.align, available, lineWidth)));
            int baseline = int(std::lround((line.y + line.ascent) * scale));
            for (std::size_t i = 0; i < line.pieces.size(); ++i) {
                drawPiece(dst, line.pieces[i], pieceScale, x, baseline, outlinePixels, format_.outlineColor);
                x += widths[i];
            }
        }
        SDL_UnlockSurface(dst);
    } catch (const fonts::FontError& e) {
        SDL_UnlockSurface(dst);
        console::write("TextField \"" + name() + "\": " + e.what());
        return nullptr;
    }
    image->markChanged();
    return image;
}

void TextField::renderContent(RenderContext& ctx, const Matrix& m, double alpha) {
    if (boxWidth_ <= 0 || boxHeight_ <= 0) return;
    double scale = std::max(m.scaleXLength(), m.scaleYLength());
    if (!std::isfinite(scale) || scale <= 0) return;
    scale = std::min({scale, kMaxRasterSide / boxWidth_, kMaxRasterSide / boxHeight_});
    layout();
    if (!rasterValid_ || rasterVersion_ != layoutVersion_ || rasterScale_ != scale) {
        raster_ = rasterise(scale);
        rasterValid_ = true;
        rasterVersion_ = layoutVersion_;
        rasterScale_ = scale;
    }
    if (raster_) ctx.drawImage(*raster_, contentBounds(), m, alpha, true, true);
}

}  // namespace runtime
