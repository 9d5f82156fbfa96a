/*
 * Holds the shared helpers for the picture readers: errors as a PictureError of the form "name:
 * cause", byte-prefix tests, big-endian numbers, header size limits, and 8-bit RGBA widened to
 * 16-bit samples.
 */
#include "stereogram/picture_reading.h"

#include <algorithm>

namespace stereogram {

void refuse(const std::string& name, const std::string& cause) { throw PictureError(name + ": " + cause); }

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix) {
  // The length test comes first, so std::equal never reads past the end of `bytes`.
  return bytes.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), bytes.begin(),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

std::uint32_t big_endian_u32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
}

void check_size(const std::string& name, long long width, long long height) {
  if (width <= 0 || height <= 0) refuse(name, "the picture has no pixels");
  // Short-circuiting means the product is only formed once both sides are at most max_side, so it
  // cannot overflow: 16384 x 1024 passes, 16384 x 1025 is refused.
  if (width > max_side || height > max_side || width * height > max_pixels)
    refuse(name, "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
                     std::to_string(max_side) + " a side and " + std::to_string(max_pixels) + " in all are read");
}

DecodedPicture widened_rgba(const std::uint8_t* rgba, int width, int height) {
  DecodedPicture picture{width, height, 4, std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height * 4)};
  // Times 257 maps 0..255 onto 0..65535 exactly: 255 becomes 65535.
  for (std::size_t i = 0; i < picture.samples.size(); ++i) picture.samples[i] = static_cast<std::uint16_t>(rgba[i] * 257);
  return picture;
}

}  // namespace stereogram
