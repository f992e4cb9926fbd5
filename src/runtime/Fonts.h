#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace runtime::fonts {

// No font could be found or opened; the message names the font.
class FontError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct FontFile {
    std::string path;
    bool bold = false;  // whether the file's own face is bold (otherwise bold text is emboldened)
};

// Asks fontconfig for the best file of a family: a name ("DejaVu Sans"), a comma list tried in order
// ("Arial, sans"), or a generic name ("sans", "serif", "monospace", and the device names "_sans",
// "_serif", "_typewriter"). An empty path when fontconfig has nothing.
// An answer kept from an earlier run answers first (runtime/FontMatchCache.h).
FontFile findFontFile(std::string_view family, bool bold = false);
// The same, always from fontconfig.
FontFile askForFontFile(std::string_view family, bool bold = false);

// The font file for all text, ahead of the build setting and fontconfig; empty gives the choice back.
// The program's --font flag sets it.
void setOverride(std::string path);
const std::string& overridePath();

// The file text of the family is drawn with: the override, else the build setting, else fontconfig's
// match for the family, else its match for "sans". Throws FontError when there is none at all.
FontFile resolve(std::string_view family, bool bold = false);
// The file of the default family, "sans".
std::string defaultFontFile();

// The largest font file that is read: the biggest faces of whole scripts are a few tens of megabytes, and
// every byte is held while the font is open.
inline constexpr std::uintmax_t MAX_FONT_BYTES = 64u * 1024 * 1024;

// TTF_STYLE_* bits.
enum Style : int { Normal = 0, Bold = 1, Italic = 2, Underline = 4 };

// The file opened at a pixel size with a style, shared and cached by the three; SDL_ttf is started when
// it is not yet. Throws FontError naming the file when it cannot be opened. The pointer stays valid
// until another font is opened (least recently used fonts are closed), so use it and let go.
TTF_Font* openFont(const std::string& path, int pixelSize, int style = Normal);
// resolve() and openFont() in one; a fontconfig file that cannot be opened falls back to "sans".
TTF_Font* font(std::string_view family, int pixelSize, int style = Normal);

// Whether the file at `path` is a font text can be drawn with: it is read (up to MAX_FONT_BYTES) and opened.
// Empty when it is; otherwise the reason, naming the file ("cannot read font file "x.ttf": does not exist").
std::string checkFontFile(const std::string& path);

// A stretch of a text and the font that draws it.
struct FontRun {
    std::string_view text;
    TTF_Font* font = nullptr;
};
// font() for `text`, split where the font lacks glyphs: the characters it has no glyph for are drawn with
// the default font (fontconfig's "sans", whatever --font chose) when that one has them. One run when the
// font has every glyph. The pointers live as long as openFont's.
std::vector<FontRun> fontRuns(std::string_view family, int pixelSize, int style, std::string_view text);

// Closes every cached font and forgets every lookup. Call it before TTF_Quit.
void clearCache();
std::size_t openFontCount();

}  // namespace runtime::fonts
