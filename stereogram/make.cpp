#include "stereogram/make.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/random.h"
#include "stereogram/ray_links.h"

namespace stereogram {

namespace {

constexpr std::uint8_t white = 15;  // palette indices of the start palette
constexpr std::uint8_t black = 0;
// Random dots take the colours 0..254 of the start palette, as korvelan's strip does.
constexpr std::int64_t dot_colours = 255;

void fill_pattern(Stereogram& picture, const Pattern& pattern, int columns) {
  const int bytes = pattern.indexed ? 1 : 3;
  for (int y = 0; y < picture.height; ++y) {
    const int from_row = pattern.indexed ? y : y % pattern.height;
    const std::uint8_t* from = &pattern.pixels[static_cast<std::size_t>(from_row) * pattern.width * bytes];
    std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width * bytes];
    if (pattern.indexed) {
      std::copy_n(from, columns, row);
    } else {
      for (int x = 0; x < columns; ++x) std::copy_n(from + (x % pattern.width) * 3, 3, row + 3 * x);
    }
  }
}

void copy_pixel(Stereogram& picture, int y, int to, int from) {
  if (picture.indexed) {
    std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
    row[to] = row[from];
  } else {
    std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width * 3];
    std::copy_n(row + 3 * from, 3, row + 3 * to);
  }
}

// The colour a pixel takes when the strip cannot copy one without an echo:
// fresh pattern, the same for the same place and options whatever the map.
// Random dots: a colour drawn from the seed and the place; a texture: the
// tile's pixel half a tile across and down from the one the strip holds.
void fill_fresh(Stereogram& picture, const Pattern& pattern, std::uint32_t seed, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * picture.width + x;
  if (pattern.indexed) {
    std::uint64_t h = (std::uint64_t{seed} << 32 | static_cast<std::uint32_t>(y)) * 0x9E3779B97F4A7C15ull + x;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    picture.pixels[at] = static_cast<std::uint8_t>((h ^ (h >> 31)) % dot_colours);
    return;
  }
  // Half a tile across, and a few rows further down each tile along, so that
  // fresh pixels a tile apart do not repeat each other.
  const int u = (x + pattern.width / 2) % pattern.width;
  const int v = static_cast<int>((y + pattern.height / 2 + 13LL * (x / pattern.width)) % pattern.height);
  std::copy_n(&pattern.pixels[3 * (static_cast<std::size_t>(v) * pattern.width + u)], 3, &picture.pixels[3 * at]);
}

// Each pixel right of the strip copies the pixel its depth's distance to its
// left, unless that colour already stands at another distance to its left,
// within the range and off the pixel's own by more than one: the copy would
// then repeat at that other distance too (an echo, a second relief to the
// eye). A shorter one comes where a long distance copies from an area that
// repeats at a short one; a longer one where a chain of short copies spans
// a longer distance (crossed eyes, beside a far shape). Such a pixel takes
// fresh pattern instead, and the pixels that copy it later repeat it at
// their own distance only. A slope's neighbouring distances, one apart, are
// no echo.
//
// Colours are followed by where they came from: a strip column or a fresh
// pixel, `origin`; `last` is the origin's latest pixel so far and `earlier`
// each pixel's previous one of the same origin.
void strip_method(const DepthMap& map, const MakeOptions& options, const Pattern& pattern, Stereogram& picture) {
  const int width = picture.width;
  std::vector<int> origin(width), earlier(width), last(2 * static_cast<std::size_t>(width));
  for (int y = 0; y < picture.height; ++y) {
    const float* depth = &map.depth[static_cast<std::size_t>(y) * map.width];
    std::fill(last.begin(), last.end(), -1);
    for (int x = 0; x < options.far; ++x) origin[x] = last[x] = x, earlier[x] = -1;
    for (int x = options.far; x < width; ++x) {
      const int d = strip_distance(depth[x], options.far, options.near, options.cross_eyed);
      const int from = origin[x - d];
      bool echo = false;
      for (int p = last[from]; p >= 0 && x - p <= options.far && !echo; p = earlier[p])
        echo = x - p >= options.near && std::abs(x - p - d) > 1;
      if (echo) {
        origin[x] = width + x;
        fill_fresh(picture, pattern, options.seed, x, y);
      } else {
        origin[x] = from;
        copy_pixel(picture, y, x, x - d);
      }
      earlier[x] = last[origin[x]];
      last[origin[x]] = x;
    }
  }
}

void ray_method(const DepthMap& map, const MakeOptions& options, Stereogram& picture) {
  std::vector<double> distances(static_cast<std::size_t>(map.width));
  std::vector<int> targets(distances.size());
  for (int y = 0; y < picture.height; ++y) {
    const float* depth = &map.depth[static_cast<std::size_t>(y) * map.width];
    for (int x = 0; x < map.width; ++x) distances[x] = repeat_distance(depth[x], options.far, options.near, false);
    ray_links(distances, options.near, options.far, options.cross_eyed, targets);
    // Every link leads to the right, so a colour copied on is copied again
    // when the scan reaches it.
    for (int x = 0; x < map.width; ++x) {
      if (targets[x] >= 0) copy_pixel(picture, y, targets[x], x);
    }
  }
}

// A band above the picture, white, with two black discs one far distance
// apart about the middle: converging the eyes until they are three, and
// holding the middle one, sets them for the picture below.
Stereogram with_guides(const Stereogram& picture, int far) {
  const int band = guide_band_height(far);
  Stereogram out{picture.width, picture.height + band, picture.indexed, {}};
  const int bytes = picture.indexed ? 1 : 3;
  const std::size_t row = static_cast<std::size_t>(picture.width) * bytes;
  out.pixels.assign(row * band, picture.indexed ? white : 255);
  out.pixels.insert(out.pixels.end(), picture.pixels.begin(), picture.pixels.end());
  const double radius = std::max(3.0, far / 12.0);
  const double centre_y = (band - 1) / 2.0;
  for (const double centre_x : {(picture.width - 1) / 2.0 - far / 2.0, (picture.width - 1) / 2.0 + far / 2.0}) {
    for (int y = 0; y < band; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if ((x - centre_x) * (x - centre_x) + (y - centre_y) * (y - centre_y) > radius * radius) continue;
        std::fill_n(&out.pixels[y * row + static_cast<std::size_t>(x) * bytes], bytes, picture.indexed ? black : 0);
      }
    }
  }
  return out;
}

}  // namespace

Pattern make_pattern(const MakeOptions& options, int width, int height) {
  if (options.texture) {
    const RgbPicture& texture = *options.texture;
    const int tile_height =
        std::max(1, static_cast<int>(std::llrint(static_cast<double>(options.far) * texture.height / texture.width)));
    // The tile repeats down from the top: rows past the picture's are never used.
    const RgbPicture scaled = resized(texture, options.far, std::min(tile_height, max_side), height);
    return {false, scaled.width, scaled.height, scaled.rgb};
  }
  // Random draws row by row, as many a row as the method starts from.
  const int columns = options.method == Method::strip ? std::min(options.far, width) : width;
  Pattern pattern{true, columns, height, std::vector<std::uint8_t>(static_cast<std::size_t>(columns) * height)};
  platform::fix_random_seed(options.seed);
  platform::seed_random();
  std::vector<std::int64_t> colours(static_cast<std::size_t>(columns));
  for (int y = 0; y < height; ++y) {
    platform::fill_random64(dot_colours, colours);
    std::uint8_t* row = &pattern.pixels[static_cast<std::size_t>(y) * columns];
    for (int x = 0; x < columns; ++x) row[x] = static_cast<std::uint8_t>(colours[x]);
  }
  return pattern;
}

int default_far(int width) { return std::max(3, static_cast<int>(std::llrint(width / 8.0))); }
int default_near(int far) { return std::max(1, static_cast<int>(std::llrint(far * 2.0 / 3.0))); }
int guide_band_height(int far) { return std::max(16, far / 4); }

double repeat_distance(float depth, int far, int near, bool cross_eyed) {
  const double wall = far + (near - far) * static_cast<double>(depth);
  return cross_eyed ? near + far - wall : wall;
}

int strip_distance(float depth, int far, int near, bool cross_eyed) {
  const int wall = static_cast<int>(std::llrint(repeat_distance(depth, far, near, false)));
  return cross_eyed ? near + far - wall : wall;
}

Stereogram make_stereogram(const DepthMap& map, const MakeOptions& options) {
  if (options.near < 1 || options.near >= options.far)
    throw std::invalid_argument("--near " + std::to_string(options.near) + " must be from 1 to --far " +
                                std::to_string(options.far) + " less one");
  if (map.width <= options.far)
    throw std::invalid_argument("the depth map is " + std::to_string(map.width) +
                                " pixels wide, not wider than the pattern (--far " + std::to_string(options.far) + ")");
  if (options.texture && (options.texture->width < 2 || options.texture->height < 2))
    throw std::invalid_argument("the texture is " + std::to_string(options.texture->width) + " x " +
                                std::to_string(options.texture->height) + " pixels; at least 2 x 2 are needed");

  return make_stereogram(map, options, make_pattern(options, map.width, map.height));
}

Stereogram make_stereogram(const DepthMap& map, const MakeOptions& options, const Pattern& pattern) {
  Stereogram picture{map.width, map.height, pattern.indexed, {}};
  picture.pixels.resize(static_cast<std::size_t>(map.width) * map.height * (pattern.indexed ? 1 : 3));
  if (options.method == Method::strip) {
    fill_pattern(picture, pattern, options.far);
    strip_method(map, options, pattern, picture);
  } else {
    // Random dots across the whole width. A texture tiled across would
    // repeat a tile apart wherever nothing is copied over it (what only one
    // eye sees): an echo of the far distance; past its first tile it is
    // fresh pattern instead.
    fill_pattern(picture, pattern, pattern.indexed ? map.width : options.far);
    for (int y = 0; !pattern.indexed && y < map.height; ++y)
      for (int x = options.far; x < map.width; ++x) fill_fresh(picture, pattern, options.seed, x, y);
    ray_method(map, options, picture);
  }
  return options.guides ? with_guides(picture, options.far) : picture;
}

}  // namespace stereogram
