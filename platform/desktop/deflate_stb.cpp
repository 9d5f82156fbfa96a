// stb's zlib compressor, from its image writer; the rest of that writer is
// left out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/desktop/deflate.h"

namespace platform {

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes, int) {
  int size = 0;
  // Quality 8: the window of matches stb searches; more costs time for little.
  unsigned char* data = stbi_zlib_compress(const_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &size, 8);
  if (!data) throw std::runtime_error("cannot compress the picture");
  std::vector<std::uint8_t> compressed(data, data + size);
  STBIW_FREE(data);
  return compressed;
}

}  // namespace platform
