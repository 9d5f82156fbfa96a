#include "stereogram/repeat_distances.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace stereogram {

namespace {

using Pixel = std::uint32_t;

// How each row is read. A pixel's candidate distances come from exact repeats
// of keys (long ones: its block of three rows and four columns, eight pixels
// of its row; short ones, for the pixels a few of which repeat together: its
// column of three pixels, its pair with either horizontal neighbour) and from
// the distances its left neighbour kept. A dynamic
// programme along the row then picks one distance a pixel, or none: staying on
// a distance is free, a step of 1 (a slope) costs a little and any other
// change costs more, so the distance that holds over a whole area wins over a
// shorter repeat that holds for a few pixels only (the echoes a strip leaves
// where the depth changes, and multiples of the true distance).
constexpr int max_candidates = 16;
constexpr int chain_steps = 24;  // same-key pixels visited per key
constexpr int block_width = 4;   // columns of a pixel's block key
constexpr int run_width = 8;     // pixels of a pixel's row key
constexpr int run_in = 32;       // pixels read before a stretch read again
// Scores: 16 for a pixel that repeats at the distance, 4 more if the row
// above or below does too.
constexpr int step_cost = 8;          // a distance 1 longer or shorter
constexpr int change_cost = 40;       // any other change of distance
constexpr int none_change_cost = 16;  // entering or leaving "no distance"
// A pixel given no distance scores at least this; more in a picture of few
// colours, where a wrong distance matches often by chance.
constexpr int least_none_score = 8;

// A pixel's result is checked over a window of three rows and seven columns
// centred on it: the repeat must hold (at the distance or one next to it) for
// enough of the window, and the window must have enough colour changes, for a
// flat area repeats at every distance and tells none.
constexpr int radius = 3;
constexpr int enough_support = 8;
constexpr int enough_changes = 3;

std::vector<Pixel> packed_pixels(const RgbPicture& picture) {
  std::vector<Pixel> pixels(static_cast<std::size_t>(picture.width) * picture.height);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t* p = &picture.rgb[3 * i];
    pixels[i] = Pixel{p[0]} << 16 | Pixel{p[1]} << 8 | Pixel{p[2]};
  }
  return pixels;
}

// Three rows (above, the row itself, below; the edge row stands in for a
// missing one), read left to right or mirrored.
struct Rows {
  std::array<std::vector<Pixel>, 3> row;
};

// One row's working space, kept from row to row.
class RowSolver {
 public:
  RowSolver(int width, int shortest, int longest, int none_score)
      : width_(width),
        shortest_(shortest),
        longest_(longest),
        none_pixel_score_(none_score),
        table_bits_(table_bits_for(width)),
        head_(std::size_t{1} << table_bits_),
        block_chain_(width),
        run_chain_(width),
        block_hash_(width),
        run_hash_(width),
        cell_chain_(width),
        two_chain_(width),
        count_(width),
        distance_(static_cast<std::size_t>(width) * max_candidates),
        score_(static_cast<std::size_t>(width) * max_candidates),
        back_(static_cast<std::size_t>(width) * max_candidates),
        none_best_(width),
        none_back_(width),
        slot_of_(longest + 2, -1),
        slot_stamp_(longest + 2, -1),
        seen_stamp_(longest + 2, -1),
        changes_before_(width + 1) {}

  // Reads a new row: its keys' chains and its colour changes.
  void start(const Rows& rows) {
    build_chains(rows);
    build_short_chains(rows);
    count_changes(rows);
  }

  // Each pixel's distance to the pixel on its left it repeats, or 0, for
  // the pixels from..to - 1 of the row `start` read (the programme starts
  // afresh at `from`; the keys' repeats are looked for over the whole row).
  void solve(const Rows& rows, int from, int to, int* out) {
    std::fill(slot_stamp_.begin(), slot_stamp_.end(), -1);
    std::fill(seen_stamp_.begin(), seen_stamp_.end(), -1);
    from_ = from;
    run(rows, to);
    trace_back(from, to, out);
    check(rows, from, to, out);
  }

 private:
  static int table_bits_for(int width) {
    int bits = 4;
    while ((1 << bits) < 2 * width) ++bits;
    return bits;
  }

  std::size_t slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - table_bits_));
  }

  static std::uint64_t mix(std::uint64_t h, Pixel p) {
    h = (h ^ p) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }

  // Each pixel's long keys, as hashes: the block of the three rows and
  // `block_width` columns from it rightwards, and its row's `run_width`
  // pixels from it rightwards (for the rows along a horizontal depth edge,
  // where the rows above and below repeat at other distances). Long enough
  // keys for a picture of few colours (black and white dots) to have few
  // chance repeats. Then same-slot chains: the previous pixel whose key may
  // equal this one's.
  void build_chains(const Rows& rows) {
    const Pixel* r0 = rows.row[0].data();
    const Pixel* r1 = rows.row[1].data();
    const Pixel* r2 = rows.row[2].data();
    std::fill(head_.begin(), head_.end(), -1);
    for (int x = 0; x < width_; ++x) {
      block_chain_[x] = -1;
      if (x + block_width > width_) continue;
      std::uint64_t h = 1;
      for (int i = x; i < x + block_width; ++i) h = mix(mix(mix(h, r0[i]), r1[i]), r2[i]);
      block_hash_[x] = h;
      const std::size_t s = slot(h);
      block_chain_[x] = head_[s];
      head_[s] = x;
    }
    std::fill(head_.begin(), head_.end(), -1);
    for (int x = 0; x < width_; ++x) {
      run_chain_[x] = -1;
      if (x + run_width > width_) continue;
      std::uint64_t h = 2;
      for (int i = x; i < x + run_width; ++i) h = mix(h, r1[i]);
      run_hash_[x] = h;
      const std::size_t s = slot(h);
      run_chain_[x] = head_[s];
      head_[s] = x;
    }
  }

  // The short keys: the pixel's column of three, its pair with its right
  // neighbour (a pixel's pair with its left one is its neighbour's key).
  void build_short_chains(const Rows& rows) {
    const Pixel* r0 = rows.row[0].data();
    const Pixel* r1 = rows.row[1].data();
    const Pixel* r2 = rows.row[2].data();
    std::fill(head_.begin(), head_.end(), -1);
    for (int x = 0; x < width_; ++x) {
      const std::size_t s =
          slot((std::uint64_t{r0[x]} << 40) ^ (std::uint64_t{r1[x]} << 20) ^ r2[x] ^ (std::uint64_t{r1[x]} >> 4 << 60));
      cell_chain_[x] = head_[s];
      head_[s] = x;
    }
    std::fill(head_.begin(), head_.end(), -1);
    for (int x = 0; x + 1 < width_; ++x) {
      const std::size_t s = slot((std::uint64_t{r1[x]} << 24 | r1[x + 1]) + 0x5bd1e995u);
      two_chain_[x] = head_[s];
      head_[s] = x;
    }
    two_chain_[width_ - 1] = -1;
  }

  void add_candidate(int x, int d) {
    if (d < shortest_ || d > longest_ || d > x || count_[x] == max_candidates) return;
    if (seen_stamp_[d] == x) return;
    seen_stamp_[d] = x;
    distance_[index(x, count_[x]++)] = static_cast<std::uint16_t>(d);
  }

  std::size_t index(int x, int k) const { return static_cast<std::size_t>(x) * max_candidates + k; }

  // `settled`: the left neighbour's best distance holds fully at x too,
  // so the keys' repeats (which would only add rivals that cannot beat it
  // here) are not looked up.
  void gather(const Rows& rows, int x, int best_previous, bool settled) {
    count_[x] = 0;
    const int n = x > from_ ? count_[x - 1] : 0;
    // First the distance the left neighbour holds best, and a step off it.
    if (n > 0) {
      int best_k = 0;
      for (int k = 1; k < n; ++k) {
        if (score_[index(x - 1, k)] > score_[index(x - 1, best_k)]) best_k = k;
      }
      const int d = distance_[index(x - 1, best_k)];
      add_candidate(x, d);
      add_candidate(x, d - 1);
      add_candidate(x, d + 1);
    }
    // Then the exact repeats of the pixel's keys.
    if (!settled) {
      add_repeats(x);
      add_short_repeats(rows, x);
    }
    // Then the other distances the left neighbour kept that may still
    // win, and those a step off the nearly best ones.
    for (int k = 0; k < n; ++k) {
      if (score_[index(x - 1, k)] >= best_previous - change_cost) add_candidate(x, distance_[index(x - 1, k)]);
    }
    for (int k = 0; k < n; ++k) {
      const int d = distance_[index(x - 1, k)];
      if (score_[index(x - 1, k)] >= best_previous - step_cost) {
        add_candidate(x, d - 1);
        add_candidate(x, d + 1);
      }
    }
  }

  void add_repeats(int x) {
    if (x + block_width <= width_) {
      int steps = 0;
      for (int p = block_chain_[x]; p >= 0 && x - p <= longest_ && steps < chain_steps; p = block_chain_[p], ++steps) {
        if (block_hash_[p] == block_hash_[x]) add_candidate(x, x - p);
      }
    }
    if (x + run_width <= width_) {
      int steps = 0;
      for (int p = run_chain_[x]; p >= 0 && x - p <= longest_ && steps < chain_steps; p = run_chain_[p], ++steps) {
        if (run_hash_[p] == run_hash_[x]) add_candidate(x, x - p);
      }
    }
  }

  void add_short_repeats(const Rows& rows, int x) {
    const Pixel* r0 = rows.row[0].data();
    const Pixel* r1 = rows.row[1].data();
    const Pixel* r2 = rows.row[2].data();
    int steps = 0;
    for (int p = cell_chain_[x]; p >= 0 && x - p <= longest_ && steps < chain_steps; p = cell_chain_[p], ++steps) {
      if (r1[p] == r1[x] && r0[p] == r0[x] && r2[p] == r2[x]) add_candidate(x, x - p);
    }
    steps = 0;
    for (int p = two_chain_[x]; p >= 0 && x - p <= longest_ && steps < chain_steps; p = two_chain_[p], ++steps) {
      if (r1[p] == r1[x] && r1[p + 1] == r1[x + 1]) add_candidate(x, x - p);
    }
    if (x > 0) {
      steps = 0;
      for (int p = two_chain_[x - 1]; p >= 0 && x - 1 - p <= longest_ && steps < chain_steps;
           p = two_chain_[p], ++steps) {
        if (r1[p] == r1[x - 1] && r1[p + 1] == r1[x]) add_candidate(x, x - 1 - p);
      }
    }
  }

  void run(const Rows& rows, int to) {
    const Pixel* r0 = rows.row[0].data();
    const Pixel* r1 = rows.row[1].data();
    const Pixel* r2 = rows.row[2].data();
    auto match = [&](int x, int d) {
      // The row itself counts most; the rows above and below only back
      // it, and as much for one as for both, so that a distance that
      // holds above and below but not in the row cannot outscore it
      // along a horizontal depth edge.
      return 16 * (r1[x] == r1[x - d]) + 4 * ((r0[x] == r0[x - d]) | (r2[x] == r2[x - d]));
    };
    constexpr int full_match = 20;
    int previous_best = 0;        // best score at x - 1 (a distance or none)
    int previous_best_slot = -1;  // its slot, -1 for none
    for (int x = from_; x < to; ++x) {
      const int held = previous_best_slot < 0 ? 0 : distance_[index(x - 1, previous_best_slot)];
      gather(rows, x, previous_best, held != 0 && held <= x && match(x, held) == full_match);
      // Where each of x - 1's distances sits.
      if (x > from_) {
        for (int k = 0; k < count_[x - 1]; ++k) {
          const int d = distance_[index(x - 1, k)];
          slot_of_[d] = k;
          slot_stamp_[d] = x - 1;
        }
      }
      auto previous = [&](int d) -> int {
        if (x == from_ || d < 0 || d > longest_ + 1 || slot_stamp_[d] != x - 1) return -1;
        return slot_of_[d];
      };
      const int none_previous = x == from_ ? 0 : none_best_[x - 1];
      // From "none" or from the best of x - 1, a change.
      const int jump_score = x == from_ ? 0 : previous_best - change_cost;
      const int from_none = x == from_ ? 0 : none_previous - none_change_cost;
      int best = std::max(none_previous, jump_score + change_cost - none_change_cost) + none_pixel_score_;
      int best_slot = -1;
      none_best_[x] = best;
      none_back_[x] = static_cast<std::int8_t>(
          none_previous >= jump_score + change_cost - none_change_cost ? -1 : previous_best_slot);
      for (int k = 0; k < count_[x]; ++k) {
        const int d = distance_[index(x, k)];
        const int matches = match(x, d);
        int from = -1;
        int value = from_none;
        if (x > from_ && previous_best_slot >= 0 && jump_score > value) {
          value = jump_score;
          from = previous_best_slot;
        }
        for (const int step : {-1, 1}) {
          const int s = previous(d + step);
          if (s >= 0 && score_[index(x - 1, s)] - step_cost > value) {
            value = score_[index(x - 1, s)] - step_cost;
            from = s;
          }
        }
        const int s = previous(d);
        if (s >= 0 && score_[index(x - 1, s)] >= value) {
          value = score_[index(x - 1, s)];
          from = s;
        }
        score_[index(x, k)] = value + matches;
        back_[index(x, k)] = static_cast<std::int8_t>(from);
        if (value + matches > best) {
          best = value + matches;
          best_slot = k;
        }
      }
      previous_best = best;
      previous_best_slot = best_slot;
    }
    last_best_slot_ = previous_best_slot;
  }

  void trace_back(int from, int to, int* out) {
    int k = last_best_slot_;
    for (int x = to - 1; x >= from; --x) {
      if (k < 0) {
        out[x] = 0;
        k = none_back_[x];
      } else {
        out[x] = distance_[index(x, k)];
        k = back_[index(x, k)];
      }
    }
  }

  // changes_before_[i]: colour changes between horizontal neighbours left
  // of column i, over the three rows.
  void count_changes(const Rows& rows) {
    changes_before_[0] = 0;
    for (int i = 0; i < width_; ++i) {
      int changes = 0;
      if (i + 1 < width_) {
        for (const auto& row : rows.row) changes += row[i] != row[i + 1];
      }
      changes_before_[i + 1] = changes_before_[i] + changes;
    }
  }

  // Keeps a pixel's distance only where it holds (see enough_support).
  void check(const Rows& rows, int from, int to, int* out) const {
    const Pixel* r1 = rows.row[1].data();
    for (int x = from; x < to; ++x) {
      const int d = out[x];
      if (d == 0) continue;
      const int first = std::max(x - radius, 0);
      const int last = std::min(x + radius, width_ - 1);
      if (r1[x] != r1[x - d] || changes_before_[last + 1] - changes_before_[first] < enough_changes) {
        out[x] = 0;
        continue;
      }
      // The exact distance first; if that is not enough (on a slope),
      // a distance off it by up to one more than the column is off x.
      int support = 0;
      for (const auto& row : rows.row) {
        const Pixel* r = row.data();
        for (int i = std::max(first, d); i <= last; ++i) support += r[i] == r[i - d];
      }
      if (support < enough_support) {
        support = 0;
        for (const auto& row : rows.row) {
          const Pixel* r = row.data();
          for (int i = first; i <= last; ++i) {
            const int spread = 1 + std::abs(i - x);
            bool repeats = false;
            for (int e = std::max(d - spread, 1); e <= d + spread && e <= i && !repeats; ++e) {
              repeats = r[i] == r[i - e];
            }
            support += repeats;
          }
        }
      }
      if (support < enough_support) out[x] = 0;
    }
  }

  int width_, shortest_, longest_;
  int none_pixel_score_;  // of a pixel given no distance
  int table_bits_;
  std::vector<int> head_, block_chain_, run_chain_;
  std::vector<std::uint64_t> block_hash_, run_hash_;
  std::vector<int> cell_chain_, two_chain_;
  std::vector<int> count_;
  std::vector<std::uint16_t> distance_;
  std::vector<int> score_;
  std::vector<std::int8_t> back_;
  std::vector<int> none_best_;
  std::vector<std::int8_t> none_back_;
  std::vector<int> slot_of_, slot_stamp_, seen_stamp_;
  std::vector<int> changes_before_;
  int from_ = 0;
  int last_best_slot_ = -1;
};

// What a pixel given no distance scores: the least, plus most of what a wrong
// distance scores by chance, from the chance that two pixels of the picture
// share a colour (colours counted by a hash of them, which errs a little
// high).
int none_score_for(const std::vector<Pixel>& pixels) {
  std::vector<std::uint32_t> count(4096, 0);
  for (const Pixel p : pixels) ++count[(p * 0x9E3779B1u) >> 20];
  double same = 0;
  const double n = static_cast<double>(pixels.size());
  for (const std::uint32_t c : count) same += (c / n) * (c / n);
  const double chance = 16 * same + 4 * (1 - (1 - same) * (1 - same));
  return least_none_score + static_cast<int>(std::llrint(0.6 * chance));
}

}  // namespace

int shortest_searched_distance(int width) { return std::max(1, width / 30 - 2); }

int longest_searched_distance(int width) { return std::min(width - 1, (width + 1) / 2 + 2); }

RepeatDistances find_repeat_distances(const RgbPicture& stereogram) {
  return find_repeat_distances(stereogram, shortest_searched_distance(stereogram.width),
                               longest_searched_distance(stereogram.width));
}

RepeatDistances find_repeat_distances(const RgbPicture& stereogram, int shortest, int longest) {
  const int width = stereogram.width;
  const int height = stereogram.height;
  RepeatDistances found{width, height, std::vector<int>(static_cast<std::size_t>(width) * height, 0),
                        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
  shortest = std::max(shortest, shortest_searched_distance(width));
  longest = std::min(longest, longest_searched_distance(width));
  if (width <= 0 || height <= 0 || shortest > longest) return found;

  const std::vector<Pixel> pixels = packed_pixels(stereogram);
  RowSolver solver(width, shortest, longest, none_score_for(pixels));
  Rows rows, mirrored;
  for (int j = 0; j < 3; ++j) {
    rows.row[j].resize(width);
    mirrored.row[j].resize(width);
  }
  std::vector<int> right(width);
  for (int y = 0; y < height; ++y) {
    for (int j = 0; j < 3; ++j) {
      const Pixel* source = pixels.data() + static_cast<std::size_t>(std::clamp(y + j - 1, 0, height - 1)) * width;
      std::copy(source, source + width, rows.row[j].begin());
      std::reverse_copy(source, source + width, mirrored.row[j].begin());
    }
    int* out = found.distance.data() + static_cast<std::size_t>(y) * width;
    solver.start(rows);
    solver.solve(rows, 0, width, out);
    // Pixels with no repeat on their left: their repeat on the right, read
    // as a left one in the mirrored row. The programme runs over each
    // stretch of such pixels (mirrored: right to left), starting a little
    // before it to settle on the distance it enters with.
    bool mirrored_read = false;
    for (int x = width - 1; x >= 0;) {
      if (out[x] != 0) {
        --x;
        continue;
      }
      int first = x;
      while (first > 0 && out[first - 1] == 0) --first;
      // Stretches closer than the run-in are taken together.
      for (int next = first - 1; next >= 0 && first - next <= run_in; --next) {
        if (out[next] == 0) {
          first = next;
          while (first > 0 && out[first - 1] == 0) --first;
          next = first;
        }
      }
      if (!mirrored_read) {
        solver.start(mirrored);
        mirrored_read = true;
      }
      const int m_from = std::max(0, width - 1 - x - run_in);
      const int m_to = width - first;
      solver.solve(mirrored, m_from, m_to, right.data());
      for (int i = first; i <= x; ++i) {
        if (out[i] != 0) continue;
        out[i] = right[width - 1 - i];
        found.on_right[static_cast<std::size_t>(y) * width + i] = out[i] != 0;
      }
      x = first - 1;
    }
  }
  return found;
}

}  // namespace stereogram
