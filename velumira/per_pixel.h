// The scene stereogram by its definition, pixel by pixel: both rays cast for
// each pixel as the scan reaches it. The renderer's tables give the same links
// and frames many times faster; tests hold the two equal, and benchmarks
// compare them. The programs do not carry this.
#pragma once

namespace velumira {

// The right eye's view of the scene point that the left eye sees through the
// screen point (dx, dy), both relative to the screen centre; cross-eyed, the
// left eye's view of the point the right eye sees there (rays.h).
struct EyeLink {
  bool seen_by_both;  // both rays stopped at the same depth step
  long long x;        // the right eye's screen point, rounded to the nearest
  long long y;        //   integer (ties to even)
  double depth;       // where the left ray stopped: -501, -551, -601 or -651
};
EyeLink trace_link(double dx, double dy, bool cross_eyed = false);

// render_stereogram with every link traced by trace_link as the scan reaches it.
void render_stereogram_per_pixel(bool depth_mode, bool cross_eyed = false);

}  // namespace velumira
