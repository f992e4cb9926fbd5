#pragma once

#include "runtime/DisplayObject.h"
#include "runtime/Image.h"

namespace runtime {

// Draws an object and its children into a new 32-bit RGBA image of the given size, with `m` taking the
// object's own space to the image's pixels (the object's position and scale are not applied).
ImagePtr drawToImage(DisplayObject& object, int width, int height, const Matrix& m = {});
// Draws into an existing image over what is there.
void drawInto(Image& target, DisplayObject& object, const Matrix& m = {});

}  // namespace runtime
