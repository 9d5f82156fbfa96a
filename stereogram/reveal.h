#pragma once
// Finds the depth map hidden in a single-image stereogram.

#include <optional>

#include "stereogram/make.h"
#include "stereogram/pictures.h"
#include "stereogram/repeat_distances.h"

namespace stereogram {

struct RevealOptions {
  bool cross_eyed = false;
  // The repeat distances of the farthest and nearest depths, when known:
  // grey then follows make's own mapping exactly.
  std::optional<int> far, near;
  Method method = Method::strip;  // how the stereogram was made
};

// The repeat distances of `stereogram`: with far and near given, only those
// from near - 1 to far + 1 are searched.
RepeatDistances find_repeat_distances(const RgbPicture& stereogram, const RevealOptions& options);

// Each distance moved to the pixel whose depth it shows, which is where the
// depth map had it:
// - strip: the pixel that copies, the right one of a pair (a pixel known only
//   by its partner on the right keeps that distance, but the pattern strip
//   at the start of a row, which copies nothing, is unknown);
// - ray: the middle of the pair (both middle pixels when the distance is
//   odd); where pairs meet, the nearer one, as it hides the other.
RepeatDistances placed(const RepeatDistances& found, Method method, bool cross_eyed);

// The distances the relief holds, from its shortest to its longest: near
// and far when given; otherwise those that at least a thousandth of the
// known pixels share (a pixel counting when the pixels above and below hold
// its distance too), less a distance apart at either end that is the sum or
// the difference of two that hold more pixels (a chain of two repeats, the
// step between two). {0, 0} when nothing is known.
struct ReliefRange {
  int shortest = 0, longest = 0;
};
ReliefRange relief_range(const RepeatDistances& placed, const RevealOptions& options);
// The distances found, placed, and those outside the relief's range unknown
// (what the depth map shows, and what reveal --distances writes), with that
// range.
struct Relief {
  RepeatDistances distances;
  ReliefRange range;
};
Relief relief_of(const RepeatDistances& found, const RevealOptions& options);

// The depth map of `stereogram`, a grey of each pixel's repeat distance,
// placed where its depth stands, within the relief's range: its shortest
// white and its longest black (the other way round for crossed eyes), linear
// in between; with far and near given, that is make's mapping turned round.
// A pixel whose distance cannot be told, or lies outside the range, is
// transparent.
GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, const RevealOptions& options);
GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed);
GreyAlphaPicture depth_of(const Relief& relief, bool cross_eyed);

// The share of the pixels whose distance was told, from 0 to 1.
double known_share(const RepeatDistances& found);

}  // namespace stereogram
