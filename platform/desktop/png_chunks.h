// A PNG put together chunk by chunk: its signature, big-endian numbers, and
// chunks with their CRC-32. The still pictures, the animated PNGs and the
// reader's one-frame PNGs are all written with these.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::array<std::uint8_t, 8> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline void put_u16_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

inline void put_u32_big_endian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  put_u16_big_endian(out, value >> 16);
  put_u16_big_endian(out, value & 0xFFFF);
}

// CRC-32 (the polynomial 0xEDB88320 reflected), as PNG chunks carry it.
inline std::uint32_t png_crc32(std::span<const std::uint8_t> bytes) {
  static constexpr auto table = [] {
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

// A chunk added to `out`: length, type, data, and the CRC-32 of type and data.
inline void append_png_chunk(std::vector<std::uint8_t>& out, std::string_view type,
                             std::span<const std::uint8_t> data) {
  put_u32_big_endian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32_big_endian(out, png_crc32(std::span(out).subspan(start)));
}

// The signature and the header chunk: the size, the bits a sample, the
// colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha), deflate,
// adaptive filtering, no interlace.
inline std::vector<std::uint8_t> png_start(int width, int height, std::uint8_t colour_type, std::uint8_t bits = 8) {
  std::vector<std::uint8_t> out(png_signature.begin(), png_signature.end());
  std::vector<std::uint8_t> header;
  put_u32_big_endian(header, static_cast<std::uint32_t>(width));
  put_u32_big_endian(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {bits, colour_type, 0, 0, 0});
  append_png_chunk(out, "IHDR", header);
  return out;
}

}  // namespace platform
