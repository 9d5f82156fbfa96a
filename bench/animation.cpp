// An animation made as the tool makes it, against the same frames made one by
// one as single pictures, in one run: bench_animation [FRAMES] [WIDTHxHEIGHT]
// (48 frames of 640 x 360 by default: a disc moving across a far plane and a
// near step). Each side decodes the maps, makes the stereograms and writes
// PNG files (the animation one file, the single makes one file a frame); the
// best of 3 runs of each. Both write their files as the tool does (staged,
// flushed to the disk and renamed). Then: the share of pixels outside the moving disc
// that change from one frame to the next, for the animation and for frames
// made independently (a new seed each), and the file sizes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/desktop/output_file.h"
#include "platform/desktop/picture_formats.h"
#include "stereogram/animation_input.h"
#include "stereogram/animation_output.h"
#include "stereogram/run_request.h"

namespace {

int width = 640, height = 360;

std::vector<std::uint8_t> grey_map(int frame, int frames) {
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height, 30);
  const double cx = width * (0.2 + 0.6 * frame / std::max(1, frames - 1)), r = height * 0.22;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if ((x - cx) * (x - cx) + (y - height / 2.0) * (y - height / 2.0) < r * r) grey[y * width + x] = 230;
      if (y > height * 0.8 && x > width * 0.6) grey[y * width + x] = 140;
    }
  return grey;
}

bool in_disc(int x, int y, int frame, int frames) {
  const double cx = width * (0.2 + 0.6 * frame / std::max(1, frames - 1)), r = height * 0.22 + 2;
  return (x - cx) * (x - cx) + (y - height / 2.0) * (y - height / 2.0) < r * r;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 48;
  if (argc > 2) std::sscanf(argv[2], "%dx%d", &width, &height);
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> paths;
  for (int f = 0; f < frames; ++f) {
    paths.push_back(std::string(1, 'f').append(std::to_string(f)).append(".png"));
    files[paths.back()] = platform::encode_png_grey_alpha(width, height, [&] {
      std::vector<std::uint8_t> ga;
      for (const std::uint8_t g : grey_map(f, frames)) ga.insert(ga.end(), {g, 255});
      return ga;
    }());
  }
  const auto read_bytes = [&](const std::string& p) { return files.at(p); };
  const auto read = [&](const std::string& p) {
    return std::make_shared<const stereogram::DecodedPicture>(stereogram::decode_picture(files.at(p), p));
  };
  const std::string out = (std::filesystem::temp_directory_path() / "bench-animation.png").string();
  const std::string single = (std::filesystem::temp_directory_path() / "bench-animation-single.png").string();
  stereogram::MakeRequest request;
  request.depth_paths = paths;
  request.seed = 1;

  double animation = 1e9, singles = 1e9;
  std::size_t animation_bytes = 0, single_bytes = 0;
  std::vector<stereogram::Stereogram> made;
  for (int run = 0; run < 3; ++run) {
    made.clear();
    auto start = std::chrono::steady_clock::now();
    stereogram::Frames source(paths, read_bytes);
    stereogram::AnimationWriter writer(out, source.count(), 12, 0, 1);
    stereogram::run_make_frames(request, source, read, false, [&](const stereogram::Stereogram& s) {
      writer.add({s.width, s.height, 1, s.pixels});
      made.push_back(s);
    });
    writer.finish();
    animation = std::min(animation, seconds_since(start));
    animation_bytes = std::filesystem::file_size(out);

    start = std::chrono::steady_clock::now();
    single_bytes = 0;
    for (const std::string& path : paths) {
      stereogram::MakeRequest one = request;
      one.depth_paths = {path};
      const std::vector<std::uint8_t> png = stereogram::png_file(stereogram::run_make(one, read), 1);
      platform::OutputFile file(single);
      file.write(png);
      file.commit();
      single_bytes += png.size();
    }
    singles = std::min(singles, seconds_since(start));
  }
  std::filesystem::remove(out);
  std::filesystem::remove(single);

  // Pixels outside the disc (in both frames) that change, coherent and independent.
  std::vector<stereogram::Stereogram> independent;
  for (int f = 0; f < frames; ++f) {
    stereogram::MakeRequest one = request;
    one.depth_paths = {paths[f]};
    one.seed = 1000 + f;
    independent.push_back(stereogram::run_make(one, read));
  }
  auto changed_share = [&](const std::vector<stereogram::Stereogram>& all) {
    std::size_t outside = 0, changed = 0;
    for (int f = 1; f < frames; ++f)
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          if (in_disc(x, y, f, frames) || in_disc(x, y, f - 1, frames)) continue;
          ++outside;
          const std::size_t i = static_cast<std::size_t>(y) * width + x;
          changed += all[f].pixels[i] != all[f - 1].pixels[i];
        }
    return 100.0 * changed / std::max<std::size_t>(1, outside);
  };
  std::printf("%d frames of %d x %d: the animation %.3f s, %d single makes %.3f s (%.2fx; goal 1.3x)\n", frames,
              width, height, animation, frames, singles, animation / singles);
  std::printf("  a frame: %.1f ms in the animation, %.1f ms a single make\n", 1000 * animation / frames,
              1000 * singles / frames);
  std::printf("  pixels outside the moving disc that change from frame to frame: %.1f%% (independent frames: %.1f%%)\n",
              changed_share(made), changed_share(independent));
  std::printf("  files: the animated PNG %zu KB, the single PNGs %zu KB in all\n", animation_bytes / 1024,
              single_bytes / 1024);
}
