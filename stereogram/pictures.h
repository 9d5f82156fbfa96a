#pragma once
// The pictures the stereogram tool reads and writes, as plain bytes.

#include <cstdint>
#include <vector>

namespace stereogram {

// Three bytes a pixel (red, green, blue), rows top to bottom.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Two bytes a pixel (grey, alpha), rows top to bottom.
struct GreyAlphaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey_alpha;
};

}  // namespace stereogram
