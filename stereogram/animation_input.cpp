/*
 * Reads a list of picture files as one run of animation frames. Frames first opens every file once
 * and counts its frames from the file's structure (GIF blocks or APNG frame controls), refusing
 * too many in all. It then gives out frames one at a time, reading each file again only when its
 * turn comes. FileFrames gives one file's frames: a GIF through the GIF reader, and an animated
 * PNG by rebuilding each frame as a PNG of its own and laying it on a canvas. Any other file is
 * one decoded picture. Every frame must have the first frame's size, and the first nonzero delay
 * found is kept.
 */
#include "stereogram/animation_input.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "platform/desktop/png_chunks.h"
#include "stereogram/picture_reading.h"
#include "stereogram/stb_image_reader.h"

namespace stereogram {

namespace {

// The number of frames of a GIF, by walking its blocks: the screen's
// colour table, extensions, and images with their data sub-blocks.
int gif_frame_count(std::span<const std::uint8_t> bytes, const std::string& name) {
  // Thirteen bytes are the signature and the logical screen descriptor; the screen's width and
  // height are little-endian at 6 and 8.
  if (bytes.size() < 13) refuse(name, "truncated GIF");
  check_size(name, bytes[6] | (bytes[7] << 8), bytes[8] | (bytes[9] << 8));
  std::size_t at = 13;
  // A global colour table has 3 << (n + 1) bytes for the low three flag bits n; with n = 7 that is
  // 768.
  if (bytes[10] & 0x80) at += 3u << ((bytes[10] & 7) + 1);
  // Sub-blocks end with a zero size. A size that runs past the end is caught by the next bounds
  // check, not here.
  auto skip_sub_blocks = [&] {
    for (;;) {
      if (at >= bytes.size()) refuse(name, "truncated GIF");
      const std::size_t size = bytes[at++];
      if (size == 0) return;
      at += size;
    }
  };
  int frames = 0;
  for (;;) {
    if (at >= bytes.size()) refuse(name, "truncated GIF");
    const std::uint8_t block = bytes[at++];
    if (block == 0x3B) break;  // the trailer
    if (block == 0x21) {       // an extension: its label, then sub-blocks
      // Skips the extension's label byte.
      ++at;
      skip_sub_blocks();
    } else if (block == 0x2C) {  // an image: its descriptor, colour table, code size and data
      // Ten bytes are the nine of the image descriptor (its flags last) and the code-size byte
      // that follows it.
      if (bytes.size() - at < 10) refuse(name, "truncated GIF");
      const std::uint8_t flags = bytes[at + 8];
      at += 9;
      if (flags & 0x80) at += 3u << ((flags & 7) + 1);
      ++at;
      skip_sub_blocks();
      // Counting stops at the limit, so a file with huge numbers of tiny frames is refused before
      // it is walked to its end.
      if (++frames > max_frames) refuse(name, "more than " + std::to_string(max_frames) + " frames");
    } else {
      refuse(name, "corrupt GIF (an unknown block)");
    }
  }
  if (frames == 0) refuse(name, "an animation with no frames");
  return frames;
}

bool is_animated_png(std::span<const std::uint8_t> bytes, const std::string& name) {
  // Only a PNG whose acTL comes before its first IDAT counts, because the walk is asked to stop at
  // either one.
  if (!starts_with(bytes, "\x89PNG\r\n\x1a\n")) return false;
  bool animated = false;
  walk_png_chunks(bytes, name, [&](const PngChunk& chunk) {
    animated = chunk.type == "acTL";
    return !animated && chunk.type != "IDAT";
  });
  return animated;
}

}  // namespace

// An animated PNG's frames: each frame's data made into a PNG of its own
// (the file's header with the frame's size, its palette, the data) and
// decoded as one, then laid on the canvas as the frame's control says.
struct APngFrames {
  // One frame's fcTL values, and the frame's data.
  struct Control {
    std::uint32_t width, height, x, y;
    std::uint8_t dispose, blend;
    // Views of its IDAT or fdAT data (fdAT without its 4-byte sequence number), in file order.
    std::vector<std::span<const std::uint8_t>> data;
  };
  std::vector<std::uint8_t> header;  // IHDR's data
  std::vector<PngChunk> palette;     // PLTE and tRNS
  std::vector<Control> frames;
  // Colour types 0 and 4 (grey, with or without alpha) give a two-channel canvas; every other type
  // gives RGBA.
  int channels = 4;                  // of the canvas: grey and alpha, or RGBA
  // saved holds the canvas from before a frame whose disposal restores the previous state.
  DecodedPicture canvas, saved;
  // Index of the next frame to build. It is already advanced while that frame is drawn.
  std::size_t next = 0;
  // The acTL play count, capped at 1 << 30 so that it fits an int.
  int plays = 0;
};

// Set for a GIF or an animated PNG; both are empty for a still picture.
struct FileFrames::Animated {
  std::optional<APngFrames> png;
  std::optional<GifFrames> gif;
};

FileFrames::FileFrames(std::vector<std::uint8_t> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)), animated_(std::make_unique<Animated>()) {
  if (starts_with(bytes_, "GIF8")) {
    count_ = gif_frame_count(bytes_, name_);
    animated_->gif.emplace(bytes_);
    return;
  }
  // A PNG without acTL, or any other format, stays one picture.
  if (!is_animated_png(bytes_, name_)) return;
  APngFrames& a = animated_->png.emplace();
  std::uint32_t width = 0, height = 0, declared = 0;
  bool first = true;
  walk_png_chunks(bytes_, name_, [&](const PngChunk& chunk) {
    // True only for the first chunk, which must be a 13-byte IHDR with the width at 0 and the
    // height at 4, both big-endian.
    if (std::exchange(first, false)) {
      if (chunk.type != "IHDR" || chunk.data.size() != 13) refuse(name_, "corrupt PNG (no header chunk)");
      a.header.assign(chunk.data.begin(), chunk.data.end());
      width = big_endian_u32(&a.header[0]);
      height = big_endian_u32(&a.header[4]);
      check_size(name_, width, height);
      a.channels = a.header[9] == 0 || a.header[9] == 4 ? 2 : 4;
    }
    // Only what the frames need is kept, and a chunk at most once per chunk
    // of the file: memory follows the file's size, not its layout.
    const auto kept = [&](std::string_view type) {
      return std::none_of(a.palette.begin(), a.palette.end(), [&](const PngChunk& c) { return c.type == type; });
    };
    if ((chunk.type == "PLTE" || chunk.type == "tRNS") && kept(chunk.type)) a.palette.push_back(chunk);
    // The first four bytes are the frame count and the next four the play count. A shorter acTL
    // leaves declared at 0, which is refused below.
    if (chunk.type == "acTL" && chunk.data.size() >= 8) {
      declared = big_endian_u32(chunk.data.data());
      a.plays = static_cast<int>(std::min<std::uint32_t>(big_endian_u32(chunk.data.data() + 4), 1u << 30));
    }
    if (chunk.type == "fcTL") {
      if (chunk.data.size() < 26) refuse(name_, "corrupt PNG (a frame control cut short)");
      const std::uint8_t* d = chunk.data.data();
      // The sequence number at 0 is skipped; the delay is at 20 to 23, dispose at 24 and blend at
      // 25.
      APngFrames::Control c{big_endian_u32(d + 4), big_endian_u32(d + 8), big_endian_u32(d + 12), big_endian_u32(d + 16), d[24], d[25], {}};
      // Width is compared with width - x so the sum cannot wrap: in a 100-pixel picture, x = 40
      // with width 70 gives 70 > 60 and is refused.
      if (c.width == 0 || c.height == 0 || c.x > width || c.y > height || c.width > width - c.x ||
          c.height > height - c.y)
        refuse(name_, "corrupt PNG (a frame outside the picture)");
      const std::uint16_t num = static_cast<std::uint16_t>((d[20] << 8) | d[21]);
      const std::uint16_t den = static_cast<std::uint16_t>((d[22] << 8) | d[23]);
      // Only the first frame sets the delay; a zero denominator counts as 100. For example, 3/30
      // gives 100 ms and 1/0 gives 10 ms.
      if (a.frames.empty()) delay_ms_ = static_cast<int>(1000.0 * num / (den ? den : 100) + 0.5);
      a.frames.push_back(std::move(c));
      if (a.frames.size() > static_cast<std::size_t>(max_frames))
        refuse(name_, "more than " + std::to_string(max_frames) + " frames");
    }
    // IDAT before the first fcTL belongs to no frame and is dropped; later IDAT belongs to the
    // first frame.
    if ((chunk.type == "IDAT" || chunk.type == "fdAT") && !a.frames.empty()) {
      const std::size_t skip = chunk.type == "fdAT" ? 4 : 0;
      if (chunk.data.size() < skip) refuse(name_, "corrupt PNG (a frame's data cut short)");
      if (chunk.data.size() > skip) a.frames.back().data.push_back(chunk.data.subspan(skip));
    }
    return true;
  });
  // Every frame that was declared must be present and have data, so next() never builds a frame
  // from nothing.
  if (a.frames.empty() || declared == 0) refuse(name_, "an animation with no frames");
  if (declared != a.frames.size())
    refuse(name_, "truncated PNG (" + std::to_string(declared) + " frames declared, " +
                      std::to_string(a.frames.size()) + " found)");
  for (const APngFrames::Control& c : a.frames)
    if (c.data.empty()) refuse(name_, "truncated PNG (a frame without data)");
  count_ = static_cast<int>(a.frames.size());
  // The canvas starts as transparent black at the picture's full size.
  a.canvas = {static_cast<int>(width), static_cast<int>(height), a.channels,
              std::vector<std::uint16_t>(static_cast<std::size_t>(width) * height * a.channels, 0)};
}

FileFrames::~FileFrames() = default;
FileFrames::FileFrames(FileFrames&&) noexcept = default;

std::optional<DecodedPicture> FileFrames::next() {
  // given_ counts the frames handed out; after count_ of them the file is exhausted.
  if (given_ >= count_) return std::nullopt;
  ++given_;
  if (animated_->gif) {
    bool failed = false;
    const std::uint8_t* rgba = animated_->gif->next(failed);
    // The reader's failed flag tells a corrupt file from one that ends early.
    if (!rgba) refuse(name_, std::string(failed ? "corrupt GIF (" : "truncated GIF (") + stbi_failure_reason() + ")");
    if (given_ == 1) delay_ms_ = animated_->gif->delay_ms();
    return widened_rgba(rgba, animated_->gif->width(), animated_->gif->height());
  }
  // A still picture is decoded whole, once.
  if (!animated_->png) return decode_picture(bytes_, name_);

  APngFrames& a = *animated_->png;
  const APngFrames::Control& c = a.frames[a.next++];
  std::vector<std::uint8_t> file(platform::png_signature.begin(), platform::png_signature.end());
  std::vector<std::uint8_t> header = a.header;
  // Overwrites IHDR's big-endian width and height with the frame's own: a width of 300 (0x12C)
  // becomes the bytes 0, 0, 1, 0x2C.
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(c.width >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(c.height >> (24 - 8 * i));
  }
  platform::append_png_chunk(file, "IHDR", header);
  for (const PngChunk& chunk : a.palette) platform::append_png_chunk(file, chunk.type, chunk.data);
  for (const std::span<const std::uint8_t> data : c.data) platform::append_png_chunk(file, "IDAT", data);
  platform::append_png_chunk(file, "IEND", {});
  const DecodedPicture part = decode_picture(file, name_);

  const int n = a.channels;
  // Disposal 2 restores the canvas as it was before this frame. a.next is 1 while the first frame
  // is drawn, so the first frame clears instead.
  const bool previous = c.dispose == 2 && a.next > 1;
  if (previous) a.saved = a.canvas;
  for (std::uint32_t y = 0; y < c.height; ++y) {
    for (std::uint32_t x = 0; x < c.width; ++x) {
      const std::uint16_t* s = &part.samples[(static_cast<std::size_t>(y) * c.width + x) * part.channels];
      std::uint16_t* d = &a.canvas.samples[((static_cast<std::size_t>(c.y) + y) * a.canvas.width + c.x + x) * n];
      // The part as grey and alpha or as RGBA, whatever its own channels.
      std::uint16_t from[4];
      // A grey part on an RGBA canvas repeats its grey in all three colours. A part without alpha
      // is taken as opaque.
      const bool alpha = part.channels == 2 || part.channels == 4;
      const std::uint16_t opacity = alpha ? s[part.channels - 1] : 65535;
      if (n == 2) {
        from[0] = s[0];
        from[1] = opacity;
      } else {
        for (int k = 0; k < 3; ++k) from[k] = part.channels >= 3 ? s[k] : s[0];
        from[3] = opacity;
      }
      // Blend 0, or an opaque pixel, replaces what is there.
      if (c.blend == 0 || opacity == 65535) {
        std::copy_n(from, n, d);
        continue;
      }
      // Over: the part's colour laid on what is there, by its alpha.
      const double fa = opacity / 65535.0, da = d[n - 1] / 65535.0, oa = fa + da * (1 - fa);
      for (int k = 0; k < n - 1; ++k)
        d[k] = oa > 0 ? static_cast<std::uint16_t>((from[k] * fa + d[k] * da * (1 - fa)) / oa + 0.5) : 0;
      d[n - 1] = static_cast<std::uint16_t>(oa * 65535 + 0.5);
    }
  }
  // The frame is copied before disposal, which changes only the canvas that the next frame is
  // drawn on.
  DecodedPicture frame = a.canvas;
  // Disposal 1, or 2 on the first frame, zeroes just the frame's rectangle.
  if (c.dispose == 1 || (c.dispose == 2 && !previous)) {  // to transparent black
    for (std::uint32_t y = 0; y < c.height; ++y)
      std::fill_n(&a.canvas.samples[((static_cast<std::size_t>(c.y) + y) * a.canvas.width + c.x) * n],
                  static_cast<std::size_t>(c.width) * n, std::uint16_t{0});
  } else if (previous) {
    a.canvas = std::move(a.saved);
  }
  return frame;
}

Frames::Frames(std::vector<std::string> paths, ReadBytes read) : paths_(std::move(paths)), read_(std::move(read)) {
  // Each file's frames counted from its structure; the bytes are read again
  // when its turn comes, so that only one file is held at a time.
  std::int64_t total = 0;
  // The running total is 64-bit and checked after each file, so it fits an int when stored.
  for (const std::string& path : paths_) {
    total += FileFrames(read_(path), shown_name(path)).count();
    if (total > max_frames)
      refuse(shown_name(path), "more than " + std::to_string(max_frames) + " frames in all");
  }
  count_ = static_cast<int>(total);
}

std::optional<DecodedPicture> Frames::next() {
  for (;;) {
    // Files are opened lazily and dropped once they give no more frames, so the loop moves on to
    // the next file.
    if (!current_) {
      if (file_ >= paths_.size()) return std::nullopt;
      current_.emplace(read_(paths_[file_]), shown_name(paths_[file_]));
      current_name_ = current_->name();
      ++file_;
    }
    std::optional<DecodedPicture> frame = current_->next();
    if (!frame) {
      current_.reset();
      continue;
    }
    // Taken from each frame's file until a nonzero delay is found.
    if (!delay_ms_) delay_ms_ = current_->delay_ms();
    if (width_ == 0) {
      width_ = frame->width;
      height_ = frame->height;
      // The product is 64-bit: for example, 50 frames of 1000 x 1000 pixels is 50,000,000 pixels.
      if (static_cast<std::int64_t>(width_) * height_ * count_ > max_animation_pixels)
        refuse(current_name_, std::to_string(count_) + " frames of " + std::to_string(width_) + " x " +
                                  std::to_string(height_) + " pixels are more than " +
                                  std::to_string(max_animation_pixels) + " pixels in all");
    } else if (frame->width != width_ || frame->height != height_) {
      // Each later frame, from any file, must match the size of the first.
      refuse(current_name_, "a frame of " + std::to_string(frame->width) + " x " + std::to_string(frame->height) +
                                " pixels, not " + std::to_string(width_) + " x " + std::to_string(height_) +
                                " as the first");
    }
    return frame;
  }
}

}  // namespace stereogram
