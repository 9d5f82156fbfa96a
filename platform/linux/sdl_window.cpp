// The real window on Linux: SDL2 on a thread of its own (what it shares with
// the Windows window is in window_thread.h). The thread creates the window,
// pumps its events (SDL wants both on one thread), turns key presses and close
// requests into key codes, and shows the drawing surface through a texture.
// Between events it sleeps on the X connection and on an event counter through
// which the program thread wakes it. (The program thread never pushes SDL
// events: SDL wakes a waiting thread by sending an X event to the window,
// which can race with the window's destruction.)
#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/floating_point.h"
#include "platform/key_codes.h"
#include "platform/palette.h"
#include "platform/program_name.h"
#include "platform/window_placement.h"
#include "platform/window_thread.h"
#include "platform/linux/x11_display.h"

namespace platform {
namespace {

constexpr int idle_ms = 250;        // longest sleep of an idle window thread (the program wakes it)
constexpr int poll_ms = 16;         // longest sleep where the display gives no connection to wait on
constexpr int frame_wait_ms = 500;  // how long the window manager may take to tell the frame

KeyPress key_press(const SDL_Keysym& sym) {
  KeyPress press;
  const Uint16 mod = sym.mod;
  press.shift = mod & KMOD_SHIFT;
  press.ctrl = mod & KMOD_CTRL;
  press.alt = mod & KMOD_ALT;
  const bool num_lock = mod & KMOD_NUM;
  const SDL_Scancode code = sym.scancode;
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) press.position = static_cast<char>('a' + (code - SDL_SCANCODE_A));

  switch (sym.sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: press.key = Key::enter; return press;
    case SDLK_BACKSPACE: press.key = Key::backspace; return press;
    case SDLK_SPACE: press.key = Key::space; return press;
    case SDLK_TAB: press.key = Key::tab; return press;
    case SDLK_ESCAPE: press.key = Key::escape; return press;
    case SDLK_HOME: press.key = Key::home; return press;
    case SDLK_UP: press.key = Key::up; return press;
    case SDLK_PAGEUP: press.key = Key::page_up; return press;
    case SDLK_LEFT: press.key = Key::left; return press;
    case SDLK_RIGHT: press.key = Key::right; return press;
    case SDLK_END: press.key = Key::end; return press;
    case SDLK_DOWN: press.key = Key::down; return press;
    case SDLK_PAGEDOWN: press.key = Key::page_down; return press;
    case SDLK_INSERT: press.key = Key::insert; return press;
    case SDLK_DELETE: press.key = Key::del; return press;
    case SDLK_APPLICATION: case SDLK_MENU: press.key = Key::menu; return press;
    case SDLK_PAUSE: press.key = Key::pause; return press;
    case SDLK_PRINTSCREEN: press.key = Key::print_screen; return press;
    case SDLK_SCROLLLOCK: press.key = Key::scroll_lock; return press;
    case SDLK_KP_MULTIPLY: press.key = Key::keypad_multiply; return press;
    case SDLK_KP_PLUS: press.key = Key::keypad_plus; return press;
    case SDLK_KP_MINUS: press.key = Key::keypad_minus; return press;
    case SDLK_KP_DIVIDE: press.key = Key::keypad_divide; return press;
    default: break;
  }
  if (sym.sym >= SDLK_F1 && sym.sym <= SDLK_F12) {
    press.key = Key::function;
    press.value = static_cast<int>(sym.sym - SDLK_F1) + 1;
    return press;
  }
  // The keypad: digits and the point with Num Lock on, cursor keys without.
  if ((sym.sym >= SDLK_KP_1 && sym.sym <= SDLK_KP_0) || sym.sym == SDLK_KP_PERIOD) {
    static constexpr Key cursor[] = {Key::end,  Key::down,  Key::page_down, Key::left,   Key::centre,
                                     Key::right, Key::home, Key::up,        Key::page_up, Key::insert};
    if (sym.sym == SDLK_KP_PERIOD) {
      press.key = num_lock ? Key::keypad_period : Key::del;
    } else if (num_lock) {
      press.key = Key::keypad_digit;
      press.value = sym.sym == SDLK_KP_0 ? '0' : '1' + static_cast<int>(sym.sym - SDLK_KP_1);
    } else {
      press.key = cursor[sym.sym - SDLK_KP_1];
    }
    return press;
  }
  if (sym.sym >= 32 && sym.sym < 0x40000000) {  // a key that types a character
    press.key = Key::character;
    press.value = sym.sym;
  }
  return press;
}

class SdlWindow final : public WindowThread {
 public:
  ~SdlWindow() override {
    if (close_at_exit() && wake_fd_ >= 0) ::close(wake_fd_);
  }

 private:
  void wake() override {
    // The counter is non-blocking: a write fails (EAGAIN) only if it would
    // pass 2^64 - 2 unread wake-ups, and then a wake-up is pending anyway.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wake_fd_, &one, sizeof one);
  }

  std::string create() override {
    // The counter through which the program thread wakes this one: made
    // before the window, kept for the windows opened after it.
    if (wake_fd_ < 0) {
      wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (wake_fd_ < 0) return std::string("cannot make the window thread's wake-up counter: ") + std::strerror(errno);
    }
    // SDL and the graphics drivers do not expect trapping arithmetic.
    mask_arithmetic_faults();
    // A write to a display that has gone away fails with EPIPE, which Xlib
    // reports as a lost connection, instead of killing the process.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -2);  // above normal where allowed
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL asks the desktop to bypass its compositor by default, as for a game;
    // a window among others has no use for that.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The software renderer then writes to the window's own framebuffer
    // rather than through a GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (!requested && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
      return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    // Only a display that shows the window will do: when none answers, SDL
    // would fall back to drivers that show nothing.
    if (!requested) SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("DISPLAY") ? "x11" : "wayland");
    // Before SDL_Init: SDL hands the errors it does not handle itself to the
    // handler it found in place, and puts that one back when it quits.
    install_x11_error_handlers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      // Name the display that did not answer, which SDL's words leave out.
      const char* display = SDL_getenv(SDL_getenv("DISPLAY") ? "DISPLAY" : "WAYLAND_DISPLAY");
      return std::string("no display") + (display && !requested ? std::string(" at ") + display : "") + ": " +
             SDL_GetError();
    }

    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(0, &screen) != 0) return std::string("no display: ") + SDL_GetError();
    PlacementInput room;
    room.screen = {screen.x, screen.y, screen.w, screen.h};
    // Without the desktop's panels (SDL reads _NET_WORKAREA).
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0)
      room.work_area = Rect{usable.x, usable.y, usable.w, usable.h};
    room.area_width = surface().width();
    room.area_height = surface().height();
    room.presentation = presentation();
    plan_ = plan_window(room);
    if (!plan_.failure.empty()) return plan_.failure;
    const Uint32 flags = SDL_WINDOW_HIDDEN | (plan_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                         (plan_.fullscreen || plan_.framed ? 0 : SDL_WINDOW_BORDERLESS);
    window_ = SDL_CreateWindow(title().c_str(), plan_.client.x, plan_.client.y, plan_.client.width,
                               plan_.client.height, flags);
    if (!window_) return std::string("cannot create the window: ") + SDL_GetError();
    // A repaint is one copy of the whole picture: the software renderer does
    // that well, and spares the process a GL driver and its threads.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) return std::string("cannot draw into the window: ") + SDL_GetError();
    for (int i = 0; i < 256; ++i) colours_[i] = 0xFF000000u | start_palette[i];
    x11_fd_ = x11_connection(window_);

    SDL_StartTextInput();
    if (plan_.fullscreen) {
      SDL_ShowWindow(window_);
    } else {
      // The frame is known before the window shows where the window manager
      // tells it on request. Some managers frame a window only once it shows,
      // or otherwise than they said: then it is placed again, by the frame
      // measured on the screen.
      if (const std::optional<FrameExtents> frame = frame_before_showing(window_, frame_wait_ms)) {
        room.frame = *frame;
        apply(plan_window(room));
      }
      if (!move_window_frame(window_, plan_.outer.x, plan_.outer.y))
        SDL_SetWindowPosition(window_, plan_.client.x, plan_.client.y);
      SDL_ShowWindow(window_);
      if (const std::optional<ShownWindow> shown = shown_window(window_, frame_wait_ms)) {
        // (A window planned without frame shows what the manager makes of
        // that, which is no measure of its frame.)
        if (plan_.framed && shown->frame != room.frame) {
          room.frame = shown->frame;
          apply(plan_window(room));
        }
        place_shown_window(window_, plan_.client.x, plan_.client.y, plan_.outer.x, plan_.outer.y, frame_wait_ms);
      }
      if (!plan_.notice.empty()) std::fprintf(stderr, "%s: %s\n", program_name().c_str(), plan_.notice.c_str());
    }
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    repaint();
    return {};
  }

  // Gives the window the plan's size and frame (the position is the caller's).
  void apply(const WindowPlan& plan) {
    if (plan.client.width != plan_.client.width || plan.client.height != plan_.client.height)
      SDL_SetWindowSize(window_, plan.client.width, plan.client.height);
    if (plan.framed != plan_.framed) SDL_SetWindowBordered(window_, plan.framed ? SDL_TRUE : SDL_FALSE);
    plan_ = plan;
  }

  void destroy() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    texture_scale_ = 0;
    renderer_ = nullptr;
    window_ = nullptr;
    x11_fd_ = -1;
    SDL_Quit();
  }

  bool handle_events() override {
    bool exposed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) exposed |= handle(event);
    return exposed;
  }

  // Waits on the X connection and the wake-up counter. An idle thread still
  // looks round now and then: SDL may have work of its own.
  void sleep(int timeout_ms) override {
    if (timeout_ms < 0) timeout_ms = idle_ms;
    if (x11_fd_ < 0) {
      SDL_WaitEventTimeout(nullptr, std::min(timeout_ms, poll_ms));
      return;
    }
    pollfd watched[] = {{x11_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    poll(watched, 2, timeout_ms);
    // Reading clears the counter. On a non-blocking counter with no wake-up
    // pending (poll returned for an X event or the timeout) the read fails
    // with EAGAIN, which means there was nothing to clear.
    std::uint64_t wakes = 0;
    [[maybe_unused]] const ssize_t was_read = read(wake_fd_, &wakes, sizeof wakes);
  }

  // Handles one event; true when the window needs a repaint.
  bool handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            ask_to_close();
            return false;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
          default:
            return false;
        }
      case SDL_KEYDOWN: {
        const KeyCodes codes = key_codes(key_press(event.key.keysym));
        // Print Screen, Scroll Lock and Ctrl+Pause give no key code: they
        // save the picture, once however long they are held.
        if (codes.saves_picture) {
          take_text_ = false;
          if (!event.key.repeat) save_finished_picture();
          return false;
        }
        // The text event that a key press may bring counts only when the press
        // itself gave nothing (Alt with a letter brings one as well).
        take_text_ = codes.text_follows;
        give_key(codes);
        return false;
      }
      case SDL_TEXTINPUT: {
        if (!take_text_) return false;
        take_text_ = false;
        give_key(text_codes(event.text.text));
        return false;
      }
      default:
        return false;
    }
  }

  // Copies the drawing area into the window: each pixel a scale x scale block,
  // centred (on black, when the window is larger: full screen).
  void repaint() override {
    int out_width = 0, out_height = 0;
    SDL_GetRendererOutputSize(renderer_, &out_width, &out_height);
    const int width = surface().width(), height = surface().height();
    const int scale = plan_.fullscreen ? largest_scale(out_width, out_height, width, height) : plan_.scale;
    if (scale != texture_scale_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   width * scale, height * scale);
      texture_scale_ = texture_ ? scale : 0;
      if (!texture_) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    surface().for_each_row_locked([&](const std::uint8_t* row, int y) {
      auto* first = reinterpret_cast<Uint32*>(static_cast<char*>(pixels) + static_cast<std::ptrdiff_t>(y) * scale * pitch);
      for (int x = 0; x < width; ++x) std::fill_n(first + x * scale, scale, colours_[row[x]]);
      for (int copy = 1; copy < scale; ++copy)
        std::copy_n(first, width * scale, reinterpret_cast<Uint32*>(reinterpret_cast<char*>(first) + copy * pitch));
    });
    SDL_UnlockTexture(texture_);
    const SDL_Rect place{(out_width - width * scale) / 2, (out_height - height * scale) / 2, width * scale,
                         height * scale};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    SDL_RenderPresent(renderer_);
  }

  // The program thread wakes the window thread through it. Made on the
  // window thread before the window opens, read by the program thread only
  // after that.
  int wake_fd_ = -1;

  // The window thread's.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_scale_ = 0;
  WindowPlan plan_;
  int x11_fd_ = -1;
  Uint32 colours_[256] = {};
  bool take_text_ = false;
};

}  // namespace

WindowBackend& system_window() {
  static SdlWindow window;
  return window;
}

}  // namespace platform
