// The page's counterparts of the desktop services: the options come from the
// page's address (?seed=N; the page's script reads ?scale itself), and a saved
// picture is a PNG download named as the desktop names its files.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/desktop/command_line.h"
#include "platform/desktop/picture_formats.h"
#include "platform/desktop/saved_pictures.h"
#include "platform/program_name.h"
#include "platform/random.h"

// The value of the address's parameter `name` (malloc'ed), or null when absent.
EM_JS(char*, page_parameter, (const char* name), {
  if (typeof location === "undefined") return 0;
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (value === null) return 0;
  const size = lengthBytesUTF8(value) + 1, text = _malloc(size);
  stringToUTF8(value, text, size);
  return text;
});
EM_JS(void, page_download, (const std::uint8_t* bytes, int size, const char* name), {
  if (Module.page) Module.page.download(HEAPU8.slice(bytes, bytes + size), UTF8ToString(name));
});
// The local time as YYYYMMDD-HHMMSS (malloc'ed).
EM_JS(char*, page_timestamp, (), {
  const d = new Date();
  const two = (n) => String(n).padStart(2, "0");
  const value = String(d.getFullYear()) + two(d.getMonth() + 1) + two(d.getDate()) + "-" + two(d.getHours()) +
                two(d.getMinutes()) + two(d.getSeconds());
  const text = _malloc(value.length + 1);
  stringToUTF8(value, text, value.length + 1);
  return text;
});

namespace platform {
namespace {

std::string take(char* text) {
  std::string value = text ? text : "";
  std::free(text);
  return value;
}

}  // namespace

std::optional<int> apply_command_line(int, char**, std::string_view program, std::string_view, bool& cross_eyed) {
  set_program_name(std::string(program));
  // ?cross-eyed (any value but "0" or "false") draws for crossed eyes.
  if (char* cross = page_parameter("cross-eyed")) {
    const std::string text = take(cross);
    cross_eyed = text != "0" && text != "false";
  }
  if (char* seed_text = page_parameter("seed")) {
    const std::string text = take(seed_text);
    const auto seed = parse_decimal<std::uint32_t>(text);
    if (!seed) {
      std::fprintf(stderr, "%s: seed: \"%s\" is not a number from 0 to 4294967295\n", program_name().c_str(),
                   text.c_str());
      return 2;
    }
    fix_random_seed(*seed);
  }
  return std::nullopt;
}

// A page has no folders: downloads go where the browser puts them.
void set_saved_picture_folder(std::string) {}

// A page's programs are named by the page (apply_command_line) or by
// themselves.
std::string started_program_name() { return "picture"; }

void save_picture(int width, int height, std::span<const std::uint8_t> pixels) {
  const std::vector<std::uint8_t> png = encode_png(width, height, pixels);
  const std::string name = program_name() + "-" + take(page_timestamp()) + ".png";
  page_download(png.data(), static_cast<int>(png.size()), name.c_str());
  std::fprintf(stderr, "%s: saved %s\n", program_name().c_str(), name.c_str());
}

}  // namespace platform
