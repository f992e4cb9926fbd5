#pragma once

#include <cstdint>
#include <functional>

namespace runtime {

// The program's one random source: a uniform real in [0, 1). Unseeded (from the system) unless seeded.
double random();
void seedRandom(std::uint64_t seed);

// A second source for what only looks random (the scatter of an effect): its draws never move the one
// source above, so a seeded game plays the same whatever its effects show. seedRandom seeds it too.
double lookRandom();

// Tests only: every draw comes from `source` instead of the engine until it is set back to an empty
// function. Rule tests use it to give each draw the value a worked case needs.
using RandomSource = std::function<double()>;
void setRandomSource(RandomSource source);

}  // namespace runtime
