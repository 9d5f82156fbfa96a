// Where a real window goes and how large it is, decided once for every
// desktop: the backends measure the screen, the desktop's work area and the
// frame the window manager puts round a window, hand them here, and apply
// what comes back. Pure: tested by a table of screens, with no window.
#pragma once

#include <optional>
#include <string>

#include "platform/window_backend.h"

namespace platform {

// A rectangle of screen pixels: its top-left corner and its size.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame a window manager (or the system) puts round a top-level window:
// the widths of its four edges, in pixels.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// What a backend measured, and what the program asked for.
struct PlacementInput {
  Rect screen;
  // The part of the screen that the desktop's panels leave free, where the
  // desktop names one (_NET_WORKAREA on X11, the work area on Windows).
  std::optional<Rect> work_area;
  FrameExtents frame;                 // of a framed window
  int area_width = 0, area_height = 0;  // the drawing area, in picture pixels
  Presentation presentation;
};

struct WindowPlan {
  // Why no window can be shown (the screen is smaller than the drawing
  // area); empty when the rest of the plan holds.
  std::string failure;
  bool fullscreen = false;
  bool framed = false;
  // Each picture pixel is a scale x scale block. Full screen: the largest
  // whole scale at which the picture fits the screen, centred on black.
  int scale = 1;
  // The window's inside, where the picture shows (full screen: the screen).
  Rect client;
  // The window with its frame: the client grown by the frame's edges.
  Rect outer;
  // One line for standard error when the scale asked for does not fit
  // ("the screen cannot hold the window at scale 3: showing it at scale 2");
  // empty otherwise.
  std::string notice;
};

// The plan for a window:
// - a screen smaller than the drawing area gets none (failure);
// - full screen covers the screen, the picture at the largest whole scale;
// - otherwise the largest scale, up to the one asked for, at which the
//   framed window fits the work area (the screen, where the desktop names
//   none), centred on it, frame included;
// - a work area that cannot hold the framed window even at scale 1 gets a
//   window without frame, exactly the size of the drawing area, centred on
//   the work area if it holds the drawing area, else on the screen.
WindowPlan plan_window(const PlacementInput& input);

// The largest whole scale (at least 1) at which a width x height picture fits
// a room_width x room_height window.
int largest_scale(int room_width, int room_height, int width, int height);

}  // namespace platform
