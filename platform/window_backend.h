// The narrow boundary between the graphics operations and what shows the
// drawing area: a real window (SDL on Linux, Win32 on Windows), or the
// headless twin. graphics.cpp owns the drawing area and the drawing state; a
// backend shows the drawing area and supplies keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform {

// How a window shows the drawing area: each pixel as a scale x scale block
// (the largest that fits, when the screen cannot hold this one), or full
// screen at the largest whole scale that fits, centred on black. Only whole
// scales: a stereogram's depth is its repeat distances, which any other factor
// would bend.
struct Presentation {
  int scale = 1;
  bool fullscreen = false;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  // Shows `surface` (already sized and cleared) under `title` and returns once
  // it is visible and has the keyboard focus, with an empty key queue. Returns
  // an empty string on success, otherwise why no window could be opened.
  virtual std::string open(const Surface& surface, std::string_view title, const Presentation& presentation) = 0;
  // Returns once the window is gone.
  virtual void close() = 0;
  // After an arithmetic fault, from the thread that faulted: closes the window
  // if that can be done safely within limit_ms, and otherwise leaves it to the
  // end of the process. Returns within the limit whatever the other threads hold.
  virtual void close_after_fault(int limit_ms) { (void)limit_ms; }
  // Blocks until a key byte is there and returns the oldest.
  virtual std::uint8_t wait_key() = 0;
  // Called every few thousand pixels while a frame is drawn: a backend that
  // shares its thread with the screen (the web page) shows the picture so far
  // and lets the screen have its turn.
  virtual void drawing() {}
};

// The real window, the default backend: linux/sdl_window.cpp or windows/win32_window.cpp,
// whichever the system builds.
WindowBackend& system_window();
// Chooses the backend for the next open_graphics_window.
void use_window_backend(WindowBackend& backend);
// Chooses how the next window shows the drawing area.
void set_window_presentation(const Presentation& presentation);

}  // namespace platform
