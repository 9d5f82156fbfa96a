// A fault fixture: sets up the run time's fault handling as a program does,
// then commits one arithmetic fault a few calls deep.
// Usage: fault_fixture divide|integer-divide|overflow|invalid [DEPTH]
//        fault_fixture window-thread|surface-locked KIND
// With a window open (a stand-in for the real windows' thread, which repaints
// without end): window-thread faults on the window thread, surface-locked on
// the program thread while it holds the drawing surface's lock, which the
// window thread waits for.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/fault.h"
#include "platform/floating_point.h"
#include "platform/graphics.h"
#include "platform/window_backend.h"
#include "platform/window_thread.h"

// A function kept as a call of its own, with its own frame (clang, which
// builds the arm64 programs, knows no noipa).
#ifdef __clang__
#define KEPT_APART [[gnu::noinline, clang::optnone]]
#else
#define KEPT_APART [[gnu::noipa]]
#endif

namespace {

volatile double zero = 0.0, huge = 1e300;
volatile std::int64_t integer_zero = 0;

// Each checks its arithmetic as the programs do where the processor does not
// trap (on x86 the unit has trapped already).
KEPT_APART double divide() {
  const double quotient = 1.0 / zero;
  platform::check_arithmetic_faults();
  return quotient;
}
KEPT_APART __attribute__((no_sanitize("integer-divide-by-zero"))) std::int64_t integer_divide() {
  const std::int64_t divisor = integer_zero;
  platform::check_divisor(divisor);
  return std::int64_t{7} / divisor;
}
KEPT_APART double overflow() {
  const double product = huge * huge;
  platform::check_arithmetic_faults();
  return product;
}
KEPT_APART long long invalid() {
  const long long converted = std::llrint(huge);  // too large for 64 bits
  platform::check_arithmetic_faults();
  return converted / 2;
}

volatile double result;

// Each call's result is used after it returns, so no call becomes a jump and
// every frame stays in the chain.
KEPT_APART void fault(const char* kind) {
  if (!std::strcmp(kind, "divide")) result = divide();
  if (!std::strcmp(kind, "integer-divide")) result = static_cast<double>(integer_divide());
  if (!std::strcmp(kind, "overflow")) result = overflow();
  if (!std::strcmp(kind, "invalid")) result = static_cast<double>(invalid());
  result = result + 1;
}

// Recursion for a long chain of frames.
KEPT_APART void nested(const char* kind, int depth) {
  if (depth == 0)
    fault(kind);
  else
    nested(kind, depth - 1);
  result = result + 1;
}

std::atomic<const char*> window_thread_fault{nullptr};

// A window thread with no window: it repaints all the time, each repaint
// taking the surface's lock, and commits a fault when asked to.
class StandInWindow final : public platform::WindowThread {
 public:
  ~StandInWindow() override { close(); }

 private:
  std::string create() override { return {}; }
  void destroy() override {}
  bool handle_events() override {
    if (const char* kind = window_thread_fault.load()) nested(kind, 0);
    return true;
  }
  void sleep(int) override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  void repaint() override {
    surface().for_each_row_locked([](const std::uint8_t*, int) {});
  }
  void wake() override {}
};

[[noreturn]] void fault_with_window(const char* where, const char* kind) {
  static StandInWindow window;
  platform::use_window_backend(window);
  std::int16_t driver = platform::driver_256_colours, mode = platform::mode_800x600;
  platform::open_graphics_window(driver, mode, "fault");
  if (!std::strcmp(where, "window-thread")) {
    window_thread_fault = kind;
    platform::wait_key();  // no key ever comes
  } else {
    platform::internal::drawing_area.for_each_row_locked([&](const std::uint8_t*, int y) {
      if (y == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the window thread now waits for the lock
        nested(kind, 0);
      }
    });
  }
  std::printf("no fault\n");
  std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
  platform::install_fault_traps();
  if (argc < 2) return 2;
  if (argc > 2 && (!std::strcmp(argv[1], "window-thread") || !std::strcmp(argv[1], "surface-locked")))
    fault_with_window(argv[1], argv[2]);
  nested(argv[1], argc > 2 ? std::atoi(argv[2]) : 0);
  std::printf("no fault: %g\n", result);
  return 0;
}
