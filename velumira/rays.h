// The viewing geometry of the scene stereogram: where the eyes are, how a
// march steps into the scene, and the points of the two eyes' rays, each
// computed in extended precision and rounded to a double as the marches store
// it. The links' definition (per_pixel.cpp) and their tables (links.cpp) both
// compute with these.
#pragma once

namespace velumira {

using extended = long double;

// The eyes lie at depth +1000, at X = -120 (left) and X = +120 (right), Y = 0;
// the screen plane at depth 0. These values are exact doubles; they are held as
// extended so that every expression they enter is evaluated in extended
// precision, and each march quantity is rounded to a double when stored.
inline constexpr extended eye_distance = 1000.0L;
inline constexpr extended half_eye_separation = 120.0L;
// A march starts at -451 and goes 50 deeper each step, so it samples -501,
// -551, -601 and -651: one unit behind each of the scene's four levels.
inline constexpr double march_start = -451.0;
inline constexpr double march_step = 50.0;
inline constexpr int last_step = 3;  // where every march stops: the scene is nowhere deeper
// The two rays must stop less than this apart (they do so exactly when they
// stop at the same step).
inline constexpr extended acceptance_tolerance = 5.0L;

// A march's steps 0 to 3 go to the depths -501, -551, -601 and -651.
inline double step_depth(int step) { return march_start - (step + 1) * march_step; }

// The points of the two rays at depth z, as the marches store them.
inline double left_ray_x(double z, double dx) {
  return static_cast<double>((eye_distance - z) * (dx + half_eye_separation) / eye_distance - half_eye_separation);
}
inline double right_ray_x(double z, double s) {
  return static_cast<double>((eye_distance - z) * (s - half_eye_separation) / eye_distance + half_eye_separation);
}
// The eyes are level, so y is the same expression for both rays.
inline double ray_y(double z, double sy) { return static_cast<double>((eye_distance - z) * sy / eye_distance); }

// Where the line from the right eye to the point (x, y) at depth z crosses the
// screen plane: s = k (x - 120) + 120, t = k y with k = 1000 / (1000 - z).
inline double crossing_scale(double z) { return static_cast<double>(eye_distance / (eye_distance - z)); }
inline double crossing_x(double k, double x) {
  return static_cast<double>(k * (x - half_eye_separation) + half_eye_separation);
}
inline double crossing_y(double k, double y) { return static_cast<double>(extended{k} * y); }

}  // namespace velumira
