#include "runtime/Random.h"

#include <random>
#include <utility>

namespace runtime {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}

RandomSource& override() {
    static RandomSource source;
    return source;
}
}  // namespace

double random() {
    if (auto& source = override()) return source();
    // 53 random bits give every double of [0, 1) on an even grid; 1.0 itself never comes out.
    return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

void seedRandom(std::uint64_t seed) {
    engine().seed(seed);
}

void setRandomSource(RandomSource source) {
    override() = std::move(source);
}

}  // namespace runtime
