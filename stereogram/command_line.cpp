/*
 * Turns the command line into a Request: a make or a reveal request, or Answered with an exit code
 * once help or the version has been printed. CLI11 defines the two subcommands and reads most
 * values as text. After parsing, that text is converted and range-checked, so each bad value
 * becomes a UsageError naming its option. The random-dot seed falls back to `clock_seed` when
 * --seed is absent.
 */
#include "stereogram/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string_view>

#include "platform/desktop/command_line.h"
#include "stereogram/picture_input.h"

namespace stereogram {

namespace {

// Accepts only a decimal from 1 to `largest`, both included, and text that does not parse fails
// the same way: parse_count("--fps", "0", 100) throws.
int parse_count(const std::string& option, const std::string& text, int largest) {
  const std::optional<int> value = platform::parse_decimal<int>(text);
  if (!value || *value < 1 || *value > largest)
    throw UsageError(option + ": \"" + text + "\" is not a whole number from 1 to " + std::to_string(largest));
  return *value;
}

// Only the exact lower-case words are accepted.
Method parse_method(const std::string& text) {
  if (text == "strip") return Method::strip;
  if (text == "ray") return Method::ray;
  throw UsageError("--method: \"" + text + "\" is not strip or ray");
}

Size parse_size(const std::string& text) {
  // Splits at the first lower-case x: "1920x1080" gives 1920 and 1080, each from 1 to max_side,
  // while "1920X1080" has no x and is refused.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw UsageError("--size: \"" + text + "\" is not WIDTHxHEIGHT, e.g. 1920x1080");
  const Size size{parse_count("--size", text.substr(0, x), max_side), parse_count("--size", text.substr(x + 1), max_side)};
  // The product is taken in long long, so two sides near max_side cannot overflow int before the
  // comparison.
  if (static_cast<long long>(size.width) * size.height > max_pixels)
    throw UsageError("--size: " + text + " is more than " + std::to_string(max_pixels) + " pixels");
  return size;
}

}  // namespace

Request parse_command_line(int argc, const char* const* argv, std::uint32_t clock_seed) {
  CLI::App app{
      "Makes single-image stereograms of depth maps (pictures that hide a relief), and shows\n"
      "the relief hidden in one.\n",
      "stereogram"};
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", std::string("stereogram ") + STEREOGRAMS_VERSION, "print the version and exit");
  // Exactly one of make and reveal must be given.
  app.require_subcommand(1);

  CLI::App* make = app.add_subcommand(
      "make",
      "make a stereogram of the depth map DEPTH (PNG, JPEG, GIF or binary PGM; white near, black far) and write it "
      "to OUT as a PNG or GIF; several maps, or an animated PNG or GIF, make an animation");
  // make's paths and flags go straight into `m`; the other values are kept as text in the strings
  // below and converted after parsing.
  MakeRequest m;
  // The method text starts as "strip", so parse_method succeeds when --method is not given.
  std::string method_text = "strip", far_text, near_text, seed_text, size_text;
  // DEPTH takes every positional word, so several maps make the frames of an animation.
  make->add_option("DEPTH", m.depth_paths, "the depth map, or the frames' maps in turn; - is standard input")
      ->required();
  make->add_option("-o,--output", m.out_path,
                   "where the stereogram goes (.png or .gif, or NAME-%04d.png for numbered frames); - is standard "
                   "output")
      ->option_text("OUT REQUIRED")
      ->required();
  make->add_option("--method", method_text,
                   "strip (default): a strip of pattern at the left edge copied across; ray: both eyes' rays cast "
                   "at the relief, hidden surfaces left out")
      ->option_text("strip|ray");
  make->add_option("--far", far_text,
                   "the repeat distance of the farthest depth, in pixels (default: an eighth of the width)")
      ->option_text("N");
  make->add_option("--near", near_text, "the repeat distance of the nearest depth (default: two thirds of far)")
      ->option_text("N");
  make->add_option("--texture", m.texture_path,
                   "a picture as the pattern instead of random dots: scaled to far pixels wide and tiled")
      ->option_text("PICTURE");
  make->add_flag("--cross-eyed", m.cross_eyed, "for eyes that cross in front of the picture")->disable_flag_override();
  make->add_option("--seed", seed_text, "seed the random dots with N (0 to 4294967295) instead of the clock")
      ->option_text("N");
  make->add_flag("--guides", m.guides, "add a band above the picture with two discs one far distance apart")
      ->disable_flag_override();
  make->add_flag("--invert", m.invert, "read the depth map the other way round: black near, white far")
      ->disable_flag_override();
  make->add_option("--size", size_text, "resample the depth map to W x H pixels (bilinear)")->option_text("WxH");
  // Text until parsing, so --fps and --loop are range-checked by the code below rather than by the
  // parser.
  std::string fps_text, loop_text;
  make->add_option("--fps", fps_text, "an animation's frames a second, 1 to 100 (default 12)")->option_text("N");
  make->add_option("--loop", loop_text, "how many times an animation plays (default 0: for ever)")->option_text("N");
  make->footer(
      "The picture has the depth map's size (and a band above it with --guides). A transparent pixel is as far\n"
      "as black. Random dots are saved as an indexed PNG with the start palette, a textured stereogram as RGB.\n"
      "Pictures are read up to 16384 pixels a side, 16777216 pixels in all and 256 MiB a file.\n"
      "An animation is written as OUT names it: NAME.png an animated PNG, NAME.gif an animated GIF,\n"
      "frames-%04d.png one PNG a frame; at most 10000 frames and 2147483648 pixels in all.\n\n"
      "Example: stereogram make depth.png -o stereogram.png --method ray --cross-eyed\n"
      "         stereogram make f*.png -o animation.gif --fps 24\n");

  CLI::App* reveal = app.add_subcommand(
      "reveal", "write the depth map hidden in the stereogram IN to OUT, as a grey PNG with alpha");
  RevealRequest r;
  reveal->add_option("IN", r.in_path, "the stereogram (PNG, JPEG, GIF or binary PGM; animated too); - is standard input")
      ->required();
  // The reveal method likewise starts as "strip".
  std::string reveal_fps_text, reveal_far_text, reveal_near_text, reveal_method_text = "strip";
  reveal->add_option("--method", reveal_method_text,
                     "how the stereogram was made, which places each depth: strip (default): at the pixel that "
                     "copies; ray: at the middle of each linked pair, as the ray method and velumira link them")
      ->option_text("strip|ray");
  reveal->add_option("--far", reveal_far_text,
                     "the repeat distance make gave the farthest depth, when known: grey then follows make's own "
                     "mapping, and make then reveal gives the map back")
      ->option_text("N");
  reveal->add_option("--near", reveal_near_text, "the repeat distance of the nearest depth (default: two thirds of far)")
      ->option_text("N");
  reveal->add_flag("--distances", r.distances,
                   "write each pixel's repeat distance in pixels instead, as a 16-bit grey PNG (0: unknown)")
      ->disable_flag_override();
  reveal->add_option("--fps", reveal_fps_text, "an animation's frames a second (default: the stereogram's own)")
      ->option_text("N");
  reveal->add_option("-o,--output", r.out_path, "where the depth map goes; - is standard output")
      ->option_text("OUT REQUIRED")
      ->required();
  reveal->add_flag("--cross-eyed", r.cross_eyed, "the stereogram is for crossed eyes: longest distance nearest")
      ->disable_flag_override();
  reveal->footer(
      "The shortest repeat distance that the relief holds is white (255), the longest black (0), linear\n"
      "in between (the other way round with --cross-eyed); with --far and --near, grey follows make's own\n"
      "mapping. A pixel whose distance cannot be told, or is a stray outside the range, is transparent.\n"
      "A JPEG keeps no exact repeats: reveal the lossless picture where there is one.\n\n"
      "Example: stereogram reveal stereogram.png -o depth.png\n");

  // A first word that is neither an option nor a subcommand is named, rather
  // than answered with the parser's "a subcommand is required".
  if (argc > 1 && argv[1][0] != '-' && std::string_view(argv[1]) != "make" && std::string_view(argv[1]) != "reveal")
    throw UsageError(std::string("\"") + argv[1] + "\" is not a subcommand: make or reveal (see --help)");
  // --help and --version end parsing as CLI::Success, and app.exit prints the answer and gives the
  // exit code. Any other parse error becomes a UsageError that points to --help.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return Answered{app.exit(done)};
  } catch (const CLI::ParseError& error) {
    throw UsageError(std::string(error.what()) + " (see --help)");
  }

  // Exactly one subcommand is required, so when reveal was not parsed, make was.
  if (reveal->parsed()) {
    // -o "" gets past the parser but names no file.
    if (r.out_path.empty()) throw UsageError("--output: no file named");
    r.method = parse_method(reveal_method_text);
    // Each option is converted only when given; otherwise the request's own default stays.
    if (reveal->count("--fps")) r.fps = parse_count("--fps", reveal_fps_text, 100);
    if (reveal->count("--far")) r.far = parse_count("--far", reveal_far_text, max_side);
    if (reveal->count("--near")) r.near = parse_count("--near", reveal_near_text, max_side);
    // --near alone is refused, --far alone takes default_near(far) as near, and near must be below
    // far, so --far 50 --near 50 throws.
    if (r.near && !r.far) throw UsageError("--near needs --far: give both distances, or --far alone");
    if (r.far && !r.near) r.near = default_near(*r.far);
    if (r.far && *r.near >= *r.far)
      throw UsageError("--near " + std::to_string(*r.near) + " must be from 1 to --far " + std::to_string(*r.far) +
                       " less one");
    return r;
  }

  m.method = parse_method(method_text);
  // A --seed that was given, even with an empty value, must parse as an unsigned 32-bit number;
  // only without it is `clock_seed` used.
  if (!seed_text.empty() || make->count("--seed")) {
    const std::optional<std::uint32_t> seed = platform::parse_decimal<std::uint32_t>(seed_text);
    if (!seed) throw UsageError("--seed: \"" + seed_text + "\" is not a number from 0 to 4294967295");
    m.seed = *seed;
  } else {
    m.seed = clock_seed;
  }
  // Size, distances and fps are set only when given.
  if (make->count("--size")) m.size = parse_size(size_text);
  if (make->count("--far")) m.far = parse_count("--far", far_text, max_side);
  if (make->count("--near")) m.near = parse_count("--near", near_text, max_side);
  if (make->count("--fps")) m.fps = parse_count("--fps", fps_text, 100);
  if (make->count("--loop")) {
    // The play count tops out at 65535, the largest loop count a GIF can hold.
    const std::optional<int> loop = platform::parse_decimal<int>(loop_text);
    if (!loop || *loop > 65535) throw UsageError("--loop: \"" + loop_text + "\" is not a whole number from 0 to 65535");
    m.loop = *loop;
  }
  // --texture "" is named as an error rather than read as a path.
  if (make->count("--texture") && m.texture_path.empty()) throw UsageError("--texture: no file named");
  // Standard input can be read once, so "-" may appear only once among the depth maps and the
  // texture together: make - --texture - counts 2 and is refused.
  const auto from_input = std::count(m.depth_paths.begin(), m.depth_paths.end(), "-") + (m.texture_path == "-");
  if (from_input > 1) throw UsageError("only one picture can come from standard input");
  // The same check as reveal's: -o must name a file.
  if (m.out_path.empty()) throw UsageError("--output: no file named");
  return m;
}

}  // namespace stereogram
