#pragma once

#include <cstdint>

namespace runtime {

// The program's one random source: a uniform real in [0, 1). Unseeded (from the system) unless seeded.
double random();
void seedRandom(std::uint64_t seed);

}  // namespace runtime
