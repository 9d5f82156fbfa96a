#include "stereogram/reveal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "stereogram/repeat_distances.h"

namespace stereogram {

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed) {
  const RepeatDistances found = find_repeat_distances(stereogram);
  GreyAlphaPicture depth{found.width, found.height, std::vector<std::uint8_t>(2 * found.distance.size(), 0)};

  // The range of distances found, leaving out the few pixels (a thousandth
  // at each end) whose repeat is a stray one, so that they do not squeeze
  // the grey of all the others; they get the end of the range they pass.
  std::vector<std::size_t> count(static_cast<std::size_t>(longest_searched_distance(found.width)) + 1, 0);
  std::size_t decided = 0;
  for (const int d : found.distance) {
    if (d == 0) continue;
    ++count[d];
    ++decided;
  }
  if (decided == 0) return depth;
  const std::size_t stray = decided / 1000;
  int shortest = 1;
  for (std::size_t below = 0; (below += count[shortest]) <= stray;) ++shortest;
  int longest = static_cast<int>(count.size()) - 1;
  for (std::size_t above = 0; (above += count[longest]) <= stray;) --longest;
  for (std::size_t i = 0; i < found.distance.size(); ++i) {
    if (found.distance[i] == 0) continue;
    const int d = std::clamp(found.distance[i], shortest, longest);
    // Wall-eyed, a shorter repeat is nearer; crossed eyes see it the other
    // way round. A picture of one distance is all near.
    const int nearness = cross_eyed ? d - shortest : longest - d;
    const int grey = longest == shortest ? 255 : static_cast<int>(std::llrint(255.0 * nearness / (longest - shortest)));
    depth.grey_alpha[2 * i] = static_cast<std::uint8_t>(grey);
    depth.grey_alpha[2 * i + 1] = 255;
  }
  return depth;
}

}  // namespace stereogram
