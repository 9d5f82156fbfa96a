#include "stereogram/ray_links.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace stereogram {

namespace {

// A row as the marches see it, in wall-eyed terms: cross-eyed, the row is
// mirrored (column k of the march is column width - 1 - k of the map) and a
// pixel p is marched from p' = width - 1 - p - (near + far) / 2, its distances
// s being near + far - s'. Columns lo..hi cover every box a march can reach;
// those beyond the map continue its edges.
struct MarchRow {
  int width, near, far;
  bool cross_eyed;
  long lo, hi;
  std::vector<double> distance;  // S(k) for k = lo..hi

  MarchRow(std::span<const double> distances, int near_, int far_, bool cross_eyed_)
      : width(static_cast<int>(distances.size())),
        near(near_),
        far(far_),
        cross_eyed(cross_eyed_),
        lo(-(far_ + 4L)),
        hi(width + far_ + 4L) {
    for (long k = lo; k <= hi; ++k) {
      const long column = std::clamp<long>(k, 0, width - 1);
      distance.push_back(distances[cross_eyed ? width - 1 - column : column]);
    }
  }
  double S(long k) const { return distance[static_cast<std::size_t>(k - lo)]; }
  // The first eye's ray through p meets box k when reach_right(k) >= p; the
  // other eye's ray through q meets it when reach_left(k) <= q.
  double reach_right(long k) const { return (k + 0.5) - S(k) / 2; }
  double reach_left(long k) const { return (k - 0.5) + S(k) / 2; }
  // Where the marches start: a box before the one each ray is in at s = near
  // (an extra box on each side, so that rounding never skips one).
  long first_start(double p) const { return static_cast<long>(std::floor(p + near / 2.0 + 0.5)) - 1; }
  long second_start(double q) const { return static_cast<long>(std::floor(q - near / 2.0 + 0.5)) + 1; }
  // Where each ray meets box k: on its surface, or on the side it enters by.
  double first_s(long k, double p) const { return std::max(S(k), 2 * ((k - 0.5) - p)); }
  double second_s(long k, double q) const { return std::max(S(k), 2 * (q - (k + 0.5))); }

  // The march's coordinate of pixel p, and the pixel a link of p leads to.
  double marched(int p) const { return cross_eyed ? (width - 1 - p) - (near + far) / 2.0 : p; }
  int target(int p, double s) const {
    const double real = cross_eyed ? near + far - s : s;
    const long long t = std::llrint(p + real);
    return t < width ? static_cast<int>(t) : -1;
  }
};

}  // namespace

void ray_links_per_pixel(std::span<const double> distances, int near, int far, bool cross_eyed,
                         std::span<int> targets) {
  const MarchRow row(distances, near, far, cross_eyed);
  for (int p = 0; p < row.width; ++p) {
    const double x = row.marched(p);
    long k1 = row.first_start(x);
    while (row.reach_right(k1) < x) ++k1;
    const double s1 = row.first_s(k1, x);
    const double q = x + s1;
    long k2 = row.second_start(q);
    while (row.reach_left(k2) > q) --k2;
    targets[p] = row.second_s(k2, q) == s1 ? row.target(p, s1) : -1;
  }
}

void ray_links(std::span<const double> distances, int near, int far, bool cross_eyed, std::span<int> targets) {
  const MarchRow row(distances, near, far, cross_eyed);
  // The lowest left reach of the boxes beyond each box: the other eye's ray
  // through q meets a box beyond k exactly when that is <= q.
  const std::size_t count = row.distance.size();
  std::vector<double> beyond(count);
  double lowest = std::numeric_limits<double>::infinity();
  for (std::size_t i = count; i-- > 0;) {
    beyond[i] = lowest;
    lowest = std::min(lowest, row.reach_left(row.lo + static_cast<long>(i)));
  }
  // The marched coordinate rises with p wall-eyed, falls cross-eyed: the walk
  // goes the way it rises, each march starting where the last one met a box.
  long k = row.lo;
  for (int i = 0; i < row.width; ++i) {
    const int p = cross_eyed ? row.width - 1 - i : i;
    const double x = row.marched(p);
    k = std::max(k, row.first_start(x));
    while (row.reach_right(k) < x) ++k;
    const double s1 = row.first_s(k, x);
    const double q = x + s1;
    // The other eye's ray meets the last box whose left reach is <= q: the
    // one where the lowest reach beyond it first exceeds q. It lies at the
    // first ray's box or near it, and a short walk from there finds it.
    long k2 = k;
    auto lowest_beyond = [&](long j) { return beyond[static_cast<std::size_t>(j - row.lo)]; };
    if (lowest_beyond(k2) <= q) {
      while (lowest_beyond(k2) <= q) ++k2;
    } else {
      while (row.reach_left(k2) > q) --k2;
    }
    targets[p] = row.second_s(k2, q) == s1 ? row.target(p, s1) : -1;
  }
}

}  // namespace stereogram
