#include "stereogram/reveal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace stereogram {

GreyAlphaPicture depth_of(const RepeatDistances& found, const RevealOptions& options) {
  GreyAlphaPicture depth{found.width, found.height, std::vector<std::uint8_t>(2 * found.distance.size(), 0)};
  int shortest = 0, longest = 0;
  if (options.far && options.near) {
    shortest = *options.near;
    longest = *options.far;
  } else {
    // The distances the relief holds: those shared by at least a thousandth
    // of the known pixels. A few stray distances, each held by a handful of
    // pixels, then cannot squeeze the grey of all the others.
    std::vector<std::size_t> count(static_cast<std::size_t>(longest_searched_distance(found.width)) + 1, 0);
    std::size_t decided = 0;
    for (const int d : found.distance) {
      if (d <= 0 || d >= static_cast<int>(count.size())) continue;
      ++count[d];
      ++decided;
    }
    if (decided == 0) return depth;
    const std::size_t enough = std::max<std::size_t>(1, decided / 1000);
    shortest = 1;
    while (shortest < static_cast<int>(count.size()) - 1 && count[shortest] < enough) ++shortest;
    longest = static_cast<int>(count.size()) - 1;
    while (longest > shortest && count[longest] < enough) --longest;
  }
  for (std::size_t i = 0; i < found.distance.size(); ++i) {
    const int d = found.distance[i];
    if (d == 0 || d < shortest || d > longest) continue;
    // Wall-eyed, a shorter repeat is nearer; crossed eyes see it the other
    // way round. A picture of one distance is all near.
    const int nearness = options.cross_eyed ? d - shortest : longest - d;
    const int grey = longest == shortest ? 255 : static_cast<int>(std::llrint(255.0 * nearness / (longest - shortest)));
    depth.grey_alpha[2 * i] = static_cast<std::uint8_t>(grey);
    depth.grey_alpha[2 * i + 1] = 255;
  }
  return depth;
}

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, const RevealOptions& options) {
  return depth_of(find_repeat_distances(stereogram), options);
}

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed) {
  return reveal_depth(stereogram, RevealOptions{cross_eyed, {}, {}});
}

double known_share(const RepeatDistances& found) {
  if (found.distance.empty()) return 0;
  const auto known = std::count_if(found.distance.begin(), found.distance.end(), [](int d) { return d > 0; });
  return static_cast<double>(known) / static_cast<double>(found.distance.size());
}

}  // namespace stereogram
