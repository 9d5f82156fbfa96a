// The system window of a build without one (HEADLESS): opening it fails with
// the reason, and the programs say so; stereo-snapshot and the tests draw on
// the headless window as in every build.
#include <string>

#include "platform/window_backend.h"

namespace platform {
namespace {

class NoWindow final : public WindowBackend {
 public:
  std::string open(const Surface&, std::string_view, const Presentation&) override {
    return "this build has no window (it was built with HEADLESS=ON)";
  }
  void close() override {}
  std::uint8_t wait_key() override { return 0; }
};

}  // namespace

WindowBackend& system_window() {
  static NoWindow none;
  return none;
}

}  // namespace platform
