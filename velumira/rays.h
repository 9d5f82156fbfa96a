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

// Which way the eyes look at the screen. Wall-eyed, the eyes converge behind
// it and the scene stands behind the screen as described above. Cross-eyed,
// the eyes stay where they are and the scene stands in front of the screen at
// half its size, scaled towards the point between the eyes: the march's four
// depths lie at 249.5, 224.5, 199.5 and 174.5 in front of the screen, nearest
// parts (the heart) nearest the eyes, and the middle of the eyes sees the
// same picture as wall-eyed. The rays are expressed in the scene's own
// coordinates, in which the eyes lie at X = -240 and +240 and the screen plane
// at depth -1000, a screen pixel d being the scene's 2d. There the march
// visits the very same depths as wall-eyed.
//
// The first ray goes from one eye through the pixel, the second from the other
// eye to where the first ray stopped: wall-eyed they are the left and the right
// eye's, cross-eyed the right and the left eye's. Either way the second eye
// sees the point right of the pixel, so a row links from left to right.
struct RayGeometry {
  // first ray:  x = (1000 - z) (d + first_shift) / 1000 + first_eye
  // crossing:   s = k (x + crossing_shift) + crossing_eye
  // second ray: x = (1000 - z) (s + second_shift) / 1000 + second_eye
  extended first_shift, first_eye, crossing_shift, crossing_eye, second_shift, second_eye;
};
inline constexpr RayGeometry wall_eyed_rays{half_eye_separation, -half_eye_separation, -half_eye_separation,
                                            half_eye_separation, -half_eye_separation, half_eye_separation};
inline constexpr RayGeometry cross_eyed_rays{-half_eye_separation,    2 * half_eye_separation,
                                             2 * half_eye_separation, -half_eye_separation,
                                             half_eye_separation,     -2 * half_eye_separation};
inline const RayGeometry& ray_geometry(bool cross_eyed) { return cross_eyed ? cross_eyed_rays : wall_eyed_rays; }

// The points of the two rays at depth z, as the marches store them. Each is
// evaluated in R, extended by default; the link tables may be worked out in
// double where that gives the very same tables (links.h).
template <class R = extended>
double left_ray_x(double z, double dx, const RayGeometry& g = wall_eyed_rays) {
  return static_cast<double>((R(eye_distance) - z) * (dx + R(g.first_shift)) / R(eye_distance) + R(g.first_eye));
}
template <class R = extended>
double right_ray_x(double z, double s, const RayGeometry& g = wall_eyed_rays) {
  return static_cast<double>((R(eye_distance) - z) * (s + R(g.second_shift)) / R(eye_distance) + R(g.second_eye));
}
// The eyes are level, so y is the same expression for both rays.
template <class R = extended>
double ray_y(double z, double sy) {
  return static_cast<double>((R(eye_distance) - z) * sy / R(eye_distance));
}

// Where the line from the second eye to the point (x, y) at depth z crosses the
// screen plane: wall-eyed s = k (x - 120) + 120, t = k y with k = 1000 / (1000 - z);
// cross-eyed the same k gives s = k (x + 240) - 120 and t = k y.
template <class R = extended>
double crossing_scale(double z) {
  return static_cast<double>(R(eye_distance) / (R(eye_distance) - z));
}
template <class R = extended>
double crossing_x(double k, double x, const RayGeometry& g = wall_eyed_rays) {
  return static_cast<double>(R(k) * (x + R(g.crossing_shift)) + R(g.crossing_eye));
}
template <class R = extended>
double crossing_y(double k, double y) {
  return static_cast<double>(R(k) * y);
}

}  // namespace velumira
