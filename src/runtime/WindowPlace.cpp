/*
 * Keeps a window's size, position and full-screen flag in a small JSON file and adapts them to the
 * displays at hand. load checks each value before using it: a bad size rejects the file, while a
 * bad position only leaves the place without one. save writes the same keys that load reads.
 * fitted changes a copy, settling the size first because the title bar test depends on the final
 * width.
 */
#include "runtime/WindowPlace.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/System.h"

namespace runtime {

namespace {
// Smallest window kept; a place must show this much of the title bar on some display to count.
constexpr int kMinSide = 160;
constexpr int kTitleGrip = 48;
// A window file is a few dozen bytes; anything far larger is not ours.
constexpr std::uintmax_t kMaxFileBytes = 4096;
}  // namespace

std::optional<WindowPlace> WindowPlace::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The size is tested before anything is read, so an oversized file is not loaded into memory.
    if (std::filesystem::file_size(file, ec) > kMaxFileBytes || ec) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a syntax error comes back as a discarded value, which the next
    // line turns into an empty result.
    auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto whole = [&doc](const char* key) -> std::optional<int> {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
        auto v = it->get<long long>();
        // Checked while still a long long, so the cast to int below keeps the value.
        if (v < -100000 || v > 100000) return std::nullopt;
        return int(v);
    };
    WindowPlace place;
    auto w = whole("width"), h = whole("height");
    if (!w || !h || *w < kMinSide || *h < kMinSide) return std::nullopt;
    place.width = *w;
    place.height = *h;
    place.x = whole("x");
    place.y = whole("y");
    // One coordinate is no use without the other, so both are dropped.
    if (!place.x || !place.y) place.x = place.y = std::nullopt;
    auto fs = doc.find("fullscreen");
    place.fullscreen = fs != doc.end() && fs->is_boolean() && fs->get<bool>();
    return place;
}

bool WindowPlace::save(const std::filesystem::path& file) const {
    nlohmann::json doc = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    // An unset position writes no keys, which load reads back as unset.
    if (x && y) {
        doc["x"] = *x;
        doc["y"] = *y;
    }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return !system::replaceFile(file, doc.dump(2) + "\n");
}

WindowPlace WindowPlace::fitted(const std::vector<Rectangle>& displays) const {
    WindowPlace out = *this;
    if (displays.empty()) return out;
    const Rectangle& main = displays.front();
    bool fitsOne = std::any_of(displays.begin(), displays.end(),
                               [this](const Rectangle& d) { return width <= d.width && height <= d.height; });
    if (!fitsOne) {
        // The tighter side sets one factor for both, which keeps the proportions: 2000 x 1000 on a
        // 1600 x 900 display gives 0.8, so 1600 x 800. The minimum side may then stretch a very
        // narrow result.
        double s = std::min(main.width / width, main.height / height);
        out.width = std::max(kMinSide, int(width * s));
        out.height = std::max(kMinSide, int(height * s));
    }
    if (out.x && out.y) {
        // The strip at the top of the window where the title bar is: it must meet a display.
        Rectangle grip{double(*out.x), double(*out.y), double(out.width), double(kTitleGrip)};
        bool seen = std::any_of(displays.begin(), displays.end(), [&grip](const Rectangle& d) {
            // The overlap comes out negative when the strip and the display are apart. A window at
            // x = -1000, 1040 wide, shows 40 units on a display starting at 0, less than the 48
            // needed, so that display does not count.
            double w = std::min(grip.x + grip.width, d.x + d.width) - std::max(grip.x, d.x);
            double h = std::min(grip.y + grip.height, d.y + d.height) - std::max(grip.y, d.y);
            return w >= kTitleGrip && h >= kTitleGrip / 2.0;
        });
        if (!seen) out.x = out.y = std::nullopt;
    }
    return out;
}

}  // namespace runtime
