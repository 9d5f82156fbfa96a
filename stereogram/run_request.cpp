#include "stereogram/run_request.h"

#include "platform/desktop/picture_formats.h"
#include "stereogram/reveal.h"

namespace stereogram {

Stereogram run_make(const MakeRequest& request, const PictureReader& read) {
  DepthMap map = depth_map_of(*read(request.depth_path), request.invert);
  if (request.size) map = resized(map, request.size->width, request.size->height);
  MakeOptions options;
  options.method = request.method;
  options.cross_eyed = request.cross_eyed;
  options.guides = request.guides;
  options.seed = request.seed;
  RgbPicture texture;
  if (!request.texture_path.empty()) {
    texture = rgb_of(*read(request.texture_path));
    if (texture.width < 2 || texture.height < 2)
      throw UsageError(shown_name(request.texture_path) + ": the texture is " + std::to_string(texture.width) +
                       " x " + std::to_string(texture.height) + " pixels; at least 2 x 2 are needed");
    options.texture = &texture;
  }
  options.far = request.far.value_or(default_far(map.width));
  options.near = request.near.value_or(default_near(options.far));
  if (map.width <= options.far)
    throw UsageError(shown_name(request.depth_path) + ": the depth map is " + std::to_string(map.width) +
                     " pixels wide, not wider than the pattern (--far " + std::to_string(options.far) + ")");
  if (options.near >= options.far)
    throw UsageError("--near " + std::to_string(options.near) + " must be from 1 to --far " +
                     std::to_string(options.far) + " less one");
  return make_stereogram(map, options);
}

Revealed run_reveal(const RevealRequest& request, const PictureReader& read) {
  const std::shared_ptr<const DecodedPicture> picture = read(request.in_path);
  Revealed revealed{reveal_depth(rgb_of(*picture), request.cross_eyed), {}};
  if (picture->lossy)
    revealed.note = shown_name(request.in_path) +
                    " is a JPEG: its lossy compression keeps no exact repeats, so little of the relief can be "
                    "found; reveal a PNG of the stereogram where there is one";
  return revealed;
}

std::vector<std::uint8_t> png_file(const Stereogram& picture, int level) {
  return picture.indexed ? platform::encode_png(picture.width, picture.height, picture.pixels, level)
                         : platform::encode_png_rgb(picture.width, picture.height, picture.pixels, level);
}

std::vector<std::uint8_t> png_file(const GreyAlphaPicture& depth, int level) {
  return platform::encode_png_grey_alpha(depth.width, depth.height, depth.grey_alpha, level);
}

}  // namespace stereogram
