/*
 * Turns marked-up or plain text into runs of one style each and breaks those runs into positioned
 * lines. Both parsers feed a RunBuilder, which collects characters and closes a run when the style
 * changes or a line ends. layoutText then resolves each run's style against the field's format,
 * groups the text into paragraphs at the breaks, wraps them by word or emits them whole through a
 * LineBuilder, and finally sets each line's place from the top down. Fonts are known here only
 * through the TextMeasurer passed in, so the layout itself draws nothing.
 */
#include "runtime/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace runtime {

namespace {

// Plain range checks, independent of the locale. Bytes of multi-byte UTF-8 characters are above
// 0x7F and so count as no letter, which keeps them out of tag names.
bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiAlnum(char c) {
    return isAsciiAlpha(c) || (c >= '0' && c <= '9');
}
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// ASCII only: other bytes pass unchanged, so UTF-8 in a name is not damaged.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = lower(c);
    return out;
}

// Expects a code point up to 0x10FFFF that is no surrogate; decodeEntity rejects the rest before
// it gets here. The first byte carries the top bits and each later one six more: U+20AC takes the
// third branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity at text[pos] == '&'. Returns the code point and the length taken, or nothing when
// it is no entity we know (the '&' then stays as it is).
std::optional<std::pair<char32_t, std::size_t>> decodeEntity(std::string_view text, std::size_t pos) {
    std::size_t semi = text.find(';', pos + 1);
    // Limits how far the ';' may be from the '&', so an ampersand in ordinary prose does not pair
    // up with a semicolon much later in the text.
    if (semi == std::string_view::npos || semi - pos > 12) return std::nullopt;
    std::string_view name = text.substr(pos + 1, semi - pos - 1);
    std::size_t len = semi - pos + 1;
    if (name == "amp") return std::pair{U'&', len};
    if (name == "lt") return std::pair{U'<', len};
    if (name == "gt") return std::pair{U'>', len};
    if (name == "quot") return std::pair{U'"', len};
    if (name == "apos") return std::pair{U'\'', len};
    if (name == "nbsp") return std::pair{char32_t(0xA0), len};
    if (name.size() >= 2 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return std::nullopt;
        std::uint32_t value = 0;
        // The value is unsigned, so a minus sign is refused, and a number too big for 32 bits
        // comes back as an error. The check on end refuses trailing characters, as in "&#12z;".
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        // Nothing outside Unicode, no surrogate halves, no NUL: those could not be written back as UTF-8.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        return std::pair{char32_t(value), len};
    }
    return std::nullopt;
}

// For attribute values. One pass only, and decoded output is not looked at again: "&amp;lt;" gives
// "&lt;", not "<". A line feed stays a character here, since no RunBuilder is involved.
std::string decodeEntities(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            if (auto e = decodeEntity(text, i)) {
                appendUtf8(out, e->first);
                i += e->second;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

struct Attribute {
    std::string name;  // lower case
    std::string value;
};

// A tag as readTag found it. The caller moves on by length, so it must cover the whole tag even
// when the tag is then ignored.
struct Tag {
    std::string name;  // lower case
    bool closing = false;
    bool selfClosing = false;
    std::vector<Attribute> attributes;
    std::size_t length = 0;  // bytes from '<' to '>' inclusive
};

// Reads a tag at text[pos] == '<'; nothing when what follows is no well-formed tag, so the '<' is text.
std::optional<Tag> readTag(std::string_view text, std::size_t pos) {
    std::size_t i = pos + 1, n = text.size();
    Tag tag;
    if (i < n && text[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // A letter must follow at once, so "a < b" and "<3" stay text.
    if (i >= n || !isAsciiAlpha(text[i])) return std::nullopt;
    std::size_t nameStart = i;
    while (i < n && (isAsciiAlnum(text[i]) || text[i] == '-' || text[i] == ':')) ++i;
    tag.name = lowered(text.substr(nameStart, i - nameStart));
    // Each round either returns or moves i forward, so the loop ends at the latest with the text.
    // Running out of text before '>' means this was no tag.
    while (true) {
        while (i < n && isSpace(text[i])) ++i;
        if (i >= n) return std::nullopt;
        if (text[i] == '>') {
            tag.length = i + 1 - pos;
            return tag;
        }
        if (text[i] == '/' && i + 1 < n && text[i + 1] == '>') {
            tag.selfClosing = true;
            tag.length = i + 2 - pos;
            return tag;
        }
        if (text[i] == '<') return std::nullopt;  // "<b <font ...": the first one was never a tag
        std::size_t attrStart = i;
        while (i < n && !isSpace(text[i]) && text[i] != '=' && text[i] != '>' && text[i] != '/' &&
               text[i] != '<')
            ++i;
        if (i == attrStart) {
            // Without this step the attribute name would be empty and the loop would stay on the
            // same character for ever.
            ++i;  // a lone '/' or '=': skip it
            continue;
        }
        Attribute attr{lowered(text.substr(attrStart, i - attrStart)), {}};
        // Looks ahead with j for a '=' and leaves i after the name. When there is none, the
        // attribute keeps an empty value and the next round reads on from i.
        std::size_t j = i;
        while (j < n && isSpace(text[j])) ++j;
        if (j < n && text[j] == '=') {
            ++j;
            while (j < n && isSpace(text[j])) ++j;
            if (j >= n) return std::nullopt;
            if (text[j] == '"' || text[j] == '\'') {
                // Only the same kind of quote ends the value, so it may hold '>' , '<' or the
                // other quote without ending the tag.
                std::size_t close = text.find(text[j], j + 1);
                if (close == std::string_view::npos) return std::nullopt;
                attr.value = decodeEntities(text.substr(j + 1, close - j - 1));
                i = close + 1;
            } else {
                std::size_t start = j;
                while (j < n && !isSpace(text[j]) && text[j] != '>' && text[j] != '<') ++j;
                attr.value = decodeEntities(text.substr(start, j - start));
                i = j;
            }
        }
        tag.attributes.push_back(std::move(attr));
    }
}

// The first attribute of that name wins when it is repeated. The name must be given in lower case,
// and the pointer is good only as long as the tag is. Null means absent, which differs from
// present but empty.
const std::string* attribute(const Tag& tag, std::string_view name) {
    for (auto& a : tag.attributes)
        if (a.name == name) return &a.value;
    return nullptr;
}

// Gathers characters into runs. All of pending_ is in style_, so whatever changes the style or
// ends the line must flush first. The list is written to as parsing goes on, but it is complete
// only after a last flush().
class RunBuilder {
  public:
    explicit RunBuilder(std::vector<TextRun>& out) : out_(out) {}

    void setStyle(const SpanStyle& style) {
        // Must come before the new style is stored, or the text collected so far would take on a
        // style that starts after it.
        flush();
        style_ = style;
    }
    const SpanStyle& style() const { return style_; }

    void addChar(char c) {
        // Control characters would reach the font as boxes or cut strings short; tabs read as spaces.
        if (c == '\t') c = ' ';
        // The cast matters: where char is signed, the bytes of UTF-8 characters are negative and
        // would all be dropped by this test.
        if (static_cast<unsigned char>(c) < 0x20) return;
        pending_ += c;
    }
    void addCodePoint(char32_t cp) {
        // A newline written as an entity, such as "&#10;", becomes a break too, which keeps the
        // rule that a run's text never holds one.
        if (cp == U'\n' || cp == U'\r') return addBreak();
        if (cp < 0x80) return addChar(char(cp));
        appendUtf8(pending_, cp);
    }
    void addBreak() {
        flush();
        // The break carries the current style because layoutText takes the height of an empty line
        // from it.
        out_.push_back(TextRun{{}, style_, true});
    }
    // Whether the current line already holds something (a paragraph opening there starts a new line).
    bool lineHasContent() const { return !pending_.empty() || (!out_.empty() && !out_.back().lineBreak); }

    // Text in the same style as the last run is joined to it, so "a<b></b>b" gives one run "ab". A
    // break is never joined to, so text after it starts a new run.
    void flush() {
        if (pending_.empty()) return;
        if (!out_.empty() && !out_.back().lineBreak && out_.back().style == style_)
            out_.back().text += pending_;
        else
            out_.push_back(TextRun{std::move(pending_), style_, false});
        pending_.clear();
    }

  private:
    std::vector<TextRun>& out_;
    SpanStyle style_;
    std::string pending_;
};

bool isStyleTag(const std::string& name) {
    return name == "font" || name == "b" || name == "strong" || name == "i" || name == "em" || name == "u" ||
           name == "p" || name == "span";
}

// Changes only what the tag states validly; a missing or unreadable attribute leaves the inherited
// part as it is.
void applyFontAttributes(const Tag& tag, SpanStyle& style) {
    if (auto* c = attribute(tag, "color"))
        if (auto rgb = parseHexColor(*c)) style.color = *rgb;
    if (auto* f = attribute(tag, "face"))
        if (!f->empty()) style.face = *f;
    if (auto* s = attribute(tag, "size")) {
        std::string_view v = *s;
        bool relative = !v.empty() && (v[0] == '+' || v[0] == '-');
        // from_chars takes a leading '-' but no '+', so the plus is removed after the sign has
        // been noted.
        if (!v.empty() && v[0] == '+') v.remove_prefix(1);
        double value = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
        // from_chars also reads words such as "inf" and "nan", hence the test for a finite value.
        // A relative size adds to an absolute one if there is one: "+2" inside size 20 gives 22.
        // Otherwise it adds to the delta, so "+2" inside "+2" ends as the field's size plus 4.
        if (ec == std::errc() && end == v.data() + v.size() && std::isfinite(value)) {
            if (!relative)
                style.size = value;
            else if (style.size)
                *style.size += value;
            else
                style.sizeDelta += value;
        }
    }
}

}  // namespace

std::optional<std::uint32_t> parseHexColor(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    else
        return std::nullopt;
    if (text.size() != 6) return std::nullopt;
    std::uint32_t value = 0;
    // With exactly six characters left the result cannot exceed 0xFFFFFF. The check on end catches
    // a bad digit late in the text, as in "#12345G", where the parse stops early without an error.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Goes through the markup once. Whatever is recognised is consumed and skips the rest of the loop
// body; a '<' or '&' that starts nothing falls through to the end and is added as a character.
// Open elements form a stack, each with the style to return to.
std::vector<TextRun> parseRichText(std::string_view markup) {
    std::vector<TextRun> out;
    RunBuilder b(out);
    struct Open {
        std::string tag;
        SpanStyle before;  // restored when the element closes
    };
    std::vector<Open> open;
    std::map<std::string, std::size_t> openCount;  // by tag name, so a stray closing tag costs no search
    bool commentEndMissing = false;
    bool declarationEndMissing = false;
    // A closed paragraph asks for a break before whatever comes next, so the last one adds no empty line.
    bool breakPending = false;
    // Called just before text or a break is added, but not for comments or style tags, so those
    // can follow a closed paragraph without causing a line.
    auto settleBreak = [&] {
        if (breakPending) b.addBreak();
        breakPending = false;
    };

    for (std::size_t i = 0; i < markup.size();) {
        char c = markup[i];
        if (c == '<') {
            if (markup.substr(i).starts_with("<!--")) {
                std::size_t end = commentEndMissing ? std::string_view::npos : markup.find("-->", i + 4);
                if (end != std::string_view::npos) {
                    i = end + 3;
                    continue;
                }
                commentEndMissing = true;  // then no later comment ends either: look only once
            } else if (i + 1 < markup.size() && (markup[i + 1] == '!' || markup[i + 1] == '?')) {
                std::size_t end = declarationEndMissing ? std::string_view::npos : markup.find('>', i);
                if (end != std::string_view::npos) {
                    i = end + 1;
                    continue;
                }
                declarationEndMissing = true;
            } else if (auto tag = readTag(markup, i)) {
                i += tag->length;
                if (tag->name == "br") {
                    if (!tag->closing) {
                        settleBreak();
                        b.addBreak();
                    }
                    continue;
                }
                if (!isStyleTag(tag->name)) continue;  // unknown markup: dropped, its text stays
                if (tag->closing) {
                    // Closes the innermost element of that name and whatever is still open inside it.
                    if (openCount[tag->name] == 0) continue;
                    // Searches from the end to find the innermost match. For "<b>x<i>y</b>z" the
                    // closing b drops both elements, z is plain, and a later closing i finds its
                    // count at zero.
                    auto it = std::find_if(open.rbegin(), open.rend(),
                                           [&](const Open& o) { return o.tag == tag->name; });
                    // Copied because the erase below destroys the element it comes from.
                    SpanStyle restored = it->before;
                    // std::next(it).base() is the forward iterator to the very element that it
                    // points to. Counts go down for all elements about to be erased; if they did
                    // not match the stack, the search above could run off its end.
                    for (auto k = std::next(it).base(); k != open.end(); ++k) --openCount[k->tag];
                    open.erase(std::next(it).base(), open.end());
                    b.setStyle(restored);
                    if (tag->name == "p") breakPending = true;
                    continue;
                }
                if (tag->name == "p") {
                    // A paragraph opening in mid-line starts a new one. This also covers a break
                    // still pending from the previous paragraph, which is therefore cancelled
                    // below: "<p>a</p><p>b</p>" gives a, one break, b.
                    if (b.lineHasContent()) b.addBreak();
                    breakPending = false;
                }
                // A self-closed element has no content to style and no closing tag to come, so it
                // must not go on the stack. For a paragraph the break above has already been made.
                if (tag->selfClosing) continue;
                // Starts from the current style, so nested elements add to one another.
                SpanStyle next = b.style();
                if (tag->name == "font" || tag->name == "span")
                    applyFontAttributes(*tag, next);
                else if (tag->name == "b" || tag->name == "strong")
                    next.bold = true;
                else if (tag->name == "i" || tag->name == "em")
                    next.italic = true;
                else if (tag->name == "u")
                    next.underline = true;
                open.push_back(Open{tag->name, b.style()});
                ++openCount[tag->name];
                b.setStyle(next);
                continue;
            }
        }
        settleBreak();
        if (c == '&') {
            if (auto e = decodeEntity(markup, i)) {
                b.addCodePoint(e->first);
                i += e->second;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            b.addBreak();
            // CR LF is one line end, so both bytes are passed together.
            i += (c == '\r' && i + 1 < markup.size() && markup[i + 1] == '\n') ? 2 : 1;
            continue;
        }
        b.addChar(c);
        ++i;
    }
    b.flush();
    return out;
}

// Entities and tags have no meaning here, and the style stays the default one, so each non-empty
// line becomes a single run.
std::vector<TextRun> parsePlainText(std::string_view text) {
    std::vector<TextRun> out;
    RunBuilder b(out);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            b.addBreak();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            b.addChar(c);
        }
    }
    b.flush();
    return out;
}

std::string plainTextOf(const std::vector<TextRun>& runs) {
    std::string out;
    for (auto& r : runs) out += r.lineBreak ? std::string("\n") : r.text;
    return out;
}

// Quotes stay as they are, since they matter only inside a tag: the result is meant as text
// content, not as an attribute value.
std::string escapeMarkup(std::string_view plain) {
    std::string out;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        char c = plain[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r' || c == '\n') {
            out += "<br/>";
            if (c == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') ++i;
        } else
            out += c;
    }
    return out;
}

// A span can switch bold, italic and underline on but not off, because each is joined with the
// format's own by "or". An absolute size makes the delta irrelevant. With a field size of 14 and a
// delta of -20 the sum is -6, which is raised to 1.
ResolvedStyle resolveStyle(const SpanStyle& span, const TextFormat& format) {
    ResolvedStyle r;
    r.font = span.face ? *span.face : format.font;
    double base = std::isfinite(format.size) ? format.size : 12;
    double size = span.size ? *span.size : base + span.sizeDelta;
    // Fonts cannot be opened below one unit, and beyond this no screen shows more.
    r.size = std::isfinite(size) ? std::clamp(size, 1.0, 1000.0) : 12;
    r.color = span.color ? *span.color : (format.color & 0xFFFFFF);
    r.bold = span.bold || format.bold;
    r.italic = span.italic || format.italic;
    r.underline = span.underline || format.underline;
    return r;
}

// Steps over one byte and then over any continuation bytes (10xxxxxx), so the cut never falls
// inside a character. A count beyond the end gives the whole length.
std::size_t utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < count && i < text.size(); ++k) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// Must count by the same rule as utf8Prefix, because take() subtracts what this returns for a
// prefix from the count it asked for.
std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size();) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        ++n;
    }
    return n;
}

// The offset is negative when the line is wider than the space and is not left-aligned: 100 wide
// in 80, centred, gives -10.
double alignOffset(TextAlign align, double available, double lineWidth) {
    switch (align) {
        case TextAlign::Center:
            return (available - lineWidth) / 2;
        case TextAlign::Right:
            return available - lineWidth;
        case TextAlign::Left:
            break;
    }
    return 0;
}

namespace {

struct Segment {
    std::string text;
    ResolvedStyle style;
};
using Segments = std::vector<Segment>;

// Keeps two rules for a list built through it: no empty segment, and no two neighbours in the same
// style. Text in one style is thus measured and drawn as one string.
void append(Segments& segs, std::string_view text, const ResolvedStyle& style) {
    if (text.empty()) return;
    if (!segs.empty() && segs.back().style == style)
        segs.back().text += text;
    else
        segs.push_back(Segment{std::string(text), style});
}
void append(Segments& segs, const Segments& more) {
    for (auto& s : more) append(segs, s.text, s.style);
}

struct Paragraph {
    Segments segments;
    ResolvedStyle style;  // for the height of an empty line
};

// A word and the spaces after it: the only places a line may wrap are between two of them.
struct Word {
    Segments chars;
    Segments spaces;
};

// Words run across segments, so a word that is half bold is still one word. Leading spaces form a
// word of their own with empty chars. Only ' ' separates: a no-break space is other bytes in UTF-8
// and holds its neighbours together.
std::vector<Word> splitWords(const Segments& segs) {
    std::vector<Word> words;
    Word current;
    for (auto& seg : segs) {
        const std::string& t = seg.text;
        for (std::size_t i = 0; i < t.size();) {
            bool space = t[i] == ' ';
            std::size_t j = i;
            while (j < t.size() && (t[j] == ' ') == space) ++j;
            std::string_view piece(t.data() + i, j - i);
            if (space) {
                append(current.spaces, piece, seg.style);
            } else {
                // A non-space after spaces starts the next word. "ab  cd" gives "ab" with two
                // spaces, then "cd" with none.
                if (!current.spaces.empty()) {
                    words.push_back(std::move(current));
                    current = Word{};
                }
                append(current.chars, piece, seg.style);
            }
            i = j;
        }
    }
    if (!current.chars.empty() || !current.spaces.empty()) words.push_back(std::move(current));
    return words;
}

std::size_t lengthOf(const Segments& segs) {
    std::size_t n = 0;
    for (auto& s : segs) n += utf8Length(s.text);
    return n;
}

// A position inside a run of segments, so a long word can be cut line by line without copying its rest.
struct Cursor {
    std::size_t segment = 0;
    std::size_t byte = 0;
};

// Up to `count` characters from `at` on; with `advance`, `at` moves past them.
Segments take(const Segments& segs, Cursor& at, std::size_t count, bool advance) {
    Segments out;
    // Works on a copy, so that wrapParagraph can try several lengths from the same place before it
    // commits to one.
    Cursor c = at;
    while (count > 0 && c.segment < segs.size()) {
        std::string_view t = std::string_view(segs[c.segment].text).substr(c.byte);
        std::size_t bytes = utf8Prefix(t, count);
        count -= utf8Length(t.substr(0, bytes));
        append(out, t.substr(0, bytes), segs[c.segment].style);
        c.byte += bytes;
        // Moves on at the end of a segment, so the cursor never rests behind its last byte and the
        // next call starts with text to take.
        if (c.byte >= segs[c.segment].text.size()) {
            ++c.segment;
            c.byte = 0;
        }
    }
    if (advance) at = c;
    return out;
}

class LineBuilder {
  public:
    LineBuilder(TextMeasurer& m, TextLayout& out) : measurer_(m), out_(out) {}

    double width(const Segments& segs) {
        double w = 0;
        for (auto& s : segs) w += measurer_.width(s.text, s.style);
        return w;
    }

    // Adds one finished line. Its height is the largest ascent plus the largest descent among its
    // styles, taken before the trailing spaces go, so a line of spaces alone keeps the height of
    // their font. Only x positions within the line are set here; layoutText places the line
    // itself.
    void emit(Segments segs, const ResolvedStyle& emptyStyle) {
        TextLine line;
        bool any = false;
        for (auto& s : segs) {
            auto m = measurer_.metrics(s.style);
            line.ascent = any ? std::max(line.ascent, m.ascent) : m.ascent;
            line.descent = any ? std::max(line.descent, m.descent) : m.descent;
            any = true;
        }
        if (!any) {
            auto m = measurer_.metrics(emptyStyle);
            line.ascent = m.ascent;
            line.descent = m.descent;
        }
        // Spaces at the end of a line take no room: they neither widen the text nor shift its alignment.
        while (!segs.empty()) {
            std::string& t = segs.back().text;
            std::size_t keep = t.find_last_not_of(' ');
            // A segment made only of spaces goes entirely, and the search continues in the one
            // before it.
            if (keep == std::string::npos) {
                segs.pop_back();
                continue;
            }
            t.resize(keep + 1);
            break;
        }
        double x = 0;
        for (auto& s : segs) {
            double w = measurer_.width(s.text, s.style);
            line.pieces.push_back(LinePiece{std::move(s.text), s.style, x, w});
            x += w;
        }
        line.width = x;
        out_.lines.push_back(std::move(line));
    }

  private:
    TextMeasurer& measurer_;
    TextLayout& out_;
};

// Fills lines greedily, word by word. The spaces after a word are not counted when deciding
// whether it fits: with 50 available, 30 used and a word of 20, the word stays, and its space of 5
// then pushes only the next word down.
void wrapParagraph(const Paragraph& p, double available, LineBuilder& lines) {
    Segments line;
    // Widths are summed word by word, so a long paragraph costs its length and not its length squared.
    double lineWidth = 0;
    for (auto& word : splitWords(p.segments)) {
        double wordWidth = lines.width(word.chars);
        if (!line.empty() && lineWidth + wordWidth > available) {
            lines.emit(std::move(line), p.style);
            // The line was moved from, so it is cleared to be surely empty; the cutting loop below
            // tests exactly that.
            line.clear();
            lineWidth = 0;
        }
        Cursor at;
        std::size_t left = lengthOf(word.chars);
        // A word longer than the whole line is cut where it has to be, at least one character a line.
        while (line.empty() && left > 0 && wordWidth > available) {
            // Doubles the probe until it is too wide, so the cost depends on what fits and not on
            // the length of the word. At 10 a character, 50 available and 13 characters, 1, 2 and
            // 4 fit and 8 does not, which leaves 4 to 7 to search.
            std::size_t fit = 0, probe = 1;
            while (true) {
                probe = std::min(probe, left);
                if (lines.width(take(word.chars, at, probe, false)) > available) break;
                fit = probe;
                if (probe == left) break;
                probe *= 2;
            }
            if (fit == left) break;  // what is left of the word fits
            std::size_t lo = fit, hi = probe - 1;
            while (lo < hi) {
                // Rounds up, since with lo = 4 and hi = 5 rounding down would try 4 again without
                // end. In the example 6 is too wide and 5 fits, so the word is cut into 5, 5 and
                // 3.
                std::size_t mid = (lo + hi + 1) / 2;
                if (lines.width(take(word.chars, at, mid, false)) <= available)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            // When not even one character fits, the search ends at 0; taking one anyway keeps the
            // loop moving.
            lo = std::max<std::size_t>(lo, 1);
            if (lo >= left) break;  // the last character stays on the line for what follows
            lines.emit(take(word.chars, at, lo, true), p.style);
            left -= lo;
        }
        // The whole word, or what the cutting left of it. It opens or continues the current line,
        // so following words can still join it.
        Segments rest = take(word.chars, at, left, true);
        lineWidth += lines.width(rest) + lines.width(word.spaces);
        append(line, rest);
        append(line, word.spaces);
    }
    // Runs even when nothing was added, so an empty paragraph still gives one line, with the
    // height of its style.
    lines.emit(std::move(line), p.style);
}

}  // namespace

TextLayout layoutText(const std::vector<TextRun>& runs, const TextFormat& format,
                      const TextLayoutOptions& options, TextMeasurer& measurer) {
    // Breaks are dropped only for markup in a single-line field; the text on both sides then joins
    // directly, with no space put in.
    bool honourBreaks = !options.rich || options.multiline;
    double fontScale = std::isfinite(options.fontScale) && options.fontScale > 0 ? options.fontScale : 1;
    auto resolve = [&](const SpanStyle& span) {
        ResolvedStyle style = resolveStyle(span, format);
        // Scaled after resolveStyle has limited the size, so the lower limit of 1 has to be
        // applied again.
        if (fontScale != 1) style.size = std::max(1.0, style.size * fontScale);
        return style;
    };
    std::vector<Paragraph> paragraphs(1);
    paragraphs.back().style = resolve({});
    for (auto& run : runs) {
        ResolvedStyle style = resolve(run.style);
        if (run.lineBreak) {
            if (!honourBreaks) continue;
            // A paragraph takes the style of the break that ends it. The last one has no such
            // break and keeps the field's own format.
            paragraphs.back().style = style;
            paragraphs.emplace_back();
            paragraphs.back().style = resolve({});
            continue;
        }
        append(paragraphs.back().segments, run.text, style);
    }

    TextLayout layout;
    LineBuilder lines(measurer, layout);
    double boxWidth = std::isfinite(options.boxWidth) ? std::max(0.0, options.boxWidth) : 0;
    // Negative for a box narrower than both gutters. Wrapping then puts each character on a line
    // of its own.
    double available = boxWidth - 2 * kTextGutter;
    for (auto& p : paragraphs) {
        if (options.wordWrap)
            wrapParagraph(p, available, lines);
        else
            lines.emit(p.segments, p.style);
    }

    double leading = std::isfinite(format.leading) ? format.leading : 0;
    double y = kTextGutter;
    for (auto& line : layout.lines) {
        // Done after all lines exist, because a line's height and width are known only once it is
        // emitted. Alignment uses the width without trailing spaces.
        line.y = y;
        line.x = kTextGutter + alignOffset(format.align, available, line.width);
        y += line.height() + leading;
        layout.textWidth = std::max(layout.textWidth, line.width);
    }
    // Takes off the top gutter and the leading added after the last line. Two lines of 14 with
    // leading 3 move y from 2 to 19 to 36, and 36 - 2 - 3 gives 31. A strongly negative leading
    // could bring this below zero, hence the limit.
    layout.textHeight = std::max(0.0, y - kTextGutter - leading);
    return layout;
}

}  // namespace runtime
