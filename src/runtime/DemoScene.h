#pragma once

#include "runtime/Stage.h"

namespace runtime {

// A small scene with known colours that exercises shapes, transforms, alpha, SVG art and a clip:
// what the window shows until the game's own start-up takes over, and what rendering tests check.
//  - a dark blue background over the whole stage (0x102040)
//  - "red": a 200x100 red rectangle at (40, 40)
//  - "green": a 100x100 green square centred at (480, 300), rotated 45 degrees
//  - "veil": a blue rectangle with alpha 0.5 over the right half of "red" (x 140..240, y 40..140)
//  - "gem": SVG art (a yellow diamond on a 64x64 canvas) at (700, 100), scaled 3x
//  - "spinner": a clip of 4 frames with a white dot that moves while it plays
//  - "title": two lines of rich text centred across the stage from y = 400
void buildDemoScene(Stage& stage);

}  // namespace runtime
