// stb's PNG, JPEG and GIF readers, the only formats of it compiled in (PGM is
// read by the tool's own code), with their declarations only;
// stb_image_reader.cpp holds their implementation, and a GIF's frames read
// one at a time.
#pragma once

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace stereogram {

// While one lives on a thread, stb grows no buffer past `bytes` there: the
// decode fails instead, and reached() says that this was why.
class StbGrowthLimit {
 public:
  explicit StbGrowthLimit(std::size_t bytes);
  ~StbGrowthLimit();
  StbGrowthLimit(const StbGrowthLimit&) = delete;
  StbGrowthLimit& operator=(const StbGrowthLimit&) = delete;
  bool reached() const;
};

// A GIF's frames in turn, each the whole picture as RGBA (stb composes the
// frames with their disposal), with no more than three pictures' memory
// whatever the number of frames.
class GifFrames {
 public:
  explicit GifFrames(std::span<const std::uint8_t> bytes);  // bytes kept by the caller
  ~GifFrames();
  GifFrames(const GifFrames&) = delete;
  GifFrames& operator=(const GifFrames&) = delete;
  // The next frame's RGBA (width x height x 4 bytes, valid until the next
  // call), or null at the end; `failed` is set when the file is corrupt
  // (stbi_failure_reason says why).
  const std::uint8_t* next(bool& failed);
  int width() const;
  int height() const;
  int delay_ms() const;  // of the frame last given

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace stereogram
