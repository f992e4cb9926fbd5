/*
 * Saves finished RGBA surfaces as files and reads them back in later runs, checking header, size
 * and checksum before handing one out. load and store both begin with scan, which fills the index
 * from the folder once; after that the index decides what can be a hit. bytes_ follows the sum of
 * the indexed sizes, and store ends with trim, which brings it under the limit by dropping the
 * entries with the lowest clock value. configure and disable destroy the previous cache, so
 * pointers from instance() end with it. Nothing here locks: one thread at a time may use it.
 */
#include "runtime/RasterDiskCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace runtime {

namespace fs = std::filesystem;

namespace {
// The file: this header, then the raster's rows, 4 bytes a pixel, without padding.
struct Header {
    char magic[8];             // "DVRAST01"
    std::uint32_t format;      // SDL_PIXELFORMAT_RGBA32
    std::uint32_t rasteriser;  // SDL_image's version: another rasteriser may draw other pixels
    std::uint64_t key;         // the art's hash, the request and the above, as the name says them
    std::int32_t width, height;
    std::uint64_t checksum;  // of the pixels
};
// load compares these bytes first. A change to Header's layout needs a new value, or older files
// would be read with their fields in the wrong places.
constexpr char kMagic[8] = {'D', 'V', 'R', 'A', 'S', 'T', '0', '1'};
// load checks this before it creates a surface, so a damaged header can ask for 8192 x 8192 x 4
// bytes (256 MiB) at the most.
constexpr int kMaxSide = 8192;

std::unique_ptr<RasterDiskCache>& slot() {
    static std::unique_ptr<RasterDiskCache> cache;
    return cache;
}

std::uint32_t rasteriserVersion() {
    const SDL_version* v = IMG_Linked_Version();
    // One byte each for minor and patch: 1.2.3 becomes 0x010203.
    return std::uint32_t(v->major) << 16 | std::uint32_t(v->minor) << 8 | v->patch;
}

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xFF51AFD7ED558CCDull;
}

std::uint64_t keyOf(std::uint64_t artHash, int w, int h) {
    // The inner casts keep a negative width or height from spreading its sign bits over the other
    // half. 100x50 packs as 0x0000006400000032, so 50x100 gives another key.
    std::uint64_t k = mix(artHash, std::uint64_t(std::uint32_t(w)) << 32 | std::uint32_t(h));
    return mix(mix(k, SDL_PIXELFORMAT_RGBA32), rasteriserVersion());
}

// A word at a time: a few tenths of a millisecond for a screen's backdrop.
std::uint64_t checksumOf(const unsigned char* p, std::size_t n) {
    // The length goes into the start value. Words are copied out with memcpy because p need not be
    // aligned; three pixels, 12 bytes, make one word and four single bytes.
    std::uint64_t h = 0xCBF29CE484222325ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x100000001B3ull;
        // Multiplying only carries bits upward; this brings the high ones back down.
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}
}  // namespace

void RasterDiskCache::configure(std::string folder, std::uint64_t maxBytes) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Plain new, since the constructor is private and make_unique could not reach it.
    slot().reset(new RasterDiskCache(std::move(folder), maxBytes));
}

void RasterDiskCache::disable() {
    slot().reset();
}

RasterDiskCache* RasterDiskCache::instance() {
    return slot().get();
}

RasterDiskCache::RasterDiskCache(std::string folder, std::uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

// FNV-1a. File names are built from the result, so it must stay the same from run to run, which
// std::hash does not promise.
std::uint64_t RasterDiskCache::hashOf(std::string_view bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// Hash 0x1f at 64x32 gives "000000000000001f-64x32.rgba". The longest name has 45 characters,
// which fits the buffer.
std::string RasterDiskCache::fileName(std::uint64_t artHash, int requestW, int requestH) const {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d.rgba", static_cast<unsigned long long>(artHash), requestW,
                  requestH);
    return name;
}

// Runs once per cache object. A folder that does not exist yet gives an empty index. Nothing is
// trimmed here, so a lowered limit takes effect at the next successful store.
void RasterDiskCache::scan() {
    if (scanned_) return;
    scanned_ = true;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, std::string>> byAge;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".rgba") {
            // A write cut short by a crash: ours, and no use to anyone.
            if (name.find(".rgba.tmp") != std::string::npos) fs::remove(e.path(), ec);
            continue;
        }
        auto size = e.file_size(ec);
        if (ec) continue;
        byAge.emplace_back(e.last_write_time(ec), name);
        entries_[name] = Entry{size, 0};
        bytes_ += size;
    }
    // What was used least recently in earlier runs goes first.
    std::sort(byAge.begin(), byAge.end());
    // Numbers the old entries 1, 2, 3 and so on from the oldest; uses in this run count on from
    // there and so rank as more recent.
    for (auto& [_, name] : byAge) entries_[name].used = ++clock_;
}

SDL_Surface* RasterDiskCache::load(std::uint64_t artHash, int requestW, int requestH) {
    scan();
    const std::string name = fileName(artHash, requestW, requestH);
    auto it = entries_.find(name);
    if (it == entries_.end()) {
        ++counts_.misses;
        return nullptr;
    }
    // One read for the header and one for the pixels, straight into the surface.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen((folder_ + name).c_str(), "rb"),
                                                       &std::fclose);
    // Has to come before the first read, as setvbuf is only allowed on a stream not yet used.
    if (in) std::setvbuf(in.get(), nullptr, _IONBF, 0);
    Header h{};
    SDL_Surface* s = nullptr;
    // The order matters: each test relies on the ones before it, from the open file to the
    // header's fields. The last compares the size noted in the index with the one the header
    // implies.
    bool ok = in && std::fread(&h, sizeof h, 1, in.get()) == 1 && std::memcmp(h.magic, kMagic, 8) == 0 &&
              h.format == SDL_PIXELFORMAT_RGBA32 && h.rasteriser == rasteriserVersion() &&
              h.key == keyOf(artHash, requestW, requestH) && h.width > 0 && h.height > 0 &&
              h.width <= kMaxSide && h.height <= kMaxSide &&
              it->second.size == sizeof h + std::uint64_t(h.width) * std::uint64_t(h.height) * 4;
    if (ok) {
        s = SDL_CreateRGBSurfaceWithFormat(0, h.width, h.height, 32, SDL_PIXELFORMAT_RGBA32);
        ok = s != nullptr;
        if (ok && s->pitch == h.width * 4) {
            ok = std::fread(s->pixels, std::size_t(s->pitch) * std::size_t(h.height), 1, in.get()) == 1;
        } else {
            for (int y = 0; ok && y < h.height; ++y)
                ok = std::fread(static_cast<char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                                std::size_t(h.width) * 4, 1, in.get()) == 1;
        }
        std::uint64_t sum = 0;
        if (ok) {
            if (s->pitch == h.width * 4) {
                sum = checksumOf(static_cast<const unsigned char*>(s->pixels),
                                 std::size_t(s->pitch) * h.height);
            } else {
                // store sums the rows without padding, so padded rows are packed first; the
                // padding bytes would change the sum.
                std::vector<unsigned char> rows(std::size_t(h.width) * 4 * h.height);
                for (int y = 0; y < h.height; ++y)
                    std::memcpy(rows.data() + std::size_t(y) * h.width * 4,
                                static_cast<const unsigned char*>(s->pixels) + std::ptrdiff_t(y) * s->pitch,
                                std::size_t(h.width) * 4);
                sum = checksumOf(rows.data(), rows.size());
            }
        }
        ok = ok && sum == h.checksum;
    }
    // Each failure after the index lookup ends here, so a file that vanished since the scan counts
    // as damaged too.
    if (!ok) {
        if (s) SDL_FreeSurface(s);
        ++counts_.damaged;
        // Not trusted again; the raster made instead takes its place.
        std::error_code ec;
        fs::remove(folder_ + name, ec);
        // min keeps the unsigned total from wrapping below zero. The size is read before erase,
        // which invalidates the iterator.
        bytes_ -= std::min(bytes_, it->second.size);
        entries_.erase(it);
        return nullptr;
    }
    it->second.used = ++clock_;
    // The file's time says how recently it was used, for the runs after this one.
    std::error_code ec;
    fs::last_write_time(folder_ + name, fs::file_time_type::clock::now(), ec);
    ++counts_.hits;
    return s;
}

void RasterDiskCache::store(std::uint64_t artHash, int requestW, int requestH, SDL_Surface* raster) {
    // Surfaces that need locking are refused because the pixels are read below without a lock.
    if (!raster || raster->format->format != SDL_PIXELFORMAT_RGBA32 || raster->w > kMaxSide ||
        raster->h > kMaxSide || SDL_MUSTLOCK(raster))
        return;
    scan();
    const std::uint64_t size = sizeof(Header) + std::uint64_t(raster->w) * std::uint64_t(raster->h) * 4;
    // A raster larger than the whole limit would make trim remove every other entry and then this
    // one.
    if (size > maxBytes_) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    std::vector<unsigned char> rows(std::size_t(raster->w) * 4 * raster->h);
    for (int y = 0; y < raster->h; ++y)
        std::memcpy(rows.data() + std::size_t(y) * raster->w * 4,
                    static_cast<const unsigned char*>(raster->pixels) + std::ptrdiff_t(y) * raster->pitch,
                    std::size_t(raster->w) * 4);
    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.format = SDL_PIXELFORMAT_RGBA32;
    h.rasteriser = rasteriserVersion();
    h.key = keyOf(artHash, requestW, requestH);
    h.width = raster->w;
    h.height = raster->h;
    h.checksum = checksumOf(rows.data(), rows.size());
    const std::string name = fileName(artHash, requestW, requestH);
    // Written aside and renamed, so a reader never sees half a file of ours under the real name. No
    // flush to the disk: a cache entry lost in a power cut is only made again.
    const std::string tmp = folder_ + name + ".tmp" + std::to_string(::getpid());
    {
        // The inner scope closes the stream, writing out its buffer, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(rows.data()), std::streamsize(rows.size()));
        if (!out.good()) {
            out.close();
            fs::remove(tmp, ec);
            return;
        }
    }
    fs::rename(tmp, folder_ + name, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return;
    }
    auto& e = entries_[name];
    // A new entry starts at size 0; a replaced one gives back its old size first. With 1000 bytes
    // held, 400 replaced by 440 makes 1040.
    bytes_ = bytes_ - std::min(bytes_, e.size) + size;
    e = Entry{size, ++clock_};
    ++counts_.written;
    trim();
}

// The entry just stored has the highest clock value and would go last; as store checked that it
// fits alone, it stays.
void RasterDiskCache::trim() {
    while (bytes_ > maxBytes_ && !entries_.empty()) {
        auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
            return a.second.used < b.second.used;
        });
        std::error_code ec;
        fs::remove(folder_ + oldest->first, ec);
        bytes_ -= std::min(bytes_, oldest->second.size);
        entries_.erase(oldest);
    }
}

}  // namespace runtime
