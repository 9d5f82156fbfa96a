// libFuzzer target for the reveal (built by tools/fuzz-reveal, apart from the
// main build). The input is read as a small picture: most bytes either start
// a new colour or copy a pixel some distance to the left, so that the
// pictures hold repeats of many distances, as stereograms do, mixed with
// noise and flat stretches. Every distance found must be a true repeat of
// its pixel, within the distances searched, and the depth map the picture's
// size with alpha 0 or 255.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "stereogram/repeat_distances.h"
#include "stereogram/reveal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = 1 + data[0];
    const int height = 1 + data[1] % 12;
    const int colours = 1 + (data[2] >> 1) % 16;
    const bool cross_eyed = data[2] >> 7;
    data += 3;
    size -= 3;

    stereogram::RgbPicture picture{width, height, std::vector<std::uint8_t>(3 * static_cast<std::size_t>(width) * height)};
    std::size_t next = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t b = size == 0 ? 0 : data[next++ % size];
            std::uint8_t* p = &picture.rgb[3 * (static_cast<std::size_t>(y) * width + x)];
            const int from = x - 1 - (b & 127);
            if (b & 128 && from >= 0) {
                for (int c = 0; c < 3; ++c) p[c] = p[c - 3 * (x - from)];
            } else {
                p[0] = static_cast<std::uint8_t>((b % colours) * 37);
                p[1] = static_cast<std::uint8_t>((b % colours) * 91);
                p[2] = static_cast<std::uint8_t>(b);
            }
        }
    }

    const stereogram::RepeatDistances found = stereogram::find_repeat_distances(picture);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &picture.rgb[3 * (static_cast<std::size_t>(y) * width + x)];
        return p[0] << 16 | p[1] << 8 | p[2];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int d = found.distance[static_cast<std::size_t>(y) * width + x];
            if (d == 0) continue;
            if (d < stereogram::shortest_searched_distance(width) || d > stereogram::longest_searched_distance(width)) std::abort();
            const bool left = x - d >= 0 && pixel(x - d, y) == pixel(x, y);
            const bool right = x + d < width && pixel(x + d, y) == pixel(x, y);
            if (!left && !right) std::abort();
        }
    }
    const stereogram::GreyAlphaPicture depth = stereogram::reveal_depth(picture, cross_eyed);
    if (depth.width != width || depth.height != height ||
        depth.grey_alpha.size() != 2 * static_cast<std::size_t>(width) * height) {
        std::abort();
    }
    for (std::size_t i = 0; i < found.distance.size(); ++i) {
        if (depth.grey_alpha[2 * i + 1] != (found.distance[i] == 0 ? 0 : 255)) std::abort();
    }
    return 0;
}
