#include "stereogram/picture_input.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "stereogram/picture_reading.h"
#include "stereogram/stb_image_reader.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace stereogram {

namespace {

// A binary PGM ("P5"): the header's three numbers, separated by white space
// and comments, one white-space byte, then the samples, big-endian 16-bit
// when the largest value exceeds 255. Samples are scaled from 0..maxval to
// 0..65535.
DecodedPicture decode_pgm(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::size_t at = 2;
  auto is_space = [](std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  auto number = [&](const char* what) {
    for (;;) {
      while (at < bytes.size() && is_space(bytes[at])) ++at;
      if (at < bytes.size() && bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
      } else {
        break;
      }
    }
    if (at >= bytes.size() || bytes[at] < '0' || bytes[at] > '9') refuse(name, std::string("corrupt PGM header (") + what + ")");
    long long value = 0;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
      value = value * 10 + (bytes[at++] - '0');
      if (value > 1'000'000'000) refuse(name, std::string("corrupt PGM header (") + what + " too large)");
    }
    return value;
  };
  const long long width = number("width");
  const long long height = number("height");
  const long long maxval = number("largest value");
  if (maxval < 1 || maxval > 65535) refuse(name, "corrupt PGM header (largest value " + std::to_string(maxval) + ")");
  check_size(name, width, height);
  if (at >= bytes.size() || !is_space(bytes[at])) refuse(name, "corrupt PGM header");
  ++at;
  const std::size_t count = static_cast<std::size_t>(width * height);
  const std::size_t sample_bytes = maxval > 255 ? 2 : 1;
  if (bytes.size() - at < count * sample_bytes) refuse(name, "truncated PGM data");
  DecodedPicture picture{static_cast<int>(width), static_cast<int>(height), 1, std::vector<std::uint16_t>(count)};
  const std::uint8_t* data = bytes.data() + at;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned value = sample_bytes == 2 ? (data[2 * i] << 8) | data[2 * i + 1] : data[i];
    if (value > maxval) refuse(name, "corrupt PGM data (a sample above the largest value)");
    picture.samples[i] = static_cast<std::uint16_t>((value * 65535ull + static_cast<unsigned long long>(maxval) / 2) /
                                                    static_cast<unsigned long long>(maxval));
  }
  return picture;
}

// Walks the PNG's chunks up to its end chunk before stb sees them, for two
// faults of stb's:
// - it allocates a data chunk's declared length before reading it, so a
//   small file declaring a chunk of 2 GiB takes 2 GiB of memory: a chunk
//   running past the end of the file is refused here;
// - it copies an empty data chunk with memcpy from a null pointer when that
//   chunk comes first: empty data chunks (valid, and empty) are left out.
// Gives the PNG without its empty data chunks, if it has any.
std::optional<std::vector<std::uint8_t>> checked_png_chunks(std::span<const std::uint8_t> bytes,
                                                           const std::string& name) {
  const auto empty_data = [](const PngChunk& chunk) { return chunk.data.empty() && chunk.type == "IDAT"; };
  bool any_empty = false;
  walk_png_chunks(bytes, name, [&](const PngChunk& chunk) {
    any_empty = any_empty || empty_data(chunk);
    return true;
  });
  if (!any_empty) return std::nullopt;
  std::vector<std::uint8_t> kept(bytes.begin(), bytes.begin() + 8);  // the signature
  walk_png_chunks(bytes, name, [&](const PngChunk& chunk) {
    if (!empty_data(chunk)) kept.insert(kept.end(), bytes.begin() + static_cast<long>(chunk.start), bytes.begin() + static_cast<long>(chunk.end));
    return true;
  });
  return kept;
}

// Decodes with stb once the header's size is within the limits: 16-bit PNGs
// as 16 bits, everything else as 8 bits widened here (v * 257), in one pass
// and without stb's own widened copy. `format` names the kind in messages.
DecodedPicture decode_with_stb(std::span<const std::uint8_t> bytes, const std::string& name, const char* format) {
  const auto length = static_cast<int>(bytes.size());  // at most max_file_bytes
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
    refuse(name, std::string("corrupt ") + format + " (" + stbi_failure_reason() + ")");
  check_size(name, width, height);
  const bool wide = stbi_is_16_bit_from_memory(bytes.data(), length);
  // stb's buffers hold the file's data and the picture it inflates to: its
  // 16-bit samples, four a pixel at most, a filter byte a row and a pass.
  // It grows them by doubling, so twice the larger, and no more.
  const std::size_t raw = static_cast<std::size_t>(width) * height * 8 + static_cast<std::size_t>(height) * 8;
  const StbGrowthLimit limit(2 * std::max(raw, bytes.size()) + (std::size_t{1} << 16));
  std::unique_ptr<void, void (*)(void*)> samples(
      wide ? static_cast<void*>(stbi_load_16_from_memory(bytes.data(), length, &width, &height, &channels, 0))
           : static_cast<void*>(stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 0)),
      stbi_image_free);
  if (!samples && limit.reached())
    refuse(name, std::string("corrupt ") + format + " (its data is larger than its header's " +
                     std::to_string(width) + " x " + std::to_string(height) + " pixels)");
  if (!samples) refuse(name, std::string("corrupt ") + format + " (" + stbi_failure_reason() + ")");
  if (channels < 1 || channels > 4) refuse(name, std::string("corrupt ") + format + " (" + std::to_string(channels) + " channels)");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels;
  DecodedPicture picture{width, height, channels, {}};
  if (wide) {
    const auto* from = static_cast<const stbi_us*>(samples.get());
    picture.samples.assign(from, from + count);
  } else {
    const auto* from = static_cast<const stbi_uc*>(samples.get());
    picture.samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) picture.samples.push_back(static_cast<std::uint16_t>(from[i] * 257));
  }
  return picture;
}

DecodedPicture decode_png(std::span<const std::uint8_t> bytes, const std::string& name) {
  // The size from the header chunk, which must come first, checked before
  // stb looks at the rest.
  if (bytes.size() < 33 || !starts_with(bytes.subspan(12), "IHDR")) refuse(name, "corrupt PNG (no header chunk)");
  check_size(name, big_endian_u32(&bytes[16]), big_endian_u32(&bytes[20]));
  const std::optional<std::vector<std::uint8_t>> cleaned = checked_png_chunks(bytes, name);
  return decode_with_stb(cleaned ? std::span<const std::uint8_t>(*cleaned) : bytes, name, "PNG");
}

// The Huffman tables of one DHT segment, each a class and number, 16 counts
// of codes by length and the symbols: stb builds a table from counts of more
// than 256 symbols past the end of its arrays, so they are refused here.
void check_jpeg_huffman_tables(std::span<const std::uint8_t> segment, const std::string& name,
                               std::uint8_t& defined) {
  while (!segment.empty()) {
    if (segment.size() < 17) refuse(name, "corrupt JPEG (a Huffman table cut short)");
    if ((segment[0] >> 4) > 1 || (segment[0] & 15) > 3) refuse(name, "corrupt JPEG (a Huffman table's number)");
    std::size_t symbols = 0;
    for (int i = 1; i <= 16; ++i) symbols += segment[i];
    if (symbols > 256) refuse(name, "corrupt JPEG (a Huffman table of more than 256 symbols)");
    if (segment.size() - 17 < symbols) refuse(name, "corrupt JPEG (a Huffman table cut short)");
    defined |= static_cast<std::uint8_t>(1u << ((segment[0] >> 4) * 4 + (segment[0] & 15)));
    segment = segment.subspan(17 + symbols);
  }
}

// A scan's header: stb decodes a scan with a Huffman table that was never
// defined by reading past that table's arrays, so every table the scan uses
// must have been defined before it (`defined`: bit 4 class + number).
void check_jpeg_scan_tables(std::span<const std::uint8_t> segment, const std::string& name, std::uint8_t defined) {
  if (segment.empty() || segment.size() < 1 + 2 * std::size_t{segment[0]} + 3u)
    refuse(name, "corrupt JPEG (a scan header cut short)");
  const int components = segment[0];
  const std::uint8_t spectrum_start = segment[1 + 2 * components], spectrum_end = segment[2 + 2 * components];
  const std::uint8_t approximation_high = segment[3 + 2 * components] >> 4;
  for (int i = 0; i < components; ++i) {
    const std::uint8_t tables = segment[2 + 2 * i];
    const bool dc = spectrum_start == 0 && approximation_high == 0, ac = spectrum_end > 0;
    if ((dc && (tables >> 4) <= 3 && !(defined & (1u << (tables >> 4)))) ||
        (ac && (tables & 15) <= 3 && !(defined & (1u << (4 + (tables & 15))))))
      refuse(name, "corrupt JPEG (a scan uses a Huffman table never defined)");
  }
}

// Walks a JPEG's markers to its end marker before stb sees it: stb decodes
// a truncated file as if the rest were zeros, without a word, and refuses a
// large picture only as "corrupt". The frame header's size is checked here. Segments carry
// their length; the entropy-coded data after a start of scan runs to the
// next marker (0xFF followed by anything but 0x00, a restart or a fill byte).
void check_jpeg_markers(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::size_t at = 2;
  std::uint8_t huffman_tables = 0;  // defined so far: bit 4 class + number
  for (;;) {
    if (at + 2 > bytes.size()) refuse(name, "truncated JPEG");
    if (bytes[at] != 0xFF) refuse(name, "corrupt JPEG (no marker where one belongs)");
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xFF) {  // a fill byte before the marker
      ++at;
      continue;
    }
    if (marker == 0xD9) return;  // the end of the picture
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a segment
      at += 2;
      continue;
    }
    if (at + 4 > bytes.size()) refuse(name, "truncated JPEG");
    const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length < 2) refuse(name, "corrupt JPEG (a segment shorter than its length)");
    if (length > bytes.size() - at - 2) refuse(name, "truncated JPEG");
    const bool frame_header = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame_header) {  // the size, checked before stb allocates for it
      if (length < 7) refuse(name, "corrupt JPEG (a frame header too short)");
      check_size(name, (bytes[at + 7] << 8) | bytes[at + 8], (bytes[at + 5] << 8) | bytes[at + 6]);
    }
    if (marker == 0xC4) check_jpeg_huffman_tables(bytes.subspan(at + 4, length - 2), name, huffman_tables);
    if (marker == 0xDA) check_jpeg_scan_tables(bytes.subspan(at + 4, length - 2), name, huffman_tables);
    at += 2 + length;
    if (marker != 0xDA) continue;
    for (;; ++at) {  // the scan's data
      if (at + 1 >= bytes.size()) refuse(name, "truncated JPEG");
      if (bytes[at] != 0xFF) continue;
      const std::uint8_t next = bytes[at + 1];
      if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
      if (next != 0xFF) ++at;
    }
  }
}

// A JPEG: stb reads its size from the frame header before decoding anything.
DecodedPicture decode_jpeg(std::span<const std::uint8_t> bytes, const std::string& name) {
  check_jpeg_markers(bytes, name);
  DecodedPicture picture = decode_with_stb(bytes, name, "JPEG");
  picture.lossy = true;
  return picture;
}

// A GIF's first frame, its size checked from the header first.
DecodedPicture decode_gif(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() < 13) refuse(name, "truncated GIF");
  check_size(name, bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8));
  GifFrames frames(bytes);
  bool failed = false;
  const std::uint8_t* rgba = frames.next(failed);
  if (!rgba) refuse(name, std::string("corrupt GIF (") + stbi_failure_reason() + ")");
  return widened_rgba(rgba, frames.width(), frames.height());
}

}  // namespace

std::string shown_name(const std::string& path) { return path == "-" ? "standard input" : path; }

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
  const std::string name = shown_name(path);
  std::FILE* file = nullptr;
  bool close = true;
  if (path == "-") {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    file = stdin;
    close = false;
  } else {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) refuse(name, "is a folder, not a picture");
    file = std::fopen(path.c_str(), "rb");
    if (!file) refuse(name, std::strerror(errno));
  }
  std::vector<std::uint8_t> bytes;
  // A file's own size, where it has one, so that the buffer is not grown by
  // doubling (which costs up to twice the file).
  std::error_code size_error;
  if (path != "-") {
    const std::uintmax_t size = std::filesystem::file_size(path, size_error);
    if (!size_error && size <= max_file_bytes) bytes.reserve(static_cast<std::size_t>(size));
  }
  std::uint8_t chunk[1 << 16];
  bool failed = false;
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > max_file_bytes) break;
    if (got < sizeof chunk) {
      failed = std::ferror(file) != 0;
      break;
    }
  }
  const int read_error = errno;
  if (close) std::fclose(file);
  if (bytes.size() > max_file_bytes) refuse(name, "larger than 256 MiB, more than a picture is read");
  if (failed) refuse(name, read_error == EISDIR ? "is a folder, not a picture" : std::strerror(read_error));
  return bytes;
}

DecodedPicture decode_picture(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.empty()) refuse(name, "empty file");
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return decode_png(bytes, name);
  if (starts_with(bytes, "\xff\xd8\xff")) return decode_jpeg(bytes, name);
  if (starts_with(bytes, "GIF8")) return decode_gif(bytes, name);
  if (starts_with(bytes, "P5")) return decode_pgm(bytes, name);
  refuse(name, "not a PNG, JPEG, GIF or binary PGM picture");
}

DecodedPicture read_picture(const std::string& path) {
  return decode_picture(read_file_bytes(path), shown_name(path));
}

DepthMap depth_map_of(const DecodedPicture& picture, bool invert) {
  DepthMap map{picture.width, picture.height, {}};
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  map.depth.resize(count);
  const int n = picture.channels;
  const bool colour = n >= 3;
  const bool alpha = n == 2 || n == 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t* s = &picture.samples[i * n];
    const double luminance =
        colour ? (0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2]) / 65535.0 : s[0] / 65535.0;
    const double opacity = alpha ? s[n - 1] / 65535.0 : 1.0;
    const double near = invert ? 1.0 - luminance : luminance;
    map.depth[i] = static_cast<float>(std::clamp(near * opacity, 0.0, 1.0));
  }
  return map;
}

RgbPicture rgb_of(const DecodedPicture& picture) {
  RgbPicture rgb{picture.width, picture.height, {}};
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  rgb.rgb.resize(3 * count);
  const int n = picture.channels;
  auto to8 = [](std::uint16_t v) { return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u); };
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint16_t* s = &picture.samples[i * n];
    for (int c = 0; c < 3; ++c) rgb.rgb[3 * i + c] = to8(n >= 3 ? s[c] : s[0]);
  }
  return rgb;
}

namespace {

// For each output coordinate, the two source coordinates and the weight of
// the second, pixel centres aligned and edges clamped.
struct Taps {
  std::vector<int> first, second;
  std::vector<float> weight;
};

Taps taps(int from, int to) {
  Taps t;
  for (int i = 0; i < to; ++i) {
    const double position = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    const int first = static_cast<int>(position);
    t.first.push_back(first);
    t.second.push_back(std::min(first + 1, from - 1));
    t.weight.push_back(static_cast<float>(position - first));
  }
  return t;
}

// Resamples to width x height, making only the first `made_rows` rows.
template <int channels, class Get, class Put>
void resample(int from_width, int from_height, int width, int height, int made_rows, Get get, Put put) {
  const Taps columns = taps(from_width, width);
  const Taps rows = taps(from_height, height);
  for (int y = 0; y < made_rows; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        const float wx = columns.weight[x], wy = rows.weight[y];
        const float top = get(columns.first[x], rows.first[y], c) * (1 - wx) + get(columns.second[x], rows.first[y], c) * wx;
        const float bottom =
            get(columns.first[x], rows.second[y], c) * (1 - wx) + get(columns.second[x], rows.second[y], c) * wx;
        put(x, y, c, top * (1 - wy) + bottom * wy);
      }
    }
  }
}

}  // namespace

DepthMap resized(const DepthMap& map, int width, int height) {
  DepthMap out{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
  resample<1>(
      map.width, map.height, width, height, height,
      [&](int x, int y, int) { return map.depth[static_cast<std::size_t>(y) * map.width + x]; },
      [&](int x, int y, int, float v) { out.depth[static_cast<std::size_t>(y) * width + x] = v; });
  return out;
}

RgbPicture resized(const RgbPicture& picture, int width, int height, int made_rows) {
  made_rows = std::min(made_rows, height);
  RgbPicture out{width, made_rows, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * made_rows * 3)};
  resample<3>(
      picture.width, picture.height, width, height, made_rows,
      [&](int x, int y, int c) { return static_cast<float>(picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c]); },
      [&](int x, int y, int c, float v) {
        out.rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c] = static_cast<std::uint8_t>(std::lrint(std::clamp(v, 0.0f, 255.0f)));
      });
  return out;
}

}  // namespace stereogram
