#include "stereogram/reveal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace stereogram {

ReliefRange relief_range(const RepeatDistances& found, const RevealOptions& options) {
  if (options.far && options.near) return {*options.near, *options.far};
  // The distances the relief holds. A pixel counts for its distance when
  // the pixels above and below it hold it too (or one next to it): a
  // surface's distance holds over an area, while a chance repeat (common
  // in a picture of few colours) stands alone. Then the distances that at
  // least a thousandth of the known pixels share, from the shortest up: a
  // few stray distances, each held by a handful of pixels, cannot squeeze
  // the grey of all the others. At either end, a distance apart from the
  // rest that is the sum (at the long end) or the difference (at the short
  // end) of two distances that hold more pixels is left out: a chain of two
  // repeats (where a long distance copies from an area that repeats at a
  // shorter one) or the step between two, not a depth.
  const int width = found.width;
  std::vector<std::size_t> count(static_cast<std::size_t>(longest_searched_distance(width)) + 2, 0);
  std::size_t decided = 0;
  auto close = [](int a, int b) { return a != 0 && std::abs(a - b) <= 1; };
  for (std::size_t i = 0; i < found.distance.size(); ++i) {
    const int d = found.distance[i];
    if (d <= 0 || d >= static_cast<int>(count.size())) continue;
    ++decided;
    const bool above = i >= static_cast<std::size_t>(width) && close(found.distance[i - width], d);
    const bool below = i + width < found.distance.size() && close(found.distance[i + width], d);
    if (found.height < 3 || (above && below)) ++count[d];
  }
  if (decided == 0) return {};
  const std::size_t enough = std::max<std::size_t>(1, decided / 1000);
  std::vector<int> taken;
  for (int d = 1; d < static_cast<int>(count.size()); ++d)
    if (count[d] >= enough) taken.push_back(d);
  if (taken.empty()) return {};
  // Whether d is (within 1) the sum, or the difference, of two distances
  // taken that each hold more pixels than d does.
  const auto held_more = [&](int d, int other) {
    return other > 0 && other < static_cast<int>(count.size()) && count[other] > count[d];
  };
  const auto chained = [&](int d, bool sum) {
    for (const int a : taken)
      for (int b = (sum ? d - a : a - d) - 1, last = b + 2; b <= last; ++b)
        if (held_more(d, a) && held_more(d, b)) return true;
    return false;
  };
  while (taken.size() > 1 && taken.back() > taken.end()[-2] + 1 && chained(taken.back(), true)) taken.pop_back();
  while (taken.size() > 1 && taken.front() < taken[1] - 1 && chained(taken.front(), false)) taken.erase(taken.begin());
  return {taken.front(), taken.back()};
}

GreyAlphaPicture depth_of(const Relief& relief, bool cross_eyed) {
  const RepeatDistances& found = relief.distances;
  GreyAlphaPicture depth{found.width, found.height, std::vector<std::uint8_t>(2 * found.distance.size(), 0)};
  const int shortest = relief.range.shortest, longest = relief.range.longest;
  if (shortest == 0) return depth;
  for (std::size_t i = 0; i < found.distance.size(); ++i) {
    const int d = found.distance[i];
    if (d == 0 || d < shortest || d > longest) continue;
    // Wall-eyed, a shorter repeat is nearer; crossed eyes see it the other
    // way round. A picture of one distance is all near.
    const int nearness = cross_eyed ? d - shortest : longest - d;
    const int grey = longest == shortest ? 255 : static_cast<int>(std::llrint(255.0 * nearness / (longest - shortest)));
    depth.grey_alpha[2 * i] = static_cast<std::uint8_t>(grey);
    depth.grey_alpha[2 * i + 1] = 255;
  }
  return depth;
}

RepeatDistances placed(const RepeatDistances& found, Method method, bool cross_eyed) {
  RepeatDistances out{found.width, found.height, std::vector<int>(found.distance.size(), 0),
                      std::vector<std::uint8_t>(found.distance.size(), 0)};
  const int width = found.width;
  for (int y = 0; y < found.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    const int* d = &found.distance[row];
    const std::uint8_t* on_right = &found.on_right[row];
    int* to = &out.distance[row];
    if (method == Method::strip) {
      // A pixel known only by a partner on its right keeps that distance
      // when the partner copies it, holding the same distance on its left.
      bool copied = false;  // a pixel on the left repeated so far
      for (int x = 0; x < width; ++x) {
        copied = copied || (d[x] != 0 && !on_right[x]);
        const bool confirmed =
            !on_right[x] || (x + d[x] < width && !on_right[x + d[x]] && std::abs(d[x + d[x]] - d[x]) <= 1);
        if (copied && confirmed) to[x] = d[x];
      }
      continue;
    }
    for (int x = 0; x < width; ++x) {
      if (d[x] == 0) continue;
      const int twice_middle = on_right[x] ? 2 * x + d[x] : 2 * x - d[x];
      for (const int m : {twice_middle / 2, (twice_middle + 1) / 2}) {
        if (m < 0 || m >= width) continue;
        const bool nearer = to[m] == 0 || (cross_eyed ? d[x] > to[m] : d[x] < to[m]);
        if (nearer) to[m] = d[x];
      }
    }
  }
  return out;
}

Relief relief_of(const RepeatDistances& found, const RevealOptions& options) {
  Relief relief{placed(found, options.method, options.cross_eyed), {}};
  relief.range = relief_range(relief.distances, options);
  for (int& d : relief.distances.distance)
    if (d < relief.range.shortest || d > relief.range.longest) d = 0;
  return relief;
}

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, const RevealOptions& options) {
  return depth_of(relief_of(find_repeat_distances(stereogram), options), options.cross_eyed);
}

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, bool cross_eyed) {
  return reveal_depth(stereogram, RevealOptions{cross_eyed, {}, {}, Method::strip});
}

double known_share(const RepeatDistances& found) {
  if (found.distance.empty()) return 0;
  const auto known = std::count_if(found.distance.begin(), found.distance.end(), [](int d) { return d > 0; });
  return static_cast<double>(known) / static_cast<double>(found.distance.size());
}

}  // namespace stereogram
