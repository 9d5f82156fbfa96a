// stereo-snapshot: runs a program's own main loop on the headless window and
// saves the drawing area as it stands when the given keys are used up.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvelan/viewer.h"
#include "platform/desktop/command_line.h"
#include "platform/headless_window.h"
#include "platform/desktop/output_file.h"
#include "platform/desktop/picture_formats.h"
#include "platform/random.h"
#include "velumira/viewer.h"

namespace {

// Maps the PROGRAM argument to the main loop it runs; each loop takes whether the eyes cross and
// returns an exit status, and any status other than 0 ends the tool without saving.
const std::map<std::string, std::function<int(bool)>> programs = {
    {"velumira", velumira::run_velumira},
    {"korvelan", korvelan::run_korvelan},
};

// Raised by this tool's own checks; the catch at the end of main reports it with the other runtime
// errors and exit code 2.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Splits a comma-separated list into key codes in order. The loop runs while start <= size, so an
// empty list or a trailing comma yields an empty item that goes through the same check as any
// other. For "0,32": item "0" ends at 1, start becomes 2, item "32" ends at 4, and start 5 ends
// the loop.
std::vector<std::uint8_t> parse_keys(const std::string& list) {
  std::vector<std::uint8_t> keys;
  std::size_t start = 0;
  while (start <= list.size()) {
    // find gives npos when no comma is left; min turns that into the list's size, so the last item
    // runs to the end.
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, end - start);
    const std::optional<std::uint8_t> key = platform::parse_decimal<std::uint8_t>(item);
    if (!key) throw Failure("--keys: \"" + item + "\" is not a key code from 0 to 255");
    keys.push_back(*key);
    start = end + 1;
  }
  return keys;
}

// Pairs a destination with the encoder whose bytes it receives; encode takes the width, the height
// and one palette index a pixel.
struct Output {
  std::unique_ptr<platform::OutputFile> file;
  std::vector<std::uint8_t> (*encode)(int, int, std::span<const std::uint8_t>);
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs a stereogram program on a headless window and saves a frame.\n\n"
      "The program's own main loop runs as it does in its window, with the keys given\n"
      "instead of a keyboard. When the keys are used up the run stops at that key wait\n"
      "and the picture drawn last is saved. Without --keys, the first frame is saved.\n"
      "A FILE of - is standard output.\n\n"
      "Example: stereo-snapshot velumira --seed 7 --keys 97 --png depth.png\n",
      "stereo-snapshot"};
  std::string program, seed_text, keys_text, png_path, pgm_path;
  app.add_option("PROGRAM", program, "velumira or korvelan")->required();
  app.add_option("--seed", seed_text, "seed the random generator with N (0..4294967295) instead of the clock")
      ->option_text("N");
  app.add_option("--keys", keys_text, "decimal key codes for successive key waits, e.g. 97 or 0,32")
      ->option_text("K1,K2,...");
  bool cross_eyed = false;
  app.add_flag("--cross-eyed", cross_eyed, "draw for eyes that cross in front of the screen, as the program's option does")
      ->disable_flag_override();
  app.add_option("--png", png_path, "save an indexed-colour PNG with the start palette")->option_text("FILE");
  app.add_option("--pgm", pgm_path, "save a binary PGM of the read-back palette index of each pixel")
      ->option_text("FILE");
  app.set_version_flag("--version", std::string("stereo-snapshot ") + STEREOGRAMS_VERSION, "print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);  // --help or --version
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "stereo-snapshot: %s (see --help)\n",
                 platform::usage_error_text(error.get_exit_code(), error.what()).c_str());
    return 2;
  }

  try {
    const auto found = programs.find(program);
    if (found == programs.end()) throw Failure("unknown program \"" + program + "\" (velumira or korvelan)");
    // seed_text is parsed even when --seed is absent; the failed parse of an empty text only
    // matters when count shows the option was given.
    const bool seeded = app.count("--seed") > 0;
    const std::optional<std::uint32_t> seed = platform::parse_decimal<std::uint32_t>(seed_text);
    if (seeded && !seed) throw Failure("--seed: \"" + seed_text + "\" is not a number from 0 to 4294967295");
    // Without --keys the list is empty, so the program stops at its first key wait and its first
    // frame is saved.
    const std::vector<std::uint8_t> keys = app.count("--keys") ? parse_keys(keys_text) : std::vector<std::uint8_t>{};
    if (png_path.empty() && pgm_path.empty()) throw Failure("nothing to save: give --png FILE or --pgm FILE");
    // Two outputs on one file would overwrite each other, and both naming standard output counts
    // as the same file.
    if (!png_path.empty() && !pgm_path.empty() && platform::same_file(png_path, pgm_path))
      throw Failure(png_path == "-" ? "only one picture can go to standard output"
                                    : "--png and --pgm name the same file: " + png_path);

    // An interrupted run leaves no temporary file; a closed pipe is a write
    // failure like any other, reported as such.
    platform::remove_temporary_files_on_signals();
    platform::fail_writes_to_closed_pipes();
    std::vector<Output> outputs;
    if (!png_path.empty()) outputs.push_back({std::make_unique<platform::OutputFile>(png_path),
                                           [](int w, int h, std::span<const std::uint8_t> p) { return platform::encode_png(w, h, p); }});
    if (!pgm_path.empty()) outputs.push_back({std::make_unique<platform::OutputFile>(pgm_path), platform::encode_pgm});

    // The keys and the seed must be in place before the program's loop starts, since it reads both
    // from the headless window and the random generator.
    platform::use_headless_window(keys);
    if (seeded) platform::fix_random_seed(*seed);
    if (const int status = found->second(cross_eyed); status != 0)
      throw Failure(program + " ended with code " + std::to_string(status));
    // Read after the run returns, so this is the picture drawn last before the keys ran out or the
    // program ended.
    const platform::Picture area = platform::copy_drawing_area();

    // Staged files are written first: if one of them fails, nothing has gone
    // to a pipe or device yet, and no file is left behind.
    std::stable_partition(outputs.begin(), outputs.end(), [](const Output& o) { return o.file->staged(); });
    // Every output is encoded and written before any is committed; a throw from any of these steps
    // jumps to the catch, and no commit runs.
    for (Output& output : outputs) output.file->write(output.encode(area.width, area.height, area.pixels));
    // Commits run in the partitioned order, staged files first.
    for (Output& output : outputs) output.file->commit();
  } catch (const std::runtime_error& failure) {  // a Failure, an OutputError or an encoding failure
    std::fprintf(stderr, "stereo-snapshot: %s\n", failure.what());
    return 2;
  }
  return 0;
}
