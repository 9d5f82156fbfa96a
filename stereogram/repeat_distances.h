#pragma once
// Each pixel's repeat distance in a single-image stereogram: how far along its
// row the pixel is repeated exactly.

#include <cstdint>
#include <vector>

#include "stereogram/pictures.h"

namespace stereogram {

// The distances searched for a picture `width` pixels wide: from a thirtieth
// of the width to half of it, with a little to spare on both sides.
int shortest_searched_distance(int width);
int longest_searched_distance(int width);

// One distance a pixel, rows top to bottom; 0 where the pixel's distance
// cannot be told (too little pattern, no repeat that stands out).
struct RepeatDistances {
  int width = 0;
  int height = 0;
  std::vector<int> distance;
  std::vector<std::uint8_t> on_right;  // 1 where the distance is to the pixel on the right
};

// The distance from each pixel to the pixel on its left that it repeats; for
// a pixel with no such repeat (the left edge of a copied pattern, a surface
// that one eye cannot see), the distance to the pixel on its right that
// repeats it.
RepeatDistances find_repeat_distances(const RgbPicture& stereogram);
// The same, searching only the distances from `shortest` to `longest` (of
// those above): where the picture's own range is known, a repeat outside it
// (a chain of two shorter ones, a multiple) cannot win over the true one.
RepeatDistances find_repeat_distances(const RgbPicture& stereogram, int shortest, int longest);

}  // namespace stereogram
