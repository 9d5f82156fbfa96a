// Writing an animation, frame by frame, in the format its name asks for:
// - "NAME.png", or a name without an extension ("-", a device): an animated PNG, each frame after the first storing
//   only the rectangle that changed from the frame before (a single frame is
//   a plain PNG);
// - "NAME.gif": an animated GIF, its changed rectangles likewise; palette
//   indices keep the start palette, RGB pictures must hold only the colours
//   of gif_colour_cube, and grey with alpha becomes 255 greys and a
//   transparent colour;
// - a name with a %d field ("frames-%04d.png"): one PNG a frame, numbered
//   from 1.
// Nothing is left behind on a failure: files are staged and committed at the
// end, as the tool's single pictures are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class OutputFile;
}

namespace stereogram {

enum class AnimationFormat { png, gif, numbered };

// The format for the output's name; throws UsageError for a name whose
// extension the tool cannot write (`frames` more than 1: cannot hold an
// animation either).
AnimationFormat animation_format(const std::string& path, int frames);
// The name of frame `number` (from 1) of a %d pattern.
std::string numbered_name(const std::string& pattern, int number);

// The 252 colours of an RGB animated GIF: 6 levels of red and blue, 7 of
// green. gif_colour_level gives the nearest level's value.
std::uint8_t gif_colour_level(std::uint8_t value, int levels);

// A frame's pixels: 1 byte a pixel (palette indices of the start palette), 2
// (grey, alpha) or 3 (RGB).
struct FramePixels {
  int width = 0, height = 0;
  int bytes_per_pixel = 1;
  std::span<const std::uint8_t> pixels;
};

class AnimationWriter {
 public:
  // `fps` frames a second, shown `loop` times (0: forever); `level` is
  // zlib's compression level for PNGs.
  AnimationWriter(const std::string& path, int frames, int fps, int loop, int level);
  // The same, writing to `file` (opened by the caller, for `path`), or to
  // numbered files of their own when `file` is null.
  AnimationWriter(const std::string& path, std::unique_ptr<platform::OutputFile> file, int frames, int fps, int loop,
                  int level);
  // The same, of the format `path` names (not numbered), its bytes given to
  // `sink` as they are made rather than to a file.
  using Sink = std::function<void(std::span<const std::uint8_t>)>;
  AnimationWriter(const std::string& path, int frames, int fps, int loop, int level, Sink sink);
  ~AnimationWriter();
  void add(const FramePixels& frame);
  // Writes the end and commits every file.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace stereogram
