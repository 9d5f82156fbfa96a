// The surface stereogram by its definition, pixel by pixel: one random64 call
// for each strip pixel, one source_column call for each pass pixel. The
// renderer draws the same frames many times faster; tests hold the two equal,
// and benchmarks compare them. The program does not carry this.
#pragma once

namespace korvelan {

void draw_random_strip_per_pixel(int strip_width);
void draw_surface_pass_per_pixel(int index, int strip_width, bool random_dot_mode, bool cross_eyed = false);

}  // namespace korvelan
