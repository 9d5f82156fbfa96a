// One frame of the scene stereogram, drawn into the drawing area that the main
// loop has just cleared: first the random-line texture, then the ray-cast links
// that repeat it with a period following the scene's depth. The drawing area is
// the only picture memory: colours drawn earlier in the frame are read back.
#pragma once

#include <cstdint>

namespace velumira {

// In texture mode, 1001 passes of two random lines each (one from the left edge
// to the right edge, one from the top edge to the bottom edge) in a random
// colour 0..14. In depth mode nothing.
void draw_texture(bool depth_mode);

// Visits every pixel, row by row from the top and left to right, and for each
// one both eyes see the same scene point through links it to the pixel where
// the right eye sees that point: texture mode copies the pixel's current colour
// there, depth mode paints it with the colour number of the depth.
// `cross_eyed` links texture frames for eyes that cross in front of the screen
// (rays.h); the depth view always shows the wall-eyed links.
void render_stereogram(bool depth_mode, bool cross_eyed = false);

// The colour number of a link in depth mode: -501, -551, -601, -651 give the
// palette indices 11, 217, 167, 117.
std::uint32_t depth_colour(double depth);

}  // namespace velumira
