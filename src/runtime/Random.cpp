/*
 * Draws uniform reals from two separate Mersenne Twister engines, each seeded by the system on
 * first use, and lets a replacement function stand in for the first.
 */
#include "runtime/Random.h"

#include <random>
#include <utility>

namespace runtime {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

std::mt19937_64& lookEngine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

// For example, bits = 2^63 shifts down to 2^52, and 2^52 / 2^53 gives 0.5.
double toUnit(std::uint64_t bits) {
    // 53 random bits give every double of [0, 1) on an even grid; 1.0 itself never comes out.
    return static_cast<double>(bits >> 11) * (1.0 / 9007199254740992.0);
}

RandomSource& override() {
    static RandomSource source;
    return source;
}
}  // namespace

double random() {
    if (auto& source = override()) return source();
    return toUnit(engine()());
}

double lookRandom() {
    return toUnit(lookEngine()());
}

void seedRandom(std::uint64_t seed) {
    engine().seed(seed);
    // Equal seeds would make both engines give the same sequence; the xor sets them apart and
    // stays repeatable.
    lookEngine().seed(seed ^ 0x9E3779B97F4A7C15ull);
}

void setRandomSource(RandomSource source) {
    override() = std::move(source);
}

}  // namespace runtime
