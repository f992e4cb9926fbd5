// Rasters kept on disk between runs: read back instead of drawn again, bounded in bytes, and a damaged
// entry ignored and written anew.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/Image.h"
#include "runtime/RasterDiskCache.h"

using namespace runtime;
namespace fs = std::filesystem;

namespace {
const char* kArt = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect width="40" height="20" fill="#3366cc"/><circle cx="10" cy="10" r="8" fill="#ffcc00" fill-opacity="0.5"/></svg>)svg";

// The cache is set up through static calls and shared by the whole process, so the fixture gives
// it a folder named after the process id: test processes running side by side do not read each
// other's entries. Calling configure again over the same folder stands in for a restart of the
// program.
struct CacheFolder : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("delvora_rasters_" + std::to_string(::getpid()));
    // Emptied before the cache is configured, or entries left by an earlier process with the same
    // id could turn an expected raster into a hit.
    void SetUp() override {
        fs::remove_all(folder);
        RasterDiskCache::configure(folder.string(), RasterDiskCache::kDefaultMaxBytes);
    }
    // Disabled before the folder goes, so the shared cache is not left pointing at a deleted
    // folder when the next test starts.
    void TearDown() override {
        RasterDiskCache::disable();
        fs::remove_all(folder);
    }
    // Compares row by row, because a surface's pitch may include padding whose bytes mean nothing.
    // Assumes 4 bytes a pixel; a null surface or a different size counts as a mismatch.
    static bool samePixels(SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h) return false;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                            static_cast<char*>(b->pixels) + y * b->pitch, std::size_t(a->w) * 4) != 0)
                return false;
        return true;
    }
    // The directory's order is unspecified, so a caller may pick an entry by index only once it
    // knows there is just one.
    std::vector<fs::path> entries() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }
};
}  // namespace

TEST_F(CacheFolder, ASecondStartReadsTheRasterInsteadOfDrawingIt) {
    auto first = Image::fromSvg(kArt);
    SDL_Surface* drawn = first->rasterFor(120, 60).surface;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(first->rasterisations(), 1u);
    EXPECT_EQ(RasterDiskCache::instance()->counts().written, 1);
    // The next run: a new cache object over the same folder, a new image of the same art.
    RasterDiskCache::configure(folder.string(), RasterDiskCache::kDefaultMaxBytes);
    auto second = Image::fromSvg(kArt);
    SDL_Surface* read = second->rasterFor(120, 60).surface;
    EXPECT_EQ(second->rasterisations(), 0u);
    EXPECT_EQ(RasterDiskCache::instance()->counts().hits, 1);
    EXPECT_TRUE(samePixels(drawn, read));
    // Another size or other art is not the same entry.
    second->rasterFor(80, 40);
    EXPECT_EQ(second->rasterisations(), 1u);
    // Swaps six digits of the fill for six others. Size and text length stay equal, so only a key
    // that depends on the art's content tells the two apart.
    auto other = Image::fromSvg(std::string(kArt).replace(std::string(kArt).find("3366cc"), 6, "cc3366"));
    other->rasterFor(120, 60);
    EXPECT_EQ(other->rasterisations(), 1u);
}

class DamagedEntry : public CacheFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedEntry, IsIgnoredAndWrittenAgain) {
    auto original = Image::fromSvg(kArt);
    SDL_Surface* good = original->rasterFor(120, 60).surface;
    ASSERT_EQ(entries().size(), 1u);
    const fs::path file = entries()[0];
    const std::string how = GetParam();
    if (how == "cut short") {
        fs::resize_file(file, fs::file_size(file) / 2);
    } else if (how == "a pixel changed") {
        // Opened for reading and writing without truncation, so one byte is overwritten and the
        // file keeps its length. A check of the size alone would accept it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(std::streamoff(fs::file_size(file) - 7));
        f.put('\x5a');
    } else if (how == "another file") {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a raster at all";
    } else if (how == "empty") {
        std::ofstream(file, std::ios::binary | std::ios::trunc);
    }
    // Configured again after the damage, so the count of damaged entries below belongs to this run
    // alone.
    RasterDiskCache::configure(folder.string(), RasterDiskCache::kDefaultMaxBytes);
    auto again = Image::fromSvg(kArt);
    SDL_Surface* redrawn = again->rasterFor(120, 60).surface;
    EXPECT_EQ(RasterDiskCache::instance()->counts().damaged, 1) << how;
    EXPECT_EQ(again->rasterisations(), 1u) << how;
    EXPECT_TRUE(samePixels(good, redrawn)) << how;
    // Written again whole: the run after reads it.
    RasterDiskCache::configure(folder.string(), RasterDiskCache::kDefaultMaxBytes);
    auto third = Image::fromSvg(kArt);
    EXPECT_TRUE(samePixels(good, third->rasterFor(120, 60).surface)) << how;
    EXPECT_EQ(third->rasterisations(), 0u) << how;
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagedEntry,
                         ::testing::Values("cut short", "a pixel changed", "another file", "empty"),
                         [](const auto& testCase) {
                             // Test names may hold only letters, digits and underscores: "cut
                             // short" becomes "cut_short".
                             std::string n = testCase.param;
                             for (char& c : n)
                                 if (c == ' ') c = '_';
                             return n;
                         });

TEST_F(CacheFolder, StaysWithinItsBytesDroppingTheLeastRecentlyUsed) {
    // Room for a little over two 100 x 50 rasters.
    const std::uint64_t one = 100 * 50 * 4 + 64;
    RasterDiskCache::configure(folder.string(), 2 * one + one / 2);
    auto art = Image::fromSvg(kArt);
    art->rasterFor(100, 50);
    art->rasterFor(100, 51);
    // The first is used again, so the second is the oldest when a third comes.
    RasterDiskCache::configure(folder.string(), 2 * one + one / 2);
    // A new image for each request: art still holds its own rasters in memory and could answer
    // without touching the disk.
    Image::fromSvg(kArt)->rasterFor(100, 50);
    Image::fromSvg(kArt)->rasterFor(100, 49);
    auto* cache = RasterDiskCache::instance();
    EXPECT_LE(cache->bytes(), cache->maxBytes());
    std::uint64_t onDisk = 0;
    // Adds up the real file sizes as well, since the cache's own tally could drift from what the
    // folder holds.
    for (auto& e : entries()) onDisk += fs::file_size(e);
    EXPECT_LE(onDisk, cache->maxBytes());
    EXPECT_EQ(entries().size(), 2u);
    RasterDiskCache::configure(folder.string(), 2 * one + one / 2);
    auto check = Image::fromSvg(kArt);
    check->rasterFor(100, 50);
    // Both kept sizes are asked for before the dropped one, because drawing that one writes an
    // entry and may push out another.
    check->rasterFor(100, 49);
    EXPECT_EQ(check->rasterisations(), 0u) << "the two used last are kept";
    check->rasterFor(100, 51);
    EXPECT_EQ(check->rasterisations(), 1u) << "the one used least recently went";
}

TEST_F(CacheFolder, AnUnwritableFolderOnlyCostsTheTime) {
    // /dev/null is not a directory, so no folder can be made below it, whatever rights the test
    // runs with.
    RasterDiskCache::configure("/dev/null/rasters", RasterDiskCache::kDefaultMaxBytes);
    auto art = Image::fromSvg(kArt);
    EXPECT_TRUE(art->rasterFor(120, 60).surface);
    EXPECT_EQ(RasterDiskCache::instance()->counts().written, 0);
}
