/*
 * Checks text from markup to pixels, one stage at a time. Markup or plain text is parsed into
 * styled runs, the runs are laid out into lines and pieces, and text fields draw the result with
 * fonts found on the machine. The parser tests compare runs in a compact notation, and the layout
 * tests use a measurer with simple fixed widths, so their expected numbers can be worked out by
 * hand. The field tests need real fonts, DejaVu and Comfortaa among them, and mostly compare sizes
 * or count coloured pixels. Font override, font cache and console are shared by the whole process,
 * so the fixture resets the font state after each test.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/Draw.h"
#include "runtime/Fonts.h"
#include "runtime/RichText.h"
#include "runtime/Runtime.h"
#include "runtime/TextField.h"
#include "support/Pixels.h"

using namespace runtime;

namespace {

// Messages as data/language.xml holds them.
const char* kTapOnRock =
    R"(<font color="#66CC33">Welcome!</font><br></br><br></br>Tap on the <font color="#FFCC00">rocks</font> to mine <br></br>and find diamonds.)";
const char* kDiamondsAlert =
    R"(<font color="#FFCC00">You have no diamonds left!</font><br></br><br></br>Every rock you mine gives you a chance of finding a <font color="#58FFD2">diamond</font>. You can also get free diamonds through the <font color="#66CC33">Diamond Button</font>.)";

// Runs in a short notation: pieces joined by "|", "BR" for a break, the style in front of the text:
// [#RRGGBB] colour, {face}, (size) or (+delta), <b> <i> <u>.
std::string describe(const std::vector<TextRun>& runs) {
    // Each run prints its full style, not the change from the run before, so a style that leaks
    // past its closing tag shows up in the expected string.
    std::string out;
    for (auto& r : runs) {
        if (!out.empty()) out += "|";
        if (r.lineBreak) {
            out += "BR";
            continue;
        }
        // Room for the widest result: even a value with all eight hex digits makes 11 characters
        // and the terminator.
        char buf[16];
        if (r.style.color) {
            std::snprintf(buf, sizeof buf, "[#%06X]", unsigned(*r.style.color));
            out += buf;
        }
        if (r.style.face) out += "{" + *r.style.face + "}";
        if (r.style.size) out += "(" + std::to_string(int(*r.style.size)) + ")";
        // An absolute size and a leftover delta print differently. A +2 inside size 20 is already
        // added up and prints as (22), while a -3 with no size around it stays (-3) until the
        // field's own size is known.
        if (r.style.sizeDelta != 0)
            out += "(" + std::string(r.style.sizeDelta > 0 ? "+" : "") +
                   std::to_string(int(r.style.sizeDelta)) + ")";
        if (r.style.bold) out += "<b>";
        if (r.style.italic) out += "<i>";
        if (r.style.underline) out += "<u>";
        out += r.text;
    }
    return out;
}

// The name only labels a failure; the markup is parsed and its described runs must equal the
// expected string exactly.
struct ParseCase {
    const char* name;
    std::string markup;
    std::string expected;
};

}  // namespace

TEST(RichText, ParsesMarkup) {
    const std::vector<ParseCase> cases = {
        {"tapOnRock", kTapOnRock,
         "[#66CC33]Welcome!|BR|BR|Tap on the |[#FFCC00]rocks| to mine |BR|and find diamonds."},
        {"foundDiamond", R"(You have found a <font color="#58FFD2">diamond</font>.)",
         "You have found a |[#58FFD2]diamond|."},
        {"perfectForge lower-case hex",
         R"(<font color="#FFCC00">Oh my God!!!</font> You crafted a <font color="#c81c49">perfect</font> pickaxe!)",
         "[#FFCC00]Oh my God!!!| You crafted a |[#C81C49]perfect| pickaxe!"},
        {"loadingBanners", "Loading... <br></br>Wait a moment.", "Loading... |BR|Wait a moment."},
        {"every spelling of br", "a<br>b<br/>c<br />d<BR></BR>e", "a|BR|b|BR|c|BR|d|BR|e"},
        {"nested colours restore the outer one",
         R"(<font color="#FF0000">r<font color="#00FF00">g</font>r</font>n)",
         "[#FF0000]r|[#00FF00]g|[#FF0000]r|n"},
        {"nested face and sizes",
         R"(<font size="20">a<font size="+2" face="Serif">b</font></font><font size="-3">c</font>)",
         "(20)a|{Serif}(22)b|(-3)c"},
        {"unquoted and single-quoted attributes",
         "<font color=#00FF00>g</font><font color='#0000FF'>b</font>", "[#00FF00]g|[#0000FF]b"},
        {"an unfilled colour keeps the outer one",
         R"(<font color="#FF0000"><font color="$color">p</font></font>)", "[#FF0000]p"},
        {"bold italic underline", "<b>B<i>I</i></b><u>U</u>", "<b>B|<b><i>I|<u>U"},
        {"unknown tags go, their text stays", R"(<q>quoted</q> <img src="x"/>end<span>s</span>)",
         "quoted ends"},
        {"paragraphs", "x<p>one</p><p>two</p>z", "x|BR|one|BR|two|BR|z"},
        {"a last paragraph adds no empty line", "<p>one</p>", "one"},
        {"entities", "&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&nbsp;.", "&<>\"'AB\xC2\xA0."},
        {"unknown and broken entities stay", "&bogus; &#xD800; &#; & alone", "&bogus; &#xD800; &#; & alone"},
        {"an entity newline is a break", "a&#10;b", "a|BR|b"},
        {"literal newlines", "a\nb\r\nc\rd", "a|BR|b|BR|c|BR|d"},
        {"comments", "<!-- note -->x<!DOCTYPE html>y", "xy"},
        {"control characters go, tabs are spaces",
         "a\x01"
         "b\tc",
         "ab c"},
        // Malformed markup: nothing is lost, nothing breaks.
        {"stray less-than", "a < b <3 <", "a < b <3 <"},
        {"tag never closed", R"(x<font color="#FF0000" broken)", R"(x<font color="#FF0000" broken)"},
        {"quote never closed", R"(<font color="#FF0000>x)", R"(<font color="#FF0000>x)"},
        {"element never closed", R"(x<font color="#FF0000">red)", "x|[#FF0000]red"},
        {"closing what is not open", "</font></b>text</p>", "text"},
        {"mis-nested: the outer close ends both", R"(<b>b<font color="#FF0000">r</b>after)",
         "<b>b|[#FF0000]<b>r|after"},
        {"comment never closed", "<!-- open", "<!-- open"},
        {"brackets only", "<<>>", "<<>>"},
        {"empty", "", ""},
    };
    for (auto& c : cases) EXPECT_EQ(describe(parseRichText(c.markup)), c.expected) << c.name;
}

TEST(RichText, PlainTextKeepsMarkupAsTextAndBreaksAtNewlines) {
    // The \r\n pair must count as one break, and the entity must stay as typed, since plain text
    // is not decoded.
    EXPECT_EQ(describe(parsePlainText("<b>&amp;</b>\r\nx\ny")), "<b>&amp;</b>|BR|x|BR|y");
    EXPECT_EQ(plainTextOf(parseRichText(kTapOnRock)),
              "Welcome!\n\nTap on the rocks to mine \nand find diamonds.");
    // Plain text written as markup reads back as the same text.
    std::string plain = "a<b>&c\nd > e";
    // The text holds a tag, an ampersand, a newline and a lone greater-than sign, so both the
    // escaping and the newline must survive the trip through the parser.
    EXPECT_EQ(plainTextOf(parseRichText(escapeMarkup(plain))), plain);
}

TEST(RichText, HexColours) {
    EXPECT_EQ(parseHexColor("#66CC33"), 0x66CC33u);
    EXPECT_EQ(parseHexColor("0xc81c49"), 0xC81C49u);
    // The last entry has six characters after the hash, but one is a sign. A parser that only
    // checks the length and then calls a general number routine would accept it.
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GGGGGG", "$color", "66CC33", "#+12345"})
        EXPECT_FALSE(parseHexColor(bad)) << bad;
}

TEST(RichText, RandomMarkupNeverBreaksTheRules) {
    // Fragments of markup thrown together: whatever comes out, runs hold no line breaks, breaks hold no
    // text, and the plain text has one newline per break.
    const std::vector<std::string> bits = {"<font color=\"#FF0000\">",
                                           "</font>",
                                           "<br>",
                                           "</br>",
                                           "<br/>",
                                           "<b>",
                                           "</b>",
                                           "<p>",
                                           "</p>",
                                           "&amp;",
                                           "&#",
                                           ";",
                                           "<",
                                           ">",
                                           "\"",
                                           "'",
                                           "=",
                                           "\n",
                                           "\r",
                                           "word",
                                           " ",
                                           "<font size=\"+2\"",
                                           "<!--",
                                           "-->",
                                           "\xC3",
                                           "\xA9",
                                           "<i",
                                           "</",
                                           "&lt"};
    // A fixed seed gives the same markup on every run, so a failure can be repeated; the markup
    // itself is printed with it. The lone bytes C3 and A9 are the two halves of one UTF-8
    // character, so the mix holds broken as well as whole sequences.
    std::mt19937 rng(7);
    for (int round = 0; round < 3000; ++round) {
        std::string markup;
        int n = int(rng() % 24);
        for (int i = 0; i < n; ++i) markup += bits[rng() % bits.size()];
        auto runs = parseRichText(markup);
        std::size_t breaks = 0;
        for (auto& r : runs) {
            if (r.lineBreak) {
                ++breaks;
                EXPECT_TRUE(r.text.empty()) << markup;
            } else {
                EXPECT_FALSE(r.text.empty()) << markup;
                EXPECT_EQ(r.text.find_first_of("\r\n"), std::string::npos) << markup;
            }
        }
        std::string plain = plainTextOf(runs);
        // Checked against the breaks counted above, this catches both a lost break and a newline
        // that slipped into the text of a run.
        EXPECT_EQ(std::size_t(std::count(plain.begin(), plain.end(), '\n')), breaks) << markup;
    }
}

namespace {

// Every character is half the size wide; ascent 0.8 and descent 0.2 of the size: sums we can do by hand.
class FixedMeasurer : public TextMeasurer {
  public:
    // At size 10 this gives an ascent of 8 and a descent of 2, so a line is 10 high.
    Metrics metrics(const ResolvedStyle& s) override { return {s.size * 0.8, s.size * 0.2}; }
    // Width goes by characters and not bytes, so a letter of several UTF-8 bytes is no wider than
    // an ASCII one.
    double width(std::string_view t, const ResolvedStyle& s) override {
        return double(utf8Length(t)) * s.size / 2;
    }
};

TextFormat size10() {
    TextFormat f;
    f.size = 10;  // 5 units a character, lines 10 high
    return f;
}

// Joins the pieces of each line, so a test can compare the wrapping without caring where a change
// of style split the text.
std::vector<std::string> lineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (auto& line : layout.lines) {
        std::string t;
        for (auto& p : line.pieces) t += p.text;
        out.push_back(t);
    }
    return out;
}

TextLayout layOut(const std::string& markup, double boxWidth, bool wordWrap, const TextFormat& f = size10(),
                  bool multiline = true) {
    FixedMeasurer m;
    // The last option is true here because the runs come from markup. The single-line test passes
    // false with plain text, whose breaks then stay even though multiline is off.
    return layoutText(parseRichText(markup), f, {boxWidth, wordWrap, multiline, true}, m);
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(TextLayout, WrapsAtTheBoxWidthLessTheGutters) {
    struct Case {
        std::string text;
        double boxWidth;
        Lines expected;
    };
    // The gutters take 2 units on each side and a character is 5 wide. A box of 59 leaves 55, or
    // 11 characters, enough for "aaa bbb ccc". A box of 24 leaves 20, so words are cut after 4
    // characters. The space at which a line wraps belongs to neither line.
    const std::vector<Case> cases = {
        {"aaa bbb ccc ddd", 200, {"aaa bbb ccc ddd"}},
        {"aaa bbb ccc ddd", 39, {"aaa bbb", "ccc ddd"}},  // 35 units of text in 35 of room: fits
        {"aaa bbb ccc ddd", 38, {"aaa", "bbb", "ccc", "ddd"}},
        {"aaa bbb ccc ddd", 59, {"aaa bbb ccc", "ddd"}},
        {"abcdefghij", 24, {"abcd", "efgh", "ij"}},  // a word longer than the line is cut
        {"ab cdefghij k", 24, {"ab", "cdef", "ghij", "k"}},
        {"ab", 0, {"a", "b"}},  // no room at all: one character a line, never none
        {"aaa bbb<br>ccc", 200, {"aaa bbb", "ccc"}},
        {"a<br><br>b", 200, {"a", "", "b"}},
        {"xx diam<font color=\"#58FFD2\">ond</font>.",
         44,
         {"xx", "diamond."}},  // a span inside a word is no break
    };
    for (auto& c : cases)
        EXPECT_EQ(lineTexts(layOut(c.text, c.boxWidth, true)), c.expected) << c.text << " @" << c.boxWidth;
    // Without word wrap only the explicit breaks count.
    EXPECT_EQ(lineTexts(layOut("aaa bbb ccc<br>ddd", 20, false)), (Lines{"aaa bbb ccc", "ddd"}));
}

TEST(TextLayout, NarrowerBoxesGiveMoreLines) {
    std::size_t previous = 0;
    // The long sentence has 119 characters, 595 units. At 1000 it stays whole and, with the title
    // and the empty line, makes three lines. At 400 there is room for 79 characters, so it takes
    // two lines and the total is four. Each further halving must add at least one more.
    for (double width : {1000.0, 400.0, 200.0, 100.0, 50.0}) {
        auto lines = layOut(kDiamondsAlert, width, true).lines.size();
        EXPECT_GT(lines, previous) << width;
        previous = lines;
    }
}

TEST(TextLayout, SingleLineFieldsDropTheBreaksOfMarkupOnly) {
    // The dropped breaks leave nothing in their place, not even a space, hence "Welcome!Tap". The
    // space before "and" was already in the markup.
    EXPECT_EQ(lineTexts(layOut(kTapOnRock, 1000, false, size10(), false)),
              (Lines{"Welcome!Tap on the rocks to mine and find diamonds."}));
    FixedMeasurer m;
    auto plain = layoutText(parsePlainText("one\ntwo"), size10(), {1000, false, false, false}, m);
    EXPECT_EQ(lineTexts(plain), (Lines{"one", "two"}));
}

TEST(TextLayout, AlignsEachLineInTheBox) {
    struct Case {
        TextAlign align;
        double first, second;  // x of "abcd" (20 wide) and "ab" (10 wide) in 100 units of room
    };
    // The box of 104 less its gutters leaves 100. Centred, "abcd" starts at 2 + (100 - 20) / 2 =
    // 42 and "ab" at 2 + (100 - 10) / 2 = 47. To the right they start at 2 + 80 = 82 and 2 + 90 =
    // 92.
    for (auto c :
         {Case{TextAlign::Left, 2, 2}, Case{TextAlign::Center, 42, 47}, Case{TextAlign::Right, 82, 92}}) {
        TextFormat f = size10();
        f.align = c.align;
        auto layout = layOut("abcd<br>ab   ", 104, false, f);  // trailing spaces take no room
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_DOUBLE_EQ(layout.lines[0].x, c.first) << int(c.align);
        EXPECT_DOUBLE_EQ(layout.lines[1].x, c.second) << int(c.align);
        EXPECT_DOUBLE_EQ(layout.lines[1].width, 10);
    }
}

TEST(TextLayout, StacksLinesWithLeadingAndMeasuresTheText) {
    TextFormat f = size10();
    f.leading = 3;
    auto layout = layOut("abc<br>abcdef<br>a", 200, false, f);
    ASSERT_EQ(layout.lines.size(), 3u);
    // The first line starts below the top gutter of 2, and each next one is 10 + 3 lower. The text
    // height counts neither gutter, and no leading follows the last line.
    EXPECT_DOUBLE_EQ(layout.lines[0].y, 2);
    EXPECT_DOUBLE_EQ(layout.lines[1].y, 15);
    EXPECT_DOUBLE_EQ(layout.lines[2].y, 28);
    EXPECT_DOUBLE_EQ(layout.textHeight, 36);  // three lines of 10 and two gaps of 3
    EXPECT_DOUBLE_EQ(layout.textWidth, 30);
    // A line takes the tallest of its runs; each run starts where the one before ends.
    auto mixed = layOut(R"(<font size="20">A</font>b)", 200, false);
    ASSERT_EQ(mixed.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(mixed.lines[0].ascent, 16);
    EXPECT_DOUBLE_EQ(mixed.lines[0].height(), 20);
    ASSERT_EQ(mixed.lines[0].pieces.size(), 2u);
    // A piece's x counts from the start of its line and not from the box: 10 is the width of the
    // "A" at size 20, without the gutter. The "b" adds 5, which makes the 15 below.
    EXPECT_DOUBLE_EQ(mixed.lines[0].pieces[1].x, 10);
    EXPECT_DOUBLE_EQ(mixed.textWidth, 15);
    // No text still has one line, as high as the field's font.
    auto empty = layOut("", 200, false);
    EXPECT_EQ(empty.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(empty.textHeight, 10);
    EXPECT_DOUBLE_EQ(empty.textWidth, 0);
}

TEST(TextLayout, AHugeWordIsCutIntoLinesWithoutLoss) {
    std::string word(20000, 'x');
    auto layout = layOut(word, 54, true);  // ten characters a line
    // The box leaves 50 units, so 20000 characters at ten a line make 2000 lines. ASSERT is used
    // here and in the loop so that a wrong layout stops at the first fault instead of printing
    // thousands.
    ASSERT_EQ(layout.lines.size(), 2000u);
    for (auto& line : layout.lines) ASSERT_EQ(line.pieces.at(0).text.size(), 10u);
}

// Text fields with the real fonts of the machine.
class Text : public ::testing::Test {
  protected:
    // As a fixture member the runtime exists before SetUp and is destroyed only after TearDown, so
    // the font cache is cleared while it is still alive.
    Runtime rt{Runtime::Options{}};

    void SetUp() override { console::setEcho(false); }
    // The override and the open fonts outlive a test. Left in place, they would change which font
    // the next test gets and spoil the exact count of open fonts that one test expects.
    void TearDown() override {
        fonts::setOverride("");
        fonts::clearCache();
    }

    // A field of 300 by 60, blue unless told otherwise, so red or green spans can be told from the
    // rest by colour. It is on no stage and starts with multiline and word wrap off; tests that
    // need either must turn it on.
    static TextFieldPtr field(const std::string& markup, double size = 20, std::uint32_t color = 0x0000FF) {
        auto t = make<TextField>("t");
        TextFormat f;
        f.size = size;
        f.color = color;
        t->setDefaultTextFormat(f);
        t->setWidth(300);
        t->setHeight(60);
        t->setHtmlText(markup);
        return t;
    }
};

namespace {
using pixels::A;
using pixels::B;
using pixels::G;
using pixels::R;

// The limits start beyond any real column, so the first matching pixel sets both. While `count` is
// 0 they mean nothing, so tests should check the count before they trust the extents.
struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1;
};
// Pixels drawn opaque enough in a colour close to `rgb`.
Ink inkOf(Image& img, std::uint32_t rgb, int minAlpha = 200) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            std::uint32_t p = img.pixel(x, y);
            // Skips the half-transparent pixels at glyph edges, so the count covers the solid part
            // of the strokes.
            if (A(p) < minAlpha) continue;
            // Each channel may be off by 60, which allows for blending but still keeps pure red,
            // green and blue apart.
            if (std::abs(R(p) - int((rgb >> 16) & 0xFF)) > 60 ||
                std::abs(G(p) - int((rgb >> 8) & 0xFF)) > 60 || std::abs(B(p) - int(rgb & 0xFF)) > 60)
                continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
        }
    return ink;
}
}  // namespace

TEST_F(Text, FontconfigFindsFamiliesAndBoldFaces) {
    auto regular = fonts::findFontFile("DejaVu Sans");
    EXPECT_TRUE(regular.path.ends_with("DejaVuSans.ttf")) << regular.path;
    EXPECT_FALSE(regular.bold);
    auto bold = fonts::findFontFile("DejaVu Sans", true);
    EXPECT_TRUE(bold.path.ends_with("DejaVuSans-Bold.ttf")) << bold.path;
    EXPECT_TRUE(bold.bold);
    // The name is an alias and not a real family; it must lead to a monospaced font.
    EXPECT_NE(fonts::findFontFile("_typewriter").path.find("Mono"), std::string::npos);
    // A comma-separated list is tried in order, so a family that is not installed gives way to the
    // next one.
    EXPECT_TRUE(fonts::findFontFile("NoSuchFamilyAtAll, DejaVu Serif").path.ends_with("DejaVuSerif.ttf"));
    EXPECT_FALSE(fonts::defaultFontFile().empty());
}

TEST_F(Text, TheOverrideServesEveryFamilyAndAMissingFileIsNamed) {
    std::string serif = fonts::findFontFile("DejaVu Serif").path;
    fonts::setOverride(serif);
    EXPECT_EQ(fonts::resolve("sans").path, serif);
    EXPECT_EQ(fonts::resolve("DejaVu Sans Mono", true).path, serif);
    EXPECT_EQ(fonts::defaultFontFile(), serif);

    // Setting a missing path must not throw; the error may come only when a font is opened, and
    // the try block below covers just that call.
    fonts::setOverride("/no/such/font.ttf");
    try {
        fonts::font("sans", 12);
        FAIL() << "a missing font file must raise";
    } catch (const fonts::FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/no/such/font.ttf"), std::string::npos) << e.what();
    }
    // A field cannot throw into the frame: it writes the failure to the console and shows nothing.
    console::clear();
    auto t = field("text");
    EXPECT_EQ(t->numLines(), 1);
    ASSERT_FALSE(console::lines().empty());
    EXPECT_NE(console::lines().back().find("/no/such/font.ttf"), std::string::npos);
    EXPECT_EQ(pixels::inkedPixels(*drawToImage(*t, 300, 60)), 0);

    fonts::setOverride("");
    EXPECT_NE(fonts::resolve("sans").path, serif);
}

TEST_F(Text, GlyphsTheChosenFontLacksAreDrawnWithTheDefaultFont) {
    // Comfortaa has Latin letters and no stars; DejaVu Sans, the default, has both.
    std::string comfortaa = fonts::findFontFile("Comfortaa").path;
    ASSERT_NE(comfortaa.find("Comfortaa"), std::string::npos) << comfortaa;
    std::string dejavu = fonts::findFontFile("DejaVu Sans").path;
    fonts::setOverride(comfortaa);
    // The test rests on this: if the chosen font had the star itself, no fallback would be needed
    // and the checks below would prove nothing.
    ASSERT_FALSE(TTF_GlyphIsProvided32(fonts::font("sans", 20), 0x2605));
    auto runs = fonts::fontRuns("sans", 20, fonts::Normal, "ab\u2605\u2605cd");
    // Neighbouring characters that need the same font share a run, so two stars between Latin
    // letters give three runs and not four.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "ab");
    EXPECT_EQ(runs[1].text, "\u2605\u2605");
    EXPECT_EQ(runs[2].text, "cd");
    EXPECT_STREQ(TTF_FontFaceFamilyName(runs[0].font), "Comfortaa");
    EXPECT_STREQ(TTF_FontFaceFamilyName(runs[1].font), "DejaVu Sans");
    // The same pointer shows that the text after the stars goes back to the font already open, not
    // to a second copy.
    EXPECT_EQ(runs[2].font, runs[0].font);
    // A text the font has whole is one run.
    EXPECT_EQ(fonts::fontRuns("sans", 20, fonts::Normal, "abcd").size(), 1u);

    // A field of stars measures and draws as the default font draws them, not as empty boxes.
    auto stars = field("\u2605\u2605\u2605", 30);
    // Width and ink are taken while Comfortaa is still the override; the reference field is then
    // measured with DejaVu Sans chosen directly.
    double withFallback = stars->textWidth();
    Ink drawn = inkOf(*drawToImage(*stars, 300, 60), 0x0000FF);
    fonts::setOverride(dejavu);
    auto reference = field("\u2605\u2605\u2605", 30);
    EXPECT_DOUBLE_EQ(withFallback, reference->textWidth());
    Ink expected = inkOf(*drawToImage(*reference, 300, 60), 0x0000FF);
    EXPECT_GT(drawn.count, 0);
    // The count may differ by a tenth, but the width of the ink must match to the pixel.
    EXPECT_NEAR(drawn.count, expected.count, expected.count / 10);
    EXPECT_EQ(drawn.maxX - drawn.minX, expected.maxX - expected.minX);
}

TEST_F(Text, OpenFontsAreSharedBySizeAndStyle) {
    std::string path = fonts::defaultFontFile();
    TTF_Font* a = fonts::openFont(path, 12);
    EXPECT_EQ(fonts::openFont(path, 12), a);
    EXPECT_NE(fonts::openFont(path, 13), a);
    EXPECT_NE(fonts::openFont(path, 12, fonts::Italic), a);
    // The three are size 12, size 13 and size 12 italic; the repeated request for size 12 adds
    // none. The count is exact, so the cache must be empty when the test starts.
    EXPECT_EQ(fonts::openFontCount(), 3u);
    EXPECT_THROW(fonts::openFont("/no/such/font.ttf", 12), fonts::FontError);
}

TEST_F(Text, TextAndHtmlTextReadBack) {
    auto t = field(kTapOnRock);
    EXPECT_EQ(t->text(), "Welcome!\n\nTap on the rocks to mine \nand find diamonds.");
    // After markup is set it reads back as given, tags included. After plain text is set,
    // `htmlText` is that text escaped, as checked below.
    EXPECT_EQ(t->htmlText(), kTapOnRock);
    EXPECT_EQ(t->dumpText(), t->text());
    t->setText("a<b & c");
    EXPECT_EQ(t->text(), "a<b & c");
    EXPECT_EQ(t->htmlText(), "a&lt;b &amp; c");
    EXPECT_EQ(t->kind(), "TextField");
}

TEST_F(Text, MultilineDecidesOverTheBreaksOfMarkup) {
    auto t = field(kTapOnRock);
    t->setWidth(1000);
    EXPECT_EQ(t->numLines(), 1);
    // The markup holds three breaks. With multiline off they vanish into a single line; with it on
    // they make four.
    t->setMultiline(true);
    EXPECT_EQ(t->numLines(),
              4);  // "Welcome!", an empty line, "Tap on the rocks to mine ", "and find diamonds."
}

TEST_F(Text, WordWrapFollowsTheBoxWidth) {
    auto t = field(kDiamondsAlert, 12);
    t->setMultiline(true);
    int unwrapped = t->numLines();
    // The two breaks make three lines, since nothing wraps yet however long the sentence is.
    EXPECT_EQ(unwrapped, 3);
    t->setWordWrap(true);
    t->setWidth(400);
    int wide = t->numLines();
    t->setWidth(150);
    int narrow = t->numLines();
    EXPECT_GT(wide, unwrapped);
    EXPECT_GT(narrow, wide);
    EXPECT_LE(t->textWidth(), 150 - 4);
}

TEST_F(Text, AutoSizeFitsTheBoxAndKeepsItsAnchor) {
    struct Case {
        AutoSize mode;
        double anchor;  // where the box's left edge goes, as a part of the width given up
    };
    for (auto c : {Case{AutoSize::Left, 0}, Case{AutoSize::Center, 0.5}, Case{AutoSize::Right, 1}}) {
        auto t = field("Hello");
        t->setX(100);
        t->setAutoSize(c.mode);
        double w = t->textWidth() + 4;
        EXPECT_GT(t->textWidth(), 20);
        EXPECT_DOUBLE_EQ(t->width(), w);
        EXPECT_DOUBLE_EQ(t->height(), t->textHeight() + 4);
        // The box starts 300 wide at x 100. If the text needed a box 60 wide, centring would move
        // x to 100 + 240 * 0.5 = 220, and right alignment to 340, which keeps the right edge at
        // 400.
        EXPECT_DOUBLE_EQ(t->x(), 100 + (300 - w) * c.anchor) << int(c.mode);
        // Longer text grows the box around the same anchor.
        double right = t->x() + t->width(), centre = t->x() + t->width() / 2, left = t->x();
        t->setText("Hello, world");
        EXPECT_GT(t->width(), w);
        double kept = c.mode == AutoSize::Left ? left : c.mode == AutoSize::Center ? centre : right;
        // With an anchor of 0, 0.5 or 1 this sum is the left edge, the centre or the right edge,
        // so one check serves all three modes.
        EXPECT_DOUBLE_EQ(t->x() + t->width() * c.anchor, kept) << int(c.mode);
    }
    // With word wrap the width stays and the height follows the lines.
    auto t = field(kDiamondsAlert, 12);
    t->setMultiline(true);
    t->setWordWrap(true);
    t->setAutoSize(AutoSize::Left);
    EXPECT_DOUBLE_EQ(t->width(), 300);
    double tall = t->height();
    EXPECT_DOUBLE_EQ(tall, t->textHeight() + 4);
    t->setWidth(150);
    EXPECT_GT(t->height(), tall);
}

TEST_F(Text, WidthAndHeightResizeTheBoxNotTheScale) {
    auto t = field("x");
    t->setWidth(250);
    t->setHeight(30);
    EXPECT_DOUBLE_EQ(t->scaleX(), 1);
    EXPECT_DOUBLE_EQ(t->boxWidth(), 250);
    EXPECT_DOUBLE_EQ(t->width(), 250);
    EXPECT_DOUBLE_EQ(t->height(), 30);
    // The by-name setter must reach the field's own width handling. If it went through the scale
    // instead, the box would stay at 250.
    EXPECT_TRUE(t->setNumber("width", 80));  // what tweens use
    EXPECT_DOUBLE_EQ(t->boxWidth(), 80);
    EXPECT_EQ(t->getNumber("width"), 80);
    t->setScaleX(2);
    t->setWidth(100);  // a scaled field gets the box that shows 100 wide
    // The width asked for is divided by the scale: 100 / 2 = 50, and the scale itself stays 2.
    EXPECT_DOUBLE_EQ(t->boxWidth(), 50);
    EXPECT_DOUBLE_EQ(t->width(), 100);
    EXPECT_DOUBLE_EQ(t->scaleX(), 2);
    t->setWidth(-5);
    // A negative width becomes an empty box and does not flip or scale the field; the height keeps
    // its 30.
    EXPECT_DOUBLE_EQ(t->boxWidth(), 0);
    Rectangle box = t->contentBounds();
    EXPECT_DOUBLE_EQ(box.height, 30);
}

TEST_F(Text, EveryChangeAsksForAFrame) {
    auto t = field("x");
    // The field must be on the stage, or its changes would have no stage to mark.
    rt.stage().addChild(t);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"text", [&] { t->setText("y"); }},
        {"htmlText", [&] { t->setHtmlText("<b>y</b>"); }},
        {"format", [&] { t->setTextFormat(TextFormat{.color = 0xFF0000}); }},
        {"width", [&] { t->setWidth(123); }},
        {"height", [&] { t->setHeight(45); }},
        {"multiline", [&] { t->setMultiline(true); }},
        {"wordWrap", [&] { t->setWordWrap(true); }},
        {"autoSize", [&] { t->setAutoSize(AutoSize::Center); }},
    };
    // The changes run in order on one field, so each must differ from what the earlier ones left.
    // A new entry that sets a value already in force could fail here although nothing is wrong.
    for (auto& [what, change] : changes) {
        // Cleared before each change, since adding the field or the change before has already
        // marked the stage and would hide one that marks nothing.
        rt.stage().clearDirty();
        change();
        EXPECT_TRUE(rt.stage().dirty()) << what;
    }
}

TEST_F(Text, SpansRenderInTheirColourAndTheRestInTheFieldColour) {
    auto t = field(R"(<font color="#FF0000">MMMM</font> MMMM)");
    auto img = drawToImage(*t, 300, 60);
    Ink red = inkOf(*img, 0xFF0000), blue = inkOf(*img, 0x0000FF);
    EXPECT_GT(red.count, 50);
    EXPECT_GT(blue.count, 50);
    // This means something only with the counts above: a colour with no ink has a `maxX` of -1 and
    // a huge `minX`, and would pass.
    EXPECT_LT(red.maxX, blue.minX);  // the span comes first
    EXPECT_GE(red.minX, 2);          // and starts inside the gutter
}

TEST_F(Text, AlignmentPlacesTheInkInTheBox) {
    struct Case {
        TextAlign align;
        double lo, hi;  // where the middle of the ink may lie
    };
    // The box is 300 wide, so centred ink should have its middle at 150. The 3 pixels either way
    // allow for the blank space built into the glyphs and for rounding.
    for (auto c : {Case{TextAlign::Left, 0, 100}, Case{TextAlign::Center, 147, 153},
                   Case{TextAlign::Right, 200, 300}}) {
        auto t = field("MMM");
        // Starts from the field's present format, so only the alignment changes and the size and
        // the blue stay.
        TextFormat f = t->defaultTextFormat();
        f.align = c.align;
        t->setTextFormat(f);
        auto img = drawToImage(*t, 300, 60);
        Ink ink = inkOf(*img, 0x0000FF);
        ASSERT_GT(ink.count, 0);
        double middle = (ink.minX + ink.maxX) / 2.0;
        EXPECT_GE(middle, c.lo) << int(c.align);
        EXPECT_LE(middle, c.hi) << int(c.align);
        if (c.align == TextAlign::Left) {
            EXPECT_LE(ink.minX, 6);
        } else if (c.align == TextAlign::Right) {
            EXPECT_GE(ink.maxX, 290);
        }
    }
}

TEST_F(Text, ScaledUpTextIsRasterisedAtThePixelsItCovers) {
    // The same text 4x: drawn from a raster at that scale its edges stay one pixel soft, as text of four
    // times the size is; a small raster blown up would spread every edge over four pixels.
    auto sharpness = [](Image& img) {
        int inked = 0, solid = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                int a = A(img.pixel(x, y));
                inked += a > 0;
                solid += a >= 250;
            }
        // The share of touched pixels that are almost fully opaque. Blurred edges add pale pixels
        // and lower it; an empty image gives 0 instead of dividing by zero.
        return inked ? double(solid) / inked : 0.0;
    };
    auto small = field("Mimw", 10);
    small->setWidth(60);
    small->setHeight(20);
    // The buffer is four times the 60 by 20 box, so the scaled text covers the same pixels as the
    // size 40 field in its box of 240 by 80.
    auto scaled = drawToImage(*small, 240, 80, Matrix{4, 0, 0, 4, 0, 0});
    auto big = field("Mimw", 40);
    big->setWidth(240);
    big->setHeight(80);
    auto native = drawToImage(*big, 240, 80);
    // Checks the yardstick first: if the native text were itself blurred, the comparison with it
    // would prove little.
    EXPECT_GT(sharpness(*native), 0.4);
    EXPECT_GT(sharpness(*scaled), 0.8 * sharpness(*native));
}

TEST_F(Text, TheRasterFollowsChanges) {
    auto t = field("MMMM");
    // Drawn once before any change, so a raster kept from this call would show up as blue ink
    // after the colour turns green.
    EXPECT_GT(inkOf(*drawToImage(*t, 300, 60), 0x0000FF).count, 0);
    TextFormat f = t->defaultTextFormat();
    f.color = 0x00FF00;
    t->setTextFormat(f);
    auto green = drawToImage(*t, 300, 60);
    EXPECT_GT(inkOf(*green, 0x00FF00).count, 0);
    EXPECT_EQ(inkOf(*green, 0x0000FF).count, 0);
    t->setHeight(0);
    EXPECT_EQ(pixels::inkedPixels(*drawToImage(*t, 300, 60)), 0);
    // The height is restored first, so that the blank result below comes from the empty text and
    // not from a box without height.
    t->setHeight(60);
    t->setText("");
    EXPECT_EQ(pixels::inkedPixels(*drawToImage(*t, 300, 60)), 0);
}

TEST_F(Text, TextBeyondTheBoxIsCutOff) {
    // A line far longer than the box draws only what the box shows.
    auto t = field(std::string(200000, 'M'));
    TextFormat f = t->defaultTextFormat();
    f.align = TextAlign::Right;
    t->setTextFormat(f);
    // The buffer is larger than the 300 by 60 box, so ink that spilled over the right edge would
    // land inside it and be counted.
    auto img = drawToImage(*t, 400, 100);
    Ink ink = inkOf(*img, 0x0000FF);
    // Guards against the opposite fault: a line this long could also fail to draw at all, and the
    // check on `maxX` alone would pass on an empty image.
    EXPECT_GT(ink.count, 100);
    EXPECT_LT(ink.maxX, 300);  // nothing past the box
}
