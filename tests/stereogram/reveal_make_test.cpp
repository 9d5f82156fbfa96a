// The reveal against the tool's own stereograms: `make`'s random dots, by
// both methods, for both eye modes; and a strip with a picture as the
// pattern. (A ray-linked picture's pattern is tiled a far distance apart, so
// its unlinked pixels at the left repeat at that distance as well as along
// their links; the reveal takes the repeat on the left.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/palette.h"
#include "sample_stereograms.h"
#include "stereogram/make.h"
#include "stereogram/ray_links.h"
#include "stereogram/repeat_distances.h"
#include "stereogram/reveal.h"

namespace {

using stereogram::Method;

enum class Scene { steps, dome };

struct Case {
    const char* name;
    Method method;
    bool cross_eyed;
    Scene scene;
    int near, far;  // 0, 0: the defaults for the width
    bool textured = false;  // a picture with fine detail as the pattern
};

constexpr int width = 600;
constexpr int height = 300;

// The defaults (far an eighth of the width, near two thirds of it) and the
// widest range the reveal finds (a thirtieth to a half of the width).
const Case cases[] = {
    {"strip_steps_default", Method::strip, false, Scene::steps, 0, 0},
    {"strip_dome_default", Method::strip, false, Scene::dome, 0, 0},
    {"strip_steps_widest", Method::strip, false, Scene::steps, 20, 300},
    {"strip_dome_widest", Method::strip, false, Scene::dome, 20, 300},
    {"strip_steps_cross_eyed", Method::strip, true, Scene::steps, 0, 0},
    {"strip_dome_cross_eyed_widest", Method::strip, true, Scene::dome, 20, 300},
    {"ray_steps_default", Method::ray, false, Scene::steps, 0, 0},
    {"ray_dome_default", Method::ray, false, Scene::dome, 0, 0},
    {"ray_steps_widest", Method::ray, false, Scene::steps, 20, 300},
    {"ray_steps_cross_eyed", Method::ray, true, Scene::steps, 0, 0},
    {"ray_dome_cross_eyed", Method::ray, true, Scene::dome, 0, 0},
    {"strip_steps_textured", Method::strip, false, Scene::steps, 0, 0, true},
};

// Colour waves with a grain of a few levels, 97 x 61.
stereogram::RgbPicture fine_texture() {
    stereogram::RgbPicture t{97, 61, std::vector<std::uint8_t>(3 * 97 * 61)};
    std::uint32_t state = 7;
    for (std::size_t i = 0; i < t.rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const int u = static_cast<int>(i / 3 % 97), v = static_cast<int>(i / 3 / 97);
        const int wave = (u * 5 + v * 3 + static_cast<int>(i % 3) * 40) % 160;
        t.rgb[i] = static_cast<std::uint8_t>(40 + wave + (state >> 27));
    }
    return t;
}

struct Made {
    stereogram::RgbPicture picture;
    std::vector<int> distance;  // as samples::Sample::distance
};

Made make(const Case& c, const samples::DepthMap* own_scene = nullptr) {
    const samples::DepthMap scene = own_scene ? *own_scene
                                    : c.scene == Scene::steps ? samples::steps(width, height)
                                                              : samples::dome(width, height);
    stereogram::DepthMap map{width, height, std::vector<float>(scene.depth.begin(), scene.depth.end())};
    stereogram::MakeOptions options;
    options.method = c.method;
    options.far = c.far != 0 ? c.far : stereogram::default_far(width);
    options.near = c.near != 0 ? c.near : stereogram::default_near(options.far);
    options.cross_eyed = c.cross_eyed;
    options.seed = 5;
    const stereogram::RgbPicture texture = fine_texture();
    if (c.textured) options.texture = &texture;
    const stereogram::Stereogram made = stereogram::make_stereogram(map, options);

    Made m{{width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)},
           std::vector<int>(static_cast<std::size_t>(width) * height, 0)};
    if (!made.indexed) m.picture.rgb = made.pixels;
    for (std::size_t i = 0; made.indexed && i < made.pixels.size(); ++i) {
        const std::uint32_t colour = platform::start_palette[made.pixels[i]];
        m.picture.rgb[3 * i] = static_cast<std::uint8_t>(colour >> 16);
        m.picture.rgb[3 * i + 1] = static_cast<std::uint8_t>(colour >> 8);
        m.picture.rgb[3 * i + 2] = static_cast<std::uint8_t>(colour);
    }
    // The distances make used: the strip's copy distance of every pixel right
    // of the strip; the ray method's links, a pixel known by the link it took
    // its colour from (the last one to reach it), or else by its own.
    std::vector<double> distances(width);
    std::vector<int> targets(width);
    for (int y = 0; y < height; ++y) {
        const float* depth = &map.depth[static_cast<std::size_t>(y) * width];
        int* truth = &m.distance[static_cast<std::size_t>(y) * width];
        if (c.method == Method::strip) {
            // A pixel that took fresh pattern rather than echo is known by the
            // first pixel on its right that copies it.
            auto same = [&](int x, int other) {
                const std::size_t row = static_cast<std::size_t>(y) * width;
                return std::equal(&m.picture.rgb[3 * (row + x)], &m.picture.rgb[3 * (row + x + 1)], &m.picture.rgb[3 * (row + other)]);
            };
            for (int x = width - 1; x >= options.far; --x) {
                const int d = stereogram::strip_distance(depth[x], options.far, options.near, c.cross_eyed);
                if (same(x, x - d)) {
                    truth[x] = d;
                    if (x - d >= options.far && truth[x - d] <= 0) truth[x - d] = -d;  // its right partner, for now
                }
            }
            for (int x = options.far; x < width; ++x) truth[x] = std::abs(truth[x]);
            continue;
        }
        for (int x = 0; x < width; ++x) distances[x] = stereogram::repeat_distance(depth[x], options.far, options.near, false);
        stereogram::ray_links(distances, options.near, options.far, c.cross_eyed, targets);
        std::vector<int> source(width, -1);
        for (int x = 0; x < width; ++x) {
            if (targets[x] >= 0) source[targets[x]] = x;
        }
        for (int x = 0; x < width; ++x) {
            if (source[x] >= 0) {
                truth[x] = x - source[x];
            } else if (targets[x] >= 0 && source[targets[x]] == x) {
                truth[x] = targets[x] - x;
            }
        }
    }
    return m;
}

class RevealMade : public testing::TestWithParam<Case> {};

// At least 95% of the pixels away from depth edges get exactly the distance
// make used (make's ray links, from real distances, step by 1 where the strip's
// would not: exact all the same).
TEST_P(RevealMade, FindsTheDistancesMakeUsed) {
    const Made m = make(GetParam());
    const stereogram::RepeatDistances found = stereogram::find_repeat_distances(m.picture);
    const samples::Accuracy a = samples::accuracy(m.distance, found.distance, width, height, 0);
    EXPECT_GT(a.counted, width * height / 10);
    EXPECT_GE(a.share, 0.95) << a.counted << " pixels counted";
    RecordProperty("share", std::to_string(a.share));
}

INSTANTIATE_TEST_SUITE_P(Table, RevealMade, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Make, then reveal with make's own far and near and method: the distances
// stand where the depth map had them (95% of the known pixels within 1 px
// of their own depth's distance), and there the depth map's grey comes back
// within one distance step (255 / (far - near) levels), for both methods in
// both eye modes.
TEST(RevealWithMakesRange, GivesTheDepthMapBack) {
    for (const Case& c : {Case{"strip", Method::strip, false, Scene::dome, 60, 90},
                          Case{"strip_cross_eyed", Method::strip, true, Scene::dome, 60, 90},
                          Case{"ray", Method::ray, false, Scene::dome, 60, 90},
                          Case{"ray_cross_eyed", Method::ray, true, Scene::dome, 60, 90}}) {
        SCOPED_TRACE(c.name);
        const Made m = make(c);
        const samples::DepthMap scene = samples::dome(width, height);
        const stereogram::RevealOptions options{c.cross_eyed, c.far, c.near, c.method};
        const stereogram::Relief relief =
            stereogram::relief_of(stereogram::find_repeat_distances(m.picture, options), options);
        const stereogram::RepeatDistances& found = relief.distances;
        const stereogram::GreyAlphaPicture depth = stereogram::depth_of(relief, c.cross_eyed);
        const double step = 255.0 / (c.far - c.near);
        std::size_t known = 0, counted = 0, graded = 0, within = 0;
        for (std::size_t i = 0; i < found.distance.size(); ++i) {
            if (found.distance[i] == 0) continue;
            ++known;
            const float t = static_cast<float>(scene.depth[i]);
            const double own = c.method == Method::strip ? stereogram::strip_distance(t, c.far, c.near, c.cross_eyed)
                                                         : stereogram::repeat_distance(t, c.far, c.near, c.cross_eyed);
            if (std::abs(found.distance[i] - own) > 1) continue;
            ++counted;
            // The strip's distances are whole: there the grey of the very
            // distance is checked.
            if (c.method == Method::strip && found.distance[i] != own) continue;
            ++graded;
            ASSERT_EQ(depth.grey_alpha[2 * i + 1], 255);
            within += std::abs(depth.grey_alpha[2 * i] - 255.0 * scene.depth[i]) <= step + 0.5;
        }
        EXPECT_GT(graded, static_cast<std::size_t>(width * height / 2));
        EXPECT_GE(counted, known * 95 / 100) << known << " known";
        EXPECT_EQ(within, graded);
    }
}

// Beside a near shape, one eye sees background that the other's view of the
// shape hides: it repeats nothing, and the reveal gives it the background's
// distance (the farther side of the gap), not the shape's nor a chain of
// the two. A hole narrower than that gap shows no background anywhere in
// its row: it is left unknown rather than given a side's distance.
TEST(RevealWithMakesRange, BesideANearShapeTheBackgroundShows) {
    constexpr int far = 90, near = 60;
    // Far background; near bars at x 150..249, 260..309 and 320..369, with
    // holes of 10 px between them, narrower than far - near.
    samples::DepthMap scene{width, height, std::vector<double>(static_cast<std::size_t>(width) * height, 0.0)};
    const auto near_column = [](int x) { return (x >= 150 && x < 250) || (x >= 260 && x < 310) || (x >= 320 && x < 370); };
    for (int y = 50; y < 250; ++y)
        for (int x = 0; x < width; ++x)
            if (near_column(x)) scene.depth[static_cast<std::size_t>(y) * width + x] = 1.0;
    for (const Case& c : {Case{"strip", Method::strip, false, Scene::steps, near, far},
                          Case{"strip_cross_eyed", Method::strip, true, Scene::steps, near, far},
                          Case{"ray", Method::ray, false, Scene::steps, near, far},
                          Case{"ray_cross_eyed", Method::ray, true, Scene::steps, near, far}}) {
        SCOPED_TRACE(c.name);
        const Made m = make(c, &scene);
        const int background = c.cross_eyed ? near : far, shape = c.cross_eyed ? far : near;
        for (const bool given_range : {true, false}) {
            const stereogram::RevealOptions options{c.cross_eyed, given_range ? std::optional(far) : std::nullopt,
                                                    given_range ? std::optional(near) : std::nullopt, c.method};
            const stereogram::Relief relief =
                stereogram::relief_of(stereogram::find_repeat_distances(m.picture, options), options);
            std::size_t counted = 0, known = 0, wrong = 0, hole_filled = 0;
            for (int y = 60; y < 240; ++y) {
                const int* d = &relief.distances.distance[static_cast<std::size_t>(y) * width];
                // (Right of the pattern strip, and short of the right edge,
                // which the middle of no ray-linked pair reaches.)
                for (int x = far; x < width - far; ++x) {
                    // 2 px from the edges, where one distance gives way to the other.
                    const bool edge = near_column(x) != near_column(x - 2) || near_column(x) != near_column(x + 2);
                    if (edge) continue;
                    const int truth = near_column(x) ? shape : background;
                    if ((x >= 250 && x < 260) || (x >= 310 && x < 320)) {
                        hole_filled += d[x] != 0 && std::abs(d[x] - truth) > 1;
                        continue;
                    }
                    ++counted;
                    if (d[x] == 0) continue;
                    ++known;
                    wrong += std::abs(d[x] - truth) > 1;
                }
            }
            RecordProperty(std::string(c.name) + (given_range ? "_given" : "_found") + "_known",
                           std::to_string(double(known) / counted));
            RecordProperty(std::string(c.name) + (given_range ? "_given" : "_found") + "_wrong",
                           std::to_string(double(wrong) / known));
            // The strip leaves fresh pattern inside a shape too, where a
            // copy would echo: it repeats nothing, and a gap between two
            // pixels of one distance cannot be told from a hole, so it
            // stays unknown.
            EXPECT_GE(known, counted * (c.method == Method::strip ? 94 : 97) / 100) << given_range;
            EXPECT_LE(wrong, known / 200) << given_range;
            EXPECT_EQ(hole_filled, 0u) << given_range;
        }
    }
}

}  // namespace
