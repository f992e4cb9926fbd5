#include "zelk/spmanager/SpriteSheetManager.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

namespace zelk {

namespace {

using nlohmann::json;

std::vector<SpriteSheetDataPtr>& registryList() {
    static std::vector<SpriteSheetDataPtr> list;
    return list;
}

std::vector<SpriteSheetLoaderPtr>& loaders() {
    static std::vector<SpriteSheetLoaderPtr> list;
    return list;
}

// A frame's file name without its last four characters; characters, not bytes, so a name in any script
// is never cut inside a letter.
std::string animationName(const std::string& filename) {
    std::size_t end = filename.size();
    for (int dropped = 0; dropped < 4 && end > 0; ++dropped) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(filename[end]) & 0xC0) == 0x80) --end;
    }
    return filename.substr(0, end);
}

// Reads the parse of one description; the first fault met is kept and ends the parse.
struct Reader {
    std::string error;

    bool fail(std::string why) {
        if (error.empty()) error = std::move(why);
        return false;
    }

    const json* child(const json& parent, const char* key) {
        if (!parent.is_object()) return nullptr;
        auto it = parent.find(key);
        return it == parent.end() ? nullptr : &*it;
    }

    // A number under `key`; `fallback` when absent, a fault when present but not a number.
    std::optional<double> number(const json& parent, const char* key, const std::string& where,
                                 std::optional<double> fallback = std::nullopt) {
        const json* value = child(parent, key);
        if (!value) {
            if (!fallback) fail(where + "." + key + " is missing");
            return fallback;
        }
        if (!value->is_number()) {
            fail(where + "." + key + " is not a number");
            return std::nullopt;
        }
        return value->get<double>();
    }

    // The sheet's scale: a number or a text holding one, finite and above 0 (it divides sizes later).
    std::optional<double> scale(const json& meta) {
        const json* value = child(meta, "scale");
        if (!value) return 1.0;
        double result = 0;
        if (value->is_number()) {
            result = value->get<double>();
        } else if (value->is_string()) {
            const std::string& text = value->get_ref<const std::string&>();
            std::size_t first = text.find_first_not_of(" \t\r\n");
            std::size_t last = text.find_last_not_of(" \t\r\n");
            if (first == std::string::npos) return fail("meta.scale is an empty text"), std::nullopt;
            const char* begin = text.data() + first;
            const char* end = text.data() + last + 1;
            auto [ptr, ec] = std::from_chars(begin, end, result);
            if (ec != std::errc() || ptr != end)
                return fail("meta.scale is not a number: " + text), std::nullopt;
        } else {
            return fail("meta.scale is neither a number nor a text"), std::nullopt;
        }
        if (!std::isfinite(result) || result <= 0) return fail("meta.scale must be above 0"), std::nullopt;
        return result;
    }

    // The image's file name: it must stay inside the description's folder.
    std::optional<std::string> image(const json& meta) {
        const json* value = child(meta, "image");
        if (!value || !value->is_string()) return fail("meta.image is missing or not a text"), std::nullopt;
        const std::string& name = value->get_ref<const std::string&>();
        if (name.empty()) return fail("meta.image is empty"), std::nullopt;
        if (name.find('\0') != std::string::npos || name.front() == '/' || name.front() == '\\' ||
            name.find(':') != std::string::npos)
            return fail("meta.image is not a relative path: " + name), std::nullopt;
        std::size_t start = 0;
        while (start <= name.size()) {
            std::size_t slash = name.find_first_of("/\\", start);
            std::size_t stop = slash == std::string::npos ? name.size() : slash;
            if (name.compare(start, stop - start, "..") == 0)
                return fail("meta.image leaves the sheet's folder: " + name), std::nullopt;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        return name;
    }
};

}  // namespace

std::vector<SpriteSheetDataPtr> SpriteSheetManager::parse(std::string_view jsonText, std::string* error) {
    if (error) error->clear();
    std::vector<SpriteSheetDataPtr> records;
    Reader reader;
    auto failed = [&]() {
        if (error) *error = reader.error;
        return std::vector<SpriteSheetDataPtr>{};
    };

    json root = json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) return reader.fail("not JSON"), failed();
    if (!root.is_object()) return reader.fail("not a JSON object"), failed();
    const json* frames = reader.child(root, "frames");
    if (!frames || !frames->is_array())
        return reader.fail("\"frames\" is missing or not an array (only the JSON-array layout is read)"),
               failed();
    // No frames: no record and no image to ask for; the meta block is not read.
    if (frames->empty()) return records;

    const json* meta = reader.child(root, "meta");
    if (!meta || !meta->is_object()) return reader.fail("\"meta\" is missing or not an object"), failed();
    std::optional<std::string> image = reader.image(*meta);
    std::optional<double> scale = reader.scale(*meta);
    runtime::Point size;
    if (const json* sizeObject = reader.child(*meta, "size")) {
        auto w = reader.number(*sizeObject, "w", "meta.size");
        auto h = reader.number(*sizeObject, "h", "meta.size");
        if (w && h) size = {*w, *h};
    }
    if (!reader.error.empty()) return failed();

    SpriteSheetDataPtr current;
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const json& entry = (*frames)[i];
        std::string where = "frames[" + std::to_string(i) + "]";
        if (!entry.is_object()) return reader.fail(where + " is not an object"), failed();
        const json* filename = reader.child(entry, "filename");
        if (!filename || !filename->is_string())
            return reader.fail(where + ".filename is missing or not a text"), failed();
        const json* place = reader.child(entry, "frame");
        if (!place || !place->is_object()) return reader.fail(where + ".frame is missing"), failed();
        auto x = reader.number(*place, "x", where + ".frame");
        auto y = reader.number(*place, "y", where + ".frame");
        auto w = reader.number(*place, "w", where + ".frame");
        auto h = reader.number(*place, "h", where + ".frame");
        // A trimmed-away offset may be absent from hand-made sheets: the frame then sits at the origin.
        double offsetX = 0, offsetY = 0;
        if (const json* source = reader.child(entry, "spriteSourceSize")) {
            offsetX = reader.number(*source, "x", where + ".spriteSourceSize").value_or(0);
            offsetY = reader.number(*source, "y", where + ".spriteSourceSize").value_or(0);
        }
        if (!reader.error.empty()) return failed();
        if (*x < 0 || *y < 0 || *w < 0 || *h < 0)
            return reader.fail(where + ".frame lies outside the image"), failed();

        std::string name = animationName(filename->get_ref<const std::string&>());
        if (!current || current->name != name) {
            current = std::make_shared<SpriteSheetData>();
            current->name = std::move(name);
            current->image = *image;
            current->size = size;
            current->scale = *scale;
            records.push_back(current);
        }
        current->imageRects.push_back({*x, *y, *w, *h});
        current->frames.push_back({offsetX, offsetY, *w, *h});
    }
    return records;
}

std::vector<SpriteSheetLoaderPtr> SpriteSheetManager::loadList(const std::vector<std::string>& paths,
                                                               Callback callback) {
    struct Gathering {
        std::size_t remaining = 0;
        std::vector<SpriteSheetDataPtr> records;
        Callback callback;
    };
    auto gathering = std::make_shared<Gathering>();
    gathering->remaining = paths.size();
    gathering->callback = std::move(callback);

    std::vector<SpriteSheetLoaderPtr> made;
    made.reserve(paths.size());
    for (const auto& path : paths) {
        made.push_back(load(path, [gathering](const std::vector<SpriteSheetDataPtr>& records) {
            gathering->records.insert(gathering->records.end(), records.begin(), records.end());
            if (--gathering->remaining == 0 && gathering->callback) gathering->callback(gathering->records);
        }));
    }
    return made;
}

SpriteSheetLoaderPtr SpriteSheetManager::load(const std::string& path, Callback callback) {
    auto loader = SpriteSheetLoader::create(path, std::move(callback));
    // Kept here, so a caller that drops the loader does not cancel the sheet.
    loaders().push_back(loader);
    loader->start();
    return loader;
}

SpriteSheetDataPtr SpriteSheetManager::getSprite(std::string_view name) {
    for (const auto& record : registryList()) {
        if (record->name == name) return record;
    }
    return nullptr;
}

const std::vector<SpriteSheetDataPtr>& SpriteSheetManager::registry() {
    return registryList();
}

void SpriteSheetManager::addToRegistry(const std::vector<SpriteSheetDataPtr>& records) {
    registryList().insert(registryList().end(), records.begin(), records.end());
}

void SpriteSheetManager::swapContents(Contents& other) {
    registryList().swap(other.registry);
    loaders().swap(other.loaders);
}

void SpriteSheetManager::reset() {
    registryList().clear();
    loaders().clear();
}

}  // namespace zelk
