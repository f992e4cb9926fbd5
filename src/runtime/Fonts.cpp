#include "runtime/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <delvora/Settings.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "runtime/FontMatchCache.h"
#include "runtime/ReadFile.h"
#include "runtime/System.h"
#include "runtime/Utf8.h"

namespace runtime::fonts {

static_assert(Bold == TTF_STYLE_BOLD && Italic == TTF_STYLE_ITALIC && Underline == TTF_STYLE_UNDERLINE);

namespace {

// Enough for every size and style a screen shows at once; a scale tween walks through sizes, and
// the ones it left behind are closed.
constexpr std::size_t kMaxOpenFonts = 48;

struct OpenFont {
    std::string path;
    int size = 0;
    int style = 0;
    TTF_Font* font = nullptr;
};

struct Store {
    std::string overridePath;
    std::map<std::pair<std::string, bool>, FontFile> lookups;
    // Font files are read once and kept: every size of a face is opened from the same bytes.
    std::map<std::string, std::shared_ptr<std::string>> files;
    std::list<OpenFont> open;  // most recently used first

    void closeAll() {
        // After TTF_Quit the fonts' memory is gone with the library; closing them then would free it twice.
        if (TTF_WasInit())
            for (auto& f : open) TTF_CloseFont(f.font);
        open.clear();
    }
    ~Store() { closeAll(); }
};

Store& store() {
    static Store s;
    return s;
}

std::string trimmed(std::string_view s) {
    std::size_t b = s.find_first_not_of(" \t\"'");
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\"'");
    return std::string(s.substr(b, e - b + 1));
}

std::string genericName(const std::string& name) {
    if (name == "_sans" || name == "sans") return "sans-serif";
    if (name == "_serif") return "serif";
    if (name == "_typewriter") return "monospace";
    return name;
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::shared_ptr<std::string> fileBytes(const std::string& path) {
    auto& files = store().files;
    if (auto it = files.find(path); it != files.end()) return it->second;
    ReadFileResult file = readFileAtMost(path, MAX_FONT_BYTES, "the 64 MB a font file may have");
    if (!file.ok)
        throw FontError("cannot read font file \"" + file.error.substr(0, path.size()) + "\"" +
                        file.error.substr(path.size()));
    auto bytes = std::make_shared<std::string>(std::move(file.bytes));
    files[path] = bytes;
    return bytes;
}

}  // namespace

FontFile findFontFile(std::string_view family, bool bold) {
    // An answer of an earlier run that still holds spares starting fontconfig (runtime/FontMatchCache.h).
    if (auto kept = FontMatchCache::find(family, bold)) return *kept;
    FontFile found = askForFontFile(family, bold);
    FontMatchCache::keep(family, bold, found);
    return found;
}

FontFile askForFontFile(std::string_view family, bool bold) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= family.size()) {
        std::size_t comma = family.find(',', start);
        std::size_t end = comma == std::string_view::npos ? family.size() : comma;
        std::string name = genericName(trimmed(family.substr(start, end - start)));
        if (!name.empty()) names.push_back(std::move(name));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    system::FontMatch match = system::matchFont(names, bold);
    if (!isFile(match.path)) return {};
    return FontFile{match.path, match.bold};
}

void setOverride(std::string path) {
    auto& s = store();
    s.overridePath = std::move(path);
    s.lookups.clear();
}

const std::string& overridePath() {
    return store().overridePath;
}

FontFile resolve(std::string_view family, bool bold) {
    auto& s = store();
    // A chosen file serves every family; bold text in it is emboldened.
    if (!s.overridePath.empty()) return {s.overridePath, false};
    if (*delvora::settings::FONT) return {delvora::settings::FONT, false};
    auto key = std::pair{std::string(family), bold};
    if (auto it = s.lookups.find(key); it != s.lookups.end()) return it->second;
    FontFile found = findFontFile(family, bold);
    if (found.path.empty()) found = findFontFile("sans", bold);
    if (found.path.empty())
        throw FontError("no font found for \"" + std::string(family) +
                        "\": fontconfig has no usable font; pass --font FILE or build with DELVORA_FONT");
    s.lookups[key] = found;
    return found;
}

std::string defaultFontFile() {
    return resolve("sans").path;
}

TTF_Font* openFont(const std::string& path, int pixelSize, int style) {
    auto& s = store();
    pixelSize = std::max(1, pixelSize);
    for (auto it = s.open.begin(); it != s.open.end(); ++it) {
        if (it->path == path && it->size == pixelSize && it->style == style) {
            s.open.splice(s.open.begin(), s.open, it);
            return it->font;
        }
    }
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw FontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    auto bytes = fileBytes(path);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        s.files.erase(path);
        throw FontError("cannot open font file \"" + path + "\": " + TTF_GetError());
    }
    TTF_SetFontStyle(font, style);
    s.open.push_front(OpenFont{path, pixelSize, style, font});
    while (s.open.size() > kMaxOpenFonts) {
        TTF_CloseFont(s.open.back().font);
        s.open.pop_back();
    }
    return font;
}

TTF_Font* font(std::string_view family, int pixelSize, int style) {
    FontFile file = resolve(family, (style & Bold) != 0);
    // A face that is bold already needs no emboldening on top.
    int own = file.bold ? (style & ~Bold) : style;
    try {
        return openFont(file.path, pixelSize, own);
    } catch (const FontError&) {
        bool chosen = !store().overridePath.empty() || *delvora::settings::FONT;
        if (chosen || family == "sans") throw;
        FontFile fallback = resolve("sans", (style & Bold) != 0);
        return openFont(fallback.path, pixelSize, fallback.bold ? (style & ~Bold) : style);
    }
}

std::string checkFontFile(const std::string& path) {
    try {
        openFont(path, 16, Normal);
        return {};
    } catch (const FontError& e) {
        return e.what();
    }
}

namespace {
// The default font, drawing what a chosen or matched font lacks: fontconfig's "sans" match, looked up
// once for each weight. Empty when there is none.
const FontFile& fallbackFile(bool bold) {
    static FontFile files[2];
    static bool looked[2] = {false, false};
    if (!looked[bold]) {
        looked[bold] = true;
        files[bold] = findFontFile("sans", bold);
    }
    return files[bold];
}
}  // namespace

std::vector<FontRun> fontRuns(std::string_view family, int pixelSize, int style, std::string_view text) {
    TTF_Font* main = font(family, pixelSize, style);
    std::vector<FontRun> runs;
    auto provided = [](TTF_Font* f, char32_t c) {
        // Line breaks and other controls are no glyphs of any font.
        return c < 0x20 || TTF_GlyphIsProvided32(f, Uint32(c)) != 0;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        auto d = utf8::decode(text, at);
        if (!provided(main, d.codePoint)) break;
        at += d.length;
    }
    if (at == text.size()) return {{text, main}};
    // Some glyph is missing: the default font, when it is another file, draws those characters.
    FontFile chosen = resolve(family, (style & Bold) != 0);
    const FontFile& fallback = fallbackFile((style & Bold) != 0);
    TTF_Font* other = nullptr;
    if (!fallback.path.empty() && fallback.path != chosen.path) {
        try {
            other = openFont(fallback.path, pixelSize, fallback.bold ? (style & ~Bold) : style);
            // Opening may have closed the least recent font; the main one is the most recent but one.
            main = font(family, pixelSize, style);
        } catch (const FontError&) {
            other = nullptr;
        }
    }
    if (!other) return {{text, main}};
    std::size_t start = 0;
    TTF_Font* current = nullptr;
    for (std::size_t i = 0; i < text.size();) {
        auto d = utf8::decode(text, i);
        TTF_Font* f = provided(main, d.codePoint) || !provided(other, d.codePoint) ? main : other;
        if (f != current && i > start) {
            runs.push_back({text.substr(start, i - start), current});
            start = i;
        }
        current = f;
        i += d.length;
    }
    runs.push_back({text.substr(start), current});
    return runs;
}

void clearCache() {
    auto& s = store();
    s.closeAll();
    s.files.clear();
    s.lookups.clear();
}

std::size_t openFontCount() {
    return store().open.size();
}

}  // namespace runtime::fonts
