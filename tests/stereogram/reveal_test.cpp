// The reveal against stereograms built apart from it, and its edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "sample_stereograms.h"
#include "stereogram/repeat_distances.h"
#include "stereogram/reveal.h"

namespace {

using samples::Pattern;

// strip selects samples::strip_copy and symmetric selects samples::symmetric_links, each given the
// same map, distances, pattern and seed 7.
enum class Generator { strip, symmetric };
enum class Scene { steps, dome };

struct Case {
    const char* name;
    Generator generator;
    Pattern pattern;
    Scene scene;
    int near, far;      // distances at depth 1 and 0
    // 0 for every strip case, whose copies sit exactly at the rounded distance; 1 for every
    // symmetric case, whose links split odd separations.
    int tolerance;      // px off the true distance that still counts
    // The least fraction of counted pixels that must lie within `tolerance`; 0.95 in every case.
    double share;       // of the pixels away from depth edges
};

// With far 300 the widest cases repeat at half this width and, with near 20, at a thirtieth of it.
constexpr int width = 600;
constexpr int height = 300;

// Distances from the classic choice (near about two thirds of far) to the
// widest the reveal must find (a thirtieth to a half of the width); wall-eyed
// and cross-eyed strips (cross-eyed, the far plane repeats at `near`).
const Case cases[] = {
    {"strip_dots_steps_classic", Generator::strip, Pattern::random_dots, Scene::steps, 80, 120, 0, 0.95},
    {"strip_dots_dome_classic", Generator::strip, Pattern::random_dots, Scene::dome, 80, 120, 0, 0.95},
    {"strip_dots_steps_widest", Generator::strip, Pattern::random_dots, Scene::steps, 20, 300, 0, 0.95},
    {"strip_dots_dome_widest", Generator::strip, Pattern::random_dots, Scene::dome, 20, 300, 0, 0.95},
    {"strip_dots_steps_cross_eyed", Generator::strip, Pattern::random_dots, Scene::steps, 120, 80, 0, 0.95},
    {"strip_black_and_white_steps_classic", Generator::strip, Pattern::black_and_white, Scene::steps, 80, 120, 0, 0.95},
    {"strip_black_and_white_dome_widest", Generator::strip, Pattern::black_and_white, Scene::dome, 20, 300, 0, 0.95},
    {"strip_picture_steps_classic", Generator::strip, Pattern::picture, Scene::steps, 80, 120, 0, 0.95},
    {"strip_picture_dome_widest", Generator::strip, Pattern::picture, Scene::dome, 20, 300, 0, 0.95},
    {"symmetric_dots_steps_classic", Generator::symmetric, Pattern::random_dots, Scene::steps, 80, 120, 1, 0.95},
    {"symmetric_dots_dome_classic", Generator::symmetric, Pattern::random_dots, Scene::dome, 80, 120, 1, 0.95},
    {"symmetric_dots_steps_widest", Generator::symmetric, Pattern::random_dots, Scene::steps, 20, 300, 1, 0.95},
    {"symmetric_dots_dome_widest", Generator::symmetric, Pattern::random_dots, Scene::dome, 20, 300, 1, 0.95},
    {"symmetric_picture_steps_classic", Generator::symmetric, Pattern::picture, Scene::steps, 80, 120, 1, 0.95},
    {"symmetric_picture_dome_classic", Generator::symmetric, Pattern::picture, Scene::dome, 80, 120, 1, 0.95},
    {"symmetric_picture_steps_widest", Generator::symmetric, Pattern::picture, Scene::steps, 20, 300, 1, 0.95},
};

class RevealAccuracy : public testing::TestWithParam<Case> {};

// Scores only find_repeat_distances, without the relief step, so raw distances are measured before
// strays are dropped.
TEST_P(RevealAccuracy, FindsTheDistancesItWasBuiltWith) {
    const Case& c = GetParam();
    const samples::DepthMap map = c.scene == Scene::steps ? samples::steps(width, height) : samples::dome(width, height);
    const samples::Sample sample = c.generator == Generator::strip
                                       ? samples::strip_copy(map, c.near, c.far, c.pattern, 7)
                                       : samples::symmetric_links(map, c.near, c.far, c.pattern, 7);
    const stereogram::RepeatDistances found = stereogram::find_repeat_distances(sample.picture);
    const samples::Accuracy a = samples::accuracy(sample.distance, found.distance, width, height, c.tolerance);
    // Requires more than 18000 of the 180000 pixels to be scored, so a share over almost nothing
    // cannot pass.
    EXPECT_GT(a.counted, width * height / 10);
    EXPECT_GE(a.share, c.share) << a.counted << " pixels counted";
    RecordProperty("share", std::to_string(a.share));
}

INSTANTIATE_TEST_SUITE_P(Table, RevealAccuracy, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Every byte set to `value`, 3 per pixel; a 0 by 0 size gives an empty buffer.
stereogram::RgbPicture filled(int w, int h, std::uint8_t value) {
    return {w, h, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(w) * h, value)};
}

// grey_alpha interleaves grey and alpha, so odd indices are the alphas; an empty picture counts as
// transparent.
bool all_transparent(const stereogram::GreyAlphaPicture& depth) {
    for (std::size_t i = 1; i < depth.grey_alpha.size(); i += 2) {
        if (depth.grey_alpha[i] != 0) return false;
    }
    return true;
}

// Pictures with nothing to find: every pixel transparent, the size kept.
TEST(Reveal, NothingToFindIsTransparent) {
    struct Blank {
        const char* name;
        stereogram::RgbPicture picture;
    };
    std::vector<Blank> blanks = {
        {"one colour", filled(300, 200, 90)},
        {"one pixel", filled(1, 1, 3)},
        {"one column", filled(1, 50, 3)},
        {"one row", filled(50, 1, 3)},
        {"empty", filled(0, 0, 0)},
    };
    // Random dots with no repeat at all.
    stereogram::RgbPicture noise = filled(300, 200, 0);
    // A fixed seed gives the same noise on every run; the top byte is kept because the low bits of
    // this kind of generator repeat with short periods.
    std::uint32_t state = 1;
    for (auto& byte : noise.rgb) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    blanks.push_back({"noise", noise});
    for (const Blank& blank : blanks) {
        for (const bool cross_eyed : {false, true}) {
            const stereogram::GreyAlphaPicture depth = stereogram::reveal_depth(blank.picture, cross_eyed);
            EXPECT_EQ(depth.width, blank.picture.width) << blank.name;
            EXPECT_EQ(depth.height, blank.picture.height) << blank.name;
            // Two bytes per pixel against three: 300 by 200 has 180000 RGB bytes and must give
            // 120000.
            EXPECT_EQ(depth.grey_alpha.size(), 2 * blank.picture.rgb.size() / 3) << blank.name;
            EXPECT_TRUE(all_transparent(depth)) << blank.name;
        }
    }
}

// Tiny stereograms are no crash, whatever they hold.
TEST(Reveal, TinyPicturesAreNoCrash) {
    // The max(1, …) keeps distances at least 1: for w 2, 3 and 5 both come out 1, for w 8 both 2.
    // Only the output size is checked.
    for (const int w : {2, 3, 5, 8, 31, 61}) {
        for (const int h : {1, 2, 3}) {
            const samples::Sample s = samples::strip_copy(samples::steps(w, h), std::max(1, w / 4), std::max(1, w / 3),
                                                          Pattern::random_dots, 3);
            const stereogram::GreyAlphaPicture depth = stereogram::reveal_depth(s.picture, false);
            EXPECT_EQ(depth.grey_alpha.size(), 2 * static_cast<std::size_t>(w) * h);
        }
    }
}

// Grey follows the distance linearly: the shortest 255 and the longest 0,
// the other way round for crossed eyes; a stray distance (shared by fewer
// than a thousandth of the pixels) outside the range is left out; a flat
// picture is all near.
TEST(Reveal, GreyFollowsTheDistance) {
    const samples::DepthMap map = samples::steps(width, height);
    const samples::Sample s = samples::strip_copy(map, 80, 120, Pattern::random_dots, 11);
    const stereogram::RepeatDistances found = stereogram::find_repeat_distances(s.picture);
    for (const bool cross_eyed : {false, true}) {
        const stereogram::RevealOptions options{cross_eyed, {}, {}, stereogram::Method::strip};
        // Distances before the relief leaves strays out, so strays outside 80..120 can be counted.
        const stereogram::RepeatDistances placed = stereogram::placed(found, options.method, cross_eyed);
        const stereogram::Relief relief = stereogram::relief_of(found, options);
        // The strip copies only at 80..120, so the range is the same for both eye modes.
        EXPECT_EQ(relief.range.shortest, 80);
        EXPECT_EQ(relief.range.longest, 120);
        const stereogram::GreyAlphaPicture depth = stereogram::reveal_depth(s.picture, options);
        std::size_t decided = 0, stray = 0;
        for (std::size_t i = 0; i < placed.distance.size(); ++i) {
            decided += placed.distance[i] != 0;
            stray += placed.distance[i] != 0 && (placed.distance[i] < 80 || placed.distance[i] > 120);
            const int d = relief.distances.distance[i];
            // Opaque exactly where the relief kept a distance, transparent elsewhere.
            ASSERT_EQ(depth.grey_alpha[2 * i + 1], d == 0 ? 0 : 255) << d;
            if (d == 0) continue;
            ASSERT_TRUE(d >= 80 && d <= 120) << d;
            // Wall-eyed, shorter is nearer: d 100 gives 20 and grey llrint(127.5) = 128;
            // cross-eyed, d 90 gives 10 and llrint(63.75) = 64.
            const int nearness = cross_eyed ? d - 80 : 120 - d;
            ASSERT_EQ(depth.grey_alpha[2 * i], std::llrint(255.0 * nearness / 40)) << d;
        }
        // At most a thousandth of the decided pixels may fall outside the strip's range.
        EXPECT_LE(stray, decided / 1000);
    }
    // Depth 0.5 everywhere repeats at llrint(120 - 40 * 0.5) = 100 only, so every opaque pixel
    // must show the nearest grey.
    samples::DepthMap flat = map;
    std::fill(flat.depth.begin(), flat.depth.end(), 0.5);
    const stereogram::GreyAlphaPicture depth =
        stereogram::reveal_depth(samples::strip_copy(flat, 80, 120, Pattern::random_dots, 5).picture, false);
    for (std::size_t i = 0; i < depth.grey_alpha.size(); i += 2) {
        if (depth.grey_alpha[i + 1] != 0) {
            ASSERT_EQ(depth.grey_alpha[i], 255);
        }
    }
}

}  // namespace
