#pragma once

#include <cstdint>
#include <functional>

namespace runtime {

// The program's one random source: a uniform real in [0, 1). Unseeded (from the system) unless seeded.
double random();
void seedRandom(std::uint64_t seed);

// Tests only: every draw comes from `source` instead of the engine until it is set back to an empty
// function. Rule tests use it to give each draw the value a worked case needs.
using RandomSource = std::function<double()>;
void setRandomSource(RandomSource source);

}  // namespace runtime
