// What the still and the animated picture readers share: refusing a file by
// name, the limits checked from a header, big-endian numbers, a PNG's chunks
// walked in place, and stb's 8-bit RGBA widened to a decoded picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "stereogram/picture_input.h"

namespace stereogram {

[[noreturn]] void refuse(const std::string& name, const std::string& cause);

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view prefix);

std::uint32_t big_endian_u32(const std::uint8_t* bytes);

// Refuses a size that the limits do not allow, before anything is allocated.
void check_size(const std::string& name, long long width, long long height);

// A PNG chunk within the file's bytes: its type and data, and where the whole
// chunk (length, type, data and CRC) starts and ends.
struct PngChunk {
  std::string_view type;
  std::span<const std::uint8_t> data;
  std::size_t start = 0, end = 0;
};

// Gives each chunk after the signature to `each` in turn, up to the end
// chunk or until `each` returns false. Nothing is kept, however many chunks
// there are; a chunk running past the end of the file is refused.
template <class Each>
void walk_png_chunks(std::span<const std::uint8_t> bytes, const std::string& name, Each each) {
  for (std::size_t at = 8;;) {
    if (bytes.size() < at || bytes.size() - at < 12) refuse(name, "truncated PNG");
    const std::uint32_t length = big_endian_u32(&bytes[at]);
    if (length > bytes.size() - at - 12) refuse(name, "truncated PNG (a chunk runs past the end of the file)");
    const PngChunk chunk{std::string_view(reinterpret_cast<const char*>(&bytes[at + 4]), 4),
                         bytes.subspan(at + 8, length), at, at + 12 + length};
    if (!each(chunk) || chunk.type == "IEND") return;
    at = chunk.end;
  }
}

// stb's width x height x 4 bytes of RGBA as a picture of 16-bit samples.
DecodedPicture widened_rgba(const std::uint8_t* rgba, int width, int height);

}  // namespace stereogram
