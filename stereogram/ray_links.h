// The links of the ray method, one row at a time.
//
// Geometry. The eyes lie level in front of the screen; the map stands as a
// relief whose every pixel is a box: seen from the point between the eyes, map
// column k covers the screen from k - 1/2 to k + 1/2, and its surface lies at
// the depth whose repeat distance is the column's distance S(k). Wall-eyed the
// relief stands behind the screen, nearest (shortest distance) nearest the
// eyes; cross-eyed it stands in front of the screen, between the eyes and the
// picture, nearest (longest distance) nearest the eyes. Columns beyond the map
// continue its edge columns.
//
// For eyes a distance E apart at distance D from the screen, a point whose
// repeat distance is s lies on the ray of one eye through screen point p
// exactly where the middle eye sees it at m = p + s/2, and on the other eye's
// ray through q = p + s at m = q - s/2, for both eye modes (the first eye is
// the left one wall-eyed, the right one cross-eyed). So a march along a ray is
// a walk across the map's columns, and each ray meets the first box on its way:
//   wall-eyed, the first eye's ray through p goes from s = near at m = p +
//   near/2 deeper to the right and meets box k once its s at the box's right
//   side, 2 (k + 1/2 - p), reaches S(k); the other eye's ray through q goes
//   to the left and meets box k once 2 (q - k + 1/2) reaches S(k).
//   Cross-eyed is the same with the row mirrored and each distance s taken as
//   near + far - s (the march goes from the eyes towards the screen).
// A pixel p links to the pixel round(p + s) (ties to even), s where the first
// ray met the relief, when the other eye's ray through p + s meets the very
// same point (at the same s; a point on the border of two boxes belongs to
// both): both eyes see it.
#pragma once

#include <span>

namespace stereogram {

// For each pixel p of a row whose map columns have the wall-eyed distances
// `distances` (near <= S <= far), the pixel it links to, or -1 (no link, or
// one beyond the row). One march per ray, as defined above.
void ray_links_per_pixel(std::span<const double> distances, int near, int far, bool cross_eyed,
                         std::span<int> targets);

// The same links, a row at once: the first eye's hits move right as p does, so
// one walk across the row finds them all, and the other eye's box is found
// from the lowest reach of the columns beyond each box.
void ray_links(std::span<const double> distances, int near, int far, bool cross_eyed, std::span<int> targets);

}  // namespace stereogram
