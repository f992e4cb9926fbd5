#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Geometry.h"
#include "runtime/Image.h"

namespace zelk {

// One animation of a sprite sheet: consecutive frames of one name, cut out of the sheet's image.
struct SpriteSheetData {
    // The first frame's file name without its last four characters.
    std::string name;
    // The sheet image's file name, relative to the folder of the description.
    std::string image;
    // The sheet image, shared by every animation of the sheet; null until it has arrived.
    runtime::ImagePtr bitmap;
    // Width and height of the sheet image as the description gives them.
    runtime::Point size;
    double scale = 1;
    // Per frame, in order: where it lies in the sheet image.
    std::vector<runtime::Rectangle> imageRects;
    // Per frame, in order: its offset inside the untrimmed sprite, with the frame's width and height.
    std::vector<runtime::Rectangle> frames;
};

using SpriteSheetDataPtr = std::shared_ptr<SpriteSheetData>;

}  // namespace zelk
