// A make or a reveal request carried out, from the pictures as read to the
// picture made: the command line and the studio page both run this, so the
// same files and options give the same pixels in both. The caller reads the
// files (from disk, or from what a visitor dropped on the page) and writes
// the result.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stereogram/animation_input.h"
#include "stereogram/command_line.h"
#include "stereogram/make.h"
#include "stereogram/picture_input.h"
#include "stereogram/pictures.h"
#include "stereogram/repeat_distances.h"
#include "stereogram/reveal.h"

namespace stereogram {

// Reads the picture at a path the request names; throws PictureError.
using PictureReader = std::function<std::shared_ptr<const DecodedPicture>(const std::string& path)>;

// The first depth map made into a stereogram. Throws UsageError for options
// the map cannot take (a map not wider than the
// pattern, a texture under 2 x 2, near not below far), naming the file.
Stereogram run_make(const MakeRequest& request, const PictureReader& read);

// Makes a stereogram of each of `frames` in turn, all with one pattern, and
// gives each to `take` in order. The options are checked against the first
// frame. With `gif_colours` a texture's colours are first brought to the 252
// of an animated GIF, so that the stereogram holds no others.
void run_make_frames(const MakeRequest& request, Frames& frames, const PictureReader& read, bool gif_colours,
                     const std::function<void(const Stereogram&)>& take);

struct Revealed {
  GreyAlphaPicture depth;
  RepeatDistances distances;  // placed where their depths stand
  std::string note;  // a line to show beside the result, or empty
};
Revealed run_reveal(const RevealRequest& request, const PictureReader& read);

// Reveals each of `frames` in turn and gives each depth map to `take` in
// order, with the pace to show them at in frames a second: --fps, else the
// animation's own frame time, else 12. Gives the line to show beside the
// result (a JPEG among the frames), or nothing.
std::string run_reveal_frames(const RevealRequest& request, Frames& frames,
                              const std::function<void(const GreyAlphaPicture&, int fps)>& take);
RevealOptions reveal_options(const RevealRequest& request);
// The line said about what was revealed of the stereogram at `path`: that it
// is a JPEG, or that little of it repeats; empty when all is well.
std::string reveal_note(const std::string& path, bool lossy, const RepeatDistances& found);
std::string lossy_note(const std::string& path);

// The file that the tool writes: an indexed PNG with the start palette for
// random dots, RGB for a texture; grey with alpha for a revealed depth map.
// `level` is zlib's compression level.
std::vector<std::uint8_t> png_file(const Stereogram& picture, int level);
std::vector<std::uint8_t> png_file(const GreyAlphaPicture& depth, int level);
// Each pixel's repeat distance as a 16-bit grey PNG, 0 where unknown.
std::vector<std::uint8_t> png_file(const RepeatDistances& distances, int level);

}  // namespace stereogram
