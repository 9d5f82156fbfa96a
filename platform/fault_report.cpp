/*
 * Writes the report through a char pointer that each put_ helper moves past its output, so the
 * calls run in the order the text reads, and returns a view of the static buffer that the next
 * call overwrites.
 */
#include "platform/fault_report.h"

#include <algorithm>

namespace platform {
namespace {

void put_text(char*& out, std::string_view text) { out = std::copy(text.begin(), text.end(), out); }

// "$" and 8 upper-case hex digits.
void put_address(char*& out, std::uintptr_t address) {
  *out++ = '$';
  // Shifts 28 down to 0 give 8 digits, most significant first; only the low 32 bits print, so
  // 0x401A2C prints as $00401A2C.
  for (int shift = 28; shift >= 0; shift -= 4) *out++ = "0123456789ABCDEF"[(address >> shift) & 0xF];
}

void put_frame_line(char*& out, std::uintptr_t address) {
  put_text(out, "  ");
  put_address(out, address);
  put_text(out, "\r\n");
}

// A non-negative number in decimal.
void put_decimal(char*& out, unsigned number) {
  char digits[12];
  int count = 0;
  // The do-while writes "0" for zero; digits are stored lowest first and written out reversed.
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *out++ = digits[--count];
}

}  // namespace

std::string_view fault_report(int number, std::uintptr_t address, std::span<const std::uintptr_t> callers,
                              std::uintptr_t image_base) {
  // 64 bytes hold the heading and the final empty line; each frame line takes 13 (two spaces, $, 8
  // digits, CR LF), for the fault address plus at most frame_limit callers.
  static char text[64 + 13 * (frame_limit + 1)];
  // Loaded at 0x7F0000, 0x7F1234 prints as 0x1234 + 0x400000 = $00401234.
  auto as_usual = [image_base](std::uintptr_t at) { return at - image_base + usual_image_base; };
  char* out = text;
  put_text(out, "Runtime error ");
  put_decimal(out, static_cast<unsigned>(number));
  put_text(out, " at ");
  put_address(out, as_usual(address));
  put_text(out, "\r\n");
  put_frame_line(out, as_usual(address));
  for (const std::uintptr_t caller : callers.first(std::min<std::size_t>(callers.size(), frame_limit)))
    put_frame_line(out, as_usual(caller));
  put_text(out, "\r\n");
  return {text, static_cast<std::size_t>(out - text)};
}

}  // namespace platform
