#pragma once
// Finds the depth map hidden in a single-image stereogram.

#include <optional>

#include "stereogram/pictures.h"
#include "stereogram/repeat_distances.h"

namespace stereogram {

struct RevealOptions {
  bool cross_eyed = false;
  // The repeat distances of the farthest and nearest depths, when known:
  // grey then follows make's own mapping exactly.
  std::optional<int> far, near;
};

// The depth map of `stereogram`, a grey of each pixel's repeat distance:
// - with far and near given, make's mapping turned round (far black, near
//   white; the other way round for crossed eyes), and a distance outside
//   them transparent;
// - otherwise the range that the relief holds, the distances that at least
//   a thousandth of the known pixels share: its shortest white and its
//   longest black (the other way round for crossed eyes), linear in between,
//   and a stray distance outside it transparent.
// A pixel whose distance cannot be told is transparent.
GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, const RevealOptions& options);
GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed);
GreyAlphaPicture depth_of(const RepeatDistances& found, const RevealOptions& options);

// The share of the pixels whose distance was told, from 0 to 1.
double known_share(const RepeatDistances& found);

}  // namespace stereogram
