// The X11 specifics behind the SDL window, kept apart from the SDL code:
// Xlib's headers define macros (KeyPress, None, ...) that clash with ordinary
// names.
#pragma once

#include <optional>

#include "platform/window_placement.h"

struct SDL_Window;

namespace platform {

// Installs the process's X error handlers, before SDL opens its connections:
// - SDL wakes its waiting event loop by sending an X event to the window from
//   a second connection; one still in flight when the window is destroyed
//   comes back as BadWindow, which Xlib's default handler turns into exit().
//   A window that has gone away is no error; other errors go to the handler
//   that was in place.
// - When the connection to the X server is lost (the server ended, the session
//   was closed), the process ends at once with one line on standard error,
//   "<program>: lost the connection to the display", and exit code 1. Nothing
//   is cleaned up: the program thread may be drawing into the surface, and a
//   waiting one would block the exit handlers.
// Harmless where no X display is used.
void install_x11_error_handlers();

// The file descriptor of `window`'s connection to the X server, to wait on;
// -1 when it is not an X11 window.
int x11_connection(SDL_Window* window);

// Asks the window manager what frame it will give `window` (created, not yet
// shown) and waits for the answer up to `timeout_ms`. No frame without a
// manager that follows the desktop conventions (or for a window that is not an
// X11 one); nothing (std::nullopt) when such a manager runs but cannot tell
// before the window is shown. Either way, a manager may frame the window
// otherwise once it shows: shown_window measures that.
std::optional<FrameExtents> frame_before_showing(SDL_Window* window, int timeout_ms);

// Moves `window` (not yet shown) so that its frame's top-left corner lies at
// (x, y): where the window manager puts the frame of a window placed there, by
// the usual (north-west) gravity, and the window itself when it has no frame.
// False when `window` is not an X11 window.
bool move_window_frame(SDL_Window* window, int x, int y);

// A shown window as it stands on the screen: where its inside is, and the
// frame round it (what the manager says in _NET_FRAME_EXTENTS, else the
// window the manager put it in, measured).
struct ShownWindow {
  int x = 0, y = 0;
  FrameExtents frame;
};
// Waits up to `timeout_ms` for the window to be on the screen (a manager maps
// its frame last). Nothing when `window` is not an X11 window.
std::optional<ShownWindow> shown_window(SDL_Window* window, int timeout_ms = 0);

// Moves a shown window so that its inside lands at (x, y), frame and all.
// The request puts the frame's top-left corner at `frame_x`, `frame_y`, as
// managers that follow the usual (north-west) gravity do; where the manager
// puts the window elsewhere, the request is corrected by the difference, up to
// three times, each time waiting up to `timeout_ms` for the manager to act.
// False when `window` is not an X11 window.
bool place_shown_window(SDL_Window* window, int x, int y, int frame_x, int frame_y, int timeout_ms);

}  // namespace platform
