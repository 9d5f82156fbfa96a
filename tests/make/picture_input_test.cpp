/*
 * Checks the picture reader from outside. Files of each supported format are built in memory by
 * test_pictures and must all decode to the same depths. Hostile or broken files must be refused
 * with a PictureError naming the file and the cause, and resizing must interpolate between pixel
 * centres. The format table encodes one picture of 12 greys as PNG, PGM and JPEG, so a single loop
 * checks every decoder against greys[i] / 255. Files the fuzzer kept are read from disk by path.
 */
#include "stereogram/picture_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "test_pictures.h"

namespace {

using stereogram::decode_picture;
using stereogram::PictureError;
using test_pictures::bytes;

constexpr int width = 4;
constexpr int height = 3;
// Greys 0..255 over the 12 pixels; pixel 5 is transparent where a format
// carries alpha.
const bytes greys = {0, 17, 34, 51, 68, 85, 102, 119, 200, 230, 250, 255};
constexpr int transparent = 5;

// Concatenates f(pixel index, grey) over all 12 pixels in order, so a lambda that returns one
// pixel's samples yields the whole image's data in the file's layout.
bytes each(auto f) {
  bytes out;
  for (int i = 0; i < width * height; ++i) {
    const bytes part = f(i, greys[i]);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}
// High and low byte of a 16-bit value. For a grey g up to 255, lo(g) is g, so {lo(g), lo(g)} is g
// * 257, exactly g / 255 of 65535 (17 gives 0x1111 = 4369).
std::uint8_t hi(int v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t lo(int v) { return static_cast<std::uint8_t>(v); }
std::uint8_t alpha8(int i) { return i == transparent ? 0 : 255; }

struct format_case {
  const char* name;
  bytes file;
  bool has_alpha;
  double tolerance;  // of the depth read, against grey / 255
};

std::vector<format_case> format_cases() {
  using test_pictures::png;
  using test_pictures::pgm;
  // Palette entry i is grey i in all three channels with alpha alpha8(i), and index i points pixel
  // i at entry i, so the palette case carries the same greys and transparency as the other
  // formats.
  bytes palette, alphas;
  for (const std::uint8_t g : greys) palette.insert(palette.end(), {g, g, g});
  for (int i = 0; i < width * height; ++i) alphas.push_back(alpha8(i));
  bytes indices;
  for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<std::uint8_t>(i));
  return {
      {"PNG grey 8", png(width, height, 8, 0, 1, greys), false, 0},
      {"PNG grey 16", png(width, height, 16, 0, 1, each([](int, int g) { return bytes{lo(g), lo(g)}; })), false, 0},
      {"PNG grey and alpha 8", png(width, height, 8, 4, 2, each([](int i, int g) { return bytes{lo(g), alpha8(i)}; })),
       true, 0},
      {"PNG palette with alpha", png(width, height, 8, 3, 1, indices, palette, alphas), true, 0},
      {"PNG RGB 8", png(width, height, 8, 2, 3, each([](int, int g) { return bytes{lo(g), lo(g), lo(g)}; })), false,
       1e-6},
      {"PNG RGBA 16", png(width, height, 16, 6, 4, each([](int i, int g) {
                            // Alpha 0 or 255 widened to 16 bits: 255 * 257 = 65535, then written
                            // big-endian.
                            const int a = alpha8(i) * 257;
                            return bytes{lo(g), lo(g), lo(g), lo(g), lo(g), lo(g), hi(a), lo(a)};
                          })),
       true, 1e-6},
      {"PGM 8", pgm(width, height, 255, greys, "a comment"), false, 0},
      // 16-bit samples are big-endian: 0x0102 must not be read as 0x0201.
      {"PGM 16", pgm(width, height, 65535, each([](int, int g) { return bytes{lo(g), lo(g)}; })), false, 0},
      // Samples scale from the largest value given: 1000 is white.
      {"PGM 16, largest value 1000", pgm(width, height, 1000, each([](int, int g) {
                                           // Rounds to the nearest of 0..1000: grey 17 gives
                                           // (17000 + 127) / 255 = 67, read back as 0.067 against
                                           // 17 / 255 ≈ 0.0667. The rounding is off by at most 0.5
                                           // / 1000, which is inside the tolerance.
                                           const int v = (g * 1000 + 127) / 255;
                                           return bytes{hi(v), lo(v)};
                                         })),
       false, 0.6 / 1000},
      // Lossy: the greys come back near, not equal.
      {"JPEG grey", test_pictures::jpeg(width, height, 1, greys), false, 4 / 255.0},
      {"JPEG colour", test_pictures::jpeg(width, height, 3, each([](int, int g) { return bytes{lo(g), lo(g), lo(g)}; })),
       false, 4 / 255.0},
  };
}

TEST(PictureInput, EveryFormatGivesTheSameDepths) {
  for (const format_case& c : format_cases()) {
    SCOPED_TRACE(c.name);
    const stereogram::DecodedPicture picture = decode_picture(c.file, "test");
    // Only the JPEG cases may set lossy; they are told apart by the name's prefix.
    EXPECT_EQ(picture.lossy, std::string(c.name).starts_with("JPEG"));
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    for (const bool invert : {false, true}) {
      const stereogram::DepthMap map = stereogram::depth_map_of(picture, invert);
      for (int i = 0; i < width * height; ++i) {
        const double grey = greys[i] / 255.0;
        // A transparent pixel reads as depth 0 whether or not the map is inverted; the others read
        // grey, or 1 - grey when inverted. The extra 1e-7 in the check covers float rounding in
        // the exact formats.
        const double expected = c.has_alpha && i == transparent ? 0.0 : invert ? 1 - grey : grey;
        EXPECT_NEAR(map.depth[i], expected, c.tolerance + 1e-7) << "pixel " << i << (invert ? ", inverted" : "");
      }
    }
  }
}

// A PNG of 1 x 1 pixels whose data inflates to 64 MiB: refused once stb's
// buffers pass what the header allows, not inflated to the end.
TEST(PictureInput, DataPastTheHeadersSizeIsRefused) {
  // The PNG signature, then a header of 1 x 1 pixels, 8-bit grey (colour type 0), no interlace.
  bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes header;
  test_pictures::put_u32(header, 1);
  test_pictures::put_u32(header, 1);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  test_pictures::put_chunk(file, "IHDR", header);
  // 64 << 20 = 67108864 zero bytes, which compress at level 9 to a small chunk, though a 1 x 1
  // grey picture needs only 2 raw bytes (a filter byte and a sample).
  const bytes zeros(64 << 20, 0);
  uLongf size = compressBound(static_cast<uLong>(zeros.size()));
  bytes compressed(size);
  compress2(compressed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9);
  compressed.resize(size);
  test_pictures::put_chunk(file, "IDAT", compressed);
  test_pictures::put_chunk(file, "IEND", {});
  try {
    decode_picture(file, "bomb.png");
    ADD_FAILURE() << "accepted";
  } catch (const PictureError& error) {
    EXPECT_STREQ(error.what(), "bomb.png: corrupt PNG (its data is larger than its header's 1 x 1 pixels)");
  }
}

// An empty data chunk is valid, and left out before stb decodes the file.
TEST(PictureInput, EmptyDataChunksAreSkipped) {
  const bytes file = test_pictures::png(width, height, 8, 0, 1, greys);
  // 33 bytes is the 8-byte signature plus the header chunk: a 4-byte length, a 4-byte type, 13
  // bytes of data and a 4-byte CRC.
  bytes with_empty(file.begin(), file.begin() + 33);  // the signature and the header chunk
  test_pictures::put_chunk(with_empty, "IDAT", {});
  with_empty.insert(with_empty.end(), file.begin() + 33, file.end());
  // The second empty data chunk lands after the end chunk, since the copied tail already ends with
  // it.
  test_pictures::put_chunk(with_empty, "IDAT", {});
  EXPECT_EQ(decode_picture(with_empty, "test").samples, decode_picture(file, "test").samples);
}

TEST(PictureInput, ResizingIsBilinearWithCentresAligned) {
  const stereogram::DepthMap map{2, 1, {0.0f, 1.0f}};
  // With centres aligned, output x sits at source x / 2 - 0.25, so x = 1 gives 0.25 and x = 3
  // lands past the last centre at 1.25 and reads 1. Both output rows match, as the source has one
  // row.
  const stereogram::DepthMap wide = stereogram::resized(map, 4, 2);
  const float expected[] = {0.0f, 0.25f, 0.75f, 1.0f};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_FLOAT_EQ(wide.depth[y * 4 + x], expected[x]) << x << ", " << y;
}

// Signature and header chunk only, with no data or end chunk, so the expected causes can come only
// from the header's size.
bytes header_only_png(std::uint32_t w, std::uint32_t h) {
  bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  bytes header;
  test_pictures::put_u32(header, w);
  test_pictures::put_u32(header, h);
  header.insert(header.end(), {8, 0, 0, 0, 0});
  test_pictures::put_chunk(out, "IHDR", header);
  return out;
}

bytes of(std::string_view s) { return bytes(s.begin(), s.end()); }

TEST(PictureInput, HostileFilesAreRefusedWithTheirCause) {
  const bytes good = test_pictures::png(64, 64, 8, 0, 1, bytes(64 * 64, 7));
  bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  bytes corrupt = good;
  for (std::size_t i = 45; i < corrupt.size() - 20; ++i) corrupt[i] ^= 0x5A;  // the compressed data
  const bytes good_jpeg = test_pictures::jpeg(64, 64, 1, bytes(64 * 64, 7));
  const bytes truncated_jpeg(good_jpeg.begin(), good_jpeg.end() - 40);
  // The frame header's height and width (after the quantisation tables) set to 100000 x 100000 is
  // more than 16 bits hold: 0xFFFF x 0xFFFF, past the limits all the same.
  bytes huge_jpeg = good_jpeg;
  // Finds the first baseline frame marker (0xFF 0xC0). After it come a 2-byte length and a 1-byte
  // precision, so bytes i + 5 to i + 8 are the height and width, both set to 0xFFFF. The loop's
  // bound keeps those four bytes inside the file.
  for (std::size_t i = 2; i + 8 < huge_jpeg.size(); ++i) {
    if (huge_jpeg[i] == 0xFF && huge_jpeg[i + 1] == 0xC0) {
      std::fill_n(huge_jpeg.begin() + static_cast<long>(i) + 5, 4, 0xFF);
      break;
    }
  }
  struct bad_case {
    const char* name;
    bytes file;
    const char* cause;
  };
  // Each cause is a substring the message must contain, not the whole message.
  const bad_case cases[] = {
      {"empty", {}, "empty file"},
      {"not a picture", of("BM6......."), "not a PNG, JPEG, GIF or binary PGM"},
      {"truncated GIF", of("GIF89a...."), "truncated GIF"},
      {"truncated PNG", truncated, "truncated PNG"},
      {"corrupt PNG data", corrupt, "corrupt PNG"},
      {"PNG header of 100000 x 100000", header_only_png(100000, 100000), "100000 x 100000 pixels"},
      {"PNG header of 5000 x 5000 (too many pixels)", header_only_png(5000, 5000), "5000 x 5000 pixels"},
      {"PNG of no pixels", header_only_png(0, 0), "no pixels"},
      {"PGM header of 100000 x 100000", of("P5 100000 100000 255\n"), "100000 x 100000 pixels"},
      {"PGM of no pixels", of("P5\n0 0\n255\n"), "no pixels"},
      {"truncated JPEG", truncated_jpeg, "truncated JPEG"},
      {"JPEG header of 65535 x 65535", huge_jpeg, "65535 x 65535 pixels"},
      {"JPEG of markers only", of("\xff\xd8\xff\xd9"), "corrupt JPEG"},
      {"PGM with a huge number", of("P5 99999999999999999999 1 255\n"), "too large"},
      {"truncated PGM", of("P5 4 4 255\nabc"), "truncated PGM"},
      {"PGM without a largest value", of("P5 4 4\n"), "corrupt PGM header"},
      {"PGM with largest value 0", of("P5 1 1 0\n\x00"), "largest value 0"},
      {"PGM with largest value 70000", of("P5 1 1 70000\n\x00\x00"), "largest value 70000"},
      {"PGM sample above the largest value", test_pictures::pgm(1, 1, 100, {101}), "above the largest value"},
  };
  // Every refusal must begin with the name passed to decode_picture and a colon, whatever the
  // format. The name is only a label, so bad.png serves for the PGM and JPEG cases too.
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decode_picture(c.file, "bad.png");
      ADD_FAILURE() << "accepted";
    } catch (const PictureError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind("bad.png: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.cause), std::string::npos) << message;
    }
  }
}

// Files the fuzzer found that made stb's JPEG decoder read past its tables
// or overflow: refused, or decoded (a corrupt file's coefficients wrap), and
// never a fault (the sanitizer builds run this too).
TEST(PictureInput, JpegFilesTheFuzzerFoundAreReadSafely) {
  struct fault_case {
    const char* file;
    const char* cause;  // empty: decoded
  };
  for (const fault_case& c : {fault_case{"fault-huffman-symbols.jpg", "more than 256 symbols"},
                              fault_case{"fault-undefined-table.jpg", "never defined"},
                              fault_case{"fault-coefficient-overflow.jpg", ""}}) {
    SCOPED_TRACE(c.file);
    // PICTURE_SEEDS is a folder path supplied to the build as a macro.
    const std::string path = std::string(PICTURE_SEEDS) + "/" + c.file;
    // An empty cause means the file must decode without throwing; otherwise it must be refused
    // with that cause. The STRNE check is needed because finding an empty cause in any message
    // always succeeds.
    try {
      stereogram::read_picture(path);
      EXPECT_STREQ(c.cause, "");
    } catch (const PictureError& error) {
      EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
      EXPECT_STRNE(c.cause, "");
    }
  }
}

TEST(PictureInput, FoldersAndMissingFilesAreRefused) {
  // The temporary folder exists on any host, so it serves as the folder case, and the missing file
  // is named inside it.
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  struct file_case {
    std::string path, cause;
  };
  for (const file_case& c : {file_case{folder.string(), "is a folder"},
                             file_case{(folder / "no-such-picture-here.png").string(), "No such file"}}) {
    try {
      stereogram::read_picture(c.path);
      ADD_FAILURE() << c.path << " accepted";
    } catch (const PictureError& error) {
      // The message must name the path followed by a colon, as well as the cause.
      EXPECT_NE(std::string(error.what()).find(c.path + ": "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
    }
  }
}

}  // namespace
