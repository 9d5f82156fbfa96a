#include "platform/window_placement.h"

#include <algorithm>

namespace platform {
namespace {

std::string size_text(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// The part of `a` that lies in `b`; empty (0 x 0) when they do not meet.
Rect intersection(const Rect& a, const Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

bool holds(const Rect& room, int width, int height) { return width <= room.width && height <= room.height; }

// A width x height rectangle centred on `room` (a pixel nearer the top-left
// when the gap is odd).
Rect centred(const Rect& room, int width, int height) {
  return {room.x + (room.width - width) / 2, room.y + (room.height - height) / 2, width, height};
}

}  // namespace

int largest_scale(int room_width, int room_height, int width, int height) {
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min(room_width / width, room_height / height));
}

WindowPlan plan_window(const PlacementInput& input) {
  WindowPlan plan;
  const int width = input.area_width, height = input.area_height;
  if (!holds(input.screen, width, height)) {
    plan.failure = "the screen (" + size_text(input.screen.width, input.screen.height) + ") is smaller than the " +
                   size_text(width, height) + " drawing area";
    return plan;
  }
  if (input.presentation.fullscreen) {
    plan.fullscreen = true;
    plan.scale = largest_scale(input.screen.width, input.screen.height, width, height);
    plan.client = plan.outer = input.screen;
    return plan;
  }

  // A work area outside the screen is no guide: the screen is.
  Rect room = input.screen;
  if (input.work_area) {
    const Rect usable = intersection(*input.work_area, input.screen);
    if (usable.width > 0) room = usable;
  }
  const FrameExtents& frame = input.frame;
  const int frame_width = frame.left + frame.right, frame_height = frame.top + frame.bottom;
  const int asked = std::clamp(input.presentation.scale, 1, 1 << 12);
  int scale = asked;
  while (scale > 1 && !holds(room, scale * width + frame_width, scale * height + frame_height)) --scale;
  plan.scale = scale;
  if (scale < asked)
    plan.notice = "the screen cannot hold the window at scale " + std::to_string(asked) + ": showing it at scale " +
                  std::to_string(scale);

  const int client_width = scale * width, client_height = scale * height;
  plan.framed = holds(room, client_width + frame_width, client_height + frame_height);
  if (plan.framed) {
    plan.outer = centred(room, client_width + frame_width, client_height + frame_height);
    plan.client = {plan.outer.x + frame.left, plan.outer.y + frame.top, client_width, client_height};
  } else {
    plan.client = plan.outer = centred(holds(room, client_width, client_height) ? room : input.screen, client_width,
                                       client_height);
  }
  return plan;
}

}  // namespace platform
