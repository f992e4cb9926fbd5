#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

enum class TextAlign { Left, Center, Right };

// How a text field draws the text that has no span of its own: one format for the whole field.
struct TextFormat {
    std::string font = "sans";  // a family for fontconfig ("sans", "DejaVu Sans", "_serif", ...)
    double size = 12;           // em size in layout units
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;  // extra space between lines
    double outline = 0;  // a stroke of this width (layout units) round every glyph, beneath it
    std::uint32_t outlineColor = 0x000000;
    bool operator==(const TextFormat&) const = default;
};

// What a span of markup changes; unset parts fall back to the field's format.
struct SpanStyle {
    std::optional<std::uint32_t> color;
    std::optional<std::string> face;
    std::optional<double> size;  // absolute size, when a span gave one
    double sizeDelta = 0;        // "+2" / "-2" sizes on top of the field's size when no absolute one is set
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const SpanStyle&) const = default;
};

// One piece of parsed text: a run of characters in one style, or a line break.
struct TextRun {
    std::string text;  // UTF-8, never holds a line break
    SpanStyle style;
    bool lineBreak = false;
    bool operator==(const TextRun&) const = default;
};

// Parses the markup of our texts: <font color="#RRGGBB" face size>, <b>, <i>, <u>, <p>, <br> in all its
// spellings, entities and literal newlines. Never fails: what is not markup is kept as text.
std::vector<TextRun> parseRichText(std::string_view markup);
// The text as it stands; only newlines (LF, CR LF, CR) become breaks.
std::vector<TextRun> parsePlainText(std::string_view text);
// The characters of the runs with "\n" for each break.
std::string plainTextOf(const std::vector<TextRun>& runs);
// Plain text written as markup that parses back to the same runs.
std::string escapeMarkup(std::string_view plain);
// "#RRGGBB" (or "0xRRGGBB") to 0xRRGGBB; nothing for anything else.
std::optional<std::uint32_t> parseHexColor(std::string_view text);

// A span style merged with the field's format: everything needed to pick a font and draw.
struct ResolvedStyle {
    std::string font;
    double size = 12;
    std::uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ResolvedStyle&) const = default;
};
ResolvedStyle resolveStyle(const SpanStyle& span, const TextFormat& format);

// Font measurements the layout needs, in the units the layout works in.
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    struct Metrics {
        double ascent = 0;   // above the baseline
        double descent = 0;  // below it, positive
    };
    virtual Metrics metrics(const ResolvedStyle& style) = 0;
    virtual double width(std::string_view utf8, const ResolvedStyle& style) = 0;
};

// The empty band around the text inside a field's box, on every side.
inline constexpr double kTextGutter = 2;

struct TextLayoutOptions {
    double boxWidth = 100;  // the field's box; text wraps at boxWidth - 2 gutters
    bool wordWrap = false;
    bool multiline = true;  // false: line breaks of the markup are dropped (plain newlines stay)
    bool rich = false;      // whether the runs came from markup
    double fontScale = 1;   // every size of the text times this (a field shrinking its text to fit)
};

// A run of one style on one laid-out line; x is from the line's start.
struct LinePiece {
    std::string text;
    ResolvedStyle style;
    double x = 0;
    double width = 0;
};

struct TextLine {
    std::vector<LinePiece> pieces;
    double x = 0;      // left edge in the field, gutter and alignment included
    double y = 0;      // top edge in the field
    double width = 0;  // without trailing spaces
    double ascent = 0;
    double descent = 0;
    double height() const { return ascent + descent; }
};

struct TextLayout {
    std::vector<TextLine> lines;  // at least one, even for no text
    double textWidth = 0;
    double textHeight = 0;
};

// Left offset of a line of `lineWidth` in the space `available` (both without gutters).
double alignOffset(TextAlign align, double available, double lineWidth);

// Breaks the runs into lines (explicit breaks, then word wrap at the box width), aligns each line and
// stacks the lines from the top gutter down, `format.leading` apart.
TextLayout layoutText(const std::vector<TextRun>& runs, const TextFormat& format,
                      const TextLayoutOptions& options, TextMeasurer& measurer);

// Number of bytes of the first `count` UTF-8 characters of `text` (a stray byte counts as one character).
std::size_t utf8Prefix(std::string_view text, std::size_t count);
std::size_t utf8Length(std::string_view text);

}  // namespace runtime
