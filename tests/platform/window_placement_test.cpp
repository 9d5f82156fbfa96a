// The window's plan for screens, work areas, frames, scales and full screen:
// one table of cases, no window.
#include "platform/window_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::FrameExtents;
using platform::PlacementInput;
using platform::Rect;
using platform::WindowPlan;

constexpr FrameExtents no_frame{};
constexpr FrameExtents openbox{1, 1, 22, 1};  // a title bar and thin borders
constexpr FrameExtents thick{8, 8, 31, 8};

struct Case {
  std::string name;
  PlacementInput input;
  WindowPlan expected;
};

PlacementInput input(Rect screen, std::optional<Rect> work_area, FrameExtents frame, int scale, bool fullscreen = false,
                     int width = 800, int height = 600) {
  PlacementInput in;
  in.screen = screen;
  in.work_area = work_area;
  in.frame = frame;
  in.area_width = width;
  in.area_height = height;
  in.presentation = {scale, fullscreen};
  return in;
}

WindowPlan framed(int scale, Rect client, FrameExtents frame, std::string notice = {}) {
  WindowPlan plan;
  plan.framed = true;
  plan.scale = scale;
  plan.client = client;
  plan.outer = {client.x - frame.left, client.y - frame.top, client.width + frame.left + frame.right,
                client.height + frame.top + frame.bottom};
  plan.notice = std::move(notice);
  return plan;
}
WindowPlan frameless(int scale, Rect client, std::string notice = {}) {
  WindowPlan plan;
  plan.scale = scale;
  plan.client = plan.outer = client;
  plan.notice = std::move(notice);
  return plan;
}
WindowPlan fullscreen(int scale, Rect screen) {
  WindowPlan plan;
  plan.fullscreen = true;
  plan.scale = scale;
  plan.client = plan.outer = screen;
  return plan;
}
WindowPlan failure(std::string why) {
  WindowPlan plan;
  plan.failure = std::move(why);
  return plan;
}

std::vector<Case> cases() {
  const Rect sxga{0, 0, 1280, 1024};
  return {
      // Centred, frame included: (1280 - 802) / 2 = 239, (1024 - 624) / 2 = 200.
      {"framed on the screen", input(sxga, std::nullopt, openbox, 1), framed(1, {240, 222, 800, 600}, openbox)},
      {"no frame on the screen", input(sxga, std::nullopt, no_frame, 1), framed(1, {240, 212, 800, 600}, no_frame)},
      {"the work area is the screen", input(sxga, sxga, openbox, 1), framed(1, {240, 222, 800, 600}, openbox)},
      // A panel of 40 pixels at the top: centred on the 984 rows below it.
      {"below a panel", input(sxga, Rect{0, 40, 1280, 984}, openbox, 1), framed(1, {240, 242, 800, 600}, openbox)},
      {"beside a panel", input(sxga, Rect{64, 0, 1216, 1024}, thick, 1), framed(1, {272, 223, 800, 600}, thick)},
      // An odd gap leaves the extra pixel on the right and at the bottom.
      {"odd gaps", input({0, 0, 1281, 1025}, std::nullopt, no_frame, 1), framed(1, {240, 212, 800, 600}, no_frame)},
      {"a second monitor", input({1280, 0, 1920, 1080}, std::nullopt, openbox, 1),
       framed(1, {1280 + 560, 250, 800, 600}, openbox)},
      // A work area the screen does not hold is cut to the screen; one
      // outside the screen is no guide at all.
      {"a work area beyond the screen", input(sxga, Rect{-100, 40, 2000, 2000}, openbox, 1),
       framed(1, {240, 242, 800, 600}, openbox)},
      {"a work area outside the screen", input(sxga, Rect{2000, 0, 800, 600}, openbox, 1),
       framed(1, {240, 222, 800, 600}, openbox)},
      {"an empty work area", input(sxga, Rect{0, 0, 0, 0}, openbox, 1), framed(1, {240, 222, 800, 600}, openbox)},

      // Scales: the one asked for when the framed window fits, else the
      // largest that does, said in one line.
      {"scale 2", input({0, 0, 2048, 1536}, std::nullopt, no_frame, 2), framed(2, {224, 168, 1600, 1200}, no_frame)},
      {"scale 3 falls back to 2", input({0, 0, 2048, 1536}, std::nullopt, no_frame, 3),
       framed(2, {224, 168, 1600, 1200}, no_frame,
              "the screen cannot hold the window at scale 3: showing it at scale 2")},
      {"scale 8 on a large screen", input({0, 0, 7680, 4320}, std::nullopt, no_frame, 8, false, 320, 200),
       framed(8, {2560, 1360, 2560, 1600}, no_frame)},
      // 1600 x 1200 fits the screen, but not with the frame.
      {"the frame costs a scale", input({0, 0, 1600, 1200}, std::nullopt, openbox, 2),
       framed(1, {400, 310, 800, 600}, openbox, "the screen cannot hold the window at scale 2: showing it at scale 1")},
      {"the panel costs a scale", input({0, 0, 1600, 1240}, Rect{0, 41, 1600, 1199}, no_frame, 2),
       framed(1, {400, 340, 800, 600}, no_frame, "the screen cannot hold the window at scale 2: showing it at scale 1")},
      {"scale 0 is scale 1", input(sxga, std::nullopt, no_frame, 0), framed(1, {240, 212, 800, 600}, no_frame)},

      // Room for the drawing area but not for the frame: no frame.
      {"exactly the drawing area", input({0, 0, 800, 600}, std::nullopt, openbox, 1),
       frameless(1, {0, 0, 800, 600})},
      {"one row short of the frame", input({0, 0, 802, 622}, std::nullopt, openbox, 1),
       frameless(1, {1, 11, 800, 600})},
      {"frameless at a smaller scale", input({0, 0, 800, 600}, std::nullopt, openbox, 2),
       frameless(1, {0, 0, 800, 600}, "the screen cannot hold the window at scale 2: showing it at scale 1")},
      {"frameless in the work area", input({0, 0, 800, 640}, Rect{0, 40, 800, 600}, openbox, 1),
       frameless(1, {0, 40, 800, 600})},
      // A panel that leaves too little room: the window covers it.
      {"frameless over a panel", input({0, 0, 800, 600}, Rect{0, 30, 800, 570}, openbox, 1),
       frameless(1, {0, 0, 800, 600})},

      // Full screen: the whole screen, at the largest whole scale.
      {"full screen at scale 2", input({0, 0, 1920, 1280}, std::nullopt, openbox, 1, true),
       fullscreen(2, {0, 0, 1920, 1280})},
      {"full screen ignores the scale asked for", input({0, 0, 1920, 1280}, std::nullopt, no_frame, 8, true),
       fullscreen(2, {0, 0, 1920, 1280})},
      {"full screen covers the panels", input(sxga, Rect{0, 40, 1280, 984}, openbox, 1, true, 1024, 768),
       fullscreen(1, sxga)},
      {"full screen, exactly the drawing area", input({0, 0, 800, 600}, std::nullopt, no_frame, 1, true),
       fullscreen(1, {0, 0, 800, 600})},
      {"full screen, 3 across but 2 down", input({0, 0, 3072, 1600}, std::nullopt, no_frame, 1, true, 1024, 768),
       fullscreen(2, {0, 0, 3072, 1600})},

      // A screen smaller than the drawing area has no room at all.
      {"too narrow", input({0, 0, 1023, 1024}, std::nullopt, no_frame, 1, false, 1024, 768),
       failure("the screen (1023 x 1024) is smaller than the 1024 x 768 drawing area")},
      {"too low", input({0, 0, 1280, 599}, std::nullopt, openbox, 2),
       failure("the screen (1280 x 599) is smaller than the 800 x 600 drawing area")},
      {"too small for full screen", input({0, 0, 640, 480}, std::nullopt, no_frame, 1, true),
       failure("the screen (640 x 480) is smaller than the 800 x 600 drawing area")},
  };
}

std::string describe(const WindowPlan& plan) {
  auto rect = [](const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
  };
  if (!plan.failure.empty()) return "failure: " + plan.failure;
  return std::string(plan.fullscreen ? "full screen" : plan.framed ? "framed" : "frameless") + ", scale " +
         std::to_string(plan.scale) + ", client " + rect(plan.client) + ", outer " + rect(plan.outer) +
         (plan.notice.empty() ? "" : ", notice: " + plan.notice);
}

TEST(WindowPlacement, Table) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(platform::plan_window(c.input)), describe(c.expected));
  }
}

TEST(WindowPlacement, LargestScale) {
  struct Scale {
    int room_width, room_height, width, height, expected;
  };
  for (const Scale& s : std::vector<Scale>{{1920, 1280, 800, 600, 2},
                                           {2400, 1800, 800, 600, 3},
                                           {2399, 1800, 800, 600, 2},
                                           {800, 600, 800, 600, 1},
                                           {700, 500, 800, 600, 1},  // never below 1
                                           {100, 100, 0, 0, 1}}) {
    EXPECT_EQ(platform::largest_scale(s.room_width, s.room_height, s.width, s.height), s.expected)
        << s.room_width << "x" << s.room_height << " for " << s.width << "x" << s.height;
  }
}

}  // namespace
