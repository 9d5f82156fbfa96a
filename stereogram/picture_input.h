// Reading the pictures the stereogram tool takes: PNG (grey, grey with alpha,
// palette, RGB, RGBA; 8 or 16 bits), JPEG (baseline and progressive, grey or
// colour) and binary PGM (8 or 16 bits), from a file or from standard input
// ("-").
//
// Hostile input is refused with a PictureError naming the file and the cause,
// never by a crash or a hang:
// - a file larger than max_file_bytes, a directory, a missing file;
// - a picture wider or taller than max_side, or with more than max_pixels
//   pixels, refused from its header, before its pixels are decoded;
// - a picture with no pixels, truncated or corrupt data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "stereogram/pictures.h"

namespace stereogram {

inline constexpr int max_side = 16384;
inline constexpr std::int64_t max_pixels = std::int64_t{1} << 24;  // 16777216: 4096 x 4096
inline constexpr std::size_t max_file_bytes = std::size_t{256} << 20;  // 256 MiB

struct PictureError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A decoded picture: `channels` samples a pixel (1 grey, 2 grey and alpha, 3
// RGB, 4 RGBA), each scaled to 0..65535 whatever the file's depth.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint16_t> samples;
  bool lossy = false;  // a JPEG: its colours are near the original's, not equal
};

// A path as the tool's messages name it: "-" is standard input.
std::string shown_name(const std::string& path);

// The bytes of the file at `path` ("-": standard input), at most max_file_bytes.
std::vector<std::uint8_t> read_file_bytes(const std::string& path);

// Decodes a PNG, JPEG or binary PGM held in `bytes`; `name` names it in errors.
DecodedPicture decode_picture(std::span<const std::uint8_t> bytes, const std::string& name);

// read_file_bytes and decode_picture.
DecodedPicture read_picture(const std::string& path);

// Depth from 0 (far) to 1 (near): the luminance (Rec. 709: 0.2126 R + 0.7152 G
// + 0.0722 B), brightest nearest, or darkest nearest when `invert`; times the
// opacity, so that a transparent pixel is as far as can be.
struct DepthMap {
  int width = 0;
  int height = 0;
  std::vector<float> depth;  // row by row from the top
};
DepthMap depth_map_of(const DecodedPicture& picture, bool invert);

// The picture as 8-bit RGB, any alpha dropped.
RgbPicture rgb_of(const DecodedPicture& picture);

// Bilinear resampling to width x height (pixel centres aligned, edges clamped).
DepthMap resized(const DepthMap& map, int width, int height);
// The picture's first `made_rows` rows only (all by default), as they are in
// the picture resampled to width x height.
RgbPicture resized(const RgbPicture& picture, int width, int height, int made_rows = max_side);

}  // namespace stereogram
