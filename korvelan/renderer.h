// One frame of the surface stereogram, drawn into the drawing area that the main
// loop has just cleared. In random-dot mode a strip of random colours at the
// left edge is repeated across the picture, every pixel copying the pixel a
// surface-dependent distance to its left; in shift-colour mode each pixel is
// painted with that distance itself. The drawing area is the only picture
// memory: the colours copied are read back from it.
#pragma once

namespace korvelan {

// Fills columns 0..strip_width (both included) of every row, row by row, with
// colours random(largest_colour()): 0..254, one random draw per pixel.
void draw_random_strip(int strip_width);

// Draws columns strip_width..largest x of every row, left to right, for surface
// `index`. A depth z shifts the source column by round(strip_width * z / 4.5)
// to the right of the one a strip width to the left, clamped to the row; the
// pixel then takes the source's current colour (random-dot mode) or the
// distance from the source as its colour number (shift-colour mode).
// `cross_eyed` draws the random dots for eyes that cross in front of the
// screen (see source_column); the shift colours always show the wall-eyed
// distances.
void draw_surface_pass(int index, int strip_width, bool random_dot_mode, bool cross_eyed = false);

// The column whose colour the pixel (x, y) takes on surface `index`, in a
// drawing area whose largest column and row are last_column and last_row:
// x - strip_width + round(strip_width * z / 4.5), rounded ties to even and
// clamped to 0..last_column.
//
// Cross-eyed, the repeat distance d = strip_width - shift is reversed within
// the surface's own range of distances in the area: d_min + d_max - d, so the
// shift becomes shift_low + shift_high - shift, with shift_low and shift_high
// the surface's extreme shifts (shift_extremes), before the same clamp.
int source_column(int index, int strip_width, int x, int y, int last_column, int last_row, bool cross_eyed = false);

// source_column for the columns strip_width..last_column of row y at once,
// indexed by column; valid until the next call. The surface pass draws with these.
const int* row_source_columns(int index, int strip_width, int y, int last_column, int last_row,
                              bool cross_eyed = false);

// The smallest and largest shift of surface `index` over the area, rounded to
// whole columns: worked out once per surface and geometry from the surface's
// separable depth (its row and column factors' extremes).
struct ShiftExtremes {
  long long low, high;
};
ShiftExtremes shift_extremes(int index, int strip_width, int last_column, int last_row);

}  // namespace korvelan
