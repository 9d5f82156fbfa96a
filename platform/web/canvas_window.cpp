// The window on a web page: the drawing area shown on a <canvas> (the page's
// script sizes it to a whole scale), keys from the browser's keydown events
// through the key table, and the program's one thread shared with the page:
// while a frame is drawn it gives the browser a turn at least every 15 ms,
// showing the picture so far, and wait_key sleeps (asyncify) until a key
// event wakes it.
// The page's side is the object Module.page (site/page.js); where it is
// missing (node) nothing is shown.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/saved_pictures.h"
#include "platform/key_codes.h"
#include "platform/key_queue.h"
#include "platform/palette.h"
#include "platform/window_backend.h"

// The page's side of the window.
EM_JS(void, page_opened, (int width, int height, const char* title), {
  if (Module.page) Module.page.opened(width, height, UTF8ToString(title));
});
EM_JS(void, page_paint, (const std::uint8_t* rgba, int width, int height), {
  if (Module.page) Module.page.paint(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, page_frame_finished, (int frames), {
  if (Module.page) Module.page.frameFinished(frames);
});
EM_JS(void, page_closed, (), {
  if (Module.page) Module.page.closed();
});
// Sleeps (asyncify) until page_key_came wakes it: the page runs nothing while
// the program waits for a key.
EM_JS(void, page_wait_for_key, (), {
  return Asyncify.handleSleep((wakeUp) => { Module.keyWaiter = wakeUp; });
});
// Wakes page_wait_for_key once the code that queued the key has returned to
// the browser (the program cannot go on inside an event handler). The
// runtime's callUserCallback, as for its own timers, ends the page's run
// properly when the program exits.
EM_JS(void, page_key_came, (), {
  const wakeUp = Module.keyWaiter;
  if (!wakeUp) return;
  Module.keyWaiter = null;
  queueMicrotask(() => callUserCallback(wakeUp));
});

namespace platform {
namespace {

// The longest the browser waits for its turn while a frame is drawn, less
// what a paint takes.
constexpr double turn_ms = 12;

Key key_of_code(std::string_view code, std::string_view key, KeyPress& press) {
  if (code.size() == 4 && code.starts_with("Key")) {
    press.position = static_cast<char>(code[3] - 'A' + 'a');
    return Key::character;
  }
  if (code.size() == 6 && code.starts_with("Digit")) return Key::character;
  if (code.size() >= 2 && code[0] == 'F' && code.size() <= 3 && code[1] >= '1' && code[1] <= '9') {
    press.value = std::stoi(std::string(code.substr(1)));
    return Key::function;
  }
  if (code.starts_with("Numpad")) {
    const std::string_view rest = code.substr(6);
    if (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9') {
      // Num Lock on types the digit; off, the key is a cursor key.
      if (key.size() == 1) {
        press.value = rest[0];
        return Key::keypad_digit;
      }
      if (key == "Clear") return Key::centre;
      code = key;  // "Home", "ArrowUp", ... below
    } else if (rest == "Multiply") {
      return Key::keypad_multiply;
    } else if (rest == "Add") {
      return Key::keypad_plus;
    } else if (rest == "Subtract") {
      return Key::keypad_minus;
    } else if (rest == "Divide") {
      return Key::keypad_divide;
    } else if (rest == "Enter") {
      return Key::enter;
    } else if (rest == "Decimal") {
      if (key == "Delete") return Key::del;
      return Key::keypad_period;
    } else {
      return Key::none;
    }
  }
  struct Named {
    std::string_view name;
    Key key;
  };
  static constexpr Named named[] = {
      {"Home", Key::home},           {"ArrowUp", Key::up},     {"PageUp", Key::page_up},
      {"ArrowLeft", Key::left},      {"Clear", Key::centre},   {"ArrowRight", Key::right},
      {"End", Key::end},             {"ArrowDown", Key::down}, {"PageDown", Key::page_down},
      {"Insert", Key::insert},       {"Delete", Key::del},     {"ContextMenu", Key::menu},
      {"Pause", Key::pause},         {"Enter", Key::enter},    {"Backspace", Key::backspace},
      {"Space", Key::space},         {"Tab", Key::tab},        {"Escape", Key::escape},
      {"NumpadEnter", Key::enter},   {"Help", Key::insert},
  };
  for (const Named& n : named)
    if (n.name == code) return n.key;
  // Other keys that type a character (punctuation, and keys of other layouts).
  if (!key.empty() && key.size() <= 4 && key != "Dead" && key != "Unidentified") {
    const auto c = static_cast<unsigned char>(key[0]);
    if (key.size() == 1 || c >= 0x80) return Key::character;
  }
  return Key::none;
}

// The key press an event stands for.
KeyPress key_press(const EmscriptenKeyboardEvent& event) {
  KeyPress press;
  const std::string_view code = event.code, key = event.key;
  press.shift = event.shiftKey;
  press.ctrl = event.ctrlKey;
  press.alt = event.altKey;
  press.key = key_of_code(code, key, press);
  if (press.key == Key::character) {
    // The unshifted character: a letter's or digit's by the key's place under
    // the layout (Shift changes event.key), other keys' as typed.
    if (code.starts_with("Digit")) {
      press.value = code[5];
    } else if (key.size() == 1) {
      const char c = key[0];
      press.value = c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    } else if (press.position) {
      press.value = press.position;
    } else {
      press.value = 0x80;  // a character beyond ASCII: typed as text
    }
  }
  return press;
}

class CanvasWindow final : public WindowBackend {
 public:
  std::string open(const Surface& surface, std::string_view title, const Presentation&) override {
    surface_ = &surface;
    keys_.clear();
    frames_ = 0;
    waiting_ = false;
    save_asked_ = false;
    rgba_.assign(static_cast<std::size_t>(surface.width()) * surface.height() * 4, 0);
    page_opened(surface.width(), surface.height(), std::string(title).c_str());
    paint();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, on_keydown);
    last_turn_ = emscripten_get_now();
    return {};
  }

  void close() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    paint();
    surface_ = nullptr;
    page_closed();
  }

  std::uint8_t wait_key() override {
    // With a key already waiting the next frame starts at once and the
    // browser would never show this paint: the next turn shows the picture.
    if (keys_.size() == 0) paint();
    page_frame_finished(++frames_);
    waiting_ = true;
    if (save_asked_) save();
    while (keys_.size() == 0) page_wait_for_key();
    waiting_ = false;
    last_turn_ = emscripten_get_now();
    return keys_.pop();
  }

  void drawing() override {
    if (emscripten_get_now() - last_turn_ < turn_ms) return;
    paint();
    emscripten_sleep(0);
    last_turn_ = emscripten_get_now();
  }

  // A key from the page's buttons: one byte, or 0 and a code.
  void press(int code) {
    if (!surface_) return;
    if (code >= 256) {
      const std::uint8_t pair[2] = {0, static_cast<std::uint8_t>(code - 256)};
      keys_.push(pair);
    } else {
      const std::uint8_t one[1] = {static_cast<std::uint8_t>(code)};
      keys_.push(one);
    }
    page_key_came();
  }

  // Save picture (and Print Screen): the finished frame, now if the program
  // waits for a key, otherwise once the frame it draws is finished.
  void ask_to_save() {
    if (!surface_) return;
    if (waiting_) {
      save();
    } else {
      save_asked_ = true;
    }
  }

 private:
  static EM_BOOL on_keydown(int, const EmscriptenKeyboardEvent* event, void* self) {
    return static_cast<CanvasWindow*>(self)->keydown(*event);
  }

  EM_BOOL keydown(const EmscriptenKeyboardEvent& event) {
    if (std::string_view(event.code) == "PrintScreen") {
      ask_to_save();
      return true;
    }
    KeyCodes codes = key_codes(key_press(event));
    if (codes.text_follows) codes = text_codes(event.key);
    if (codes.size == 0) return false;  // the browser's, as a key that types nothing
    keys_.push(std::span(codes.bytes.data(), codes.size));
    page_key_came();
    return true;
  }

  void paint() {
    if (!surface_) return;
    std::uint8_t* out = rgba_.data();
    surface_->for_each_row_locked([&](const std::uint8_t* row, int) {
      for (int x = 0; x < surface_->width(); ++x, out += 4) {
        const std::uint32_t rgb = start_palette[row[x]];
        out[0] = static_cast<std::uint8_t>(rgb >> 16);
        out[1] = static_cast<std::uint8_t>(rgb >> 8);
        out[2] = static_cast<std::uint8_t>(rgb);
        out[3] = 255;
      }
    });
    page_paint(rgba_.data(), surface_->width(), surface_->height());
  }

  void save() {
    save_asked_ = false;
    const std::vector<std::uint8_t> pixels = surface_->copy();
    save_picture(surface_->width(), surface_->height(), pixels);
  }

  const Surface* surface_ = nullptr;
  KeyQueue keys_;
  std::vector<std::uint8_t> rgba_;
  double last_turn_ = 0;
  int frames_ = 0;
  bool waiting_ = false;
  bool save_asked_ = false;
};

CanvasWindow canvas;

}  // namespace

WindowBackend& system_window() { return canvas; }

}  // namespace platform

// The page's buttons.
extern "C" {
EMSCRIPTEN_KEEPALIVE void web_press_key(int code) { platform::canvas.press(code); }
EMSCRIPTEN_KEEPALIVE void web_save_picture() { platform::canvas.ask_to_save(); }
}
