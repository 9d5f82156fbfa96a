/*
 * Parses the command line that both programs share, using CLI11, and applies what it finds to the
 * random generator, the window presentation and the saved-picture folder. --seed and --scale are
 * read as text and checked by parse_decimal, so signs, spaces and trailing characters are refused.
 * Those checks and the folder check throw CLI::ValidationError, so they reach the same one-line
 * usage report as the parser's own errors. The signal handlers are set up only after every check
 * has passed.
 */
#include "platform/desktop/command_line.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/desktop/output_file.h"
#include "platform/desktop/saved_pictures.h"
#include "platform/program_name.h"
#include "platform/random.h"
#include "platform/window_backend.h"

namespace platform {

std::optional<int> apply_command_line(int argc, char** argv, std::string_view program, std::string_view keys_help,
                                      bool& cross_eyed) {
  const std::string name(program);
  set_program_name(name);
  CLI::App app{name + ": random-dot stereograms in a 256-colour window.", name};
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", name + " " + STEREOGRAMS_VERSION, "print the version and exit");
  app.footer("Keys:\n" + std::string(keys_help) +
             "  Print Screen, Scroll Lock, Ctrl+Pause\n"
             "                save the picture as NAME-YYYYMMDD-HHMMSS.png in the save folder\n"
             "                (desktops often keep Print Screen for themselves)\n");
  // save_dir defaults to ".", which save_picture treats as "no folder prefix".
  std::string seed_text, scale_text, save_dir = ".";
  bool fullscreen = false;
  app.add_option("--seed", seed_text, "seed the random generator with N (0 to 4294967295) instead of the clock")
      ->option_text("N");
  app.add_option("--scale", scale_text, "show each pixel as an N x N block, N from 1 to 8")->option_text("N");
  app.add_flag("--fullscreen", fullscreen, "fill the screen, at the largest whole scale that fits, on black")
      ->disable_flag_override();
  app.add_flag("--cross-eyed", cross_eyed,
               "draw for eyes that cross in front of the screen: the relief stands out towards you")
      ->disable_flag_override();
  app.add_option("--save-dir", save_dir, "where saved pictures go (default: the current folder)")
      ->option_text("DIR");
  try {
    app.parse(argc, argv);
    if (app.count("--seed")) {
      // "4294967296" overflows std::uint32_t, so from_chars fails and the seed is refused.
      const auto seed = parse_decimal<std::uint32_t>(seed_text);
      if (!seed) throw CLI::ValidationError("--seed", "\"" + seed_text + "\" is not a number from 0 to 4294967295");
      // The seed is fixed before --scale is checked, so a bad scale still exits after the seed was
      // set.
      fix_random_seed(*seed);
    }
    // Without --scale the optional holds 1; "--scale 0" and "--scale 9" parse but fail the range
    // check below.
    const auto scale = app.count("--scale") ? parse_decimal<int>(scale_text) : 1;
    if (!scale || *scale < 1 || *scale > 8)
      throw CLI::ValidationError("--scale", "\"" + scale_text + "\" is not a whole number from 1 to 8");
    set_window_presentation({*scale, fullscreen});
    // The error_code overload does not throw: a missing path, an ordinary file or an unreadable
    // path all give false.
    if (std::error_code error; !std::filesystem::is_directory(save_dir, error))
      throw CLI::ValidationError("--save-dir", "\"" + save_dir + "\" is not a folder");
  } catch (const CLI::Success& done) {
    // For --help and --version, app.exit prints the text to standard output and returns 0.
    return app.exit(done);  // --help or --version
  } catch (const CLI::ParseError& error) {
    // This also catches the ValidationErrors thrown above; usage_error_text turns the parser's
    // exit code and text into one line.
    std::fprintf(stderr, "%s: %s (see --help)\n", name.c_str(), usage_error_text(error.get_exit_code(), error.what()).c_str());
    return 2;
  }
  set_saved_picture_folder(save_dir);
  // A picture being saved when the program is ended by a signal leaves no
  // temporary file behind.
  remove_temporary_files_on_signals();
  // No value means the program goes on to open its window.
  return std::nullopt;
}

}  // namespace platform
