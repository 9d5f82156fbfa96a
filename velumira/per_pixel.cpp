#include "velumira/per_pixel.h"

#include <cmath>

#include "platform/graphics.h"
#include "velumira/rays.h"
#include "velumira/renderer.h"
#include "velumira/scene.h"

namespace velumira {

EyeLink trace_link(double dx, double dy, bool cross_eyed) {
  const RayGeometry& rays = ray_geometry(cross_eyed);
  // Left ray: step deeper until the point lies at or behind the scene.
  double z1 = march_start;
  double x1 = 0.0;
  double y1 = 0.0;
  do {
    z1 = z1 - march_step;
    x1 = left_ray_x(z1, dx, rays);
    y1 = ray_y(z1, dy);
  } while (z1 > scene_depth(x1, y1));

  const double k = crossing_scale(z1);
  const double s = crossing_x(k, x1, rays);
  const double t = crossing_y(k, y1);

  // Right ray through (s, t): it stops at the left ray's step unless a nearer
  // surface hides the hit from the right eye.
  double z2 = march_start;
  double x2 = 0.0;
  double y2 = 0.0;
  do {
    z2 = z2 - march_step;
    x2 = right_ray_x(z2, s, rays);
    y2 = ray_y(z2, t);
  } while (z2 > scene_depth(x2, y2));

  const bool seen_by_both = std::fabs(extended{z1} - z2) < acceptance_tolerance;
  return {seen_by_both, std::llrint(s), std::llrint(t), z1};
}


void render_stereogram_per_pixel(bool depth_mode, bool cross_eyed) {
  const int hx = platform::largest_x() / 2;
  const int hy = platform::largest_y() / 2;
  const int last_row = platform::largest_y();
  for (int i = 0; i <= last_row; ++i) {
    const int last_column = platform::largest_x();  // asked anew for each row
    for (int j = 0; j <= last_column; ++j) {
      const EyeLink link = trace_link(j - hx, i - hy, cross_eyed && !depth_mode);
      if (!link.seen_by_both) continue;
      const int x = static_cast<int>(hx + link.x);
      const int y = static_cast<int>(hy + link.y);
      platform::plot_pixel(x, y, depth_mode ? depth_colour(link.depth) : platform::read_pixel(j, i));
    }
  }
}

}  // namespace velumira
