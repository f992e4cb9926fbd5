#pragma once

#include <cstdint>

#include "runtime/Image.h"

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
// How many pixels of the image hold any ink (alpha above 0).
inline int inkedPixels(runtime::Image& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += A(img.pixel(x, y)) > 0;
    return n;
}
}  // namespace pixels
