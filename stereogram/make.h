// Making a single-image stereogram of a depth map, by one of the two methods
// the programs draw with:
// - strip: a strip of pattern `far` pixels wide at the left edge, and every
//   further pixel a copy of the pixel its depth's repeat distance to its left
//   (korvelan's method), or fresh pattern where the copy would also repeat
//   at another depth's distance (an echo);
// - ray: both eyes' rays cast at the map standing as a relief, a pixel linked
//   to where the other eye sees the same point only when both eyes see it
//   (velumira's method, for any depth map).
#pragma once

#include <cstdint>
#include <vector>

#include "stereogram/picture_input.h"
#include "stereogram/pictures.h"

namespace stereogram {

enum class Method { strip, ray };

struct MakeOptions {
  Method method = Method::strip;
  // The repeat distances of the farthest and the nearest depth, in output
  // pixels: 1 <= near < far < the map's width.
  int far = 0;
  int near = 0;
  bool cross_eyed = false;
  bool guides = false;        // a band above the picture with two discs `far` apart
  std::uint32_t seed = 0;     // of the random dots
  const RgbPicture* texture = nullptr;  // the pattern instead of random dots, at least 2 x 2
};

// The defaults: far an eighth of the width (240 for 1920 pixels, 80 for 640),
// at least 3; near two thirds of far. Near must stay below far.
int default_far(int width);
int default_near(int far);

// The repeat distance of depth t (0 far, 1 near): far + (near - far) t
// wall-eyed; cross-eyed the distances reversed within their range, near +
// far minus that, so the nearest repeats at `far`.
double repeat_distance(float depth, int far, int near, bool cross_eyed);
// The strip method's whole distance: the wall-eyed distance rounded to the
// nearest (ties to even), then reversed for crossed eyes.
int strip_distance(float depth, int far, int near, bool cross_eyed);

// The picture made: palette indices of the start palette (random dots), or
// RGB (a texture).
struct Stereogram {
  int width = 0;
  int height = 0;
  bool indexed = true;
  std::vector<std::uint8_t> pixels;  // width x height indices, or 3 bytes a pixel
};

// Throws std::invalid_argument for options the map cannot take (a map not
// wider than `far`, near not within 1..far - 1, a texture under 2 x 2).
Stereogram make_stereogram(const DepthMap& map, const MakeOptions& options);

// The pattern every pixel starts from, the same for every map of one size
// and options: random dots drawn row by row from the seed (palette indices,
// as many a row as the method starts from), or the texture scaled to `far`
// pixels wide (RGB, one tile, repeated across and down).
struct Pattern {
  bool indexed = true;
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};
Pattern make_pattern(const MakeOptions& options, int width, int height);
// make_stereogram with the pattern already made (for the maps of one
// animation, made once for all its frames and, touching nothing shared, in
// any order or at once). The options are taken as checked.
Stereogram make_stereogram(const DepthMap& map, const MakeOptions& options, const Pattern& pattern);

// The band that --guides adds above the picture: its height for a far distance.
int guide_band_height(int far);

}  // namespace stereogram
