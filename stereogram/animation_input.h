// The frames of an animation: the pictures of several files in turn, an
// animated PNG's frames or an animated GIF's; a still picture is one frame.
// Frames are decoded one at a time, so memory holds a frame or three,
// never the animation.
//
// Hostile input is refused with a PictureError naming the file and the
// cause: frames of different sizes, an animated file with no frames or whose
// frames run past its end, more frames or pixels than the limits allow.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stereogram/picture_input.h"

namespace stereogram {

inline constexpr int max_frames = 10000;
inline constexpr std::int64_t max_animation_pixels = std::int64_t{1} << 31;

// One file's frames. `count` comes from the file's structure before a pixel
// is decoded (1 for a still picture); `next` decodes the next frame, or gives
// nothing after the last.
class FileFrames {
 public:
  FileFrames(std::vector<std::uint8_t> bytes, std::string name);
  ~FileFrames();
  FileFrames(FileFrames&&) noexcept;
  int count() const { return count_; }
  std::optional<DecodedPicture> next();
  const std::string& name() const { return name_; }
  // The animation's own frame time, in milliseconds, when it has one.
  std::optional<int> delay_ms() const { return delay_ms_; }

 private:
  struct Animated;
  std::vector<std::uint8_t> bytes_;
  std::string name_;
  int count_ = 1;
  int given_ = 0;
  std::optional<int> delay_ms_;
  std::unique_ptr<Animated> animated_;
};

// The frames of the files at `paths` in turn, their bytes read by `read`
// when their turn comes. The counts and the limits are checked when made.
class Frames {
 public:
  using ReadBytes = std::function<std::vector<std::uint8_t>(const std::string& path)>;
  Frames(std::vector<std::string> paths, ReadBytes read);
  int count() const { return count_; }
  // The next frame and the name of its file; nothing after the last. Throws
  // PictureError for a frame whose size is not the first's.
  std::optional<DecodedPicture> next();
  const std::string& name() const { return current_name_; }
  std::optional<int> delay_ms() const { return delay_ms_; }

 private:
  std::vector<std::string> paths_;
  ReadBytes read_;
  int count_ = 0;
  std::size_t file_ = 0;
  std::optional<FileFrames> current_;
  std::string current_name_;
  std::optional<int> delay_ms_;
  int width_ = 0, height_ = 0;
};

}  // namespace stereogram
