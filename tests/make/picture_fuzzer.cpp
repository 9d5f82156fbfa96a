// libFuzzer target for reading pictures (built by tools/fuzz-pictures, apart
// from the main build, with stb's readers compiled in): any bytes either
// decode to a picture within the size limits, whose depths lie in 0..1, or
// are refused with a PictureError; read as an animation, every frame has the
// first's size. A crash, a leak, a sanitizer report or a hang is a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "stereogram/animation_input.h"
#include "stereogram/picture_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const stereogram::DecodedPicture picture = stereogram::decode_picture(std::span(data, size), "fuzz");
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    if (picture.width < 1 || picture.height < 1 || picture.width > stereogram::max_side ||
        picture.height > stereogram::max_side || pixels > static_cast<std::size_t>(stereogram::max_pixels) ||
        picture.channels < 1 || picture.channels > 4 || picture.samples.size() != pixels * picture.channels)
      std::abort();
    for (const bool invert : {false, true}) {
      const stereogram::DepthMap map = stereogram::depth_map_of(picture, invert);
      for (const float t : map.depth)
        if (!(t >= 0 && t <= 1)) std::abort();
      const stereogram::DepthMap small = stereogram::resized(map, 3, 2);
      for (const float t : small.depth)
        if (!(t >= 0 && t <= 1)) std::abort();
    }
    const stereogram::RgbPicture rgb = stereogram::rgb_of(picture);
    if (rgb.rgb.size() != 3 * pixels) std::abort();
  } catch (const stereogram::PictureError&) {
  }
  try {
    stereogram::Frames frames({"fuzz"}, [&](const std::string&) { return std::vector<std::uint8_t>(data, data + size); });
    if (frames.count() < 1 || frames.count() > stereogram::max_frames) std::abort();
    int width = 0, height = 0, count = 0;
    while (const std::optional<stereogram::DecodedPicture> frame = frames.next()) {
      if (count++ == 0) {
        width = frame->width;
        height = frame->height;
      }
      if (frame->width != width || frame->height != height || count > frames.count()) std::abort();
    }
  } catch (const stereogram::PictureError&) {
  }
  return 0;
}
