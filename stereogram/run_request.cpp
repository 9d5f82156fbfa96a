/*
 * Turns parsed requests into finished work: it reads pictures through the given reader, checks the
 * make options, makes stereograms singly or frame by frame, reveals depth maps with a note when
 * little repeats, and encodes the results as PNG bytes. run_make and run_make_frames both build
 * their options through make_options, which throws UsageError on a bad size or distance. The
 * options hold a pointer into a texture that lives in the caller's frame, so that texture must
 * outlive every make_stereogram call. run_reveal and run_reveal_frames share reveal_options, which
 * copies the request's fields into RevealOptions.
 */
#include "stereogram/run_request.h"

#include <algorithm>
#include <future>
#include <optional>
#include <utility>

#include "platform/desktop/picture_formats.h"
#include "stereogram/animation_output.h"
#include "stereogram/reveal.h"

namespace stereogram {

namespace {

// Singular only for exactly 1: pixels(1) gives "1 pixel", and pixels(0) or pixels(3) gives "0
// pixels" or "3 pixels".
std::string pixels(long long n) { return std::to_string(n) + (n == 1 ? " pixel" : " pixels"); }

// The depth map of a decoded picture, as the request reads and sizes it.
DepthMap depth_map(const DecodedPicture& picture, const MakeRequest& request) {
  DepthMap map = depth_map_of(picture, request.invert);
  // Resizing happens after inversion, so --size scales the depth map that make actually uses.
  if (request.size) map = resized(map, request.size->width, request.size->height);
  return map;
}

// The options for maps `width` pixels wide, checked; `texture` holds the
// texture read, which the options point to.
MakeOptions make_options(const MakeRequest& request, const std::string& depth_name, int width, int height,
                         const PictureReader& read, RgbPicture& texture) {
  MakeOptions options;
  options.method = request.method;
  options.cross_eyed = request.cross_eyed;
  options.guides = request.guides;
  options.seed = request.seed;
  if (!request.texture_path.empty()) {
    texture = rgb_of(*read(request.texture_path));
    if (texture.width < 2 || texture.height < 2)
      throw UsageError(shown_name(request.texture_path) + ": the texture is " + std::to_string(texture.width) +
                       " x " + pixels(texture.height) + "; at least 2 x 2 are needed");
    // The options keep only the address of the caller's texture, so run_make and run_make_frames
    // each declare that texture before calling here.
    options.texture = &texture;
  }
  // Order matters: near's default is derived from the far just chosen, not from the width.
  options.far = request.far.value_or(default_far(width));
  options.near = request.near.value_or(default_near(options.far));
  // The pattern needs room to repeat, so a map 100 wide with far 100 is refused, while one 101
  // wide is accepted.
  if (width <= options.far) {
    // Blame what set the width, and name where the pattern's width came from.
    const std::string pattern = request.far ? "--far " + std::to_string(options.far)
                                            : "the default far distance, " + pixels(options.far);
    if (request.size)
      throw UsageError("--size " + std::to_string(width) + "x" + std::to_string(height) + ": the picture would be " +
                       pixels(width) + " wide, not wider than the pattern (" + pattern + ")");
    throw UsageError(depth_name + ": the depth map is " + pixels(width) + " wide, not wider than the pattern (" +
                     pattern + ")");
  }
  // With near defaulted, a far below 2 is reported as far's fault; when near is given, the check
  // below names near instead.
  if (!request.near && options.far < 2)
    throw UsageError("--far " + std::to_string(options.far) + " leaves no room for a nearer distance: give 2 or more");
  if (options.near >= options.far)
    throw UsageError("--near " + std::to_string(options.near) + " must be from 1 to --far " +
                     std::to_string(options.far) + " less one");
  // What the tool writes, it must read back.
  if (request.guides) {
    // The sum is held in long long so that height plus band, and its product with width, cannot
    // overflow int before being compared with the limits.
    const long long with_band = static_cast<long long>(height) + guide_band_height(options.far);
    if (with_band > max_side || with_band * width > max_pixels)
      throw UsageError("--guides: with its band the picture would be " + std::to_string(width) + " x " +
                       std::to_string(with_band) + " pixels, more than the tool reads (" + std::to_string(max_side) +
                       " a side, " + std::to_string(max_pixels) + " in all)");
  }
  return options;
}

}  // namespace

Stereogram run_make(const MakeRequest& request, const PictureReader& read) {
  const DepthMap map = depth_map(*read(request.depth_paths.front()), request);
  RgbPicture texture;
  return make_stereogram(
      map, make_options(request, shown_name(request.depth_paths.front()), map.width, map.height, read, texture));
}

void run_make_frames(const MakeRequest& request, Frames& frames, const PictureReader& read, bool gif_colours,
                     const std::function<void(const Stereogram&)>& take) {
  std::optional<DecodedPicture> first = frames.next();
  DepthMap first_map = depth_map(*first, request);
  // The first decoded frame is released once its map is built; only the map is kept.
  first.reset();
  RgbPicture texture;
  const MakeOptions options = make_options(request, frames.name(), first_map.width, first_map.height, read, texture);
  // One pattern for every frame: the same dots, or the same tile.
  Pattern pattern = make_pattern(options, first_map.width, first_map.height);
  // When the pattern is not already indexed, each byte of the pattern is passed through
  // gif_colour_level, with 7 for the second byte of every three and 6 for the others.
  if (gif_colours && !pattern.indexed)
    for (std::size_t i = 0; i < pattern.pixels.size(); ++i)
      pattern.pixels[i] = gif_colour_level(pattern.pixels[i], i % 3 == 1 ? 7 : 6);
  // The lambda captures options and pattern by reference; both stay alive because the loop returns
  // only after the last future's get.
  auto make = [&](const DepthMap& map) { return make_stereogram(map, options, pattern); };
#ifdef __EMSCRIPTEN__
  constexpr auto policy = std::launch::deferred;  // one thread
#else
  constexpr auto policy = std::launch::async;  // the next frame made while this one is written
#endif
  std::future<Stereogram> made = std::async(policy, make, std::move(first_map));
  for (;;) {
    // The next frame's task is started before take runs, so making one frame overlaps with writing
    // the previous one. Frames still reach take in order.
    Stereogram picture = made.get();
    std::optional<DecodedPicture> next = frames.next();
    if (next) made = std::async(policy, make, depth_map(*next, request));
    take(picture);
    if (!next) return;
  }
}

Revealed run_reveal(const RevealRequest& request, const PictureReader& read) {
  const std::shared_ptr<const DecodedPicture> picture = read(request.in_path);
  const RevealOptions options = reveal_options(request);
  const RepeatDistances found = find_repeat_distances(rgb_of(*picture), options);
  Relief relief = relief_of(found, options);
  Revealed revealed;
  revealed.depth = depth_of(relief, request.cross_eyed);
  revealed.distances = std::move(relief.distances);
  // The share is taken from the raw distances, before placing and range trimming.
  revealed.note = reveal_note(request.in_path, picture->lossy, found);
  return revealed;
}

std::string run_reveal_frames(const RevealRequest& request, Frames& frames,
                              const std::function<void(const GreyAlphaPicture&, int fps)>& take) {
  const RevealOptions options = reveal_options(request);
  bool lossy = false;
  std::optional<int> fps = request.fps;
  while (std::optional<DecodedPicture> frame = frames.next()) {
    // The animation's own pace unless asked otherwise, known once its first
    // frame is read.
    if (!fps) {
      const std::optional<int> delay = frames.delay_ms();
      // Worked only once, from the first frame's delay and rounded to nearest: 40 ms gives 1020/40
      // = 25 fps, and 30 ms gives 1015/30 = 33. The result is clamped to 1–100; with no delay or a
      // delay of 0, 12 is used.
      fps = delay && *delay > 0 ? std::clamp((1000 + *delay / 2) / *delay, 1, 100) : 12;
    }
    // Once any frame is lossy, the flag stays set for the whole animation.
    lossy = lossy || frame->lossy;
    take(reveal_depth(rgb_of(*frame), options), *fps);
  }
  // The empty string means that no frame was lossy.
  return lossy ? lossy_note(request.in_path) : std::string();
}

RevealOptions reveal_options(const RevealRequest& request) {
  return {request.cross_eyed, request.far, request.near, request.method};
}

std::string reveal_note(const std::string& path, bool lossy, const RepeatDistances& found) {
  if (lossy) return lossy_note(path);
  const double share = known_share(found);
  // The note is given only below a tenth: a share of 0.042 reads "only 4%".
  if (share >= 0.1) return {};
  return shown_name(path) + ": only " + std::to_string(static_cast<int>(share * 100 + 0.5)) +
         "% of its pixels repeat: it may not be a stereogram, or it was scaled or saved lossily";
}

std::string lossy_note(const std::string& path) {
  return shown_name(path) +
         " is a JPEG: its lossy compression keeps no exact repeats, so little of the relief can be found; reveal a "
         "PNG of the stereogram where there is one";
}

std::vector<std::uint8_t> png_file(const Stereogram& picture, int level) {
  // Indexed pictures go to the palette encoder, and all others to the RGB one.
  return picture.indexed ? platform::encode_png(picture.width, picture.height, picture.pixels, level)
                         : platform::encode_png_rgb(picture.width, picture.height, picture.pixels, level);
}

std::vector<std::uint8_t> png_file(const GreyAlphaPicture& depth, int level) {
  return platform::encode_png_grey_alpha(depth.width, depth.height, depth.grey_alpha, level);
}

std::vector<std::uint8_t> png_file(const RepeatDistances& distances, int level) {
  // A distance is at most half of a picture's side, well within 16 bits.
  const std::vector<std::uint16_t> grey(distances.distance.begin(), distances.distance.end());
  return platform::encode_png_grey16(distances.width, distances.height, grey, level);
}

}  // namespace stereogram
