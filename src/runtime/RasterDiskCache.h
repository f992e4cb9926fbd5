#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Surface;

namespace runtime {

// Rasters of SVG art kept between runs in the cache folder, so a second start reads the pixels it drew
// before instead of rasterising the art again. An entry is named by the art's content hash and the size
// asked for, and made for the one pixel format every raster has (32-bit RGBA) by this build's rasteriser;
// the folder is bounded in bytes, the least recently used entries going first. An entry that does not
// read back whole (cut short, changed, another format) is ignored and written again.
class RasterDiskCache {
  public:
    // The program's cache in `folder` (created when needed), at most `maxBytes` on disk.
    static void configure(std::string folder, std::uint64_t maxBytes);
    // No cache: every raster is made anew (the default, and what tests get unless they ask).
    static void disable();
    // The cache, or null when there is none.
    static RasterDiskCache* instance();
    static constexpr std::uint64_t kDefaultMaxBytes = 64ull << 20;

    static std::uint64_t hashOf(std::string_view bytes);

    // The raster made for `request` (the art's hash and the size asked for), or null: a new RGBA32
    // surface the caller owns.
    SDL_Surface* load(std::uint64_t artHash, int requestW, int requestH);
    // Keeps a raster made for the request; failures to write only cost the next start its time.
    void store(std::uint64_t artHash, int requestW, int requestH, SDL_Surface* raster);

    const std::string& folder() const { return folder_; }
    std::uint64_t bytes() const { return bytes_; }
    std::uint64_t maxBytes() const { return maxBytes_; }
    // What this run did: entries read, rasters not found, entries found damaged, entries written.
    struct Counts {
        int hits = 0, misses = 0, damaged = 0, written = 0;
    };
    const Counts& counts() const { return counts_; }

  private:
    RasterDiskCache(std::string folder, std::uint64_t maxBytes);
    std::string fileName(std::uint64_t artHash, int requestW, int requestH) const;
    void scan();
    void trim();

    std::string folder_;
    std::uint64_t maxBytes_;
    std::uint64_t bytes_ = 0;
    bool scanned_ = false;
    // Entry sizes by file name, and when each was last used (a counter: higher is more recent).
    struct Entry {
        std::uint64_t size = 0;
        std::uint64_t used = 0;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t clock_ = 0;
    Counts counts_;
};

}  // namespace runtime
