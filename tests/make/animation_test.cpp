// Animations: frames made from several maps with one pattern, written as an
// animated PNG, an animated GIF or numbered PNGs, and read back with the
// tool's own reader; each frame the single make of its map, and the pixels
// that no change in depth reaches kept from frame to frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/palette.h"
#include "stereogram/animation_input.h"
#include "stereogram/animation_output.h"
#include "stereogram/command_line.h"
#include "stereogram/reveal.h"
#include "stereogram/run_request.h"
#include "test_pictures.h"

namespace {

using test_pictures::bytes;
constexpr int width = 160, height = 60;

// A grey depth map: a disc at `x` in front of a flat background, and a
// step across the rows below `step_row`.
bytes disc_map(int x, int step_row = height) {
  bytes grey(width * height, 40);
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width; ++i) {
      if ((i - x) * (i - x) + (y - 25) * (y - 25) < 12 * 12) grey[y * width + i] = 220;
      if (y >= step_row && i >= 100) grey[y * width + i] = 160;
    }
  return test_pictures::png(width, height, 8, 0, 1, grey);
}

struct Files {
  std::map<std::string, bytes> files;
  std::vector<std::uint8_t> read(const std::string& path) const { return files.at(path); }
  std::shared_ptr<const stereogram::DecodedPicture> decode(const std::string& path) const {
    return std::make_shared<const stereogram::DecodedPicture>(stereogram::decode_picture(files.at(path), path));
  }
};

// The frame as RGB, whatever its kind of pixels.
std::vector<std::uint8_t> rgb_of(const stereogram::Stereogram& s) {
  if (!s.indexed) return s.pixels;
  std::vector<std::uint8_t> rgb;
  for (const std::uint8_t i : s.pixels) {
    const std::uint32_t c = platform::start_palette[i];
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
  }
  return rgb;
}

std::vector<std::uint8_t> rgb_of_decoded(const stereogram::DecodedPicture& p) { return stereogram::rgb_of(p).rgb; }

// A file name of this test's own in the temporary folder.
std::filesystem::path temporary(const std::string& name) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string own = std::string("animation-test-") + test->test_suite_name() + "-" + test->name() + "-" + name;
  for (char& c : own)
    if (c == '/') c = '-';
  return std::filesystem::temp_directory_path() / own;
}

struct Case {
  const char* name;
  const char* out;
  stereogram::Method method;
  bool cross_eyed, texture;
};

class Animation : public testing::TestWithParam<Case> {};

TEST_P(Animation, EachFrameIsItsMapsOwnStereogramAndReadsBack) {
  const Case& c = GetParam();
  Files files;
  std::vector<std::string> paths;
  for (int f = 0; f < 5; ++f) {
    paths.push_back("f" + std::to_string(f) + ".png");
    files.files[paths.back()] = disc_map(40 + 12 * f, f < 3 ? height : 45);
  }
  bytes tile;
  for (int i = 0; i < 12 * 9 * 3; ++i) tile.push_back(static_cast<std::uint8_t>((i * 53) ^ (i >> 2)));
  files.files["tile.png"] = test_pictures::png(12, 9, 8, 2, 3, tile);
  stereogram::MakeRequest request;
  request.depth_paths = paths;
  request.method = c.method;
  request.cross_eyed = c.cross_eyed;
  request.seed = 7;
  request.far = 30;
  request.near = 20;
  request.fps = 10;
  if (c.texture) request.texture_path = "tile.png";
  const auto read = [&](const std::string& p) { return files.decode(p); };

  const std::string out = temporary(c.out).string();
  const stereogram::AnimationFormat format = stereogram::animation_format(out, 5);
  stereogram::Frames frames(paths, [&](const std::string& p) { return files.read(p); });
  ASSERT_EQ(frames.count(), 5);
  stereogram::AnimationWriter writer(out, 5, request.fps, 0, 6);
  std::vector<stereogram::Stereogram> made;
  stereogram::run_make_frames(request, frames, read, format == stereogram::AnimationFormat::gif,
                              [&](const stereogram::Stereogram& s) {
                                made.push_back(s);
                                writer.add({s.width, s.height, s.indexed ? 1 : 3, s.pixels});
                              });
  writer.finish();
  ASSERT_EQ(made.size(), 5u);

  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // The single make of the frame's map, with the same options.
    stereogram::MakeRequest single = request;
    single.depth_paths = {paths[f]};
    const stereogram::Stereogram alone = stereogram::run_make(single, read);
    if (format == stereogram::AnimationFormat::gif && c.texture) {
      // A texture brought to the GIF's colours first: the same copies, of
      // the reduced colours.
      for (std::size_t i = 0; i < alone.pixels.size(); ++i)
        ASSERT_EQ(made[f].pixels[i], stereogram::gif_colour_level(alone.pixels[i], i % 3 == 1 ? 7 : 6)) << i;
    } else {
      EXPECT_EQ(made[f].pixels, alone.pixels);
    }
    // Still where the depth is still: the rows the step never reaches keep
    // every pixel after the disc has passed them, and a strip keeps every
    // pixel left of the first change.
    if (f > 0) {
      const int bytes_per_pixel = made[f].indexed ? 1 : 3;
      for (int y = 0; y < height; ++y) {
        const bool disc_row = y > 25 - 13 && y < 25 + 13;
        const bool step_row = f == 3 && y >= 45;
        const auto row = [&](int k) { return &made[k].pixels[static_cast<std::size_t>(y) * width * bytes_per_pixel]; };
        if (!disc_row && !step_row) {
          EXPECT_TRUE(std::equal(row(f), row(f) + width * bytes_per_pixel, row(f - 1))) << "row " << y;
        } else if (c.method == stereogram::Method::strip && disc_row) {
          const int first_change = 40 + 12 * (f - 1) - 12;
          EXPECT_TRUE(std::equal(row(f), row(f) + first_change * bytes_per_pixel, row(f - 1))) << "row " << y;
        }
      }
    }
  }

  // Read back: the frame count, the time of a frame, the pixels.
  std::vector<std::string> written;
  if (format == stereogram::AnimationFormat::numbered) {
    for (int f = 1; f <= 5; ++f) written.push_back(stereogram::numbered_name(out, f));
  } else {
    written.push_back(out);
  }
  stereogram::Frames back(written, [](const std::string& p) { return stereogram::read_file_bytes(p); });
  EXPECT_EQ(back.count(), 5);
  for (int f = 0; f < 5; ++f) {
    const std::optional<stereogram::DecodedPicture> frame = back.next();
    ASSERT_TRUE(frame);
    EXPECT_EQ(rgb_of_decoded(*frame), rgb_of(made[f])) << "frame " << f << " read back";
  }
  EXPECT_FALSE(back.next());
  if (format != stereogram::AnimationFormat::numbered) {
    EXPECT_EQ(back.delay_ms(), 100);
  }
  for (const std::string& file : written) std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Animation,
    testing::Values(Case{"ApngStrip", "a.png", stereogram::Method::strip, false, false},
                    Case{"ApngRayCrossEyed", "b.png", stereogram::Method::ray, true, false},
                    Case{"ApngTexture", "c.png", stereogram::Method::strip, true, true},
                    Case{"GifStrip", "d.gif", stereogram::Method::strip, false, false},
                    Case{"GifRayTexture", "e.gif", stereogram::Method::ray, false, true},
                    Case{"GifStripTextureCrossEyed", "f.gif", stereogram::Method::strip, true, true},
                    Case{"Numbered", "g-%03d.png", stereogram::Method::ray, false, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A revealed animation is each frame's own depth map.
TEST(AnimationReveal, EachFrameRevealsAsAlone) {
  Files files;
  std::vector<std::string> paths;
  for (int f = 0; f < 3; ++f) {
    paths.push_back("m" + std::to_string(f) + ".png");
    files.files[paths.back()] = disc_map(50 + 20 * f);
  }
  stereogram::MakeRequest request;
  request.depth_paths = paths;
  request.seed = 3;
  const std::string out = temporary("reveal.png").string();
  stereogram::Frames frames(paths, [&](const std::string& p) { return files.read(p); });
  stereogram::AnimationWriter writer(out, 3, 12, 0, 6);
  std::vector<stereogram::Stereogram> made;
  stereogram::run_make_frames(request, frames, [&](const std::string& p) { return files.decode(p); }, false,
                              [&](const stereogram::Stereogram& s) {
                                made.push_back(s);
                                writer.add({s.width, s.height, 1, s.pixels});
                              });
  writer.finish();
  stereogram::Frames back({out}, [](const std::string& p) { return stereogram::read_file_bytes(p); });
  for (int f = 0; f < 3; ++f) {
    const stereogram::GreyAlphaPicture from_file = stereogram::reveal_depth(stereogram::rgb_of(*back.next()), false);
    const stereogram::GreyAlphaPicture alone = stereogram::reveal_depth({width, height, rgb_of(made[f])}, false);
    EXPECT_EQ(from_file.grey_alpha, alone.grey_alpha) << "frame " << f;
  }
  std::filesystem::remove(out);
}

// Animations refused, each with the file and the cause.
TEST(AnimationInput, BadAnimationsAreRefusedByName) {
  // An animated PNG declaring three frames and holding two; one declaring
  // none; a GIF with no image; a GIF of more frames than the limit.
  const bytes still = disc_map(60);
  auto apng = [&](std::uint32_t declared, int frames) {
    bytes out(still.begin(), still.begin() + 33);  // the signature and the header
    bytes control;
    test_pictures::put_u32(control, declared);
    test_pictures::put_u32(control, 0);
    test_pictures::put_chunk(out, "acTL", control);
    for (int f = 0; f < frames; ++f) {
      bytes fc;
      for (const std::uint32_t v : {static_cast<std::uint32_t>(f), std::uint32_t{width}, std::uint32_t{height}, 0u, 0u})
        test_pictures::put_u32(fc, v);
      fc.insert(fc.end(), {0, 1, 0, 10, 0, 0});
      test_pictures::put_chunk(out, "fcTL", fc);
      // The still's own data chunk, as this frame's data.
      out.insert(out.end(), still.begin() + 33, still.end() - 12);
    }
    test_pictures::put_chunk(out, "IEND", {});
    return out;
  };
  bytes gif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0, 0, 0};
  bytes empty_gif = gif;
  empty_gif.push_back(0x3B);
  bytes many_gif = gif;
  for (int f = 0; f <= stereogram::max_frames; ++f)
    many_gif.insert(many_gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0});
  many_gif.push_back(0x3B);
  bytes truncated_gif = gif;
  truncated_gif.insert(truncated_gif.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 5, 1, 2});
  struct BadCase {
    const char* name;
    bytes file;
    const char* cause;
  };
  for (const BadCase& c : {BadCase{"three declared, two found", apng(3, 2), "3 frames declared, 2 found"},
                           BadCase{"no frames", apng(0, 0), "no frames"},
                           BadCase{"a GIF with no frames", empty_gif, "no frames"},
                           BadCase{"a GIF past the frame limit", many_gif, "more than 10000 frames"},
                           BadCase{"a GIF whose frame runs past its end", truncated_gif, "truncated GIF"}}) {
    SCOPED_TRACE(c.name);
    try {
      stereogram::Frames frames({"bad"}, [&](const std::string&) { return c.file; });
      while (frames.next()) {
      }
      ADD_FAILURE() << "accepted";
    } catch (const stereogram::PictureError& error) {
      EXPECT_NE(std::string(error.what()).find("bad: "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.cause), std::string::npos) << error.what();
    }
  }
  // The two frames of a good animated PNG read back.
  stereogram::Frames two({"two"}, [&](const std::string&) { return apng(2, 2); });
  EXPECT_EQ(two.count(), 2);
  EXPECT_TRUE(two.next() && two.next() && !two.next());
  // Frames of another size are named.
  Files files{{{"a.png", disc_map(60)}, {"b.png", test_pictures::png(20, 10, 8, 0, 1, bytes(200, 1))}}};
  stereogram::Frames mixed({"a.png", "b.png"}, [&](const std::string& p) { return files.read(p); });
  mixed.next();
  try {
    mixed.next();
    ADD_FAILURE() << "frames of two sizes accepted";
  } catch (const stereogram::PictureError& error) {
    EXPECT_STREQ(error.what(), "b.png: a frame of 20 x 10 pixels, not 160 x 60 as the first");
  }
}

}  // namespace
