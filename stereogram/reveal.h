#pragma once
// Finds the depth map hidden in a single-image stereogram.

#include "stereogram/pictures.h"

namespace stereogram {

// The depth map of `stereogram`: each pixel's repeat distance, the shortest
// found as 255 and the longest as 0 (the other way round when `cross_eyed`),
// linear in between; a pixel whose distance cannot be told is transparent.
GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed);

}  // namespace stereogram
