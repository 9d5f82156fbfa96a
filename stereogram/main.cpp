// stereogram: makes a single-image stereogram of a depth map, and finds the
// depth map hidden in one.
#include <chrono>
#include <cstdio>
#ifdef __GLIBC__  // defined by the C library's headers, as <cstdio>'s
#include <malloc.h>
#endif
#include <exception>
#include <memory>
#include <string>
#include <variant>

#include "platform/desktop/output_file.h"
#include "stereogram/command_line.h"
#include "stereogram/run_request.h"

namespace {

// zlib's level for the pictures made: quick, and the repeats of a stereogram
// lie within deflate's window, so they still shrink well.
constexpr int compression_level = 1;

std::shared_ptr<const stereogram::DecodedPicture> read_from_disk(const std::string& path) {
  return std::make_shared<const stereogram::DecodedPicture>(stereogram::read_picture(path));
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

void make(const stereogram::MakeRequest& request) {
  write_output(request.out_path, stereogram::png_file(stereogram::run_make(request, read_from_disk), compression_level));
}

void reveal(const stereogram::RevealRequest& request) {
  const stereogram::Revealed revealed = stereogram::run_reveal(request, read_from_disk);
  write_output(request.out_path, stereogram::png_file(revealed.depth, compression_level));
  if (!revealed.note.empty()) std::fprintf(stderr, "stereogram: %s\n", revealed.note.c_str());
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
