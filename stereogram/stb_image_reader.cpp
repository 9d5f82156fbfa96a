// The one place stb's readers are compiled. Pictures larger than the tool
// reads are refused from their header before this runs; the limit here is a
// second guard.
#include <cstddef>
#include <cstdlib>

namespace stereogram {
namespace {
// The most stb may grow a buffer to while a picture is decoded, and whether
// it asked for more: a small PNG may declare a tiny picture and inflate to
// gigabytes, which stb would go on reallocating for.
thread_local std::size_t growth_limit = static_cast<std::size_t>(-1);
thread_local bool growth_refused = false;
}  // namespace
}  // namespace stereogram

static void* stb_realloc_within_limit(void* p, std::size_t size) {
  if (size > stereogram::growth_limit) {
    stereogram::growth_refused = true;
    return nullptr;
  }
  return std::realloc(p, size);
}

#define STBI_MALLOC(size) std::malloc(size)
#define STBI_REALLOC(p, size) stb_realloc_within_limit(p, size)
#define STBI_FREE(p) std::free(p)
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include "stereogram/stb_image_reader.h"

#include <cstring>
#include <vector>

namespace stereogram {

StbGrowthLimit::StbGrowthLimit(std::size_t bytes) {
  growth_limit = bytes;
  growth_refused = false;
}
StbGrowthLimit::~StbGrowthLimit() { growth_limit = static_cast<std::size_t>(-1); }
bool StbGrowthLimit::reached() const { return growth_refused; }

// stb's own animated-GIF loader keeps every frame in one buffer; this drives
// the same frame decoder one frame at a time, keeping only the frame before
// the last, which a frame disposed "to the previous" goes back to.
struct GifFrames::State {
  stbi__context context;
  stbi__gif gif;
  std::vector<std::uint8_t> last, before_last;
  int frames = 0;
  bool ended = false;
};

GifFrames::GifFrames(std::span<const std::uint8_t> bytes) : state_(std::make_unique<State>()) {
  std::memset(&state_->gif, 0, sizeof state_->gif);
  stbi__start_mem(&state_->context, bytes.data(), static_cast<int>(bytes.size()));
}

GifFrames::~GifFrames() {
  STBI_FREE(state_->gif.out);
  STBI_FREE(state_->gif.history);
  STBI_FREE(state_->gif.background);
}

const std::uint8_t* GifFrames::next(bool& failed) {
  failed = false;
  State& s = *state_;
  if (s.ended) return nullptr;
  int components = 0;
  std::uint8_t* two_back = s.frames >= 2 ? s.before_last.data() : nullptr;
  std::uint8_t* frame = stbi__gif_load_next(&s.context, &s.gif, &components, 4, two_back);
  if (frame == reinterpret_cast<std::uint8_t*>(&s.context) || !frame) {  // the end, or a fault
    failed = !frame || s.frames == 0;
    if (frame) stbi__g_failure_reason = "no frames";
    s.ended = true;
    return nullptr;
  }
  const std::size_t size = static_cast<std::size_t>(s.gif.w) * s.gif.h * 4;
  s.before_last.swap(s.last);
  s.last.assign(frame, frame + size);
  ++s.frames;
  return s.last.data();
}

int GifFrames::width() const { return state_->gif.w; }
int GifFrames::height() const { return state_->gif.h; }
int GifFrames::delay_ms() const { return state_->gif.delay; }

}  // namespace stereogram
