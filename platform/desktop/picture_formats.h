// The drawing area as picture files: an indexed-colour PNG with the start
// palette (the picture as it was shown), and a binary PGM of what read_pixel
// gives at each pixel. Both are pure functions of the palette indices, so the
// same picture gives the same bytes wherever it is encoded.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// `pixels` holds width x height raw palette indices, row by row from the top.
// `level` is zlib's compression level: the best by default; pictures that
// must be written quickly take a lower one.
std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> pixels, int level = 9);

// A true-colour PNG: three bytes a pixel (red, green, blue), row by row.
std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb, int level = 6);
// A grey PNG with alpha: two bytes a pixel (grey, alpha), row by row.
std::vector<std::uint8_t> encode_png_grey_alpha(int width, int height, std::span<const std::uint8_t> grey_alpha,
                                                int level = 6);
// A 16-bit grey PNG: one sample a pixel, row by row.
std::vector<std::uint8_t> encode_png_grey16(int width, int height, std::span<const std::uint16_t> grey, int level = 6);
std::vector<std::uint8_t> encode_pgm(int width, int height, std::span<const std::uint8_t> pixels);

}  // namespace platform
