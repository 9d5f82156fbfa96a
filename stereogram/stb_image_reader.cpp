// The one place stb's PNG and JPEG readers are compiled. Pictures larger than the tool
// reads are refused from their header before this runs; the limit here is a
// second guard.
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include "stereogram/stb_image_reader.h"
