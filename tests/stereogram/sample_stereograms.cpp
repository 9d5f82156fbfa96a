/*
 * Builds depth maps (steps, dome, terrain) and turns them into stereograms whose true repeat
 * distance is known at every pixel, then scores found distances against that truth. PatternSource
 * gives the colour of each pixel that copies nothing. strip_copy fills a left strip from it and
 * copies every later pixel from its distance to the left. symmetric_links joins pixel pairs around
 * each point and colours each row right to left along the links. Both record `distance` (the truth
 * scored) and `placed`; enlarged doubles a sample, and accuracy scores found distances away from
 * depth edges.
 */
#include "sample_stereograms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>

namespace samples {

namespace {

using Colour = std::array<std::uint8_t, 3>;

// Where a free pixel (one repeating nothing to its left) takes its colour.
class PatternSource {
public:
    // A picture pattern is as wide as the longest distance, as a tile of it
    // would be scaled to.
    PatternSource(Pattern pattern, unsigned seed, int tile_width)
        : pattern_(pattern), tile_width_(tile_width), random_(seed) {
        // The palette is drawn before any tile grain or dot, so one seed gives the same stream,
        // and the same picture, each run.
        for (Colour& c : palette_) c = {byte(), byte(), byte()};
        if (pattern_ == Pattern::picture) {
            // A picture with fine detail: smooth colour waves, with grain.
            tile_.resize(tile_width_ * tile_height);
            // The tile is tile_width by 67; a wave of -2..2 gives 28..228 before grain of -24..23
            // is added, then values clamp to 0..255.
            for (int v = 0; v < tile_height; ++v) {
                for (int u = 0; u < tile_width_; ++u) {
                    const double a = std::sin(u / 6.0) + std::cos(v / 9.0);
                    const double b = std::sin((u + v) / 13.0);
                    auto channel = [&](double wave) {
                        return static_cast<std::uint8_t>(std::clamp(128 + 50 * wave + int(byte() % 48) - 24, 0.0, 255.0));
                    };
                    tile_[v * tile_width_ + u] = {channel(a), channel(b), channel(a * b)};
                }
            }
        }
    }

    Colour at(int x, int y) {
        // A random byte indexes the 256-entry palette, so dots take at most 256 colours; only the
        // picture pattern uses x and y, tiling by x mod tile width and y mod 67.
        if (pattern_ == Pattern::random_dots) return palette_[byte()];
        if (pattern_ == Pattern::grey_dots) {
            const std::uint8_t g = byte();
            return {g, g, g};
        }
        if (pattern_ == Pattern::black_and_white) return byte() < 128 ? Colour{0, 0, 0} : Colour{255, 255, 255};
        return tile_[(y % tile_height) * tile_width_ + x % tile_width_];
    }

private:
    static constexpr int tile_height = 67;
    // Keeps the top 8 of the generator's 32 bits.
    std::uint8_t byte() { return static_cast<std::uint8_t>(random_() >> 24); }

    Pattern pattern_;
    int tile_width_;
    std::mt19937 random_;
    std::array<Colour, 256> palette_{};
    std::vector<Colour> tile_;
};

void put(stereogram::RgbPicture& picture, int x, int y, Colour c) {
    // Signed offset for iterator arithmetic; x and y are not checked against the picture size.
    std::copy(c.begin(), c.end(), picture.rgb.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * picture.width + x));
}

Colour get(const stereogram::RgbPicture& picture, int x, int y) {
    const auto* p = &picture.rgb[3 * (static_cast<std::size_t>(y) * picture.width + x)];
    return {p[0], p[1], p[2]};
}

// A black picture; 0 in `distance` and `placed` means no distance.
Sample empty_sample(const DepthMap& map) {
    Sample s;
    s.picture = {map.width, map.height, std::vector<std::uint8_t>(3 * map.depth.size())};
    s.distance.assign(map.depth.size(), 0);
    s.placed.assign(map.depth.size(), 0);
    return s;
}

}  // namespace

// Layers applied in order, later ones winning: for 600 by 300, a 0.5 rectangle at x 121..479, y
// 51..249; a disc of radius 90 centred at (330, 150) at 1.0; then a 0.25 band at y 31..74, x
// 61..539 over both.
DepthMap steps(int width, int height) {
    DepthMap map{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, 0.0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double z = 0;
            if (x > width / 5 && x < 4 * width / 5 && y > height / 6 && y < 5 * height / 6) z = 0.5;
            const double dx = x - 0.55 * width, dy = y - 0.5 * height;
            if (dx * dx + dy * dy < 0.09 * height * height) z = 1.0;
            if (y > height / 10 && y < height / 4 && x > width / 10 && x < 9 * width / 10) z = 0.25;
            map.depth[static_cast<std::size_t>(y) * width + x] = z;
        }
    }
    return map;
}

// A hemisphere of radius 0.4 height at 0.4 of the width, and a ramp rising from 0 at 0.7 of the
// width toward 1 at 0.95, taking the higher of the two.
DepthMap dome(int width, int height) {
    DepthMap map{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, 0.0)};
    const double radius = 0.4 * height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - 0.4 * width, dy = y - 0.5 * height;
            const double r2 = (dx * dx + dy * dy) / (radius * radius);
            double z = r2 < 1 ? std::sqrt(1 - r2) : 0.0;
            if (x > 0.7 * width && x < 0.95 * width) z = std::max(z, (x - 0.7 * width) / (0.25 * width));
            map.depth[static_cast<std::size_t>(y) * width + x] = z;
        }
    }
    return map;
}

DepthMap terrain(int width, int height) {
    DepthMap map{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, 0.0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = 6.28 * x / width, v = 6.28 * y / height;
            // 0.5 plus waves of amplitude 0.3 and 0.2 reaches 0..1 only at its extremes, where the
            // clamp holds it in range.
            const double z = 0.5 + 0.3 * std::sin(1.5 * u + 0.5) * std::cos(v) + 0.2 * std::sin(2.7 * u - 1.9 * v);
            map.depth[static_cast<std::size_t>(y) * width + x] = std::clamp(z, 0.0, 1.0);
        }
    }
    return map;
}

// Each pixel becomes a 2 by 2 block, so a repeat d px apart lies 2d apart; zero stays zero.
Sample enlarged(const Sample& sample) {
    const int w = sample.picture.width, h = sample.picture.height;
    Sample big;
    big.picture = {2 * w, 2 * h, std::vector<std::uint8_t>(12 * static_cast<std::size_t>(w) * h)};
    big.distance.assign(4 * static_cast<std::size_t>(w) * h, 0);
    big.placed = big.distance;
    for (int y = 0; y < 2 * h; ++y) {
        for (int x = 0; x < 2 * w; ++x) {
            const std::size_t from = static_cast<std::size_t>(y / 2) * w + x / 2, to = static_cast<std::size_t>(y) * 2 * w + x;
            std::copy_n(&sample.picture.rgb[3 * from], 3, &big.picture.rgb[3 * to]);
            big.distance[to] = 2 * sample.distance[from];
            big.placed[to] = 2 * sample.placed[from];
        }
    }
    return big;
}

Sample strip_copy(const DepthMap& map, int near, int far, Pattern pattern, unsigned seed) {
    Sample s = empty_sample(map);
    // Crossed eyes (near longer than far): the strip is as wide as the
    // longest distance all the same.
    const int strip = std::max(near, far);
    PatternSource source(pattern, seed, strip);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * map.width + x;
            if (x < strip) {
                put(s.picture, x, y, source.at(x, y));
                continue;
            }
            // Depth 0 copies from `far` and depth 1 from `near`: near 80, far 120 and depth 0.5
            // give 100. The source x - d is already filled because d never exceeds the strip,
            // which x has passed.
            const int d = static_cast<int>(std::llrint(far - (far - near) * map.depth[i]));
            put(s.picture, x, y, get(s.picture, x - d, y));
            s.distance[i] = d;
            s.placed[i] = d;
        }
    }
    return s;
}

Sample symmetric_links(const DepthMap& map, int near, int far, Pattern pattern, unsigned seed) {
    Sample s = empty_sample(map);
    PatternSource source(pattern, seed, std::max(near, far));
    // Eye separation and depth of field such that depth 0 links pixels `far`
    // apart and depth 1 `near` apart.
    const double eyes = 2.0 * far;
    const double field = 2.0 * (far - near) / (2.0 * far - near);
    const int width = map.width;
    std::vector<int> same(width);  // the pixel on the right a pixel is linked to, or itself
    for (int y = 0; y < map.height; ++y) {
        const double* z = &map.depth[static_cast<std::size_t>(y) * width];
        for (int x = 0; x < width; ++x) same[x] = x;
        for (int x = 0; x < width; ++x) {
            const int separation = static_cast<int>(std::llrint((1 - field * z[x]) * eyes / (2 - field * z[x])));
            // Odd separations are split with the extra pixel on the left wherever x and y are both
            // odd: separation 101 at x 5, y 3 puts left 51 px away, elsewhere 50.
            int left = x - (separation + (x & y & 1)) / 2;
            int right = left + separation;
            if (left < 0 || right >= width) continue;
            // Hidden: some nearer point on one of the two rays.
            bool visible = true;
            double zt = z[x];
            // Steps t px along both rays, zt being the ray's depth there; a neighbour as high
            // hides the point. The walk stops once zt reaches 1, which no depth exceeds.
            for (int t = 1; visible && zt < 1; ++t) {
                zt = z[x] + 2 * (2 - field * z[x]) * t / (field * eyes);
                visible = (x - t < 0 || z[x - t] < zt) && (x + t >= width || z[x + t] < zt);
            }
            if (!visible) continue;
            // Records the link's separation even when the bookkeeping below reroutes it.
            s.placed[static_cast<std::size_t>(y) * width + x] = separation;
            // Keep every pixel linked to at most one on its right.
            for (int k = same[left]; k != left && k != right; k = same[left]) {
                if (k < right) {
                    left = k;
                } else {
                    left = right;
                    right = k;
                }
            }
            same[left] = right;
        }
        for (int x = width - 1; x >= 0; --x) {
            // Right to left, so each linked pixel copies a partner already coloured; each chain
            // takes the colour of its rightmost pixel.
            put(s.picture, x, y, same[x] == x ? source.at(x, y) : get(s.picture, same[x], y));
        }
        // A pixel is known by its shortest link on the left, or else by its
        // link on the right (links that the hidden-surface bookkeeping made
        // outside the distances of the relief tell nothing and are left out).
        int* truth = &s.distance[static_cast<std::size_t>(y) * width];
        auto in_range = [&](int d) { return d >= std::min(near, far) && d <= std::max(near, far); };
        for (int x = 0; x < width; ++x) {
            // Later x links shorter, so overwriting leaves each right end with its shortest link
            // on the left.
            if (same[x] != x && in_range(same[x] - x)) truth[same[x]] = same[x] - x;
        }
        for (int x = 0; x < width; ++x) {
            // Pixels with no in-range link on the left take their link on the right.
            if (same[x] != x && truth[x] == 0 && in_range(same[x] - x)) truth[x] = same[x] - x;
        }
    }
    return s;
}

Accuracy accuracy(const std::vector<int>& truth, const std::vector<int>& found, int width, int height,
                  int tolerance) {
    // An edge pixel differs by more than 1 from a distance found in any of the four directions.
    auto at = [&](int x, int y) { return truth[static_cast<std::size_t>(y) * width + x]; };
    std::vector<char> edge(truth.size(), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int t = at(x, y);
            // A pixel with no distance is not counted, and the jump is looked
            // for across it: the ray method leaves single pixels unlinked
            // where two links meet.
            auto linked = [&](int i, int j, int di, int dj) {
                // Looks at the neighbour and the one beyond, so a single unlinked pixel does not
                // hide a jump.
                for (int k = 0; k < 2; ++k, i += di, j += dj) {
                    if (i < 0 || i >= width || j < 0 || j >= height) return 0;
                    if (at(i, j) != 0) return at(i, j);
                }
                return 0;
            };
            bool is_edge = false;
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                const int other = linked(x + di, y + dj, di, dj);
                is_edge |= t != 0 && other != 0 && std::abs(other - t) > 1;
            }
            edge[static_cast<std::size_t>(y) * width + x] = is_edge;
        }
    }
    int counted = 0, right = 0;
    // Drops a 3 px border and every pixel within 3 px of an edge in a 7 by 7 window.
    for (int y = 3; y < height - 3; ++y) {
        for (int x = 3; x < width - 3; ++x) {
            bool near_edge = false;
            for (int j = -3; j <= 3 && !near_edge; ++j) {
                for (int i = -3; i <= 3 && !near_edge; ++i) near_edge = edge[static_cast<std::size_t>(y + j) * width + x + i];
            }
            const std::size_t k = static_cast<std::size_t>(y) * width + x;
            if (near_edge || truth[k] == 0) continue;
            ++counted;
            right += std::abs(found[k] - truth[k]) <= tolerance;
        }
    }
    // With nothing counted the share is 0, so a test fails rather than divide by zero.
    return {counted == 0 ? 0.0 : double(right) / counted, counted};
}

}  // namespace samples
