// The deflate compression inside a PNG file (a zlib stream: header, deflate
// data, Adler-32). Natively zlib at its best compression; the web build,
// which has no zlib, uses stb's compressor, whose files are somewhat larger.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// `level` is zlib's compression level, 0 to 9; stb's compressor has one.
std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes, int level);

}  // namespace platform
