// stb's PNG and JPEG readers, the only formats of it compiled in (PGM is read
// by the tool's own code), with their declarations only; stb_image_reader.cpp holds
// its implementation.
#pragma once

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb/stb_image.h>
