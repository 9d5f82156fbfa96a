// The fault report's text: the error number, then each address as its offset
// from the image's load address plus the usual base 0x400000, in 8 upper-case
// hex digits, lines ending in CR LF, at most frame_limit callers.
#include "platform/fault_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct ReportCase {
  int number;
  std::uintptr_t address;
  std::vector<std::uintptr_t> callers;
  std::uintptr_t image_base;
  std::string expected;
};

TEST(FaultReport, ShowsAddressesAsIfTheImageStoodAtTheUsualBase) {
  const std::uintptr_t loaded_high = sizeof(std::uintptr_t) == 8 ? static_cast<std::uintptr_t>(0x55d4c3a00000ULL) : 0x56555000u;
  const std::vector<ReportCase> cases = {
      // An image at the usual base: addresses unchanged.
      {200, 0x401A2B, {0x401B00, 0x402C10}, 0x400000,
       "Runtime error 200 at $00401A2B\r\n  $00401A2B\r\n  $00401B00\r\n  $00402C10\r\n\r\n"},
      // A position-independent image loaded anywhere: offsets from it.
      {205, loaded_high + 0x1A2B, {loaded_high + 0x2000}, loaded_high,
       "Runtime error 205 at $00401A2B\r\n  $00401A2B\r\n  $00402000\r\n\r\n"},
      // Linked at 0 and loaded at 0x10000: offsets plus the usual base.
      {207, 0x10010, {}, 0x10000, "Runtime error 207 at $00400010\r\n  $00400010\r\n\r\n"},
      // The lowest address of an image loaded just above the usual base.
      {200, 0x500000, {0x5FFFFF}, 0x500000, "Runtime error 200 at $00400000\r\n  $00400000\r\n  $004FFFFF\r\n\r\n"},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(platform::fault_report(c.number, c.address, c.callers, c.image_base), c.expected);
  }
}

TEST(FaultReport, KeepsAtMostTheFrameLimitOfCallers) {
  const std::vector<std::uintptr_t> callers(platform::frame_limit + 20, 0x401000);
  const std::string text(platform::fault_report(200, 0x401000, callers, 0x400000));
  int lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(lines, 2 + platform::frame_limit + 1);
}

}  // namespace
