#include "stereogram/make.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "stereogram/picture_input.h"
#include "stereogram/ray_links.h"
#include "test_pictures.h"

namespace {

using stereogram::DepthMap;
using stereogram::MakeOptions;
using stereogram::Method;
using stereogram::Stereogram;

// A far plane with a near square on it (columns and rows first..last), and a
// dome between them elsewhere when `dome`.
DepthMap square_map(int width, int height, int first, int last, bool dome = false) {
  DepthMap map{width, height, std::vector<float>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float t = 0;
      if (dome) {
        const double dx = (x - 0.7 * width) / (0.2 * width), dy = (y - height / 2.0) / (0.4 * height);
        t = static_cast<float>(std::max(0.0, 1 - dx * dx - dy * dy) * 0.8);
      }
      if (x >= first && x <= last && y >= first && y <= last) t = 1;
      map.depth[static_cast<std::size_t>(y) * width + x] = t;
    }
  }
  return map;
}

std::vector<double> distances_of_row(const DepthMap& map, int y, int far, int near) {
  std::vector<double> row;
  for (int x = 0; x < map.width; ++x) row.push_back(stereogram::repeat_distance(map.depth[y * map.width + x], far, near, false));
  return row;
}

// The ray method's row walk gives every link its march defines: over rows of
// random steps, smooth slopes and single-column spikes, with several ranges,
// both eye modes.
TEST(RayLinks, FollowTheirDefinition) {
  std::mt19937 random(7);
  struct range {
    int near, far;
  };
  for (const range r : {range{20, 30}, range{53, 80}, range{1, 9}, range{160, 240}, range{33, 50}}) {
    for (const bool cross_eyed : {false, true}) {
      for (int trial = 0; trial < 30; ++trial) {
        const int width = 300 + trial * 7;
        std::vector<double> row(width);
        std::uniform_real_distribution<double> depth(0, 1);
        double t = depth(random);
        for (int x = 0; x < width; ++x) {
          if (trial % 3 == 0 && random() % 20 == 0) t = depth(random);             // steps
          if (trial % 3 == 1) t = 0.5 + 0.5 * std::sin(x / (5.0 + trial));        // slopes
          if (trial % 3 == 2) t = random() % 15 == 0 ? depth(random) : 0.2;       // spikes
          row[x] = r.far + (r.near - r.far) * (trial % 5 == 4 ? std::round(t * 255) / 255 : t);
        }
        std::vector<int> fast(width), plain(width);
        stereogram::ray_links(row, r.near, r.far, cross_eyed, fast);
        stereogram::ray_links_per_pixel(row, r.near, r.far, cross_eyed, plain);
        ASSERT_EQ(fast, plain) << "near " << r.near << ", far " << r.far << ", trial " << trial
                               << (cross_eyed ? ", cross-eyed" : "");
      }
    }
  }
}

// A plane at any depth is seen by both eyes everywhere: every pixel links at
// the plane's distance, also where the rays meet it on the border of two
// columns (near + far odd, cross-eyed).
TEST(RayLinks, APlaneLinksEveryPixelAtItsDistance) {
  for (const bool cross_eyed : {false, true}) {
    for (const int near : {53, 54, 1}) {
      for (const double depth : {0.0, 0.5, 1.0}) {
        const int far = 80, width = 400;
        const double wall = far + (near - far) * depth;
        const std::vector<double> row(width, wall);
        std::vector<int> targets(width);
        stereogram::ray_links(row, near, far, cross_eyed, targets);
        const double distance = cross_eyed ? near + far - wall : wall;
        for (int p = 0; p < width; ++p) {
          const long long target = std::llrint(p + distance);  // ties to even
          ASSERT_EQ(targets[p], target < width ? target : -1)
              << "pixel " << p << ", near " << near << ", depth " << depth << (cross_eyed ? ", cross-eyed" : "");
        }
      }
    }
  }
}

// A near square over a far plane: in each of its rows the first eye sees a
// stretch that the other eye cannot (a side of the square, and the plane
// beside it), far - near pixels wide. Wall-eyed it lies left of the square's
// image, which the left eye sees over map columns first..last at p = k -
// near/2; cross-eyed right of it, the right eye seeing the square at p = k -
// far/2. Every other pixel links at its depth's distance.
TEST(RayLinks, NearSquareOverFarPlaneLeavesAnUnlinkedBandOfTheGeometrysWidth) {
  struct geometry {
    int near, far, first, last;
  };
  for (const geometry g : {geometry{40, 60, 150, 199}, geometry{24, 36, 100, 139}, geometry{160, 240, 500, 800},
                           geometry{54, 80, 300, 360}}) {
    for (const bool cross_eyed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "near " << g.near << ", far " << g.far << (cross_eyed ? ", cross-eyed" : ""));
      const int width = g.last + 3 * g.far;
      std::vector<double> row(width, g.far);
      for (int k = g.first; k <= g.last; ++k) row[k] = g.near;
      // The square's image and the band, as first..end - 1.
      const int square_first = cross_eyed ? g.first - g.far / 2 : g.first - g.near / 2;
      const int square_end = cross_eyed ? g.last + 1 - g.far / 2 : g.last + 1 - g.near / 2;
      const int band_first = cross_eyed ? square_end : square_first - (g.far - g.near);
      const int band_end = band_first + (g.far - g.near);
      const int square_distance = cross_eyed ? g.far : g.near;
      const int plane_distance = cross_eyed ? g.near : g.far;
      std::vector<int> targets(width);
      stereogram::ray_links(row, g.near, g.far, cross_eyed, targets);
      for (int p = 0; p < width; ++p) {
        const int expected = p >= band_first && p < band_end ? -1
                             : p >= square_first && p < square_end ? p + square_distance
                                                                   : p + plane_distance;
        ASSERT_EQ(targets[p], expected < width ? expected : -1) << "pixel " << p;
      }
    }
  }
}

// The strip method, every pixel right of the strip: its colour is the one its
// depth's whole distance to the left, or fresh pattern where that copy would
// echo, over both eye modes and both patterns. Fresh pixels are few: the
// dome's slopes and the square's edges.
TEST(Make, StripRepeatsEveryPixelAtItsDepthsDistanceOrIsFresh) {
  const DepthMap map = square_map(400, 120, 40, 90, true);
  stereogram::RgbPicture texture{3, 2, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180}};
  for (const bool textured : {false, true}) {
    for (const bool cross_eyed : {false, true}) {
      SCOPED_TRACE(testing::Message() << (textured ? "texture" : "random dots") << (cross_eyed ? ", cross-eyed" : ""));
      MakeOptions options;
      options.far = 50;
      options.near = 33;
      options.cross_eyed = cross_eyed;
      options.seed = 3;
      if (textured) options.texture = &texture;
      const Stereogram picture = stereogram::make_stereogram(map, options);
      ASSERT_EQ(picture.indexed, !textured);
      const int bytes = textured ? 3 : 1;
      auto same = [&](int y, int x, int other) {
        return std::equal(&picture.pixels[(y * map.width + x) * bytes], &picture.pixels[(y * map.width + x + 1) * bytes],
                          &picture.pixels[(y * map.width + other) * bytes]);
      };
      int repeating = 0, all = 0;
      for (int y = 0; y < map.height; ++y) {
        for (int x = options.far; x < map.width; ++x) {
          const int d = stereogram::strip_distance(map.depth[y * map.width + x], 50, 33, cross_eyed);
          ASSERT_GE(d, 33);
          ASSERT_LE(d, 50);
          repeating += same(y, x, x - d);
          ++all;
        }
      }
      EXPECT_GT(repeating, all * 9 / 10);
    }
  }
}

// No echoes: a pair of pixels a depth's distance apart shares its colour only
// where the relief stands at that distance (for a strip copy, at the pair's
// right pixel; for a ray link, at its middle), or by chance as often as any
// two pixels of the picture do. Over plateaus at three depths, both methods,
// both eye modes, random dots and a texture.
TEST(Make, NoPixelAlsoRepeatsAtAnotherDepthsDistance) {
  const int width = 600, height = 200, far = 75, near = 50;
  DepthMap map{width, height, std::vector<float>(static_cast<std::size_t>(width) * height, 0.0f)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x - 330, dy = y - 100;
      float t = x > 120 && x < 520 && y > 30 && y < 170 ? 0.5f : 0.0f;
      if (dx * dx + dy * dy < 60 * 60) t = 1;
      map.depth[static_cast<std::size_t>(y) * width + x] = t;
    }
  }
  stereogram::RgbPicture texture{50, 40, std::vector<std::uint8_t>(50 * 40 * 3)};
  std::mt19937 random(9);
  for (std::uint8_t& c : texture.rgb) c = static_cast<std::uint8_t>(random() % 6 * 50);
  for (const Method method : {Method::strip, Method::ray}) {
    for (const bool cross_eyed : {false, true}) {
      for (const bool textured : {false, true}) {
        SCOPED_TRACE(testing::Message() << (method == Method::ray ? "ray" : "strip") << (cross_eyed ? ", cross-eyed" : "")
                                        << (textured ? ", texture" : ""));
        MakeOptions options;
        options.method = method;
        options.far = far;
        options.near = near;
        options.cross_eyed = cross_eyed;
        options.seed = 21;
        if (textured) options.texture = &texture;
        const Stereogram picture = stereogram::make_stereogram(map, options);
        const int bytes = textured ? 3 : 1;
        auto colour = [&](int x, int y) {
          const std::uint8_t* p = &picture.pixels[(static_cast<std::size_t>(y) * width + x) * bytes];
          return textured ? p[0] << 16 | p[1] << 8 | p[2] : p[0];
        };
        // How often two pixels share a colour by chance.
        std::map<int, double> share;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) share[colour(x, y)] += 1.0 / (width * height);
        double chance = 0;
        for (const auto& [c, p] : share) chance += p * p;
        auto distance_at = [&](int x, int y) {
          return stereogram::strip_distance(map.depth[static_cast<std::size_t>(y) * width + x], far, near, cross_eyed);
        };
        std::set<int> plateaus;
        for (const float t : {0.0f, 0.5f, 1.0f}) plateaus.insert(stereogram::strip_distance(t, far, near, cross_eyed));
        long pairs = 0, echoes = 0;
        for (int y = 0; y < height; ++y) {
          for (const int d : plateaus) {
            for (int left = 0; left + d < width; ++left) {
              const int right = left + d;
              // Where the relief stands at this distance, the pair is meant.
              const int owner[2] = {method == Method::strip ? right : (left + right) / 2,
                                    method == Method::strip ? right : (left + right + 1) / 2};
              if (std::abs(distance_at(owner[0], y) - d) <= 1 || std::abs(distance_at(owner[1], y) - d) <= 1) continue;
              // The strip of pattern repeats nothing.
              if (method == Method::strip && right < far) continue;
              ++pairs;
              echoes += colour(left, y) == colour(right, y);
            }
          }
        }
        ASSERT_GT(pairs, width * height / 2);
        EXPECT_LE(static_cast<double>(echoes) / pairs, 1.5 * chance + 0.002)
            << echoes << " echoes in " << pairs << " pairs; by chance " << chance;
      }
    }
  }
}

// The ray method: every link's two pixels hold the same colour, and the
// square leaves its band of unlinked pixels in each of its rows.
TEST(Make, RayLinksCarryTheirColours) {
  const DepthMap map = square_map(500, 200, 60, 150, true);
  for (const bool cross_eyed : {false, true}) {
    SCOPED_TRACE(cross_eyed ? "cross-eyed" : "wall-eyed");
    MakeOptions options;
    options.method = Method::ray;
    options.far = 60;
    options.near = 40;
    options.cross_eyed = cross_eyed;
    options.seed = 5;
    const Stereogram picture = stereogram::make_stereogram(map, options);
    std::vector<int> targets(map.width);
    for (int y = 0; y < map.height; ++y) {
      stereogram::ray_links(distances_of_row(map, y, 60, 40), 40, 60, cross_eyed, targets);
      // Where two pixels link to the same one (their targets rounded alike),
      // the later copy is the one that stays.
      std::vector<int> last_source(map.width, -1);
      for (int x = 0; x < map.width; ++x)
        if (targets[x] >= 0) last_source[targets[x]] = x;
      int unlinked = 0;
      for (int x = 0; x < map.width; ++x) {
        if (targets[x] < 0) {
          unlinked += x < map.width - 60;
          continue;
        }
        if (last_source[targets[x]] != x) continue;
        ASSERT_EQ(picture.pixels[y * map.width + targets[x]], picture.pixels[y * map.width + x]) << x << ", " << y;
      }
      if (y >= 60 && y <= 150) {
        EXPECT_GE(unlinked, 20) << "row " << y;
      }
    }
  }
}

// Cross-eyed, nearer repeats farther apart: the nearest at far, the farthest
// at near, the other way round from wall-eyed.
TEST(Make, CrossEyedDistancesGrowWithNearness) {
  for (const bool cross_eyed : {false, true}) {
    double last = cross_eyed ? 0 : 1e9;
    for (int level = 0; level <= 255; ++level) {
      const double d = stereogram::repeat_distance(level / 255.0f, 90, 60, cross_eyed);
      EXPECT_TRUE(cross_eyed ? d >= last : d <= last) << level;
      last = d;
    }
    EXPECT_EQ(stereogram::strip_distance(1.0f, 90, 60, cross_eyed), cross_eyed ? 90 : 60);
    EXPECT_EQ(stereogram::strip_distance(0.0f, 90, 60, cross_eyed), cross_eyed ? 60 : 90);
  }
}

TEST(Make, DefaultsFollowTheWidth) {
  EXPECT_EQ(stereogram::default_far(1920), 240);
  EXPECT_EQ(stereogram::default_near(240), 160);
  EXPECT_EQ(stereogram::default_far(640), 80);
  EXPECT_EQ(stereogram::default_near(80), 53);
}

// The guide band: white, above the picture, with two black discs whose
// centres lie one far distance apart about the middle.
TEST(Make, GuidesAddABandWithTwoDiscsOneFarDistanceApart) {
  MakeOptions options;
  options.far = 64;
  options.near = 40;
  options.guides = true;
  const Stereogram picture = stereogram::make_stereogram(square_map(401, 50, 0, -1), options);
  const int band = stereogram::guide_band_height(64);
  ASSERT_EQ(picture.height, 50 + band);
  const int middle_row = (band - 1) / 2;
  std::vector<int> black;
  for (int x = 0; x < picture.width; ++x)
    if (picture.pixels[middle_row * picture.width + x] == 0) black.push_back(x);
  ASSERT_FALSE(black.empty());
  // Two runs of equal width, centred at 200 - 32 and 200 + 32.
  const auto gap = std::adjacent_find(black.begin(), black.end(), [](int a, int b) { return b != a + 1; });
  ASSERT_NE(gap, black.end());
  EXPECT_DOUBLE_EQ((black.front() + *gap) / 2.0, 168);
  EXPECT_DOUBLE_EQ((*(gap + 1) + black.back()) / 2.0, 232);
  EXPECT_EQ(picture.pixels[0], 15);
}

// A texture's tile is as tall as its aspect makes it at `far` pixels wide,
// but only the rows the picture has are made: a tall texture for a short
// map costs the map's rows, not the tile's.
TEST(Make, ATallTextureIsScaledOnlyWhereThePictureUsesIt) {
  stereogram::RgbPicture tall{2, 16384, std::vector<std::uint8_t>(2 * 16384 * 3)};
  for (std::size_t i = 0; i < tall.rgb.size(); ++i) tall.rgb[i] = static_cast<std::uint8_t>(i * 7);
  stereogram::MakeOptions options;
  options.far = 4000;
  options.near = 3000;
  options.texture = &tall;
  const stereogram::Pattern pattern = stereogram::make_pattern(options, 4096, 3);
  EXPECT_EQ(pattern.width, 4000);
  EXPECT_EQ(pattern.height, 3);
  // The rows made are the first rows of the whole tile.
  stereogram::RgbPicture small{2, 64, std::vector<std::uint8_t>(tall.rgb.begin(), tall.rgb.begin() + 2 * 64 * 3)};
  options.texture = &small;
  options.far = 40;
  options.near = 30;
  const stereogram::RgbPicture whole = stereogram::resized(small, 40, 1280);
  const stereogram::Pattern part = stereogram::make_pattern(options, 100, 3);
  ASSERT_EQ(part.height, 3);
  EXPECT_TRUE(std::equal(part.pixels.begin(), part.pixels.end(), whole.rgb.begin()));
}

TEST(Make, OptionsTheMapCannotTakeAreRefused) {
  const DepthMap map = square_map(100, 10, 0, -1);
  const stereogram::RgbPicture dot{1, 1, {1, 2, 3}};
  struct bad_case {
    int far, near;
    const stereogram::RgbPicture* texture;
    const char* cause;
  };
  for (const bad_case& c : {bad_case{100, 50, nullptr, "not wider than the pattern"},
                            bad_case{150, 50, nullptr, "not wider than the pattern"},
                            bad_case{50, 50, nullptr, "--near 50"}, bad_case{50, 0, nullptr, "--near 0"},
                            bad_case{50, 30, &dot, "at least 2 x 2"}}) {
    MakeOptions options;
    options.far = c.far;
    options.near = c.near;
    options.texture = c.texture;
    try {
      stereogram::make_stereogram(map, options);
      ADD_FAILURE() << c.cause << ": accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
    }
  }
}

// From file to stereogram: the same depth map in every format gives the
// same stereogram, by both methods and in both eye modes.
TEST(Make, EveryInputFormatGivesTheSameStereogram) {
  using test_pictures::bytes;
  const int width = 160, height = 40;
  bytes grey;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) grey.push_back(static_cast<std::uint8_t>(x > 60 && x < 100 ? 255 : (x * 3 + y) % 128));
  bytes grey16, rgb;
  for (const std::uint8_t g : grey) {
    grey16.insert(grey16.end(), {g, g});
    rgb.insert(rgb.end(), {g, g, g});
  }
  const bytes files[] = {test_pictures::png(width, height, 8, 0, 1, grey), test_pictures::png(width, height, 16, 0, 1, grey16),
                         test_pictures::png(width, height, 8, 2, 3, rgb), test_pictures::pgm(width, height, 255, grey),
                         test_pictures::pgm(width, height, 65535, grey16)};
  for (const Method method : {Method::strip, Method::ray}) {
    for (const bool cross_eyed : {false, true}) {
      MakeOptions options;
      options.method = method;
      options.far = 30;
      options.near = 20;
      options.cross_eyed = cross_eyed;
      options.seed = 11;
      std::vector<std::vector<std::uint8_t>> pictures;
      for (const bytes& file : files) {
        const DepthMap map = stereogram::depth_map_of(stereogram::decode_picture(file, "map"), false);
        pictures.push_back(stereogram::make_stereogram(map, options).pixels);
      }
      for (std::size_t i = 1; i < pictures.size(); ++i) {
        EXPECT_TRUE(pictures[i] == pictures[0]) << "format " << i << (method == Method::ray ? ", ray" : ", strip")
                                                << (cross_eyed ? ", cross-eyed" : "");
      }
    }
  }
}

}  // namespace
