#include "runtime/Random.h"

#include <random>

namespace runtime {

namespace {
std::mt19937_64& engine() {
    static std::mt19937_64 e{std::random_device{}()};
    return e;
}
}  // namespace

double random() {
    // 53 random bits give every double of [0, 1) on an even grid; 1.0 itself never comes out.
    return static_cast<double>(engine()() >> 11) * (1.0 / 9007199254740992.0);
}

void seedRandom(std::uint64_t seed) {
    engine().seed(seed);
}

}  // namespace runtime
