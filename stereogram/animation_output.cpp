/*
 * Writes the frames given to it as an animated PNG, an animated GIF or one PNG file per frame. An
 * AnimationWriter is made, given each frame through add in order, then closed with finish; its
 * State holds the format, the count of frames written, a copy of the last frame's pixels and the
 * output files or sink. For PNG and GIF, each frame after the first is compared with the one
 * before, and only the changed rectangle is encoded. That rectangle goes into a byte buffer as
 * APNG chunks or GIF blocks, and the buffer is flushed once per frame. finish appends the format's
 * end and commits every file.
 */
#include "stereogram/animation_output.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_map>

#include "platform/desktop/deflate.h"
#include "platform/desktop/output_file.h"
#include "platform/desktop/picture_formats.h"
#include "platform/desktop/png_chunks.h"
#include "platform/palette.h"
#include "stereogram/command_line.h"

namespace stereogram {

namespace {

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// The one %d field of a pattern ("%d", "%4d" or "%04d"): where it starts and ends.
std::optional<std::pair<std::size_t, std::size_t>> number_field(const std::string& path) {
  // Only the first '%' is looked at, and the field is that '%', at most three digits, then 'd'.
  // For "frames-%04d.png" the field runs from 7 to 11. "100%.png" or "%12345d" gives nothing, so
  // such names are not numbered.
  const std::size_t at = path.find('%');
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = at + 1;
  while (end < path.size() && end - at <= 3 && path[end] >= '0' && path[end] <= '9') ++end;
  if (end >= path.size() || path[end] != 'd') return std::nullopt;
  return std::pair{at, end + 1};
}

// The rectangle of pixels that differ between two frames, or nothing.
struct Rectangle {
  int x = 0, y = 0, width = 0, height = 0;
};
// Compares row by row against `before`, which must hold a frame of the same size and kind. Each
// row that differs narrows the byte span to its first and last differing byte, and the inner
// searches stop because the row is known to differ. Bytes become pixels by rounding left down and
// right up: with 3 bytes a pixel and bytes 4 to 7 differing (right is 8), x runs from 1 to 3,
// width 2.
std::optional<Rectangle> changed(const FramePixels& a, std::span<const std::uint8_t> before) {
  const std::size_t row = static_cast<std::size_t>(a.width) * a.bytes_per_pixel;
  int top = -1, bottom = -1;
  std::size_t left = row, right = 0;  // in bytes: the first and one past the last that differ
  for (int y = 0; y < a.height; ++y) {
    const std::uint8_t* p = &a.pixels[y * row];
    const std::uint8_t* q = &before[y * row];
    if (std::equal(p, p + row, q)) continue;
    if (top < 0) top = y;
    bottom = y;
    std::size_t first = 0;
    while (p[first] == q[first]) ++first;
    std::size_t last = row;
    while (p[last - 1] == q[last - 1]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  // Identical frames give nothing, and add then writes a 1 by 1 rectangle instead.
  if (top < 0) return std::nullopt;
  const int x0 = static_cast<int>(left / a.bytes_per_pixel);
  const int x1 = static_cast<int>((right + a.bytes_per_pixel - 1) / a.bytes_per_pixel);
  return Rectangle{x0, top, x1 - x0, bottom - top + 1};
}

// Low byte first, the order GIF stores its numbers in.
void put_u16le(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// GIF's variable-length LZW of 8-bit codes, packed least significant bit
// first into sub-blocks of at most 255 bytes.
std::vector<std::uint8_t> gif_lzw(const std::vector<std::uint8_t>& indices) {
  // Codes 0 to 255 stand for the bytes themselves, 256 clears the table and 257 ends the data; new
  // strings get codes from 258 up.
  constexpr unsigned clear = 256, end = 257;
  std::vector<std::uint8_t> packed;
  std::uint32_t bits = 0;
  int count = 0;
  unsigned width = 9;
  // Appends `width` bits above those pending. At most 7 bits wait between calls and a code has at
  // most 12, so the 32-bit holder cannot overflow.
  auto emit = [&](unsigned code) {
    bits |= code << count;
    count += static_cast<int>(width);
    while (count >= 8) {
      packed.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  // Maps a string, keyed as its prefix's code times 256 plus its last byte, to its code. Prefix
  // codes stay below 4096, so keys fit in 20 bits.
  std::unordered_map<std::uint32_t, unsigned> table;
  unsigned next = 258;
  emit(clear);
  std::optional<unsigned> prefix;
  for (const std::uint8_t index : indices) {
    if (!prefix) {
      prefix = index;
      continue;
    }
    const std::uint32_t key = (*prefix << 8) | index;
    const auto found = table.find(key);
    // A known string grows by one byte before anything is written.
    if (found != table.end()) {
      prefix = found->second;
      continue;
    }
    // Otherwise the longest known string's code goes out and the new string takes the next code.
    // The width grows to 10 bits when code 512 is added, and so on up to 12.
    emit(*prefix);
    if (next < 4096) {
      table.emplace(key, next);
      if (next == (1u << width) && width < 12) ++width;
      ++next;
    } else {  // the table is full: start again
      // Once code 4095 has been given out, a clear code is sent and the codes and width start
      // over; the pair that found the table full is not added.
      emit(clear);
      table.clear();
      next = 258;
      width = 9;
    }
    prefix = index;
  }
  // The last pending string goes out, then the end code, and any leftover bits fill a final byte
  // with zeros above them. Empty indices give just a clear and an end code.
  if (prefix) emit(*prefix);
  emit(end);
  if (count > 0) packed.push_back(static_cast<std::uint8_t>(bits));
  std::vector<std::uint8_t> out{8};  // the smallest code size
  // The packed bytes go out in sub-blocks, each led by its length, and a zero-length block ends
  // them: 600 bytes become blocks of 255, 255 and 90.
  for (std::size_t at = 0; at < packed.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, packed.size() - at);
    out.push_back(static_cast<std::uint8_t>(size));
    out.insert(out.end(), packed.begin() + static_cast<long>(at), packed.begin() + static_cast<long>(at + size));
  }
  out.push_back(0);
  return out;
}

// 6 × 7 × 6 = 252 colours, which fit a 256-entry table.
constexpr int red_levels = 6, green_levels = 7, blue_levels = 6;

// The value of `level` when `levels` levels are spread evenly over 0 to 255, rounded: level 1 of 6
// is (255 + 2) / 5 = 51.
std::uint8_t level_value(int level, int levels) {
  return static_cast<std::uint8_t>((level * 255 + (levels - 1) / 2) / (levels - 1));
}

}  // namespace

// Rounds to the nearest level, then back to that level's value: 100 with 6 levels is level (500 +
// 127) / 255 = 2, value 102. An RGB frame keeps its exact colours in the GIF only when every
// channel already equals such a value.
std::uint8_t gif_colour_level(std::uint8_t value, int levels) {
  return level_value((value * (levels - 1) + 127) / 255, levels);
}

AnimationFormat animation_format(const std::string& path, int frames) {
  // A %d field is checked before the extension, so a numbered name is never read as a single PNG.
  // Extensions are compared without case, so OUT.GIF is a GIF.
  if (number_field(path)) {
    if (!ends_with(lower(path), ".png"))
      throw UsageError(path + ": a numbered name must end in .png (frames-%04d.png)");
    return AnimationFormat::numbered;
  }
  if (ends_with(lower(path), ".gif")) return AnimationFormat::gif;
  // PNG for its own extension, and for a name without one (standard output,
  // a device such as /dev/null, a pipe).
  const std::size_t slash = path.find_last_of("/\\");
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (ends_with(lower(path), ".png") || base.find('.') == std::string::npos) return AnimationFormat::png;
  throw UsageError(path + (frames > 1 ? ": cannot hold an animation; name a .png, a .gif or frames-%04d.png"
                                      : ": the tool writes PNG (.png) and GIF (.gif) files"));
}

std::string numbered_name(const std::string& pattern, int number) {
  // The pattern must have a field, as it does once animation_format has said numbered. The field
  // itself, such as %04d, is the snprintf format, so frame 7 becomes frames-0007.png.
  const auto [at, end] = *number_field(pattern);
  char digits[32];
  const std::string format = pattern.substr(at, end - at);
  std::snprintf(digits, sizeof digits, format.c_str(), number);
  return pattern.substr(0, at) + digits + pattern.substr(end);
}

struct AnimationWriter::State {
  std::string path;
  AnimationFormat format;
  int frames, fps, loop, level;
  // Frames added so far: 0 means the next frame is the first, and numbered files take this count
  // as their number from 1.
  int written = 0;
  // The APNG sequence number, shared by fcTL and fdAT chunks in the order they are written.
  std::uint32_t sequence = 0;
  // A copy of the last frame's pixels, since FramePixels only views them; the next frame is
  // compared with it.
  std::vector<std::uint8_t> previous;
  // One file for PNG and GIF, one per frame when numbered, and none with a sink.
  std::vector<std::unique_ptr<platform::OutputFile>> files;
  Sink sink;                         // instead of a file
  std::vector<std::uint8_t> buffer;  // chunks waiting to be written

  // The newest file: the only one, or the frame file just opened.
  platform::OutputFile& file() { return *files.back(); }
  void flush() {
    // Sends the buffered bytes to the sink when there is one, else to the newest file.
    if (sink) sink(buffer);
    else file().write(buffer);
    buffer.clear();
  }
};

AnimationWriter::AnimationWriter(const std::string& path, int frames, int fps, int loop, int level, Sink sink)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.format = animation_format(path, frames);
  // Numbered output needs a file per frame, so it is refused here; this constructor opens no file.
  if (s.format == AnimationFormat::numbered) throw UsageError(path + ": numbered files need a folder");
  s.frames = frames;
  s.fps = fps;
  s.loop = loop;
  s.level = level;
  s.sink = std::move(sink);
}

AnimationWriter::AnimationWriter(const std::string& path, std::unique_ptr<platform::OutputFile> file, int frames,
                                 int fps, int loop, int level)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.format = animation_format(path, frames);
  s.frames = frames;
  s.fps = fps;
  s.loop = loop;
  s.level = level;
  // A given file is used as it is. Without one, PNG and GIF open `path`, and numbered output opens
  // its files in add.
  if (file) s.files.push_back(std::move(file));
  else if (s.format != AnimationFormat::numbered) s.files.push_back(std::make_unique<platform::OutputFile>(path));
}

AnimationWriter::AnimationWriter(const std::string& path, int frames, int fps, int loop, int level)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.path = path;
  s.format = animation_format(path, frames);
  s.frames = frames;
  s.fps = fps;
  s.loop = loop;
  s.level = level;
  // Numbered output opens no file here; add opens one for each frame.
  if (s.format != AnimationFormat::numbered) s.files.push_back(std::make_unique<platform::OutputFile>(path));
}

AnimationWriter::~AnimationWriter() = default;

namespace {

// The PNG colour type and palette of a frame's kind of pixels.
std::uint8_t png_colour_type(int bytes_per_pixel) { return bytes_per_pixel == 1 ? 3 : bytes_per_pixel == 2 ? 4 : 2; }

// The rows of a rectangle, each after its filter byte (none).
std::vector<std::uint8_t> raw_rows(const FramePixels& f, const Rectangle& r) {
  // With filter type 0 each row's bytes stay as they are, so the result is rect.height rows of 1 +
  // width × bytes_per_pixel bytes, ready for zlib.
  std::vector<std::uint8_t> raw;
  const std::size_t row = static_cast<std::size_t>(f.width) * f.bytes_per_pixel;
  for (int y = r.y; y < r.y + r.height; ++y) {
    raw.push_back(0);
    const std::uint8_t* from = &f.pixels[y * row + static_cast<std::size_t>(r.x) * f.bytes_per_pixel];
    raw.insert(raw.end(), from, from + static_cast<std::size_t>(r.width) * f.bytes_per_pixel);
  }
  return raw;
}

// A frame's pixels as indices into the GIF's colour table.
std::vector<std::uint8_t> gif_indices(const FramePixels& f, const Rectangle& r) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(r.width) * r.height);
  const std::size_t row = static_cast<std::size_t>(f.width) * f.bytes_per_pixel;
  for (int y = r.y; y < r.y + r.height; ++y) {
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::uint8_t* p = &f.pixels[y * row + static_cast<std::size_t>(x) * f.bytes_per_pixel];
      if (f.bytes_per_pixel == 1) {
        // Palette indices are already indices into the table.
        out.push_back(p[0]);
      } else if (f.bytes_per_pixel == 2) {  // 0 transparent, then 255 greys
        // Alpha below 128 becomes the transparent index 0. Otherwise grey 0 to 255 maps to 1 to
        // 255: 0 gives 1, and 255 gives 1 + 254 = 255.
        out.push_back(p[1] < 128 ? 0 : static_cast<std::uint8_t>(1 + (p[0] * 254 + 127) / 255));
      } else {
        // Each channel goes to its nearest level, and the index is (red × 7 + green) × 6 + blue,
        // from 0 to 251: (255, 0, 128) gives levels 5, 0 and 3, and index 213.
        const int red = (p[0] * (red_levels - 1) + 127) / 255, green = (p[1] * (green_levels - 1) + 127) / 255,
                  blue = (p[2] * (blue_levels - 1) + 127) / 255;
        out.push_back(static_cast<std::uint8_t>((red * green_levels + green) * blue_levels + blue));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> gif_colour_table(int bytes_per_pixel) {
  // The table matches gif_indices: the start palette for indices; for grey, black at 0 and greys
  // that undo the 1 to 255 mapping; for RGB, the 252 cube colours in index order, with the rest
  // left black.
  if (bytes_per_pixel == 1) return {platform::start_palette_rgb.begin(), platform::start_palette_rgb.end()};
  std::vector<std::uint8_t> rgb(3 * 256, 0);
  for (int i = 0; i < 256; ++i) {
    if (bytes_per_pixel == 2) {
      const int grey = i == 0 ? 0 : ((i - 1) * 255 + 127) / 254;
      std::fill_n(&rgb[3 * i], 3, static_cast<std::uint8_t>(grey));
    } else if (i < red_levels * green_levels * blue_levels) {
      rgb[3 * i] = level_value(i / (green_levels * blue_levels), red_levels);
      rgb[3 * i + 1] = level_value(i / blue_levels % green_levels, green_levels);
      rgb[3 * i + 2] = level_value(i % blue_levels, blue_levels);
    }
  }
  return rgb;
}

}  // namespace

void AnimationWriter::add(const FramePixels& frame) {
  State& s = *state_;
  const bool first = s.written == 0;
  const Rectangle whole{0, 0, frame.width, frame.height};
  Rectangle rect = whole;
  // A GIF's grey maps are drawn whole, each frame clearing the last: a
  // transparent pixel would otherwise show the frame before.
  const bool whole_frames = s.format == AnimationFormat::gif && frame.bytes_per_pixel == 2;
  // Later frames store only what changed since the one before. A frame equal to it still needs an
  // image, so one corner pixel is written with its value unchanged.
  if (!first && !whole_frames && s.format != AnimationFormat::numbered)
    rect = changed(frame, s.previous).value_or(Rectangle{0, 0, 1, 1});
  // The count is raised before naming, so numbered files start at 1.
  ++s.written;

  if (s.format == AnimationFormat::numbered) {
    // Each numbered frame is a full PNG in a file of its own.
    s.files.push_back(std::make_unique<platform::OutputFile>(numbered_name(s.path, s.written)));
    std::vector<std::uint8_t> png;
    if (frame.bytes_per_pixel == 1) png = platform::encode_png(frame.width, frame.height, frame.pixels, s.level);
    else if (frame.bytes_per_pixel == 2) png = platform::encode_png_grey_alpha(frame.width, frame.height, frame.pixels, s.level);
    else png = platform::encode_png_rgb(frame.width, frame.height, frame.pixels, s.level);
    s.file().write(png);
    return;
  }

  std::vector<std::uint8_t>& out = s.buffer;
  if (s.format == AnimationFormat::png) {
    if (first) {
      // The first frame starts the PNG with what png_start gives, then the palette for indexed
      // pixels.
      out = platform::png_start(frame.width, frame.height, png_colour_type(frame.bytes_per_pixel));
      if (frame.bytes_per_pixel == 1) platform::append_png_chunk(out, "PLTE", platform::start_palette_rgb);
      // acTL states `frames` and the play count before any frame, so the number of add calls is
      // expected to match `frames`.
      if (s.frames > 1) {
        std::vector<std::uint8_t> control;
        platform::put_u32_big_endian(control, static_cast<std::uint32_t>(s.frames));
        platform::put_u32_big_endian(control, static_cast<std::uint32_t>(s.loop));
        platform::append_png_chunk(out, "acTL", control);
      }
    }
    if (s.frames > 1) {
      // Each frame's fcTL holds a sequence number, the rectangle's size then its offset, and a
      // delay of 1/fps seconds as numerator 1 over denominator fps.
      std::vector<std::uint8_t> control;
      platform::put_u32_big_endian(control, s.sequence++);
      for (const int v : {rect.width, rect.height, rect.x, rect.y}) platform::put_u32_big_endian(control, static_cast<std::uint32_t>(v));
      platform::put_u16_big_endian(control, 1);
      platform::put_u16_big_endian(control, static_cast<unsigned>(s.fps));
      control.insert(control.end(), {0, 0});  // dispose: none; blend: source
      platform::append_png_chunk(out, "fcTL", control);
    }
    const std::vector<std::uint8_t> data = platform::zlib_compress(raw_rows(frame, rect), s.level);
    // The first frame's data is IDAT, which readers without APNG show. Later frames use fdAT,
    // whose data follows its own sequence number, so numbers run fcTL 0, then fcTL 1 and fdAT 2,
    // then fcTL 3 and fdAT 4.
    if (first) {
      platform::append_png_chunk(out, "IDAT", data);
    } else {
      std::vector<std::uint8_t> chunk;
      platform::put_u32_big_endian(chunk, s.sequence++);
      chunk.insert(chunk.end(), data.begin(), data.end());
      platform::append_png_chunk(out, "fdAT", chunk);
    }
  } else {
    if (first) {
      const std::string signature = "GIF89a";
      // The GIF header, then the logical screen's width and height.
      out.assign(signature.begin(), signature.end());
      put_u16le(out, static_cast<unsigned>(frame.width));
      put_u16le(out, static_cast<unsigned>(frame.height));
      out.insert(out.end(), {0xF7, 0, 0});  // a global table of 256 colours
      const std::vector<std::uint8_t> table = gif_colour_table(frame.bytes_per_pixel);
      out.insert(out.end(), table.begin(), table.end());
      if (s.frames > 1) {  // how many times to play
        const std::string netscape = "NETSCAPE2.0";
        // The NETSCAPE2.0 application extension: a 3-byte sub-block of 1 and the play count,
        // capped at GIF's 16 bits, then a terminator.
        out.insert(out.end(), {0x21, 0xFF, 11});
        out.insert(out.end(), netscape.begin(), netscape.end());
        out.insert(out.end(), {3, 1});
        put_u16le(out, static_cast<unsigned>(std::min(s.loop, 65535)));
        out.push_back(0);
      }
    }
    // The frame's time in hundredths of a second, kept; transparency for the
    // grey maps' unknown pixels.
    out.insert(out.end(), {0x21, 0xF9, 4, static_cast<std::uint8_t>(whole_frames ? 0x09 : 0x04)});
    // The delay rounds 100 / fps to the nearest hundredth, and is at least 1: 12 fps gives (100 +
    // 6) / 12 = 8, that is 80 ms. The flag 0x09 restores the background after the frame and makes
    // index 0 transparent; 0x04 keeps the frame for the next one to draw over.
    put_u16le(out, static_cast<unsigned>(std::max(1, (100 + s.fps / 2) / s.fps)));
    // Transparent index 0, then the extension's terminator.
    out.insert(out.end(), {0, 0});
    // The image descriptor at the rectangle, with no local table and no interlace.
    out.push_back(0x2C);
    for (const int v : {rect.x, rect.y, rect.width, rect.height}) put_u16le(out, static_cast<unsigned>(v));
    out.push_back(0);
    const std::vector<std::uint8_t> data = gif_lzw(gif_indices(frame, rect));
    out.insert(out.end(), data.begin(), data.end());
  }
  // Each frame is sent as soon as it is made, so the buffer holds one frame's bytes at most.
  s.flush();
  s.previous.assign(frame.pixels.begin(), frame.pixels.end());
}

// Called after the last add. PNG gets IEND and GIF its trailer byte 0x3B, while numbered frames
// were already written; then every file is committed, and with a sink there are none.
void AnimationWriter::finish() {
  State& s = *state_;
  if (s.format == AnimationFormat::png) platform::append_png_chunk(s.buffer, "IEND", {});
  if (s.format == AnimationFormat::gif) s.buffer.push_back(0x3B);
  if (s.format != AnimationFormat::numbered) s.flush();
  for (const auto& file : s.files) file->commit();
}

}  // namespace stereogram
