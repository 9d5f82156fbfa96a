#include "stereogram/reveal.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace stereogram {

RepeatDistances find_repeat_distances(const RgbPicture& stereogram, const RevealOptions& options) {
  if (options.far && options.near) return find_repeat_distances(stereogram, *options.near - 1, *options.far + 1);
  return find_repeat_distances(stereogram);
}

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
  std::vector<char> right_only(method == Method::strip ? width : 0);
  for (int y = 0; y < found.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    const int* d = &found.distance[row];
    const std::uint8_t* on_right = &found.on_right[row];
    int* to = &out.distance[row];
    if (method == Method::strip) {
      // A pixel that copies holds its own depth's distance. A pixel known
      // only by a partner on its right copies nothing: the partner's
      // distance is the partner's depth. It is kept only where the partner
      // copies it (holding the same distance on its left) and a neighbour
      // that copies, or one kept so, holds that distance too (within 1): a
      // repeat the reader missed inside a surface. Fresh pattern beside a
      // near shape, which the partner's depth does not hold, stays unknown.
      bool copied = false;  // a pixel on the left repeated so far
      std::fill(right_only.begin(), right_only.end(), 0);
      for (int x = 0; x < width; ++x) {
        copied = copied || (d[x] != 0 && !on_right[x]);
        if (!copied || d[x] == 0) continue;
        if (!on_right[x]) to[x] = d[x];
        else right_only[x] = x + d[x] < width && !on_right[x + d[x]] && std::abs(d[x + d[x]] - d[x]) <= 1;
      }
      const auto agrees = [&](int x, int neighbour) {
        return right_only[x] && neighbour >= 0 && neighbour < width && to[neighbour] != 0 &&
               std::abs(to[neighbour] - d[x]) <= 1;
      };
      for (int x = 0; x < width; ++x)
        if (agrees(x, x - 1)) to[x] = d[x];
      for (int x = width - 1; x >= 0; --x)
        if (agrees(x, x + 1)) to[x] = d[x];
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

namespace {

// Beside a near shape, one eye sees pattern that the other eye's view of it
// hides: a gap that repeats nothing (the strip method's fresh pattern, the
// ray method's unlinked pixels) between the shape and what lies behind it,
// as wide as the step between their distances. Such a gap, between two
// known pixels of a row, no wider than the step between them (and 2 more),
// takes the farther of the two, as it is the background that shows there.
// A wider gap (a hole narrower than the step, whose own background shows
// nowhere in the row) stays unknown.
void fill_hidden_gaps(Relief& relief, bool cross_eyed) {
  const int width = relief.distances.width;
  const auto farther = [cross_eyed](int a, int b) { return cross_eyed ? std::min(a, b) : std::max(a, b); };
  for (int y = 0; y < relief.distances.height; ++y) {
    int* d = &relief.distances.distance[static_cast<std::size_t>(y) * width];
    for (int x = 1; x < width; ++x) {
      if (d[x] != 0 || d[x - 1] == 0) continue;
      int end = x;
      while (end < width && d[end] == 0) ++end;
      if (end < width && end - x <= std::abs(d[x - 1] - d[end]) + 2) std::fill(d + x, d + end, farther(d[x - 1], d[end]));
      x = end;
    }
  }
  // Inside a surface, the strip leaves fresh pattern where a copy would
  // echo: it repeats nothing, and along the row it cannot be told from a
  // hole. Down a column, a gap no taller than the range's span between two
  // pixels of one distance (within 1) takes that distance. The pattern
  // strip at the left, as wide as the longest distance, is left as it is.
  const int height = relief.distances.height;
  const int span = relief.range.longest - relief.range.shortest + 2;
  std::vector<int>& d = relief.distances.distance;
  const auto at = [&](int x, int y) -> int& { return d[static_cast<std::size_t>(y) * width + x]; };
  // Row by row, each column's last known row so far (-1: none).
  std::vector<int> last_known(width, -1);
  for (int y = 0; y < height; ++y) {
    for (int x = relief.range.longest; x < width; ++x) {
      const int here = at(x, y);
      if (here == 0) continue;
      const int above = last_known[x];
      if (above >= 0 && above < y - 1 && y - 1 - above <= span && std::abs(at(x, above) - here) <= 1) {
        const int value = farther(at(x, above), here);
        for (int i = above + 1; i < y; ++i) at(x, i) = value;
      }
      last_known[x] = y;
    }
  }
}

}  // namespace

Relief relief_of(const RepeatDistances& found, const RevealOptions& options) {
  Relief relief{placed(found, options.method, options.cross_eyed), {}};
  relief.range = relief_range(relief.distances, options);
  for (int& d : relief.distances.distance)
    if (d < relief.range.shortest || d > relief.range.longest) d = 0;
  fill_hidden_gaps(relief, options.cross_eyed);
  return relief;
}

GreyAlphaPicture reveal_depth(const RgbPicture& stereogram, const RevealOptions& options) {
  return depth_of(relief_of(find_repeat_distances(stereogram, options), options), options.cross_eyed);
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
