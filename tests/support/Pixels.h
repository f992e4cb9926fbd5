#pragma once

#include <cstdint>

// Channels of a pixel as runtime::Image::pixel gives it (0xRRGGBBAA), for tests that check colours.
namespace pixels {
inline int R(std::uint32_t p) {
    return (p >> 24) & 0xFF;
}
inline int G(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int B(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int A(std::uint32_t p) {
    return p & 0xFF;
}
}  // namespace pixels
