/*
 * Saves the drawing area as a new PNG named after the program and the local time. The mutex guards
 * only the folder string, which is copied before the slow encoding starts. Success or a
 * runtime_error is reported as one line on standard error; the exception never reaches the caller.
 */
#include "platform/desktop/saved_pictures.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "platform/desktop/output_file.h"
#include "platform/desktop/picture_formats.h"
#include "platform/program_name.h"

namespace platform {
namespace {

std::mutex folder_mutex;  // the window thread saves too
std::string picture_folder = ".";

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Uses the POSIX localtime_r; the result "YYYYMMDD-HHMMSS" is 15 characters and fits text[32].
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

void set_saved_picture_folder(std::string folder) {
  const std::lock_guard lock(folder_mutex);
  picture_folder = std::move(folder);
}

void save_picture(int width, int height, std::span<const std::uint8_t> pixels) {
  const std::string& program = program_name();
  std::string folder;
  {
    const std::lock_guard lock(folder_mutex);
    folder = picture_folder;
  }
  const std::string name = program + "-" + timestamp();
  // A folder of "." gives the bare name, so the file lands in the current folder.
  const std::string stem = folder == "." ? name : (std::filesystem::path(folder) / name).string();
  try {
    OutputFile file(stem + ".png", OutputFile::Kind::new_file);
    file.write(encode_png(width, height, pixels));
    // Tries stem.png, then stem-2.png, stem-3.png and so on until commit_as_new finds a free name,
    // so two saves within the same second keep both pictures.
    for (int take = 1; !file.commit_as_new(take == 1 ? stem + ".png" : stem + "-" + std::to_string(take) + ".png");)
      ++take;
    std::fprintf(stderr, "%s: saved %s\n", program.c_str(), file.path().c_str());
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), error.what());
  }
}

}  // namespace platform
