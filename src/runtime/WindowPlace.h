#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "runtime/Geometry.h"

namespace runtime {

// Where the window was when the game last closed: its windowed size and place (kept while full screen,
// so leaving full screen goes back there) and whether it was full screen. Kept as JSON in the config
// folder (platform::configDirectory() + "window.json").
struct WindowPlace {
    int width = 0;
    int height = 0;
    std::optional<int> x;  // unset: centred
    std::optional<int> y;
    bool fullscreen = false;

    // The file's place, or nothing when it is missing or unreadable (a damaged file is not an error).
    static std::optional<WindowPlace> load(const std::filesystem::path& file);
    // Writes it whole or not at all; false when the folder cannot be made or the file written.
    bool save(const std::filesystem::path& file) const;

    // The place to open at on displays with these usable areas (the first is the main one): a size that
    // does not fit any display shrinks to the main one, and a place whose title bar would be on no display
    // (a monitor unplugged since) is dropped, so the window opens centred.
    WindowPlace fitted(const std::vector<Rectangle>& displays) const;

    bool operator==(const WindowPlace&) const = default;
};

}  // namespace runtime
