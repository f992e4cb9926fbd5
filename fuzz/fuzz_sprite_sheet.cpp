// Any bytes as a sprite-sheet description: the parser must never throw, and whatever it accepts must be
// a set of animations the loader can use safely.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "zelk/spmanager/SpriteSheetManager.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "fuzz_sprite_sheet: %s\ninput: %.*s\n", what, static_cast<int>(input.size()),
                 input.data());
    std::abort();
}

bool leavesFolder(const std::string& image) {
    if (image.empty() || image.front() == '/' || image.front() == '\\') return true;
    std::size_t start = 0;
    for (;;) {
        std::size_t slash = image.find_first_of("/\\", start);
        std::size_t stop = slash == std::string::npos ? image.size() : slash;
        if (image.compare(start, stop - start, "..") == 0) return true;
        if (slash == std::string::npos) return false;
        start = slash + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error = "unset";
    std::vector<zelk::SpriteSheetDataPtr> records;
    try {
        records = zelk::SpriteSheetManager::parse(text, &error);
    } catch (...) {
        fail("parse threw", text);
    }
    if (!error.empty() && !records.empty()) fail("records despite an error", text);
    if (error == "unset") fail("error not written", text);
    if (!error.empty()) return 0;

    std::size_t frames = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = *records[i];
        if (r.imageRects.empty() || r.imageRects.size() != r.frames.size()) fail("frame lists differ", text);
        if (i > 0 && records[i - 1]->name == r.name) fail("consecutive records share a name", text);
        if (!std::isfinite(r.scale) || r.scale <= 0) fail("unusable scale", text);
        if (leavesFolder(r.image)) fail("image path leaves the sheet's folder", text);
        if (r.image != records[0]->image || r.scale != records[0]->scale)
            fail("meta differs per record", text);
        for (std::size_t f = 0; f < r.frames.size(); ++f) {
            const auto& place = r.imageRects[f];
            if (place.x < 0 || place.y < 0 || place.width < 0 || place.height < 0)
                fail("negative frame", text);
            if (r.frames[f].width != place.width || r.frames[f].height != place.height)
                fail("sizes differ", text);
        }
        frames += r.frames.size();
    }
    // Every frame of the description is in exactly one record.
    auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.contains("frames") || json["frames"].size() != frames)
        fail("frame count differs from the description", text);
    return 0;
}
