// Picture files written for the tests: PNGs of every colour type the reader
// takes (8 or 16 bits), binary PGMs, JPEGs, and broken ones.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_pictures {

using bytes = std::vector<std::uint8_t>;

inline void put_u32(bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void put_chunk(bytes& out, std::string_view type, const bytes& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// A PNG of `samples` (already in the file's order and depth: big-endian when
// 16-bit), `channels` samples a pixel; with a palette (and its alphas) for
// colour type 3.
inline bytes png(int width, int height, int bit_depth, int colour_type, int channels, const bytes& samples,
                 const bytes& palette = {}, const bytes& alphas = {}) {
  bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {static_cast<std::uint8_t>(bit_depth), static_cast<std::uint8_t>(colour_type), 0, 0, 0});
  put_chunk(out, "IHDR", header);
  if (!palette.empty()) put_chunk(out, "PLTE", palette);
  if (!alphas.empty()) put_chunk(out, "tRNS", alphas);
  const std::size_t row = static_cast<std::size_t>(width) * channels * (bit_depth / 8);
  bytes raw;
  for (int y = 0; y < height && row > 0; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), samples.begin() + y * row, samples.begin() + (y + 1) * row);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  bytes compressed(size);
  compress2(compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6);
  compressed.resize(size);
  put_chunk(out, "IDAT", compressed);
  put_chunk(out, "IEND", {});
  return out;
}

inline bytes pgm(int width, int height, int maxval, const bytes& data, std::string_view comment = "") {
  std::string header = "P5\n";
  if (!comment.empty()) header += "# " + std::string(comment) + "\n";
  header += std::to_string(width) + " " + std::to_string(height) + "\n" + std::to_string(maxval) + "\n";
  bytes out(header.begin(), header.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A baseline JPEG of `samples` (`channels` 1 or 3 bytes a pixel), from stb's
// writer at its best quality.
bytes jpeg(int width, int height, int channels, const bytes& samples);

}  // namespace test_pictures
