// stb's PNG reader, the only format of it compiled in (PGM is read by the
// tool's own code), with its declarations only; stb_image_reader.cpp holds
// its implementation.
#pragma once

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
