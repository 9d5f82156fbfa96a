// stereogram: makes a single-image stereogram of a depth map, and finds the
// depth map hidden in one.
#include <chrono>
#include <cstdio>
#ifdef __GLIBC__  // defined by the C library's headers, as <cstdio>'s
#include <malloc.h>
#endif
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/desktop/output_file.h"
#include "stereogram/animation_input.h"
#include "stereogram/animation_output.h"
#include "stereogram/command_line.h"
#include "stereogram/reveal.h"
#include "stereogram/run_request.h"

namespace {

// zlib's level for the pictures made: quick, and the repeats of a stereogram
// lie within deflate's window, so they still shrink well.
constexpr int compression_level = 1;

// A file's bytes; standard input's are kept, as an animation's files are
// read twice (their frames counted first).
std::vector<std::uint8_t> read_bytes(const std::string& path) {
  static std::optional<std::vector<std::uint8_t>> standard_input;
  if (path != "-") return stereogram::read_file_bytes(path);
  if (!standard_input) standard_input = stereogram::read_file_bytes(path);
  return *standard_input;
}

std::shared_ptr<const stereogram::DecodedPicture> read_from_disk(const std::string& path) {
  return std::make_shared<const stereogram::DecodedPicture>(
      stereogram::decode_picture(read_bytes(path), stereogram::shown_name(path)));
}

stereogram::FramePixels pixels_of(const stereogram::Stereogram& picture) {
  return {picture.width, picture.height, picture.indexed ? 1 : 3, picture.pixels};
}

// The output's format, and the file opened before any work, so that a
// missing folder or a terminal is refused at once (numbered files are opened
// one by one, as the frames come).
struct Output {
  stereogram::AnimationFormat format;
  std::unique_ptr<platform::OutputFile> file;
};
Output open_output(const std::string& path, int files) {
  platform::remove_temporary_files_on_signals();
  platform::fail_writes_to_closed_pipes();
  Output out{stereogram::animation_format(path, files), nullptr};
  if (out.format != stereogram::AnimationFormat::numbered) out.file = std::make_unique<platform::OutputFile>(path);
  return out;
}

void make(const stereogram::MakeRequest& request) {
  Output out = open_output(request.out_path, static_cast<int>(request.depth_paths.size()));
  stereogram::Frames frames(request.depth_paths, read_bytes);
  stereogram::animation_format(request.out_path, frames.count());  // an animated map into a file of one picture
  if (frames.count() == 1 && out.format == stereogram::AnimationFormat::png) {
    out.file->write(stereogram::png_file(stereogram::run_make(request, read_from_disk), compression_level));
    out.file->commit();
    return;
  }
  stereogram::AnimationWriter writer(request.out_path, std::move(out.file), frames.count(), request.fps, request.loop,
                                     compression_level);
  stereogram::run_make_frames(request, frames, read_from_disk, out.format == stereogram::AnimationFormat::gif,
                              [&](const stereogram::Stereogram& picture) { writer.add(pixels_of(picture)); });
  writer.finish();
}

void reveal(const stereogram::RevealRequest& request) {
  Output out = open_output(request.out_path, 1);
  stereogram::Frames frames({request.in_path}, read_bytes);
  stereogram::animation_format(request.out_path, frames.count());
  if (request.distances && (frames.count() > 1 || out.format != stereogram::AnimationFormat::png))
    throw stereogram::UsageError("--distances: one picture's distances, as a PNG");
  if (frames.count() == 1 && out.format == stereogram::AnimationFormat::png) {
    const stereogram::Revealed revealed = stereogram::run_reveal(request, read_from_disk);
    out.file->write(request.distances ? stereogram::png_file(revealed.distances, compression_level)
                                      : stereogram::png_file(revealed.depth, compression_level));
    out.file->commit();
    if (!revealed.note.empty()) std::fprintf(stderr, "stereogram: %s\n", revealed.note.c_str());
    return;
  }
  std::optional<stereogram::AnimationWriter> writer;
  const std::string note =
      stereogram::run_reveal_frames(request, frames, [&](const stereogram::GreyAlphaPicture& depth, int fps) {
        if (!writer) writer.emplace(request.out_path, std::move(out.file), frames.count(), fps, request.loop, compression_level);
        writer->add({depth.width, depth.height, 2, depth.grey_alpha});
      });
  writer->finish();
  if (!note.empty()) std::fprintf(stderr, "stereogram: %s\n", note.c_str());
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
  try {
    const auto clock_seed =
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const stereogram::Request request = stereogram::parse_command_line(argc, argv, clock_seed);
    if (const auto* answered = std::get_if<stereogram::Answered>(&request)) return answered->exit_code;
    if (const auto* m = std::get_if<stereogram::MakeRequest>(&request)) make(*m);
    if (const auto* r = std::get_if<stereogram::RevealRequest>(&request)) reveal(*r);
  } catch (const std::exception& failure) {  // a UsageError, a PictureError, an OutputError
    std::fprintf(stderr, "stereogram: %s\n", failure.what());
    return 2;
  }
  return 0;
}
