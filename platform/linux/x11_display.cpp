/*
 * Reaches the X11 window behind an SDL window through Xlib, to learn the window manager's frame,
 * move the window and find where it actually sits. Each public function first asks SDL for the X
 * display and window. When SDL is not running on X11, each returns a neutral result: an empty
 * frame, -1, false or nothing. frame_before_showing asks a manager that follows the desktop
 * conventions for the frame before the window maps. shown_window measures the frame once the
 * window shows, and place_shown_window moves it until it lands. install_x11_error_handlers keeps
 * the handler it replaces in a file-level variable, so unhandled errors still reach it.
 */
#include "platform/linux/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace platform {
namespace {

// The handler that was in place before ignore_bad_window; null when there was none.
XErrorHandler earlier_handler = nullptr;

// BadWindow errors are dropped; any other error goes to the earlier handler, or is dropped too
// when there is none.
int ignore_bad_window(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow) return 0;
  return earlier_handler ? earlier_handler(display, error) : 0;
}

// Writes with write() rather than stdio, so the bytes go out even though the caller ends with
// _exit. A partial write advances through the text; a failed or empty write drops the rest.
void put(const char* text) {
  for (std::size_t left = std::strlen(text); left > 0;) {
    const ssize_t written = write(STDERR_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<std::size_t>(written);
  }
}

// Xlib calls exit() if this returns; it does not.
int end_on_lost_display(Display*) {
  // _exit skips exit handlers and stdio flushing, and so never returns to Xlib.
  put(program_invocation_short_name);
  put(": lost the connection to the display\n");
  _exit(1);
}

// A null display marks a window that is not an X11 one.
struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

// SDL_GetWindowWMInfo fills the structure only once SDL_VERSION has set the version in it.
X11Window x11_window(SDL_Window* window) {
  SDL_SysWMinfo system{};
  SDL_VERSION(&system.version);
  if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11) return {};
  return {system.info.x11.display, system.info.x11.window};
}

// The 32-bit items of a property of `window`, or nothing when it has none.
std::optional<std::vector<long>> property(Display* display, Window window, const char* name, Atom type) {
  // Reads up to 1024 items without deleting the property. A property of another type or format, or
  // none at all, gives nothing.
  Atom actual_type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  const Atom atom = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, atom, 0, 1024, False, type, &actual_type, &format, &count, &remaining,
                         &data) != Success)
    return std::nullopt;
  std::optional<std::vector<long>> items;
  if (actual_type == type && format == 32) {
    const auto* values = reinterpret_cast<const long*>(data);  // Xlib hands 32-bit items as longs
    items.emplace(values, values + count);
  }
  if (data) XFree(data);
  return items;
}

}  // namespace

std::optional<FrameExtents> frame_before_showing(SDL_Window* sdl_window, int timeout_ms) {
  const auto [display, window] = x11_window(sdl_window);
  if (!display) return FrameExtents{};
  const Window root = DefaultRootWindow(display);
  // A window manager that follows the desktop conventions names itself here.
  if (!property(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)) return FrameExtents{};
  // Without the request among _NET_SUPPORTED, this returns nothing: the manager would not answer
  // it.
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const auto supported = property(display, root, "_NET_SUPPORTED", XA_ATOM);
  if (!supported || std::find(supported->begin(), supported->end(), static_cast<long>(request)) == supported->end())
    return std::nullopt;

  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = request;
  event.xclient.format = 32;
  // Sent to the root with the substructure masks, where the manager listens; the message data
  // stays zero.
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // Checked at least once even with a zero timeout, then every 2 ms. Only four items count, taken
  // in the property's order.
  do {
    if (const auto edges = property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL); edges && edges->size() == 4)
      return FrameExtents{static_cast<int>((*edges)[0]), static_cast<int>((*edges)[1]), static_cast<int>((*edges)[2]),
                          static_cast<int>((*edges)[3])};
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// The descriptor a caller can poll for X events; -1 when the window is not an X11 one.
int x11_connection(SDL_Window* sdl_window) {
  const auto [display, window] = x11_window(sdl_window);
  return display ? ConnectionNumber(display) : -1;
}

// False only when there is no X11 window. The manager may still place the window otherwise.
bool move_window_frame(SDL_Window* sdl_window, int x, int y) {
  const auto [display, window] = x11_window(sdl_window);
  if (!display) return false;
  XMoveWindow(display, window, x, y);
  XFlush(display);
  return true;
}

// Waits until the window is viewable, then gives its inside corner on the root and its frame.
std::optional<ShownWindow> shown_window(SDL_Window* sdl_window, int timeout_ms) {
  const auto [display, window] = x11_window(sdl_window);
  if (!display) return std::nullopt;
  const Window root = DefaultRootWindow(display);
  XWindowAttributes inside{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (!XGetWindowAttributes(display, window, &inside)) return std::nullopt;
    // At the deadline it measures anyway, wherever the window is.
    if (inside.map_state == IsViewable || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ShownWindow shown;
  Window child = 0;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &shown.x, &shown.y, &child)) return std::nullopt;
  if (const auto edges = property(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL); edges && edges->size() == 4) {
    shown.frame = {static_cast<int>((*edges)[0]), static_cast<int>((*edges)[1]), static_cast<int>((*edges)[2]),
                   static_cast<int>((*edges)[3])};
    return shown;
  }
  // The manager's own window round it: the window's ancestor that is a child
  // of the root (the window itself when no manager framed it).
  Window top = window;
  for (;;) {
    Window parent = 0, root_of = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, top, &root_of, &parent, &children, &count)) return std::nullopt;
    if (children) XFree(children);
    if (parent == root_of || parent == 0) break;
    top = parent;
  }
  if (top == window) return shown;
  XWindowAttributes outer{};
  if (!XGetWindowAttributes(display, top, &outer)) return std::nullopt;
  int outer_x = 0, outer_y = 0;
  if (!XTranslateCoordinates(display, top, root, -outer.border_width, -outer.border_width, &outer_x, &outer_y, &child))
    return std::nullopt;
  // For example, an outer window at (100, 50), 820x640, round an inside at (104, 80), 800x600,
  // with no borders, gives left 4, top 30, right 16 and bottom 10. Negative differences count as
  // 0.
  const int outer_width = outer.width + 2 * outer.border_width, outer_height = outer.height + 2 * outer.border_width;
  const int inside_width = inside.width + 2 * inside.border_width, inside_height = inside.height + 2 * inside.border_width;
  shown.frame.left = std::max(0, shown.x - outer_x);
  shown.frame.top = std::max(0, shown.y - outer_y);
  shown.frame.right = std::max(0, outer_x + outer_width - (shown.x + inside_width));
  shown.frame.bottom = std::max(0, outer_y + outer_height - (shown.y + inside_height));
  return shown;
}

// Up to three times, it moves the frame, waits for the window to move and corrects by the miss.
// For example, with the target (200, 100) and the frame sent to (196, 70), a window landing at
// (204, 110) gives next (192, 60). It returns true even if the window never lands.
bool place_shown_window(SDL_Window* sdl_window, int x, int y, int frame_x, int frame_y, int timeout_ms) {
  const auto [display, window] = x11_window(sdl_window);
  if (!display) return false;
  const auto inside = [&]() -> std::optional<std::pair<int, int>> {
    if (const auto shown = shown_window(sdl_window)) return std::pair(shown->x, shown->y);
    return std::nullopt;
  };
  auto at = inside();
  for (int attempt = 0; attempt < 3 && at && *at != std::pair(x, y); ++attempt) {
    const auto before = *at;
    XMoveWindow(display, window, frame_x, frame_y);
    XSync(display, False);
    // The manager moves the window in its own time, or not at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The wait ends when the position changes, a measure fails or the deadline passes.
    while ((at = inside()) && *at == before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!at) break;
    // The manager placed the window by another rule, or left it where it
    // was: the request moved by the difference lands where it should.
    frame_x += x - at->first;
    frame_y += y - at->second;
  }
  return true;
}

void install_x11_error_handlers() {
  // The check keeps a second call from making ignore_bad_window its own earlier handler, which
  // would then call itself without end.
  const XErrorHandler previous = XSetErrorHandler(ignore_bad_window);
  if (previous != ignore_bad_window) earlier_handler = previous;
  XSetIOErrorHandler(end_on_lost_display);
}

}  // namespace platform
