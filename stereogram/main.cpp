// stereogram: makes a single-image stereogram of a depth map, and finds the
// depth map hidden in one.
#include <CLI/CLI.hpp>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/desktop/command_line.h"
#include "platform/desktop/output_file.h"
#include "platform/desktop/picture_formats.h"
#include "stereogram/make.h"
#include "stereogram/picture_input.h"
#include "stereogram/reveal.h"

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// zlib's level for the pictures made: quick, and the repeats of a stereogram
// lie within deflate's window, so they still shrink well.
constexpr int compression_level = 1;

int parse_count(const std::string& option, const std::string& text, int largest) {
  const std::optional<int> value = platform::parse_decimal<int>(text);
  if (!value || *value < 1 || *value > largest)
    throw Failure(option + ": \"" + text + "\" is not a whole number from 1 to " + std::to_string(largest));
  return *value;
}

struct Size {
  int width, height;
};

Size parse_size(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) throw Failure("--size: \"" + text + "\" is not WIDTHxHEIGHT, e.g. 1920x1080");
  const Size size{parse_count("--size", text.substr(0, x), stereogram::max_side),
                  parse_count("--size", text.substr(x + 1), stereogram::max_side)};
  if (static_cast<long long>(size.width) * size.height > stereogram::max_pixels)
    throw Failure("--size: " + text + " is more than " + std::to_string(stereogram::max_pixels) + " pixels");
  return size;
}

// Writes the bytes to `path` by the rules of OutputFile: standard output,
// devices and FIFOs written through, files replaced whole, nothing partial
// left behind on a failure or a signal.
void write_output(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::remove_temporary_files_on_signals();
  platform::fail_writes_to_closed_pipes();
  platform::OutputFile file(path);
  file.write(bytes);
  file.commit();
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // The pictures' buffers (a few MiB each, one after another) stay in the
  // heap when freed and are reused by the next, rather than mapped anew and
  // faulted in page by page each time.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  CLI::App app{
      "Makes single-image stereograms of depth maps (pictures that hide a relief), and shows\n"
      "the relief hidden in one.\n",
      "stereogram"};
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_version_flag("--version", std::string("stereogram ") + STEREOGRAMS_VERSION, "print the version and exit");
  app.require_subcommand(1);

  CLI::App* make = app.add_subcommand(
      "make",
      "make a stereogram of the depth map DEPTH (PNG or binary PGM; white near, black far) and write it to OUT "
      "as a PNG");
  std::string depth_path, out_path, method_text = "strip", far_text, near_text, texture_path, seed_text, size_text;
  bool cross_eyed = false, guides = false, invert = false;
  make->add_option("DEPTH", depth_path, "the depth map; - is standard input")->required();
  make->add_option("-o,--output", out_path, "where the stereogram goes; - is standard output")
      ->option_text("OUT")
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
  make->add_option("--texture", texture_path,
                   "a picture as the pattern instead of random dots: scaled to far pixels wide and tiled")
      ->option_text("PICTURE");
  make->add_flag("--cross-eyed", cross_eyed, "for eyes that cross in front of the picture")->disable_flag_override();
  make->add_option("--seed", seed_text, "seed the random dots with N (0 to 4294967295) instead of the clock")
      ->option_text("N");
  make->add_flag("--guides", guides, "add a band above the picture with two discs one far distance apart")
      ->disable_flag_override();
  make->add_flag("--invert", invert, "read the depth map the other way round: black near, white far")
      ->disable_flag_override();
  make->add_option("--size", size_text, "resample the depth map to W x H pixels (bilinear)")->option_text("WxH");
  make->footer(
      "The picture has the depth map's size (and a band above it with --guides). A transparent pixel is as far\n"
      "as black. Random dots are saved as an indexed PNG with the start palette, a textured stereogram as RGB.\n"
      "Pictures are read up to 16384 pixels a side, 16777216 pixels in all and 256 MiB a file.\n\n"
      "Example: stereogram make depth.png -o stereogram.png --method ray --cross-eyed\n");

  CLI::App* reveal = app.add_subcommand(
      "reveal", "write the depth map hidden in the stereogram IN to OUT, as a grey PNG with alpha");
  std::string in_path, reveal_out_path;
  bool reveal_cross_eyed = false;
  reveal->add_option("IN", in_path, "the stereogram (PNG or binary PGM); - is standard input")->required();
  reveal->add_option("-o,--output", reveal_out_path, "where the depth map goes; - is standard output")
      ->option_text("OUT")
      ->required();
  reveal->add_flag("--cross-eyed", reveal_cross_eyed, "the stereogram is for crossed eyes: longest distance nearest")
      ->disable_flag_override();
  reveal->footer(
      "The shortest repeat distance found is white (255), the longest black (0), linear in between\n"
      "(the other way round with --cross-eyed); a pixel whose distance cannot be told is transparent.\n\n"
      "Example: stereogram reveal stereogram.png -o depth.png\n");

  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);
  } catch (const CLI::ParseError& error) {
    std::fprintf(stderr, "stereogram: %s (see --help)\n", error.what());
    return 2;
  }

  if (reveal->parsed()) {
    try {
      if (reveal_out_path.empty()) throw Failure("--output: no file named");
      const stereogram::RgbPicture picture = stereogram::rgb_of(stereogram::read_picture(in_path));
      const stereogram::GreyAlphaPicture depth = stereogram::reveal_depth(picture, reveal_cross_eyed);
      write_output(reveal_out_path, platform::encode_png_grey_alpha(depth.width, depth.height, depth.grey_alpha,
                                                                    compression_level));
    } catch (const std::exception& failure) {  // a Failure, a PictureError, an OutputError
      std::fprintf(stderr, "stereogram: %s\n", failure.what());
      return 2;
    }
    return 0;
  }

  try {
    stereogram::MakeOptions options;
    if (method_text == "strip") options.method = stereogram::Method::strip;
    else if (method_text == "ray") options.method = stereogram::Method::ray;
    else throw Failure("--method: \"" + method_text + "\" is not strip or ray");
    options.cross_eyed = cross_eyed;
    options.guides = guides;
    if (!seed_text.empty() || make->count("--seed")) {
      const std::optional<std::uint32_t> seed = platform::parse_decimal<std::uint32_t>(seed_text);
      if (!seed) throw Failure("--seed: \"" + seed_text + "\" is not a number from 0 to 4294967295");
      options.seed = *seed;
    } else {
      options.seed = static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    const bool resize = make->count("--size") > 0;
    const Size size = resize ? parse_size(size_text) : Size{0, 0};
    std::optional<int> far, near;
    if (make->count("--far")) far = parse_count("--far", far_text, stereogram::max_side);
    if (make->count("--near")) near = parse_count("--near", near_text, stereogram::max_side);
    if (depth_path == "-" && texture_path == "-") throw Failure("only one picture can come from standard input");
    if (out_path.empty()) throw Failure("--output: no file named");

    stereogram::DepthMap map = stereogram::depth_map_of(stereogram::read_picture(depth_path), invert);
    if (resize) map = stereogram::resized(map, size.width, size.height);
    std::optional<stereogram::RgbPicture> texture;
    if (make->count("--texture")) {
      texture = stereogram::rgb_of(stereogram::read_picture(texture_path));
      if (texture->width < 2 || texture->height < 2)
        throw Failure((texture_path == "-" ? std::string("standard input") : texture_path) + ": the texture is " +
                      std::to_string(texture->width) + " x " + std::to_string(texture->height) +
                      " pixels; at least 2 x 2 are needed");
      options.texture = &*texture;
    }
    options.far = far.value_or(stereogram::default_far(map.width));
    options.near = near.value_or(stereogram::default_near(options.far));
    if (map.width <= options.far)
      throw Failure((depth_path == "-" ? std::string("standard input") : depth_path) + ": the depth map is " +
                    std::to_string(map.width) + " pixels wide, not wider than the pattern (--far " +
                    std::to_string(options.far) + ")");

    const stereogram::Stereogram picture = stereogram::make_stereogram(map, options);
    write_output(out_path, picture.indexed ? platform::encode_png(picture.width, picture.height, picture.pixels,
                                                                  compression_level)
                                           : platform::encode_png_rgb(picture.width, picture.height, picture.pixels,
                                                                      compression_level));
  } catch (const std::exception& failure) {  // a Failure, a PictureError, an OutputError, bad options
    std::fprintf(stderr, "stereogram: %s\n", failure.what());
    return 2;
  }
  return 0;
}
