/*
 * Draws the strip and the surface pass one pixel at a time, plotting straight to the window; in
 * random-dot mode the pass reads columns the strip or earlier columns drew, so the strip must be
 * drawn first.
 */
#include "korvelan/per_pixel.h"

#include <cstdint>

#include "korvelan/renderer.h"
#include "platform/graphics.h"
#include "platform/random.h"

namespace korvelan {

void draw_random_strip_per_pixel(int strip_width) {
  const int last_row = platform::largest_y();
  for (int y = 0; y <= last_row; ++y) {
    for (int x = 0; x <= strip_width; ++x) {
      const std::int64_t colour = platform::random64(platform::largest_colour());
      platform::plot_pixel(x, y, static_cast<std::uint32_t>(colour));
    }
  }
}

void draw_surface_pass_per_pixel(int index, int strip_width, bool random_dot_mode, bool cross_eyed) {
  const int last_row = platform::largest_y();
  for (int y = 0; y <= last_row; ++y) {
    const int last_column = platform::largest_x();
    for (int x = strip_width; x <= last_column; ++x) {
      // Mirroring applies only in random-dot mode, as in draw_surface_pass, so cross_eyed changes
      // nothing in shift-colour mode.
      const int source = source_column(index, strip_width, x, y, last_column, last_row, cross_eyed && random_dot_mode);
      const std::uint32_t colour = random_dot_mode ? platform::read_pixel(source, y)
                                                   : static_cast<std::uint32_t>(x - source);
      platform::plot_pixel(x, y, colour);
    }
  }
}

}  // namespace korvelan
