/*
 * Builds JPEGs for the tests with stb's writer, which is compiled into this file only and used for
 * in-memory output.
 */
#include "test_pictures.h"

// stb's JPEG writer, private to the tests.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace test_pictures {

bytes jpeg(int width, int height, int channels, const bytes& samples) {
  bytes out;
  // Each piece the writer emits is appended to out, which is passed as the context; 100 is the
  // quality.
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        static_cast<bytes*>(context)->insert(static_cast<bytes*>(context)->end(), from, from + size);
      },
      &out, width, height, channels, samples.data(), 100);
  return out;
}

}  // namespace test_pictures
