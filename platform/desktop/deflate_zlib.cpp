/*
 * Compresses bytes into one zlib stream with compress2, in a buffer sized by compressBound, then
 * trims it to the length written.
 */
#include <zlib.h>

#include <stdexcept>

#include "platform/desktop/deflate.h"

namespace platform {

std::vector<std::uint8_t> zlib_compress(std::span<const std::uint8_t> bytes, int level) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::vector<std::uint8_t> compressed(size);
  // Any result other than Z_OK, such as a level outside 0 to 9, throws.
  if (compress2(compressed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), level) != Z_OK)
    throw std::runtime_error("cannot compress the picture");
  compressed.resize(size);
  return compressed;
}

}  // namespace platform
