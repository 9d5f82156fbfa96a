#include "platform/desktop/picture_formats.h"

#include <string>

#include "platform/desktop/deflate.h"
#include "platform/desktop/png_chunks.h"
#include "platform/palette.h"

namespace platform {
namespace {

// A PNG of `bytes_per_pixel` bytes a pixel, its header saying the colour
// type (0 grey, 2 RGB, 3 palette, 4 grey and alpha) and the bits a sample,
// with the palette's chunk when one is given. Each row is stored unfiltered
// (filter byte 0): palette indices are labels, not intensities, and the
// stereograms' random dots gain little from differences between neighbours
// either.
std::vector<std::uint8_t> encode_png_of(int width, int height, std::uint8_t colour_type, int bytes_per_pixel,
                                        std::span<const std::uint8_t> palette, std::span<const std::uint8_t> pixels,
                                        int level, std::uint8_t bits = 8) {
  std::vector<std::uint8_t> out = png_start(width, height, colour_type, bits);
  if (!palette.empty()) append_png_chunk(out, "PLTE", palette);
  const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(bytes_per_pixel);
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto line = pixels.subspan(static_cast<std::size_t>(y) * row, row);
    raw.insert(raw.end(), line.begin(), line.end());
  }
  append_png_chunk(out, "IDAT", zlib_compress(raw, level));
  append_png_chunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> pixels, int level) {
  return encode_png_of(width, height, 3, 1, start_palette_rgb, pixels, level);
}

std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb, int level) {
  return encode_png_of(width, height, 2, 3, {}, rgb, level);
}

std::vector<std::uint8_t> encode_png_grey_alpha(int width, int height, std::span<const std::uint8_t> grey_alpha,
                                                int level) {
  return encode_png_of(width, height, 4, 2, {}, grey_alpha, level);
}

std::vector<std::uint8_t> encode_png_grey16(int width, int height, std::span<const std::uint16_t> grey, int level) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * grey.size());
  for (const std::uint16_t v : grey) put_u16_big_endian(bytes, v);
  return encode_png_of(width, height, 0, 2, {}, bytes, level, 16);
}

std::vector<std::uint8_t> encode_pgm(int width, int height, std::span<const std::uint8_t> pixels) {
  const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(header.size() + pixels.size());
  for (const std::uint8_t index : pixels) out.push_back(read_back_index[index]);
  return out;
}

}  // namespace platform
