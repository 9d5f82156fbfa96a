// The studio page's engine: the stereogram tool's make and reveal, run in the
// page's worker on the files a visitor chose. The page hands each file's
// bytes under its name, then a command line in the tool's own words
// ("make map.png -o result.png --far 90 ..."); the same parser and the same
// code as the command line's give the same picture. The result is kept as
// RGBA for the page to show at once, and encoded as the tool's PNG only when
// the page asks, after it has shown it.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>


#include "platform/palette.h"
#include "stereogram/animation_input.h"
#include "stereogram/animation_output.h"
#include "stereogram/command_line.h"
#include "stereogram/reveal.h"
#include "stereogram/run_request.h"

// Each frame of an animation as it is made, for the page to play.
EM_JS(void, studio_frame_made, (const std::uint8_t* rgba, int width, int height, int index, int count, int fps), {
  self.studioFrameMade(HEAPU8.slice(rgba, rgba + width * height * 4), width, height, index, count, fps);
});

namespace {

// A file the page has handed over: its bytes, and the picture decoded from
// them at first use (kept, so that moving a slider decodes nothing again).
struct File {
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<const stereogram::DecodedPicture> decoded;
};
std::map<std::string, File> files;

// The last result: what the page shows, and what it downloads.
std::variant<std::monostate, stereogram::Stereogram, stereogram::GreyAlphaPicture> result;
std::vector<std::uint8_t> rgba;
std::vector<std::uint8_t> png;
std::string message;  // the error, or a note beside the result
bool animated = false;  // the result is an animation, whose file is made already
struct {
  int width = 0, height = 0;
} inspected;  // the size of the file last inspected

std::shared_ptr<const stereogram::DecodedPicture> read_file(const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) throw stereogram::PictureError(stereogram::shown_name(path) + ": No such file");
  if (!found->second.decoded)
    found->second.decoded = std::make_shared<const stereogram::DecodedPicture>(
        stereogram::decode_picture(found->second.bytes, stereogram::shown_name(path)));
  return found->second.decoded;
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  const auto found = files.find(path);
  if (found == files.end()) throw stereogram::PictureError(stereogram::shown_name(path) + ": No such file");
  return found->second.bytes;
}

void show(const stereogram::Stereogram& picture) {
  const std::size_t count = static_cast<std::size_t>(picture.width) * picture.height;
  rgba.resize(4 * count);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t rgb;
    if (picture.indexed) {
      rgb = platform::start_palette[picture.pixels[i]];
    } else {
      const std::uint8_t* p = &picture.pixels[3 * i];
      rgb = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    rgba[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(rgb);
    rgba[4 * i + 3] = 255;
  }
}

void show(const stereogram::GreyAlphaPicture& depth) {
  const std::size_t count = static_cast<std::size_t>(depth.width) * depth.height;
  rgba.resize(4 * count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memset(&rgba[4 * i], depth.grey_alpha[2 * i], 3);
    rgba[4 * i + 3] = depth.grey_alpha[2 * i + 1];
  }
}

// An animation's file as the tool writes it, gathered in `png`.
void gather(std::span<const std::uint8_t> bytes) { png.insert(png.end(), bytes.begin(), bytes.end()); }

void finish_animation(stereogram::AnimationWriter& writer) {
  writer.finish();
  animated = true;
}

std::vector<std::string> words_of(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* c = line;; ++c) {
    if (*c == '\n' || *c == '\0') {
      words.push_back(word);
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}

}  // namespace

extern "C" {

// Keeps `size` bytes (malloc'ed by the page, taken over here) as the file `name`.
EMSCRIPTEN_KEEPALIVE void studio_set_file(const char* name, std::uint8_t* bytes, int size) {
  File& file = files[name];
  file.bytes.assign(bytes, bytes + size);
  file.decoded.reset();
  std::free(bytes);
}

EMSCRIPTEN_KEEPALIVE void studio_forget_file(const char* name) { files.erase(name); }

// Decodes the file `name`, keeping it for the runs to come: gives 0 with its
// size in studio_inspected_width and _height, or 2. The last result stays.
EMSCRIPTEN_KEEPALIVE int studio_inspect(const char* name) {
  inspected = {};
  try {
    const std::shared_ptr<const stereogram::DecodedPicture> picture = read_file(name);
    inspected = {picture->width, picture->height};
  } catch (const std::exception&) {
    return 2;  // the run that follows says why
  }
  return 0;
}
EMSCRIPTEN_KEEPALIVE int studio_inspected_width() { return inspected.width; }
EMSCRIPTEN_KEEPALIVE int studio_inspected_height() { return inspected.height; }

// Runs the tool's command line, its words separated by newlines, on the files
// handed over. Gives 0 with the result ready to show, or 2 with the message.
EMSCRIPTEN_KEEPALIVE int studio_run(const char* line) {
  const std::vector<std::string> words = words_of(line);
  std::vector<const char*> argv{"stereogram"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  message.clear();
  png.clear();
  result = std::monostate{};
  rgba.clear();
  try {
    const stereogram::Request request =
        stereogram::parse_command_line(static_cast<int>(argv.size()), argv.data(), 0);
    animated = false;
    if (const auto* m = std::get_if<stereogram::MakeRequest>(&request)) {
      stereogram::Frames frames(m->depth_paths, read_bytes);
      if (frames.count() == 1) {
        show(std::get<stereogram::Stereogram>(result = stereogram::run_make(*m, read_file)));
        return 0;
      }
      // An animation: each frame shown as it is made, and the animated PNG
      // written as the tool writes it.
      stereogram::AnimationWriter writer("animation.png", frames.count(), m->fps, m->loop, 1, gather);
      int index = 0;
      stereogram::run_make_frames(*m, frames, read_file, false, [&](const stereogram::Stereogram& picture) {
        writer.add({picture.width, picture.height, picture.indexed ? 1 : 3, picture.pixels});
        show(picture);
        studio_frame_made(rgba.data(), picture.width, picture.height, index++, frames.count(), m->fps);
        result = picture;
      });
      finish_animation(writer);
    } else if (const auto* r = std::get_if<stereogram::RevealRequest>(&request)) {
      stereogram::Frames frames({r->in_path}, read_bytes);
      if (frames.count() == 1) {
        stereogram::Revealed revealed = stereogram::run_reveal(*r, read_file);
        message = revealed.note;
        show(std::get<stereogram::GreyAlphaPicture>(result = std::move(revealed.depth)));
        return 0;
      }
      std::optional<stereogram::AnimationWriter> writer;
      int index = 0;
      message = stereogram::run_reveal_frames(*r, frames, [&](const stereogram::GreyAlphaPicture& depth, int fps) {
        if (!writer) writer.emplace("animation.png", frames.count(), fps, r->loop, 1, gather);
        writer->add({depth.width, depth.height, 2, depth.grey_alpha});
        show(depth);
        studio_frame_made(rgba.data(), depth.width, depth.height, index++, frames.count(), fps);
        result = depth;
      });
      finish_animation(*writer);
    } else {
      throw stereogram::UsageError("make or reveal is needed");
    }
  } catch (const std::exception& failure) {
    message = failure.what();
    result = std::monostate{};
    return 2;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE int studio_width() {
  if (const auto* s = std::get_if<stereogram::Stereogram>(&result)) return s->width;
  if (const auto* d = std::get_if<stereogram::GreyAlphaPicture>(&result)) return d->width;
  return 0;
}
EMSCRIPTEN_KEEPALIVE int studio_height() {
  if (const auto* s = std::get_if<stereogram::Stereogram>(&result)) return s->height;
  if (const auto* d = std::get_if<stereogram::GreyAlphaPicture>(&result)) return d->height;
  return 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* studio_rgba() { return rgba.data(); }
EMSCRIPTEN_KEEPALIVE const char* studio_message() { return message.c_str(); }

// The result as the tool writes it; gives its size in bytes (studio_png).
EMSCRIPTEN_KEEPALIVE int studio_encode_png() {
  // The tool's own level, as on the command line.
  constexpr int level = 1;
  if (animated) return static_cast<int>(png.size());
  if (const auto* s = std::get_if<stereogram::Stereogram>(&result)) png = stereogram::png_file(*s, level);
  else if (const auto* d = std::get_if<stereogram::GreyAlphaPicture>(&result)) png = stereogram::png_file(*d, level);
  else png.clear();
  return static_cast<int>(png.size());
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* studio_png() { return png.data(); }

}  // extern "C"
