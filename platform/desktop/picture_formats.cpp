#include "platform/desktop/picture_formats.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/desktop/deflate.h"
#include "platform/palette.h"

namespace platform {
namespace {

// CRC-32 (the polynomial 0xEDB88320 reflected), as PNG chunks carry it.
std::uint32_t crc32_of(std::span<const std::uint8_t> bytes) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const std::uint8_t byte : bytes) crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG chunk: length, type, data, and the CRC-32 of type and data.
void put_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32_of(std::span(out).subspan(start)));
}

}  // namespace

namespace {

// A PNG of 8-bit samples, `channels` a pixel, of the colour type given (0
// grey, 2 RGB, 3 palette, 4 grey and alpha), with the palette's chunk when
// one is given. Each row is stored unfiltered (filter byte 0): palette indices
// are labels, not intensities, and the stereograms' random dots gain little
// from differences between neighbours either.
std::vector<std::uint8_t> encode_png_of(int width, int height, std::uint8_t colour_type, int channels,
                                        std::span<const std::uint8_t> palette, std::span<const std::uint8_t> pixels,
                                        int level) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  // 8 bits a sample, the colour type, deflate, adaptive filtering, no interlace.
  header.insert(header.end(), {8, colour_type, 0, 0, 0});
  put_chunk(out, "IHDR", header);
  if (!palette.empty()) put_chunk(out, "PLTE", palette);

  const std::size_t row = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  std::vector<std::uint8_t> raw;
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    const auto line = pixels.subspan(static_cast<std::size_t>(y) * row, row);
    raw.insert(raw.end(), line.begin(), line.end());
  }
  put_chunk(out, "IDAT", zlib_compress(raw, level));
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace

void append_png_chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  put_chunk(out, type, data);
}

std::vector<std::uint8_t> encode_png(int width, int height, std::span<const std::uint8_t> pixels, int level) {
  std::array<std::uint8_t, 3 * 256> colours{};
  for (std::size_t i = 0; i < 256; ++i) {
    colours[3 * i] = static_cast<std::uint8_t>(start_palette[i] >> 16);
    colours[3 * i + 1] = static_cast<std::uint8_t>(start_palette[i] >> 8);
    colours[3 * i + 2] = static_cast<std::uint8_t>(start_palette[i]);
  }
  return encode_png_of(width, height, 3, 1, colours, pixels, level);
}

std::vector<std::uint8_t> encode_png_rgb(int width, int height, std::span<const std::uint8_t> rgb, int level) {
  return encode_png_of(width, height, 2, 3, {}, rgb, level);
}

std::vector<std::uint8_t> encode_png_grey_alpha(int width, int height, std::span<const std::uint8_t> grey_alpha,
                                                int level) {
  return encode_png_of(width, height, 4, 2, {}, grey_alpha, level);
}

std::vector<std::uint8_t> encode_pgm(int width, int height, std::span<const std::uint8_t> pixels) {
  const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(header.size() + pixels.size());
  for (const std::uint8_t index : pixels) out.push_back(read_back_index[index]);
  return out;
}

}  // namespace platform
