// A fault on the page: opens the window, draws a frame, waits for a key, then
// divides by zero three calls deep.
#include <cstdint>

#include "platform/fault.h"
#include "platform/graphics.h"

namespace {

volatile std::int64_t integer_zero = 0;
volatile std::int64_t result;

[[gnu::noinline]] std::int64_t divide() { return std::int64_t{7} / integer_zero; }
[[gnu::noinline]] std::int64_t middle() { return divide() + 1; }
[[gnu::noinline]] std::int64_t outer() { return middle() + 1; }

}  // namespace

int main() {
  platform::install_fault_traps();
  std::int16_t driver = platform::driver_256_colours, mode = platform::mode_800x600;
  platform::open_graphics_window(driver, mode, "FAULT");
  for (int x = 0; x < 800; ++x) platform::plot_pixel(x, 300, 12);
  platform::wait_key();
  result = outer();
  platform::close_graphics_window();
  return 0;
}
