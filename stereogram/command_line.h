// The stereogram tool's command line, parsed into what it asks for: a make or
// a reveal, with its files named and every option checked. The studio page
// hands the same words to the same parser, so its options mean what they mean
// here and its messages are the tool's own.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "stereogram/make.h"

namespace stereogram {

// A command line the tool refuses: one line to show, the tool's name not included.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Size {
  int width = 0, height = 0;
};

struct MakeRequest {
  std::vector<std::string> depth_paths;  // one or more, each "-" (standard input) or a file
  std::string texture_path;  // empty: random dots
  std::string out_path;      // "-": standard output
  Method method = Method::strip;
  std::optional<int> far, near;  // the defaults follow from the map's width
  bool cross_eyed = false, guides = false, invert = false;
  std::uint32_t seed = 0;
  std::optional<Size> size;  // resample the map to this size
  int fps = 12, loop = 0;    // of an animation
};

struct RevealRequest {
  std::string in_path, out_path;
  Method method = Method::strip;  // how the stereogram was made: where a distance's depth stands
  bool cross_eyed = false;
  std::optional<int> far, near;  // make's, when known: grey follows its mapping
  bool distances = false;        // write each pixel's repeat distance, 16-bit
  std::optional<int> fps;  // of an animation: the stereogram's own by default
  int loop = 0;
};

// --help or --version, answered on standard output: end with this exit code.
struct Answered {
  int exit_code = 0;
};

using Request = std::variant<MakeRequest, RevealRequest, Answered>;

// Parses `argc` words after the program's name. `clock_seed` seeds the random
// dots when no --seed is given. Throws UsageError for a command line the tool
// refuses.
Request parse_command_line(int argc, const char* const* argv, std::uint32_t clock_seed);

}  // namespace stereogram
