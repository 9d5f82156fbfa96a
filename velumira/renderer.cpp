#include "velumira/renderer.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/floating_point.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "velumira/links.h"

namespace velumira {

namespace {

constexpr int texture_passes = 1001;
constexpr std::uint32_t texture_colours = 15;  // 0..14: white never chosen

}  // namespace

std::uint32_t depth_colour(double depth) { return static_cast<std::uint32_t>(std::llrint(depth)); }

void draw_texture(bool depth_mode) {
  if (depth_mode) return;  // every pass of a depth-mode frame draws nothing
  const int last_column = platform::largest_x();
  const int last_row = platform::largest_y();
  for (int pass = 0; pass < texture_passes; ++pass) {
    platform::set_draw_colour(platform::random32(texture_colours));
    // Each line's end row (or column) is taken from the random generator
    // before its start row (or column): the order the frames rest on.
    const int end_row = static_cast<int>(platform::random32(last_row));
    const int start_row = static_cast<int>(platform::random32(last_row));
    platform::draw_line(0, start_row, last_column, end_row);
    const int end_column = static_cast<int>(platform::random32(last_column));
    const int start_column = static_cast<int>(platform::random32(last_column));
    platform::draw_line(start_column, 0, end_column, last_row);
  }
}

// The scan runs left to right, and every target lies 80 to 95 columns (51 to
// 80 cross-eyed) to the right of its pixel, so a copied colour is read again when the scan reaches
// it and copied on further: that repetition is the stereogram. A target lies
// in its pixel's row, right of it, so a row's links can all be worked out
// before its first copy is made.
void render_stereogram(bool depth_mode, bool cross_eyed) {
  const int last_row = platform::largest_y();
  std::array<std::uint32_t, 4> colour_of_step{};
  for (int step = 0; step < 4; ++step) colour_of_step[step] = depth_colour(step_depth(step));
  for (int i = 0; i <= last_row; ++i) {
    const int last_column = platform::largest_x();  // asked anew for each row
    const LinkTables::Row links = link_tables_for(last_column, last_row, cross_eyed && !depth_mode).links_of_row(i);
    // Held apart from `links`, which the compiler would read again after every
    // plot (a byte store may change any object whose address has escaped).
    const std::uint8_t* const steps = links.step;
    const std::int16_t* const xs = links.x;
    const std::int16_t* const ys = links.y;
    for (int j = 0; j <= last_column; ++j) {
      const int step = steps[j];
      if (step >= unseen) continue;
      platform::plot_pixel(xs[j], ys[j], depth_mode ? colour_of_step[step] : platform::read_pixel(j, i));
    }
  }
  // The rays' arithmetic, where the processor does not trap.
  platform::check_arithmetic_faults();
}

}  // namespace velumira
