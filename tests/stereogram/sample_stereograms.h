#pragma once
// Small stereogram generators for the tests, written apart from the tool so
// that the reveal is checked against pictures it had no part in: left-to-right
// copying from a strip, and the classic symmetric linking with hidden surfaces
// removed. Each gives the picture and, for every pixel, the repeat distance
// it was built with.

#include <vector>

#include "stereogram/pictures.h"

namespace samples {

// Depth, 0 (far) to 1 (near), one value a pixel, rows top to bottom.
struct DepthMap {
    int width = 0;
    int height = 0;
    std::vector<double> depth;
};

// Flat shapes at several depths (a raised rectangle, a disc on it, a sunken
// bar) over a far plane.
DepthMap steps(int width, int height);
// A dome rising smoothly from the far plane, and a ramp beside it.
DepthMap dome(int width, int height);
// Rolling hills and valleys over the whole depth range, with no step.
DepthMap terrain(int width, int height);

// Random dots of 256 random colours, of 256 greys, of black and white only,
// or a picture with fine detail.
enum class Pattern { random_dots, grey_dots, black_and_white, picture };

struct Sample {
    stereogram::RgbPicture picture;
    // Per pixel: the distance to the pixel on its left it repeats, or else to
    // the pixel on its right that repeats it, or 0 for a pixel with neither.
    std::vector<int> distance;
    // Per pixel: the distance of the depth the picture shows there, where
    // the depth map had it (for a strip copy, the pixel that copies; for a
    // link, the point between its two pixels), or 0 where nothing shows it.
    std::vector<int> placed;
};

// The sample enlarged twice in both directions, each pixel a block of four,
// and its distances with it.
Sample enlarged(const Sample& sample);

// A strip of pattern at the left as wide as the longest distance; every
// further pixel a copy of the one its depth's distance to the left (`far` at
// depth 0, `near` at 1; near longer than far for crossed eyes).
Sample strip_copy(const DepthMap& map, int near, int far, Pattern pattern, unsigned seed);

// Each point of the relief links the two pixels where the eyes see it, if both
// eyes see it; linked pixels share a colour. Distances from far (depth 0) to
// near (depth 1).
Sample symmetric_links(const DepthMap& map, int near, int far, Pattern pattern, unsigned seed);

// The share of the pixels with a distance, more than 3 px from a depth edge
// (a jump of more than 1 between neighbours' distances, looked for across a
// pixel with none), whose found distance is within `tolerance` of the true
// one.
struct Accuracy {
    double share = 0;
    int counted = 0;
};
Accuracy accuracy(const std::vector<int>& truth, const std::vector<int>& found, int width, int height,
                  int tolerance);

}  // namespace samples
